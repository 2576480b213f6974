#include "lumo/vo/VOParticles.h"

#include "lumo/core/Animated.h"
#include "lumo/core/Exceptions.h"
#include "lumo/engine/DataRes.h"
#include "lumo/test/AttributeList.h"
#include "lumo/test/InstalledSource.h"
#include "lumo/test/LogCapture.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/test/RecordingRender.h"
#include "lumo/xml/Attributes.h"
#include "lumo/xml/VOFactory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

using lumo::geom::Rectangle;
using lumo::test::RecordingRender;
using lumo::vo::VOParticles;
using lumo::xml::Attributes;

using Settings = lumo::test::AttributePairs;
using lumo::test::attributes;

// A sprite made through the element registry: 6 × 4, and animated, counting the lives it is shown.
class Spark : public lumo::vo::VObject, public lumo::core::Animated {
public:
    Spark() : VObject(0, 0, 0, 6, 4) {}
    void draw(lumo::core::Render& render, std::int32_t x, std::int32_t y) override { render.fillRect(x, y, 6, 4); }
    void animate(float rate) override { lives.push_back(rate); }
    void finish() override {}
    static inline std::vector<float> lives;
};

// Places every particle itself at the next of its points and holds it there; notes the rates of the whole
// system it is given.
class Placer : public VOParticles::Controller {
public:
    std::vector<std::pair<float, float>> points;
    std::size_t next = 0;
    std::vector<float> rates;
    int starts = 0;
    int stops = 0;
    bool holds = true;

    void onStart() override { ++starts; }
    void onStop() override { ++stops; }
    bool update(VOParticles::Item& item) override
    {
        if (item.rate == 0.0f && next < points.size()) {
            item.move(points[next].first, points[next].second);
            ++next;
            return true;
        }
        return holds;
    }
    void update(VOParticles&, float rate) override { rates.push_back(rate); }
};

// A 4 × 2 sprite image "dot", defined as the item "spark"; emitters built from settings with a fixed seed.
class VOParticlesTest : public ::testing::Test {
protected:
    lumo::test::InstalledSource source;
    lumo::test::LogCapture log;
    std::shared_ptr<lumo::engine::DataRes> resources = std::make_shared<lumo::engine::DataRes>();

    void SetUp() override
    {
        lumo::xml::VOFactory::add<VOParticles>("particles");
        lumo::xml::VOFactory::add<Spark>("spark");
        source->addImage("dot.png", lumo::test::MemoryImage::create(4, 2, "dot"));
        define("dot", {{"src", "dot.png"}});
        define("animated", {{"class", "Spark"}});
        define("stranger", {{"class", "nothing-registered"}});
        Spark::lives.clear();
    }

    void define(const char* name, Settings settings) { resources->setRefData(name, attributes(settings)); }

    std::shared_ptr<VOParticles> make(Settings settings)
    {
        auto particles = std::make_shared<VOParticles>();
        particles->setSeed(7);
        particles->init(attributes(settings), resources);
        return particles;
    }
};

struct RingCase {
    const char* name;
    const char* capacity;
    const char* spread;
    std::vector<int> alive; // after each frame of 250 ms, ttl 1000
};

// Quarter-second frames keep every sum exact, so the counts are the rules' and not rounding's.
const RingCase ringCases[] = {
    // The initial particle and one per tick; a full ring whose oldest is alive emits nothing (frame 4), and
    // a particle of age exactly 1 is still alive (frame 5's tick finds no room).
    {"spread 1", "4", "1", {2, 3, 4, 4, 2, 2, 2, 3}},
    // Five at once at the start and then every 0.5 s; the tick of frame 4 finds the ring full.
    {"spread 5", "10", "5", {5, 10, 10, 10, 5, 5, 5, 10}},
    // An empty ring emits nothing and is finished at once.
    {"no ring", "0", "1", {0}},
};

TEST_F(VOParticlesTest, RingLimitsTheLiveParticles)
{
    for (const RingCase& c : ringCases) {
        auto particles = make({{"capacity", c.capacity}, {"emmitter.spread", c.spread}, {"ttl", "1000"}});
        std::vector<int> alive;
        for (std::size_t i = 0; i < c.alive.size(); ++i) {
            particles->update(250);
            alive.push_back(particles->getLiveCount());
        }
        EXPECT_EQ(alive, c.alive) << c.name;
    }
}

