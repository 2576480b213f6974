#include "lumo/se/app/Applet.h"

#include "lumo/core/Render.h"
#include "lumo/engine/Application.h"
#include "lumo/engine/DataManager.h"
#include "lumo/engine/FontManager.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/event/Events.h"
#include "lumo/event/KeyCodes.h"
#include "lumo/event/KeyEvent.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/screen/Screen.h"
#include "lumo/se/app/AppletClock.h"
#include "lumo/se/app/Page.h"
#include "lumo/se/app/PageEvent.h"
#include "lumo/se/core/RenderImage.h"
#include "lumo/se/engine/FontManager.h"
#include "lumo/se/screen/Loading.h"
#include "lumo/test/FakeMediaPlayer.h"
#include "lumo/test/InstalledServices.h"
#include "lumo/test/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace lumo::se::app {
namespace {

using lumo::engine::ScreenManager;

// The page the component is embedded in: parameters, a 200 × 100 graphics, a document address, and the pages
// it was asked to show. It stays active for a given number of looks.
class FakePage : public Page {
public:
    std::optional<std::string> getParameter(std::string_view name) override
    {
        const auto found = parameters.find(std::string(name));
        if (found == parameters.end())
            return std::nullopt;
        return found->second;
    }
    std::int32_t getWidth() override { return 200; }
    std::int32_t getHeight() override { return 100; }
    lumo::core::Render& getGraphics() override { return *graphics; }
    void enableEvents() override { eventsEnabled = true; }
    bool isActive() override { return activeLooks-- > 0; }
    std::string getDocumentBase() override { return "http://example.org/games/demo/index.html"; }
    void showDocument(const std::string& address, const std::string& target) override
    {
        shown.emplace_back(address, target);
    }

    std::map<std::string, std::string> parameters;
    std::shared_ptr<se::core::RenderImage> picture = se::core::RenderImage::CreateImage(200, 100);
    std::shared_ptr<lumo::core::Render> graphics = picture->getRender();
    bool eventsEnabled = false;
    std::int32_t activeLooks = 0;
    std::vector<std::pair<std::string, std::string>> shown;
};

// Time moves only when the component sleeps or a turn costs something.
class FakeClock : public AppletClock {
public:
    std::int64_t now() override { return time; }
    void sleep(std::int64_t ms) override
    {
        sleeps.push_back(ms);
        time += ms;
    }
    void yield() override {}

    std::int64_t time = 1000;
    std::vector<std::int64_t> sleeps;
};

// A screen that records its updates and the input offered to it; an update may cost clock time.
class ProbeScreen : public lumo::screen::Screen {
public:
    void init() override {}
    bool update(std::int64_t dt) override
    {
        updates.push_back(dt);
        if (clock != nullptr && !costs.empty()) {
            clock->time += costs.front();
            costs.erase(costs.begin());
        }
        return false;
    }
    bool dispatch(const std::shared_ptr<event::Event>& event) override
    {
        received.push_back(event);
        return true;
    }
    void show(lumo::core::Render& render) override
    {
        render.setColor(static_cast<std::int32_t>(0xFFFF0000));
        render.fillRect(0, 0, 50, 50);
    }

    FakeClock* clock = nullptr;
    std::vector<std::int64_t> costs;
    std::vector<std::int64_t> updates;
    std::vector<std::shared_ptr<event::Event>> received;
};

class AppletScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        ScreenManager::Reset();
        event::Events::getList().clear();
        ScreenManager::RegisterScreen<ProbeScreen>("test::ProbeScreen");
    }

    void TearDown() override
    {
        ScreenManager::getInstance()->clear();
        ScreenManager::Reset();
        event::Events::getList().clear();
        lumo::engine::Application::Reset();
    }

    std::shared_ptr<Applet> applet()
    {
        return std::make_shared<Applet>(page, clock, [] { return std::make_shared<lumo::test::FakeMediaPlayer>(); });
    }

    // A probe opened on the component's screen manager without the loader.
    std::shared_ptr<ProbeScreen> probe()
    {
        auto screen = std::make_shared<ProbeScreen>();
        screen->clock = &clock;
        ScreenManager::getInstance()->open(screen, false);
        return screen;
    }

    lumo::test::InstalledServices services;
    FakePage page;
    FakeClock clock;
};

