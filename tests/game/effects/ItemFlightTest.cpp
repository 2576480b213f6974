#include "game/effects/ItemFlight.h"

#include "EffectStage.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/TimerAnimator.h"
#include "lumo/vo/ZPoint.h"
#include "lumo/vo/effect/Fade.h"
#include "lumo/vo/effect/Fly.h"
#include "lumo/vo/effect/Killer.h"
#include "lumo/vo/effect/Scale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using game::effects::ItemFlight;
using lumo::vo::VObject;
using lumo::vo::ZPoint;

constexpr std::int64_t GROW = 200;
constexpr std::int64_t FLIGHT = 1000;
constexpr float GROWN = 1.2f;
constexpr float ALPHA = 0.3f;
constexpr float LANDED = 0.2f;
const ZPoint TARGET(310, 205, 9999);

// Two equal boxes on a screen: "model" driven the way a find used to be, by a grow timer and a flight timer delayed
// by the growth with a fade, a scale, a fly and a kill on it; "flight" by one item flight. Both must look the same
// after every frame, whatever the frames' lengths.
class ItemFlightTest : public game::effects::test::EffectStage {
protected:
    // A fresh screen with the two boxes.
    void prepare()
    {
        if (screen)
            manager->clear();
        const std::string box = R"(<rect id="model" ax="30" ay="40" aw="20" ah="20" fill="0xFF00FF00"/>)"
                                R"(<rect id="flight" ax="30" ay="40" aw="20" ah="20" fill="0xFF00FF00"/>)";
        openWith("", box);
        model = object("model");
        flown = object("flight");
        model->setAlpha(0.8f);
        flown->setAlpha(0.8f);
    }

    void start(bool lands)
    {
        fly.reset();
        grow = screen->animate(GROW, std::make_shared<lumo::vo::effect::Scale>(model, 1.0f, GROWN));
        if (lands) {
            fly = screen->animate(
                FLIGHT, GROW,
                lumo::screen::Screen::Tasks{std::make_shared<lumo::vo::effect::Fade>(model, model->getAlpha(), ALPHA),
                                            std::make_shared<lumo::vo::effect::Scale>(model, GROWN, LANDED),
                                            std::make_shared<lumo::vo::effect::Fly>(model, TARGET),
                                            std::make_shared<lumo::vo::effect::Killer>(model)});
            flight =
                std::make_shared<ItemFlight>(flown, GROW, GROWN, ItemFlight::Landing{TARGET, FLIGHT, ALPHA, LANDED});
        } else {
            flight = std::make_shared<ItemFlight>(flown, GROW, GROWN);
        }
        screen->addTask(flight);
        flight->start();
    }

    void expectAlike(const std::string& when) const
    {
        EXPECT_EQ(flown->getScale().x, model->getScale().x) << when;
        EXPECT_EQ(flown->getScale().y, model->getScale().y) << when;
        EXPECT_EQ(flown->getAlpha(), model->getAlpha()) << when;
        EXPECT_EQ(flown->getX(), model->getX()) << when;
        EXPECT_EQ(flown->getY(), model->getY()) << when;
        EXPECT_EQ(flown->getZ(), model->getZ()) << when;
        EXPECT_EQ(flown->deleted(), model->deleted()) << when;
        EXPECT_EQ(flight->finished(), grow->finished() && (!fly || fly->finished())) << when;
    }

    std::shared_ptr<VObject> model;
    std::shared_ptr<VObject> flown;
    std::shared_ptr<lumo::core::TimerAnimator> grow;
    std::shared_ptr<lumo::core::TimerAnimator> fly;
    std::shared_ptr<ItemFlight> flight;
};

// Frames of the game's length, of ten per second, of odd lengths, and ones that end exactly on the growth's and the
// flight's ends or step over them by a millisecond. In a frame where the growth ends and the flight runs, the task
// list steps the flight first, so the growth's end shows for that frame.
TEST_F(ItemFlightTest, MovesAsTheGrowAndFlightTimersWouldFrameForFrame)
{
    struct Case {
        const char* name;
        bool lands;
        std::vector<std::int64_t> frames;
    };
    const Case cases[] = {
        {"16 ms", true, std::vector<std::int64_t>(80, 16)},
        {"100 ms", true, std::vector<std::int64_t>(14, 100)},
        {"odd", true, {7, 33, 160, 1, 299, 3, 500, 197, 1, 50}},
        {"on the ends", true, {200, 1000, 1}},
        {"one long frame", true, {5000}},
        {"growth only", false, {50, 150, 1, 16, 100}},
    };
    for (const Case& c : cases) {
        prepare();
        start(c.lands);
        std::int64_t now = 0;
        for (const std::int64_t dt : c.frames) {
            frames(dt);
            now += dt;
            expectAlike(std::string(c.name) + " at " + std::to_string(now) + " ms");
        }
        EXPECT_TRUE(flight->finished()) << c.name;
        EXPECT_EQ(flown->deleted(), c.lands) << c.name;
    }
}

// Finished early, as a closing screen may do: at once, in the growth and in the flight; a second finish changes
// nothing.
TEST_F(ItemFlightTest, FinishedEarlyEndsAsBothTimersWould)
{
    for (const std::int64_t ran : {std::int64_t{0}, std::int64_t{100}, std::int64_t{700}}) {
        prepare();
        start(true);
        if (ran > 0)
            frames(ran);
        grow->finish();
        fly->finish();
        flight->finish();
        expectAlike("finished after " + std::to_string(ran) + " ms");
        flown->scaleTo(3.0f, 3.0f);
        flight->finish();
        EXPECT_EQ(flown->getScale().x, 3.0f) << "finished once only, after " << ran << " ms";
    }
}

TEST_F(ItemFlightTest, RefusesNoItemAndEmptyTimes)
{
    prepare();
    EXPECT_THROW(ItemFlight(nullptr, GROW, GROWN), lumo::core::NullPointerException);
    EXPECT_THROW(ItemFlight(object("model"), 0, GROWN), lumo::core::IllegalArgumentException);
    EXPECT_THROW(ItemFlight(object("model"), GROW, GROWN, ItemFlight::Landing{TARGET, 0, ALPHA, LANDED}),
                 lumo::core::IllegalArgumentException);
}

} // namespace
