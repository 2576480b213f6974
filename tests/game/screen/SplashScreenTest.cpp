#include "game/screen/SplashScreen.h"

#include "game/screen/Loading.h"
#include "lumo/engine/DataRes.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/event/KeyCodes.h"
#include "lumo/event/KeyEvent.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/screen/XMLScreen.h"
#include "lumo/test/InstalledServices.h"
#include "lumo/test/LogCapture.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/test/RecordingRender.h"
#include "lumo/vo/VObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

using game::screen::SplashScreen;
using lumo::engine::ScreenManager;

// The splash and its target opened by the screen manager over faked services; images "img/a.png" exist.
class SplashScreenTest : public ::testing::Test {
protected:
    SplashScreenTest()
    {
        services.source->addImage("img/a.png", std::make_shared<lumo::test::MemoryImage>(4, 3));
        services.source->add("PART.XML", R"(<list id="part"><image id="inner" src="img/a.png"/></list>)");
    }
    ~SplashScreenTest() override { ScreenManager::Reset(); }

    std::shared_ptr<SplashScreen> open(const std::string& frames)
    {
        services.source->add("splash.xml", "<list id=\"root\">" + frames + "</list>");
        target = std::make_shared<lumo::screen::XMLScreen>();
        auto splash = std::make_shared<SplashScreen>("splash.xml", target);
        ScreenManager::getInstance()->switchTo(splash);
        return splash;
    }

    // The alpha of the named frame, or none once it was removed.
    static std::optional<float> alpha(SplashScreen& splash, const std::string& name)
    {
        const auto frame = splash.getByName(name);
        if (!frame)
            return std::nullopt;
        return frame->getAlpha();
    }

    static void key(SplashScreen& splash, std::int32_t id, std::int32_t code)
    {
        splash.process(std::make_shared<lumo::event::KeyEvent>(nullptr, id, 0, 0, code));
    }

    static void mouse(SplashScreen& splash, std::int32_t id)
    {
        splash.process(std::make_shared<lumo::event::MouseEvent>(nullptr, id, 0, 0, 1, 1, 1));
    }

    lumo::test::InstalledServices services;
    lumo::test::LogCapture log;
    std::shared_ptr<lumo::screen::Screen> target;
};

constexpr const char* THREE = R"(<frame id="f1" src="img/a.png" time="1000"/>
<frame id="f2" src="img/a.png" time="2000"/>
<frame id="f3" src="img/a.png" time="3000"/>)";

TEST_F(SplashScreenTest, FinishTimeFollowsTimesAndDelays)
{
    struct Case {
        const char* frames;
        std::int32_t finish;
    };
    const Case cases[] = {
        {"", 0},
        {THREE, 6000},
        {R"(<frame src="img/a.png"/>)", 3000}, // default time
        {R"(<frame src="img/a.png" time="1000"/><frame src="img/a.png" delay="200" time="500"/>)", 1000}, // overlap
        {R"(<frame src="img/a.png" time="1000"/><frame src="img/a.png" delay="5000" time="10"/>)", 5010},
        {R"(<FRAME src="img/a.png" time="700"/>)", 700}, // any letter case
    };
    for (const auto& c : cases) {
        const auto splash = open(c.frames);
        EXPECT_EQ(splash->getFinishTime(), c.finish) << c.frames;
        ScreenManager::Reset();
    }
}

