#include "lumo/screen/Screen.h"

#include "../engine/ScriptedScreen.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/TimerAnimator.h"
#include "lumo/core/UpdateList.h"
#include "lumo/engine/DataRes.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/event/Events.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/test/FakeMediaPlayer.h"
#include "lumo/test/InstalledSource.h"
#include "lumo/test/LogCapture.h"
#include "lumo/util/Utf8.h"
#include "lumo/vo/VObject.h"

#include <gtest/gtest.h>

namespace {

using lumo::engine::ScreenManager;
using lumo::screen::Screen;
using lumo::test::FakeMediaPlayer;
using lumo::test::screens::Journal;
using lumo::test::screens::ScriptedScreen;
using Lines = std::vector<std::string>;

class Dot : public lumo::vo::VObject {
public:
    void draw(lumo::core::Render&, std::int32_t, std::int32_t) override {}
};

class Target : public lumo::core::Animated {
public:
    void animate(float) override { ++animated; }
    void finish() override { finished = true; }
    int animated = 0;
    bool finished = false;
};

// A manager counting its updates, to see whether a frame updated or only recorded the time.
class Counter : public lumo::core::Object, public lumo::core::Updatable {
public:
    bool update(std::int64_t) override
    {
        ++updates;
        return false;
    }
    int updates = 0;
};

class ScreenLife : public ::testing::Test {
protected:
    void SetUp() override
    {
        ScreenManager::Reset();
        lumo::event::Events::getList().clear();
        lumo::engine::MediaPlayer::Reset();
        lumo::engine::MediaPlayer::Init(std::make_shared<FakeMediaPlayer>());
        manager = ScreenManager::getInstance();
    }

    void TearDown() override
    {
        manager.reset();
        ScreenManager::Reset();
        lumo::event::Events::getList().clear();
        lumo::engine::MediaPlayer::Reset();
    }

    // Built as the open task builds it, opened by the manager, but not on its stack.
    std::shared_ptr<ScriptedScreen> built(const std::string& name = "S")
    {
        auto screen = std::make_shared<ScriptedScreen>(name, journal);
        screen->setParent(manager);
        screen->init(std::make_shared<lumo::engine::DataRes>());
        return screen;
    }

    Lines calls(const std::shared_ptr<Screen>& screen)
    {
        return std::dynamic_pointer_cast<FakeMediaPlayer>(screen->player())->calls();
    }

