#include "game/ho/game/ClicksCollector.h"

#include "ItemStage.h"

#include "game/ho/game/VHOI.h"
#include "lumo/engine/RecordingCursors.h"
#include "lumo/game/stats/Stats.h"
#include "lumo/game/stats/Value.h"
#include "lumo/ivo/Stateable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace game::ho::game {
namespace {

using lumo::event::MouseEvent;
using Received = std::vector<std::pair<std::int64_t, std::int32_t>>;

// Stands in for the scene screen in what it does with clicks: a press is turned into a release and the real
// release refused; a release that nothing takes is a miss; an item's event 1 is a find, or a miss while the
// lock is on; the collector answers its own events, and it is aged after every frame's update.
class LockScene : public test::RecordingScreen {
public:
    using RecordingScreen::RecordingScreen;

    void init() override
    {
        RecordingScreen::init();
        clicks = std::make_unique<ClicksCollector>(*this, ClicksCollector::LIFETIME, ClicksCollector::COUNT_EVENT,
                                                   ClicksCollector::COUNT_EVENT);
    }

    bool update(std::int64_t dt) override
    {
        const bool result = RecordingScreen::update(dt);
        clicks->update(dt);
        return result;
    }

    bool dispatch(const std::shared_ptr<lumo::event::Event>& event) override
    {
        if (!event->isMouseEvent())
            return RecordingScreen::dispatch(event);
        if (event->getID() == MouseEvent::MOUSE_RELEASED)
            return false;
        if (event->getID() == MouseEvent::MOUSE_PRESSED)
            event->setID(MouseEvent::MOUSE_RELEASED);
        const bool handled = RecordingScreen::dispatch(event);
        const auto& mouse = static_cast<const MouseEvent&>(*event);
        if (!handled && mouse.getID() == MouseEvent::MOUSE_RELEASED && mouse.getButton() == 1)
            clicks->collect(false);
        return handled;
    }

    bool process(const std::shared_ptr<lumo::event::Event>& event) override
    {
        if (RecordingScreen::process(event))
            return true;
        if (!event->isLUMOEvent())
            return false;
        if (event->getID() == 1) {
            const bool found = !ClicksCollector::isLocked();
            finds += found ? 1 : 0;
            clicks->collect(found);
            return true;
        }
        if (clicks->process(event))
            return true;
        declined.push_back(event->getID());
        return false;
    }

    std::unique_ptr<ClicksCollector> clicks;
    int finds = 0;
    std::vector<std::int32_t> declined;
};

// An apple at (10, 10) that the task asks for many times, the miss sound, nothing else to click.
constexpr const char* SCENE = R"(<param sound.noClick="noclick"/>
    <hoi id="apple" eventid="1" ax="10" ay="10"><rect aw="20" ah="20" fill="0xFF00FF00"/></hoi>)";

class ClicksCollectorTest : public test::ItemStage {
protected:
    void SetUp() override
    {
        ItemStage::SetUp();
        task()->get("apple")->set(100.0f);
        task()->get("new.apple")->set(1.0f);
    }

    std::shared_ptr<LockScene> openLockScene() { return openScene<LockScene>(SCENE); }

    LockScene& lockScene() const { return static_cast<LockScene&>(*scene); }

    // Presses in the drain of the frame at their time: 'm' on empty space, 'f' on the apple.
    void press(char kind) { post(MouseEvent::MOUSE_PRESSED, kind == 'f' ? 15 : 400, kind == 'f' ? 15 : 400); }

    // The lock's events received, with their scene times.
    Received lockEvents() const
    {
        Received found;
        for (const auto& entry : scene->received) {
            if (entry.second >= ClicksCollector::EVENT_CLICKS_COLLECTOR_RIGHT &&
                entry.second <= ClicksCollector::EVENT_CLICKS_COLLECTOR_WRONG_CLEAR)
                found.push_back(entry);
        }
        return found;
    }

    std::vector<std::string> sounds() const
    {
        std::vector<std::string> names;
        for (const auto& sound : static_cast<lumo::test::FakeHostPlayer&>(*scene->player()).sounds())
            names.push_back(sound->getSrc());
        return names;
    }

    lumo::test::cursors::InstalledCursors cursors;
};

struct Click {
    std::int64_t at;
    const char* kinds; // in the order of the frame's drain
};