bool logged(const lumo::test::LogCapture& log, const std::string& tag, const std::string& text)
{
    for (const std::string& line : log.lines()) {
        if (line.starts_with(tag) && line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

using AppletThreads = AppletScenario;

// The start screen is opened with the loader, so the loading screen's thread runs meanwhile.
TEST_F(AppletThreads, InitTakesThePageParameters)
{
    page.parameters = {{"screen", "test::ProbeScreen"}, {"quit", "bye.html"}};
    const auto component = applet();
    component->init();

    EXPECT_EQ(component->getWidth(), 200);
    EXPECT_EQ(component->getHeight(), 100);
    EXPECT_EQ(component->getStartScreen(), "test::ProbeScreen");
    EXPECT_EQ(component->getLocales(), std::nullopt);
    EXPECT_EQ(component->getQuitPage(), "bye.html");
    EXPECT_TRUE(page.eventsEnabled);
    EXPECT_EQ(ScreenManager::getScreenWidth(), 200);
    EXPECT_EQ(ScreenManager::getScreenHeight(), 100);
    EXPECT_EQ(lumo::engine::Application::getInstance(), component);
    const auto top = ScreenManager::getInstance()->top();
    ASSERT_NE(top, nullptr);
    EXPECT_NE(dynamic_cast<ProbeScreen*>(top.get()), nullptr);
    ASSERT_NE(component->getLoading(), nullptr);
    EXPECT_FALSE(component->getLoading()->started()) << "the loader stopped once the screen was built";
}

// Text objects find their font files: the desktop's font service, its files looked up in "fonts".
TEST_F(AppletScenario, InitInstallsTheFontServiceWithItsFontsFolder)
{
    lumo::engine::FontManager::Reset(); // the fixture's own "fonts" context would stand in for a missing one
    const auto component = applet();
    component->init();
    EXPECT_NE(dynamic_cast<se::engine::FontManager*>(lumo::engine::FontManager::getInstance().get()), nullptr);

    lumo::engine::DataManager::Init(services.source); // over the component's files, to see what is asked
    const lumo::test::LogCapture quiet;
    lumo::engine::FontManager::load("title");
    const auto asked = services.source->requests();
    EXPECT_NE(std::find(asked.begin(), asked.end(), "fonts/title.xml"), asked.end());
}

TEST_F(AppletScenario, MissingStartScreenIsLoggedAndTheLoopRuns)
{
    lumo::test::LogCapture log;
    const auto component = applet();
    component->init();
    EXPECT_TRUE(logged(log, "[E]", "empty start screen")) << log.text();
    EXPECT_EQ(ScreenManager::getInstance()->top(), nullptr);

    page.activeLooks = 2;
    component->start();
    EXPECT_TRUE(logged(log, "[N]", "finished"));
}

TEST_F(AppletScenario, LoopPacesItsTurns)
{
    const auto component = applet();
    component->init();
    const auto screen = probe();
    // A turn of 5 ms rests the rest of 33 ms; one over 32 ms rests 10 ms; one of exactly 32 ms rests 1 ms.
    screen->costs = {5, 40, 32, 0};
    page.activeLooks = 4;
    component->start();

    EXPECT_EQ(clock.sleeps, (std::vector<std::int64_t>{28, 10, 1, 33}));
    // Each update gets the time since the previous turn began; the first one nothing.
    EXPECT_EQ(screen->updates, (std::vector<std::int64_t>{0, 33, 50, 33}));
}

TEST_F(AppletScenario, LoopEndsWhenTheEngineFinishes)
{
    const auto component = applet();
    component->init();
    probe();
    page.activeLooks = 1000;
    component->processEvent({PageEvent::Kind::WINDOW, PageEvent::WINDOW_CLOSING});
    component->start();
    EXPECT_TRUE(clock.sleeps.empty());
    EXPECT_EQ(page.activeLooks, 1000) << "the finished engine ends the loop before the page is asked";
}

TEST_F(AppletScenario, LoopCopiesTheScreensToThePage)
{
    const auto component = applet();
    component->init();
    probe();
    page.graphics->setColor(static_cast<std::int32_t>(0xFF336699));
    page.graphics->fillRect(0, 0, 200, 100);
    const auto manager = ScreenManager::getInstance();
    manager->invalidate(0, 0, 200, 100);
    page.activeLooks = 1;
    component->start();
    // The probe drew its square into the off-screen picture, which went onto the page; the rest of the picture
    // is transparent and leaves the page as it was.
    EXPECT_EQ(page.picture->getRGB(10, 10), static_cast<std::int32_t>(0xFFFF0000));
    EXPECT_EQ(page.picture->getRGB(100, 10), static_cast<std::int32_t>(0xFF336699));
    EXPECT_FALSE(manager->invalidated()) << "the drawn area is valid again";
}

TEST_F(AppletScenario, InputIsDispatchedAtOnceWithoutMerging)
{
    const auto component = applet();
    component->init();
    const auto screen = probe();
    event::Events::getList().clear(); // the probe's own focus event
    component->processEvent({PageEvent::Kind::MOUSE, event::MouseEvent::MOUSE_MOVED, 1, 0, 10, 20});
    component->processEvent({PageEvent::Kind::MOUSE, event::MouseEvent::MOUSE_MOVED, 2, 0, 11, 21});
    component->processEvent({PageEvent::Kind::MOUSE, event::MouseEvent::MOUSE_PRESSED, 3, 0x10, 12, 22, 1, 1});
    PageEvent key{PageEvent::Kind::KEY, event::KeyEvent::KEY_PRESSED, 4, 0};
    key.keyCode = event::VK_A;
    key.keyChar = u'a';
    component->processEvent(key);
    component->processEvent({PageEvent::Kind::FOCUS, 1004, 5});

    EXPECT_FALSE(event::Events::hasItems()) << "nothing is queued";
    ASSERT_EQ(screen->received.size(), 4U);
    struct Expected {
        std::int32_t id;
        std::int32_t x;
        std::int32_t y;
    };
    const Expected mice[] = {{event::MouseEvent::MOUSE_MOVED, 10, 20},
                             {event::MouseEvent::MOUSE_MOVED, 11, 21},
                             {event::MouseEvent::MOUSE_PRESSED, 12, 22}};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto* mouse = dynamic_cast<event::MouseEvent*>(screen->received[i].get());
        ASSERT_NE(mouse, nullptr) << i;
        EXPECT_EQ(mouse->getID(), mice[i].id) << i;
        EXPECT_EQ(mouse->getX(), mice[i].x) << i << ": the component's own coordinates";
        EXPECT_EQ(mouse->getY(), mice[i].y) << i;
    }
    const auto* pressed = dynamic_cast<event::MouseEvent*>(screen->received[2].get());
    EXPECT_EQ(pressed->getClickCount(), 1);
    EXPECT_EQ(pressed->getButton(), 1);
    const auto* typed = dynamic_cast<event::KeyEvent*>(screen->received[3].get());
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->getKeyCode(), event::VK_A);
    EXPECT_EQ(typed->getKeyChar(), u'a');
}

TEST_F(AppletScenario, EventsTheEngineCannotTakeAreDropped)
{
    lumo::test::LogCapture log;
    const auto component = applet();
    component->init();
    const auto screen = probe();
    log.clear();
    PageEvent bad{PageEvent::Kind::KEY, event::KeyEvent::KEY_TYPED, 1, 0};
    bad.keyCode = event::VK_A; // a typed key carries no key code
    component->processEvent(bad);
    EXPECT_TRUE(screen->received.empty());
    EXPECT_TRUE(logged(log, "[E]", "")) << log.text();
}

struct QuitCase {
    const char* name;
    std::optional<std::string> quit;
    std::vector<std::pair<std::string, std::string>> shown;
    bool error;
};

// Without a start screen: a probe is opened by hand, so no loader thread runs.

const QuitCase quitCases[] = {
    {"relative to the page", "bye.html", {{"http://example.org/games/demo/bye.html", "_self"}}, false},
    {"absolute", "https://example.net/", {{"https://example.net/", "_self"}}, false},
    {"malformed", "javascript:alert(1)", {}, true},
    {"missing", std::nullopt, {}, true},
};

TEST_F(AppletScenario, AfterTheLoopThePageGoesToTheQuitPage)
{
    for (const auto& c : quitCases) {
        lumo::test::LogCapture log;
        page.parameters.clear();
        if (c.quit)
            page.parameters["quit"] = *c.quit;
        page.shown.clear();
        const auto component = applet();
        component->init();
        probe();
        page.activeLooks = 1;
        component->quit(); // as the page's stop does
        component->start();
        EXPECT_EQ(page.shown, c.shown) << c.name;
        EXPECT_EQ(logged(log, "[E]", "quit page"), c.error) << c.name << log.text();
        EXPECT_TRUE(logged(log, "[N]", "quit")) << c.name;
        ScreenManager::getInstance()->clear();
    }
}

// A page has no close request to confirm: a quit asked with confirmation ends the run as a plain one does.
TEST_F(AppletScenario, AConfirmedQuitEndsTheRunAsAPlainOne)
{
    for (const bool confirm : {true, false}) {
        ScreenManager::Reset(); // a run that ended stays finished
        page.parameters = {{"quit", "bye.html"}};
        page.shown.clear();
        const auto component = applet();
        component->init();
        const auto screen = probe();
        page.activeLooks = 3;
        lumo::core::Application& contract = *component;
        contract.quit(confirm);
        component->start();
        EXPECT_TRUE(screen->updates.empty()) << confirm;
        EXPECT_EQ(page.shown.size(), 1U) << confirm;
        ScreenManager::getInstance()->clear();
    }
}

} // namespace
} // namespace lumo::se::app