    lumo::test::InstalledSource source;
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    std::shared_ptr<ScreenManager> manager;
};

TEST_F(ScreenLife, ConstructionNeedsAMediaPlayer)
{
    lumo::engine::MediaPlayer::Reset();
    lumo::test::LogCapture log;
    auto screen = std::make_shared<ScriptedScreen>("S", journal);
    EXPECT_THROW(screen->init(std::make_shared<lumo::engine::DataRes>()), lumo::core::IllegalStateException);
    EXPECT_FALSE(screen->initialized());
    EXPECT_NE(log.text().find("AudioPlayer not initialized"), std::string::npos);
}

TEST_F(ScreenLife, PlayerCallsInOrder)
{
    auto screen = built();
    const auto player = std::dynamic_pointer_cast<FakeMediaPlayer>(screen->player());
    screen->start();
    screen->pause(false);
    screen->resume();
    screen->pause();
    screen->resume();
    screen->stop();
    screen->clear();
    screen->destroy();
    // A new player counts as paused, so the first resume reaches it; pause(false) leaves it alone.
    EXPECT_EQ(player->calls(), (Lines{"start", "resume", "pause", "resume", "stop", "close", "destroy"}));
    EXPECT_FALSE(screen->initialized());
    EXPECT_TRUE(screen->closed());
    EXPECT_EQ(screen->player(), nullptr);
    EXPECT_EQ(screen->getDataRes(), nullptr);
}

TEST_F(ScreenLife, SetAutokillFalseLeavesItOn)
{
    auto screen = built();
    screen->setAutokill(false);
    EXPECT_TRUE(screen->autokill());
}

TEST_F(ScreenLife, FinishedOnceClosedAndItsPlayerHasNothingLeft)
{
    auto screen = built();
    EXPECT_FALSE(screen->finished());
    screen->close();
    EXPECT_TRUE(screen->finished());
}

struct RefusalCase {
    const char* why;
    void (*prepare)(Screen&);
};

const RefusalCase refusalCases[] = {
    {"hidden", [](Screen& s) { s.hide(); }},
    {"disabled", [](Screen& s) { s.disable(); }},
    {"closed", [](Screen& s) { s.close(); }},
    {"opener gone", [](Screen& s) { s.setParent(std::make_shared<lumo::core::Object>()); }},
};

TEST_F(ScreenLife, RefusesEventsWhenHiddenDisabledOrClosed)
{
    for (const auto& c : refusalCases) {
        auto screen = built();
        c.prepare(*screen);
        EXPECT_FALSE(screen->dispatch(std::make_shared<lumo::event::LUMOEvent>(screen, Screen::EVENT_ID_EXIT)))
            << c.why;
        EXPECT_FALSE(manager->finished()) << c.why;
    }
}

TEST_F(ScreenLife, GetByNameFindsWhatGetByIDFinds)
{
    auto screen = built();
    auto dot = std::make_shared<Dot>();
    dot->setID("hero");
    screen->add(dot);
    EXPECT_EQ(screen->getByName("hero"), dot);
    EXPECT_EQ(screen->getByID(lumo::util::Utf8::hash("hero")), dot);
    EXPECT_EQ(screen->last(), dot);
    EXPECT_TRUE(screen->remove(dot));
    EXPECT_EQ(screen->getByName("hero"), nullptr);
}

TEST_F(ScreenLife, AddObjectSortsVisualObjectsAndTasks)
{
    auto screen = built();
    EXPECT_TRUE(screen->addObject(std::make_shared<Dot>()));
    EXPECT_TRUE(screen->addObject(std::make_shared<Counter>()));
    EXPECT_FALSE(screen->addObject(std::make_shared<lumo::core::Object>()));
    EXPECT_EQ(screen->getTasks()->size(), 1);
}

TEST_F(ScreenLife, AnimateRunsAfterTheDelayAndReportsToTheScreen)
{
    auto screen = built();
    screen->handled.insert(42);
    auto target = std::make_shared<Target>();
    auto animator = screen->animate(1000, 500, std::make_shared<lumo::event::LUMOEvent>(screen, 42), target);
    EXPECT_EQ(screen->getTasks()->size(), 1);
    EXPECT_TRUE(animator->started());
    screen->start();
    journal->take();
    screen->update(400);
    EXPECT_EQ(target->animated, 0) << "still in the delay";
    screen->update(1200);
    EXPECT_TRUE(target->finished);
    EXPECT_EQ(journal->take(), (Lines{"S update 400", "S update 1200", "S got event 42", "S process 42"}));
}

TEST_F(ScreenLife, LoadOfAMissingFileFailsAndStillResetsTheClock)
{
    auto screen = built();
    auto counter = std::make_shared<Counter>();
    manager->addTask(counter);
    manager->updateTo(100);
    manager->updateTo(116);
    ASSERT_EQ(counter->updates, 1);
    EXPECT_FALSE(screen->load("missing.xml"));
    manager->updateTo(132);
    EXPECT_EQ(counter->updates, 1) << "the frame after a load only records the time";
}

TEST_F(ScreenLife, CloseWithAnEventTellsTheOpener)
{
    auto opener = built("A");
    auto dialog = built("D");
    dialog->setParent(opener);
    opener->handled.insert(3);
    EXPECT_TRUE(dialog->close(std::make_shared<lumo::event::LUMOEvent>(dialog, 3)));
    EXPECT_EQ(journal->take(), (Lines{"A got event 3", "A process 3"}));
    EXPECT_EQ(dialog->getParent(), nullptr);
}

} // namespace