TEST_F(VOParticlesTest, PlacementAndDirections)
{
    // A point emitter: every particle at its corner with exactly v.
    auto point = make({{"capacity", "20"},
                       {"emmitter.x", "7"},
                       {"emmitter.y", "-3"},
                       {"v.x", "30"},
                       {"v.y", "40"},
                       {"initial.spawn", "20"}});
    point->initEmmision();
    ASSERT_EQ(point->getLiveCount(), 20);
    for (int k = 0; k < 20; ++k) {
        const auto& item = point->getLive(k);
        EXPECT_EQ(item.x, 7.0f);
        EXPECT_EQ(item.y, -3.0f);
        EXPECT_EQ(item.v.x, 30.0f);
        EXPECT_EQ(item.v.y, 40.0f);
    }

    // A cone of π around (30, 40): the same speed, never more than a right angle off, on whole pixels of the
    // emitter's area.
    auto cone = make({{"capacity", "200"},
                      {"emmitter.x", "10"},
                      {"emmitter.w", "5"},
                      {"emmitter.h", "3"},
                      {"v.x", "30"},
                      {"v.y", "40"},
                      {"v.angle", "3.14159265"},
                      {"initial.spawn", "200"}});
    cone->initEmmision();
    bool leftOfV = false;
    bool rightOfV = false;
    for (int k = 0; k < 200; ++k) {
        const auto& item = cone->getLive(k);
        EXPECT_GE(item.x, 10.0f);
        EXPECT_LE(item.x, 14.0f);
        EXPECT_GE(item.y, 0.0f);
        EXPECT_LE(item.y, 2.0f);
        EXPECT_EQ(item.x, std::floor(item.x));
        EXPECT_NEAR(std::hypot(item.v.x, item.v.y), 50.0f, 1e-3f);
        EXPECT_GE(item.v.x * 30.0f + item.v.y * 40.0f, -1e-3f);
        const float cross = 30.0f * item.v.y - 40.0f * item.v.x;
        leftOfV = leftOfV || cross < -100.0f;
        rightOfV = rightOfV || cross > 100.0f;
    }
    EXPECT_TRUE(leftOfV && rightOfV);
}

TEST_F(VOParticlesTest, SameSeedSameRun)
{
    const Settings settings = {{"capacity", "50"}, {"emmitter.w", "100"}, {"emmitter.h", "100"}, {"v.x", "10"},
                               {"v.angle", "1"},   {"a.y", "30"},         {"friction", "0.5"}};
    auto one = make(settings);
    auto two = make(settings);
    for (int i = 0; i < 40; ++i) {
        one->update(30);
        two->update(30);
    }
    ASSERT_EQ(one->getLiveCount(), two->getLiveCount());
    for (int k = 0; k < one->getLiveCount(); ++k) {
        EXPECT_EQ(one->getLive(k).x, two->getLive(k).x);
        EXPECT_EQ(one->getLive(k).v.y, two->getLive(k).v.y);
    }
}

// "count" counts the initial particles too; "time" stops emission after the first update past it.
TEST_F(VOParticlesTest, CountAndTimeLimits)
{
    auto counted = make({{"capacity", "100"}, {"ttl", "10000"}, {"count", "20"}});
    int frames = 0;
    while (counted->isStarted() && frames < 100) {
        counted->update(100);
        ++frames;
    }
    EXPECT_EQ(frames, 19); // 1 initial + 1 per frame reaches 20 in the 19th
    EXPECT_EQ(counted->getLiveCount(), 20);
    counted->update(1000);
    EXPECT_EQ(counted->getLiveCount(), 20);

    auto timed = make({{"capacity", "100"}, {"ttl", "10000"}, {"time", "2000"}});
    for (int i = 0; i < 4; ++i)
        timed->update(500);
    EXPECT_TRUE(timed->isStarted()); // at 2000 ms exactly
    timed->update(500);
    EXPECT_FALSE(timed->isStarted());
}

// The initial emission simulates 250 ms in steps of 100, 100 and 50 before the first frame goes on.
TEST_F(VOParticlesTest, InitialTimeRunsInSteps)
{
    auto particles = make({{"capacity", "10"}, {"time", "1000"}, {"initial.time", "250"}, {"start", "false"}});
    auto placer = std::make_shared<Placer>();
    placer->holds = false;
    particles->setController(placer);
    particles->start();
    particles->update(10);
    EXPECT_EQ(placer->rates, (std::vector<float>{0.0f, 0.1f, 0.2f, 0.25f}));
    EXPECT_EQ(placer->starts, 1);
    particles->stop();
    EXPECT_EQ(placer->stops, 1);
}