TEST_F(ClicksCollectorTest, FiveMissesInAWindowLockUntilTheyAgeOut)
{
    struct Case {
        const char* what;
        std::vector<Click> clicks;
        Received expected;
        int finds;
    };
    const Case cases[] = {
        {"a find between four and four misses empties the misses",
         {{0, "m"},
          {1000, "m"},
          {2000, "m"},
          {3000, "m"},
          {4000, "f"},
          {5000, "m"},
          {6000, "m"},
          {7000, "m"},
          {8000, "m"}},
         {},
         1},
        {"five misses: locked at the fifth, unlocked when the first ages out",
         {{0, "m"}, {2000, "m"}, {4000, "m"}, {6000, "m"}, {8000, "m"}},
         {{8000, 2002}, {9500, 2003}},
         0},
        {"a sixth miss locks again and keeps five alive past the first's end",
         {{0, "m"}, {2000, "m"}, {4000, "m"}, {6000, "m"}, {8000, "m"}, {9000, "m"}},
         {{8000, 2002}, {9000, 2002}, {11500, 2003}},
         0},
        {"five finds raise the right event once and start counting again",
         {{0, "f"},
          {1000, "f"},
          {2000, "f"},
          {3000, "f"},
          {4000, "f"},
          {5000, "f"},
          {6000, "f"},
          {7000, "f"},
          {8000, "f"}},
         {{4000, 2001}},
         9},
        // The lock arrives after the frame's input: the find in the same drain is still taken, and must not
        // leave the lock on with no miss alive to end it.
        {"the fifth miss and a find in one drain",
         {{0, "m"}, {2000, "m"}, {4000, "m"}, {6000, "m"}, {8000, "mf"}},
         {{8000, 2002}, {9500, 2003}},
         1},
        {"a find before the fifth miss in one drain empties the misses",
         {{0, "m"}, {2000, "m"}, {4000, "m"}, {6000, "m"}, {8000, "fm"}},
         {},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openLockScene();
        for (const Click& click : c.clicks) {
            runTo(click.at - 100);
            for (const char* kind = click.kinds; *kind != '\0'; ++kind)
                press(*kind);
        }
        runTo(14000);
        EXPECT_EQ(lockEvents(), c.expected);
        EXPECT_EQ(lockScene().finds, c.finds);
        EXPECT_FALSE(ClicksCollector::isLocked());
        const bool rightEvent = !c.expected.empty() && c.expected.front().second == 2001;
        EXPECT_EQ(lockScene().declined, rightEvent ? std::vector<std::int32_t>{2001} : std::vector<std::int32_t>{})
            << "the right event is left to the location rules";
        scene->close();
    }
}

TEST_F(ClicksCollectorTest, LockShowsTheBrokenCursorAndRefusesItems)
{
    openLockScene();
    for (const std::int64_t at : {0, 2000, 4000, 6000, 8000}) {
        runTo(at - 100);
        press('m');
    }
    runTo(8000);
    EXPECT_TRUE(ClicksCollector::isLocked());
    EXPECT_EQ(scene->getCursorRefName(), "cursor-demolished");
    EXPECT_EQ(sounds(), std::vector<std::string>{"noclick"});

    // An item refuses the press: back to active, nothing counted.
    const auto apple = std::dynamic_pointer_cast<VHOI>(scene->getByName("apple"));
    press('f');
    runTo(8100);
    EXPECT_EQ(apple->getState(), lumo::ivo::Stateable::State::ACTIVE);
    EXPECT_EQ(task()->get("apple", 0.0f), 100.0f);
    EXPECT_EQ(lockScene().finds, 0);

    // A move over empty space shows the screen's cursor, which is still the broken one.
    cursors->take();
    post(MouseEvent::MOUSE_MOVED, 400, 400);
    runTo(8200);
    EXPECT_EQ(scene->getCursorRefName(), "cursor-demolished");
    EXPECT_TRUE(cursors->take().empty()) << "the cursor shown is not changed";

    runTo(11500);
    EXPECT_FALSE(ClicksCollector::isLocked());
    EXPECT_EQ(scene->getCursorRefName(), "defcursor");
}

TEST_F(ClicksCollectorTest, TheNextSceneStartsUnlocked)
{
    openLockScene();
    for (const std::int64_t at : {0, 100, 200, 300, 400}) {
        runTo(at - 100);
        press('m');
    }
    runTo(400);
    ASSERT_TRUE(ClicksCollector::isLocked());
    scene->close();
    openLockScene();
    EXPECT_FALSE(ClicksCollector::isLocked());
    press('f');
    runTo(0);
    EXPECT_EQ(lockScene().finds, 1);
}

} // namespace
} // namespace game::ho::game