TEST_F(SplashScreenTest, FramesFadeInTurnAndSkippingJumpsToTheEndOfTheCurrentOne)
{
    const auto splash = open(THREE);
    EXPECT_EQ(alpha(*splash, "f1"), 0.0F);
    splash->update(100); // the first fade lasts 1000 / 5
    EXPECT_FLOAT_EQ(*alpha(*splash, "f1"), 0.5F);
    EXPECT_EQ(alpha(*splash, "f2"), 0.0F);
    splash->update(1400); // 1500: the first is gone, the second shown
    EXPECT_EQ(alpha(*splash, "f1"), std::nullopt);
    EXPECT_FLOAT_EQ(*alpha(*splash, "f2"), 1.0F);

    key(*splash, lumo::event::KeyEvent::KEY_RELEASED, lumo::event::VK_SPACE); // a release skips nothing
    mouse(*splash, lumo::event::MouseEvent::MOUSE_PRESSED);                   // neither does a press
    EXPECT_FLOAT_EQ(*alpha(*splash, "f2"), 1.0F);

    key(*splash, lumo::event::KeyEvent::KEY_PRESSED, lumo::event::VK_SPACE); // Space: to 3000
    EXPECT_EQ(alpha(*splash, "f2"), 0.0F);
    // The timers end once their clock is past the end, so the removal completes with the next frame.
    splash->update(1);
    EXPECT_EQ(alpha(*splash, "f2"), std::nullopt);
    EXPECT_NEAR(*alpha(*splash, "f3"), 0.0F, 0.01F);
    splash->update(299); // the third fades in over 600 ms
    EXPECT_FLOAT_EQ(*alpha(*splash, "f3"), 0.5F);

    mouse(*splash, lumo::event::MouseEvent::MOUSE_CLICKED); // to 6000: the end of the splash
    splash->update(1);
    EXPECT_EQ(alpha(*splash, "f3"), std::nullopt);
    ScreenManager::getInstance()->update(0);
    EXPECT_TRUE(splash->closed());
    EXPECT_EQ(ScreenManager::getInstance()->top(), target);
    key(*splash, lumo::event::KeyEvent::KEY_PRESSED, lumo::event::VK_ESCAPE); // nothing left to skip
}

TEST_F(SplashScreenTest, WithoutFramesTheTargetOpensAtTheFirstUpdate)
{
    const auto splash = open("");
    splash->update(0);
    ScreenManager::getInstance()->update(0);
    EXPECT_EQ(ScreenManager::getInstance()->top(), target);
}

TEST_F(SplashScreenTest, FrameContentFromImageOrScreenFileAndMissingContentKeepsItsTime)
{
    const auto splash = open(R"(<frame id="img" src="img/a.png" time="4"/>
<frame id="file" src="PART.XML" time="1000"/>
<frame id="gone" src="nothing.xml" time="1000"/>
<frame id="broken" src="img/none.png" time="1000"/>
<rect id="stays" aw="5" ah="5"/>)");
    EXPECT_EQ(splash->getFinishTime(), 3004);
    // A fade of 4 / 5 = 0 ms: the frame is fully there at once.
    splash->update(0);
    EXPECT_FLOAT_EQ(*alpha(*splash, "img"), 1.0F);
    EXPECT_EQ(splash->getByName("img")->getWidth(), 4);
    // The capitalised name is still a screen file, found as written.
    EXPECT_NE(splash->getByName("inner"), nullptr);
    EXPECT_NE(splash->getByName("gone"), nullptr);
    EXPECT_NE(splash->getByName("broken"), nullptr);
    EXPECT_NE(log.text().find("img/none.png"), std::string::npos);
    EXPECT_EQ(log.text().find("nothing.xml\n"), std::string::npos);
    splash->update(3005); // past the end of the last frame at 3004
    EXPECT_EQ(splash->getByName("broken"), nullptr);
    EXPECT_NE(splash->getByName("stays"), nullptr); // other elements stay for the whole splash
}

TEST_F(SplashScreenTest, LoadingScreenDrivesItsProgressObjectWhenItHasOne)
{
    services.source->add("loading.xml", R"(<list id="root"><progressrect id="progress" aw="100" ah="4"
        fill="0xFF00FF00" bg="0" border="0"/></list>)");
    services.source->add("plain.xml", R"(<list id="root"><rect id="back" aw="10" ah="10" fill="0xFF0000FF"/></list>)");
    struct Case {
        const char* file;
        const char* drawn; // the bar at a quarter, or the file's own rectangle
    };
    for (const Case c : {Case{"loading.xml", "(0,0) 25x4"}, Case{"plain.xml", "(0,0) 10x10"}}) {
        auto loading = std::make_shared<game::screen::Loading>(c.file);
        loading->init(std::make_shared<lumo::engine::DataRes>());
        loading->init();
        loading->setProgress(0.25F);
        EXPECT_FLOAT_EQ(loading->getProgress(), 0.25F) << c.file;
        lumo::test::RecordingRender render;
        loading->show(render);
        EXPECT_NE(render.logText().find(c.drawn), std::string::npos) << c.file << "\n" << render.logText();
    }
    EXPECT_EQ(log.text().find("[E]"), std::string::npos);
}

} // namespace