TEST_F(VOParticlesTest, InitialDelayWaitsForTheStart)
{
    auto particles = make({{"capacity", "10"}, {"initial.delay", "300"}, {"initial.spawn", "3"}});
    particles->update(200);
    EXPECT_EQ(particles->getLiveCount(), 0);
    EXPECT_FALSE(particles->finished());
    particles->update(200);
    EXPECT_EQ(particles->getLiveCount(), 5); // the initial three, then two ticks of the 200 ms
}

// Friction takes its share of the velocity before the acceleration adds to it.
TEST_F(VOParticlesTest, FrictionThenAcceleration)
{
    auto particles = make(
        {{"capacity", "1"}, {"v.x", "100"}, {"v.y", "100"}, {"a.x", "50"}, {"friction", "1"}, {"friction.y", "0"}});
    particles->update(100);
    ASSERT_EQ(particles->getLiveCount(), 1);
    const auto& item = particles->getLive(0);
    EXPECT_FLOAT_EQ(item.x, 10.0f);
    EXPECT_FLOAT_EQ(item.v.x, 100.0f * 0.9f + 5.0f);
    EXPECT_FLOAT_EQ(item.v.y, 100.0f);
}

// The bounds hold exactly the live particles' sprites, centred on them: the emitter's offset counts once, the
// origin is not dragged in, and they grow left and up as well.
TEST_F(VOParticlesTest, BoundsAreTheUnionOfTheSprites)
{
    auto offset = make({{"capacity", "2"}, {"item", "dot"}, {"emmitter.x", "100"}, {"emmitter.y", "50"}});
    offset->update(100);
    EXPECT_TRUE(offset->getBounds().equals(Rectangle(98, 49, 4, 2))) << offset->getBounds().toString();

    auto placed = make({{"capacity", "2"}, {"item", "dot"}, {"initial.spawn", "2"}});
    auto placer = std::make_shared<Placer>();
    placer->points = {{10.5f, 10.0f}, {-20.0f, 5.0f}};
    placed->setController(placer);
    placed->update(100);
    EXPECT_TRUE(placed->getBounds().equals(Rectangle(-22, 4, 34, 7))) << placed->getBounds().toString();

    placed->update(1000); // all dead
    EXPECT_TRUE(placed->getBounds().equals(Rectangle(0, 0, 0, 0)));
}

struct DrawCase {
    const char* name;
    Settings extra;
    std::vector<std::string> expected; // the lines of one particle's drawing
};

// One particle of age 0.25 at (10, 20), drawn into an untransformed render.
const DrawCase drawCases[] = {
    {"fades linearly and turns by one radian",
     {},
     {"setTransform [0.5403023058681398 0.8414709848078965 -0.8414709848078965 0.5403023058681398 10 20]",
      "setAlpha 0.75", "drawImage dot (-2,-1)-(2,1) <- (0,0)-(4,2)"}},
    {"opaque and upright",
     {{"item.fade", "1 1"}, {"item.rotate", "0 0"}},
     {"setTransform [1 0 0 1 10 20]", "setAlpha 1", "drawImage dot (-2,-1)-(2,1) <- (0,0)-(4,2)"}},
    {"scaled over the life",
     {{"item.rotate", "0 0"}, {"item.scale", "1 3"}, {"item.scale.y", "2 2"}},
     {"setTransform [1.5 0 0 2 10 20]", "setAlpha 0.75", "drawImage dot (-2,-1)-(2,1) <- (0,0)-(4,2)"}},
};

TEST_F(VOParticlesTest, DrawsEachSpriteCentredWithItsLife)
{
    for (const DrawCase& c : drawCases) {
        auto particles = std::make_shared<VOParticles>();
        auto settings = attributes({{"capacity", "1"}, {"item", "dot"}, {"emmitter.x", "10"}, {"emmitter.y", "20"}});
        for (const auto& [name, value] : c.extra)
            settings->set(name, value);
        particles->init(settings, resources);
        particles->update(250);
        RecordingRender render;
        particles->draw(render, 0, 0);
        const auto& log = render.log();
        ASSERT_GE(log.size(), 8u) << c.name << "\n" << render.logText();
        // save TRANSFORM, translate, transform, save ALPHA|TRANSFORM, the particle, restore, restore
        EXPECT_EQ(std::vector<std::string>(log.begin() + 4, log.end() - 2), c.expected) << c.name;
        EXPECT_EQ(render.stackDepth(), 0u);
    }
}

