#include "game/effects/CommonEffect.h"
#include "game/marl/Game.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/screen/XMLScreen.h"
#include "lumo/test/InstalledServices.h"
#include "lumo/vo/VRect.h"

#include "../../lumo/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using game::effects::CommonEffect;
using lumo::vo::VObject;
using Clock = std::chrono::steady_clock;

// Whether timings mean anything in this build: the sanitized debug build runs every benchmark once to keep it
// working (bench/CMakeLists.txt), and there the floors are not measured.
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
constexpr bool timed = true;
#else
constexpr bool timed = false;
#endif

// The work against its floor when both are repeated rounds times, in turns so that a busy machine slows both
// alike. The work goes through phases steps that differ (the frames of a cycle) and repeats them in every round;
// each step counts with its least time, the floor with its least time per step. The ratio of the sums.
double ratioToFloor(const std::function<void()>& work, const std::function<void()>& floor, int phases, int rounds)
{
    std::vector<Clock::duration> workLeast(static_cast<std::size_t>(phases), Clock::duration::max());
    Clock::duration floorLeast = Clock::duration::max();
    for (int r = 0; r < rounds; ++r) {
        for (Clock::duration& least : workLeast) {
            Clock::time_point start = Clock::now();
            work();
            least = std::min(least, Clock::now() - start);
            start = Clock::now();
            floor();
            floorLeast = std::min(floorLeast, Clock::now() - start);
        }
    }
    double workSum = 0.0;
    for (const Clock::duration least : workLeast)
        workSum += std::chrono::duration<double>(least).count();
    const double floorSum = std::chrono::duration<double>(floorLeast).count() * phases;
    return workSum / std::max(floorSum, 1e-12);
}

// The work against its floor in rounds of one run each, in turns: the median of the rounds' ratios, which a round
// that the machine slowed down on one side only does not move.
double medianRatio(const std::function<void()>& work, const std::function<void()>& floor, int rounds)
{
    std::vector<double> ratios;
    for (int r = 0; r < rounds; ++r) {
        Clock::time_point start = Clock::now();
        work();
        const Clock::duration workTime = Clock::now() - start;
        start = Clock::now();
        floor();
        const Clock::duration floorTime = Clock::now() - start;
        ratios.push_back(std::chrono::duration<double>(workTime).count() /
                         std::max(std::chrono::duration<double>(floorTime).count(), 1e-12));
    }
    std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2), ratios.end());
    return ratios[ratios.size() / 2];
}

// The least of three measurements: a machine busy with other work can only make a ratio worse, and a work that is
// slower than its bound is slower in every measurement.
double leastOfThree(const std::function<double()>& measure)
{
    return std::min({measure(), measure(), measure()});
}

void holdRatio(benchmark::State& state, double ratio, double limit, const std::string& what)
{
    if (!timed)
        return;
    state.counters["x floor"] = ratio;
    if (ratio > limit) {
        const std::string why =
            what + " takes " + std::to_string(ratio) + " times its floor, more than " + std::to_string(limit);
        lumo::bench::fail(state, why.c_str());
    }
}

// A screen read from a file of the engine's services' doubles, on a fresh screen manager.
class Stage {
public:
    explicit Stage(const std::string& xml)
    {
        lumo::engine::ScreenManager::Reset();
        lumo::engine::ScreenManager::setScreenSize(800, 600);
        game::marl::Game::Register();
        services.source->add("fx.xml", xml);
        screen = std::make_shared<lumo::screen::XMLScreen>("fx.xml");
        lumo::engine::ScreenManager::getInstance()->switchTo(screen, false, false, true);
    }
    ~Stage() { lumo::engine::ScreenManager::Reset(); }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    lumo::test::InstalledServices services;
    std::shared_ptr<lumo::screen::XMLScreen> screen;
};

std::string rect(const std::string& name, int i)
{
    return "<rect id=\"" + name + "\" ax=\"" + std::to_string(i % 800) + "\" ay=\"" + std::to_string(i % 600) +
           "\" aw=\"10\" ah=\"10\"/>";
}

constexpr int effectCount = 1000;
constexpr int objectsPerEffect = 4;

// 1,000 looping effects, each driving 4 objects of its own through three segments of all five tracks, advance
// one 16 ms frame; beside them, the floor: the calls of the five tracks (setAlign, translate, rotate, scaleTo and
// setAlpha, each from the current value where it needs one) on the same 4,000 objects from a plain loop. A steady
// frame allocates nothing and takes at most 1.5 times the floor.
void BM_CommonEffectFrame(benchmark::State& state)
{
    std::string xml = "<list>";
    for (int e = 0; e < effectCount; ++e) {
        std::string names;
        for (int k = 0; k < objectsPerEffect; ++k) {
            const std::string name = 'o' + std::to_string(e * objectsPerEffect + k);
            xml += rect(name, e * objectsPerEffect + k);
            names += (k > 0 ? " " : "") + name;
        }
        xml += "<commoneffect objects=\"" + names +
               "\" loops=\"-1\" times=\"400 300 500\" types=\"l s q\" shifts=\"40:0:0 0:30:0 -40:-30:0\" "
               "aligns=\"0.5:0.5 0:0 -0.5:-0.5\" angles=\"0.5 0 -0.5\" scales=\"0.5 0.2:0.1 -0.7:-0.6\" "
               "alphas=\"-0.5 0 0.5\"/>";
    }
    Stage stage(xml + "</list>");
    std::vector<std::shared_ptr<CommonEffect>> effects;
    lumo::vo::VOList::lookUp<CommonEffect>(*stage.screen->getRoot(), effects);
    if (effects.size() != static_cast<std::size_t>(effectCount)) {
        lumo::bench::fail(state, "the screen file did not make every effect");
        return;
    }
    // The floor works on the same objects, where they are: in the screen's root container.
    std::vector<std::shared_ptr<lumo::vo::VRect>> plain;
    lumo::vo::VOList::lookUp<lumo::vo::VRect>(*stage.screen->getRoot(), plain);

    const auto frame = [&effects] {
        for (const auto& effect : effects)
            effect->update(16);
    };
    float sign = 1.0f;
    const auto floor = [&plain, &sign] {
        sign = -sign;
        for (const auto& object : plain) {
            const lumo::geom::Point2D::Float& align = object->getAlign();
            object->setAlign(align.x + 0.01f * sign, align.y + 0.01f * sign);
            object->translate(0.25f * sign, 0.5f * sign, 0.0f);
            object->rotate(0.01f * sign);
            const lumo::geom::Point2D::Float& scale = object->getScale();
            object->scaleTo(scale.x + 0.01f * sign, scale.y);
            object->setAlpha(object->getAlpha() - 0.01f * sign);
        }
    };
    for (int i = 0; i < 100; ++i) // a few cycles: every segment change and every new cycle has been seen
        frame();
    // The 75 frames of a whole cycle of 1,200 ms, each against a floor pass: segments differ in what they change.
    const double ratio = timed ? leastOfThree([&] { return ratioToFloor(frame, floor, 75, 9); }) : 0.0;

    const std::size_t before = lumo::bench::allocations();
    for (auto _ : state)
        frame();
    lumo::bench::requireNoAllocations(state, before, "allocs/frame");
    holdRatio(state, ratio, 1.5, "a frame of 1,000 effects");
}
BENCHMARK(BM_CommonEffectFrame)->Unit(benchmark::kMicrosecond);

constexpr int screenObjects = 5000;
constexpr int restarted = 50;
constexpr int namesPerEffect = 4;

// 50 effects of 4 names each restart in a screen of 5,000 objects, looking their names up again; beside them, the
// floor: a walk of a flat vector of the 5,000 objects for each of the same 200 ids. At most 3 times the floor.
void BM_CommonEffectRestart(benchmark::State& state)
{
    std::string xml = "<list>";
    for (int i = 0; i < screenObjects; ++i)
        xml += rect('n' + std::to_string(i), i);
    std::vector<std::string> names;
    // The named objects spread over the whole screen, so a lookup walks half of it on average.
    for (int i = 0; i < restarted * namesPerEffect; ++i)
        names.push_back('n' + std::to_string((i * 7919) % screenObjects));
    for (int e = 0; e < restarted; ++e) {
        std::string list;
        for (int k = 0; k < namesPerEffect; ++k)
            list += (k > 0 ? " " : "") + names[static_cast<std::size_t>(e * namesPerEffect + k)];
        xml += "<commoneffect objects=\"" + list + "\" times=\"500\" shifts=\"1:0:0\"/>";
    }
    Stage stage(xml + "</list>");
    std::vector<std::shared_ptr<CommonEffect>> effects;
    lumo::vo::VOList::lookUp<CommonEffect>(*stage.screen->getRoot(), effects);
    if (effects.size() != static_cast<std::size_t>(restarted)) {
        lumo::bench::fail(state, "the screen file did not make every effect");
        return;
    }
    std::vector<std::shared_ptr<VObject>> flat;
    for (int i = 0; i < screenObjects; ++i)
        flat.push_back(stage.screen->getByName('n' + std::to_string(i)));
    std::vector<std::int32_t> ids;
    for (const std::string& name : names)
        ids.push_back(stage.screen->getByName(name)->getID());

    const auto restart = [&effects] {
        for (const auto& effect : effects) {
            effect->start();
            effect->update(0);
        }
    };
    const auto floor = [&flat, &ids] {
        for (const std::int32_t id : ids) {
            for (const auto& object : flat) {
                if (object->getID() == id) {
                    benchmark::DoNotOptimize(object.get());
                    break;
                }
            }
        }
    };
    restart();
    const double ratio = timed ? leastOfThree([&] { return medianRatio(restart, floor, 51); }) : 0.0;
    for (auto _ : state)
        restart();
    holdRatio(state, ratio, 3.0, "restarting 50 effects");
}
BENCHMARK(BM_CommonEffectRestart)->Unit(benchmark::kMicrosecond);

} // namespace