TEST_F(VOParticlesTest, BackorderDrawsTheNewestFirst)
{
    for (const char* backorder : {"false", "true"}) {
        auto particles = make({{"capacity", "4"}, {"item", "dot"}, {"backorder", backorder}});
        particles->update(250);
        particles->update(250);
        RecordingRender render;
        particles->draw(render, 0, 0);
        std::vector<std::string> alphas;
        for (const auto& line : render.log())
            if (line.rfind("setAlpha", 0) == 0)
                alphas.push_back(line);
        const std::vector<std::string> oldestFirst = {"setAlpha 0.5", "setAlpha 0.5", "setAlpha 0.75"};
        const std::vector<std::string> newestFirst = {"setAlpha 0.75", "setAlpha 0.5", "setAlpha 0.5"};
        EXPECT_EQ(alphas, std::string(backorder) == "true" ? newestFirst : oldestFirst);
    }
}

TEST_F(VOParticlesTest, RegisteredSpritesAreMadeAndAnimatedWithTheLife)
{
    auto particles = make({{"capacity", "2"}, {"item", "animated"}, {"item.rotate", "0 0"}});
    particles->update(250);
    RecordingRender render;
    particles->draw(render, 0, 0);
    EXPECT_EQ(Spark::lives, (std::vector<float>{0.25f}));
    // The 6 × 4 sprite is centred on the particle.
    const auto& log = render.log();
    EXPECT_NE(std::find(log.begin(), log.end(), "fillRect (-3,-2) 6x4"), log.end()) << render.logText();
}

// Data that would only fail when drawn fails the set-up: the element is dropped with a log line.
struct BadCase {
    const char* name;
    const char* value;
    const char* logged;
};

const BadCase badCases[] = {
    {"item.fade", "0.5", "\"item.fade\" needs a value at birth and one at death"},
    {"item.fade", "0 1.5", "\"item.fade\" values must lie within [0, 1]"},
    {"item.fade", "-0.25 1", "\"item.fade\" values must lie within [0, 1]"},
    {"item.scale", "2", "\"item.scale\" needs a value at birth and one at death"},
    {"item.fade", "NaN 1", "\"item.fade\" holds a value that is not finite"},
    {"item.scale.y", "1 Infinity", "\"item.scale.y\" holds a value that is not finite"},
    {"item.rotate", "0.5", "\"item.rotate\" needs a value at birth and one at death"},
    {"ttl", "0", "a particle life of 0 ms"},
    {"capacity", "-1", "a particle ring of -1 slots"},
    {"item", "stranger", "no class registered as nothing-registered"},
    {"item", "undefined", "no reference definition undefined"},
};

TEST_F(VOParticlesTest, BadDataFailsTheSetUp)
{
    for (const BadCase& c : badCases) {
        log.clear();
        auto settings = attributes({{"capacity", "3"}});
        settings->set(c.name, c.value);
        EXPECT_EQ(lumo::xml::VOFactory::Create("particles", settings, resources), nullptr) << c.name << c.value;
        EXPECT_NE(log.text().find(c.logged), std::string::npos) << c.name << " " << c.value << "\n" << log.text();
    }
    // The good values of the same lists pass.
    auto good = attributes({{"item.fade", "0 1"}, {"item.scale", "-1 2.5"}, {"item.rotate", "3 -3"}});
    EXPECT_NE(lumo::xml::VOFactory::Create("particles", good, resources), nullptr) << log.text();
}

TEST_F(VOParticlesTest, FinishedOnceNothingIsAlive)
{
    auto idle = make({{"capacity", "5"}, {"start", "false"}});
    EXPECT_TRUE(idle->update(100));
    idle->start(); // does not revive it
    EXPECT_TRUE(idle->update(100));
    EXPECT_EQ(idle->getLiveCount(), 0);
    idle->restart();
    EXPECT_FALSE(idle->update(100));
    EXPECT_GT(idle->getLiveCount(), 0);

    idle->finish();
    EXPECT_TRUE(idle->finished());
    EXPECT_FALSE(idle->isStarted());
    EXPECT_TRUE(idle->autokill());
}

} // namespace
