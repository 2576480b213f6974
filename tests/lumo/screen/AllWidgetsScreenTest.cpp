// One screen file that uses every element name the engine registers, read, advanced and drawn the way a game
// does it: nothing may be logged as a warning or an error on the way, and every element must come out as an
// object of the class its name stands for.

#include "lumo/engine/Application.h"
#include "lumo/engine/DataRes.h"
#include "lumo/engine/FontManager.h"
#include "lumo/engine/LocaleManager.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/event/Events.h"
#include "lumo/ivo/VColorStateImage.h"
#include "lumo/ivo/VListButton.h"
#include "lumo/ivo/VOEditBox.h"
#include "lumo/ivo/VRadioList.h"
#include "lumo/ivo/VStateImage.h"
#include "lumo/screen/ScreenXMLParser.h"
#include "lumo/screen/XMLScreen.h"
#include "lumo/test/FakeApplication.h"
#include "lumo/test/FakeFontManager.h"
#include "lumo/test/FakeMediaPlayer.h"
#include "lumo/test/FakeVideo.h"
#include "lumo/test/InstalledServices.h"
#include "lumo/test/LogCapture.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/test/RecordingRender.h"
#include "lumo/vo/VAnimatedButton.h"
#include "lumo/vo/VButton.h"
#include "lumo/vo/VCheckBox.h"
#include "lumo/vo/VImage.h"
#include "lumo/vo/VImgButton.h"
#include "lumo/vo/VOAnimation.h"
#include "lumo/vo/VOAnimationList.h"
#include "lumo/vo/VOClipList.h"
#include "lumo/vo/VOInt.h"
#include "lumo/vo/VOIntTimer.h"
#include "lumo/vo/VOList.h"
#include "lumo/vo/VOLocaleString.h"
#include "lumo/vo/VOLocaleText.h"
#include "lumo/vo/VOParticles.h"
#include "lumo/vo/VOString.h"
#include "lumo/vo/VOText.h"
#include "lumo/vo/VOVideo.h"
#include "lumo/vo/VProgressBar.h"
#include "lumo/vo/VRect.h"
#include "lumo/vo/VSlider.h"
#include "lumo/vo/VTileGrid.h"
#include "lumo/vo/VTiledButton.h"
#include "lumo/vo/VTiledFrame.h"
#include "lumo/xml/VOFactory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace {

using lumo::engine::DataRes;
using lumo::engine::ScreenManager;
using lumo::test::FakeVideo;
using lumo::test::MemoryImage;
using lumo::test::RecordingRender;

// The characters of the bitmap font "main"; the space is the font's own blank advance.
constexpr const char* GLYPHS = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-:.";

// A glyph sheet of one line: glyph i is 3 pixels wide at x = 4i, marked by opaque white pixels in the first row
// and separated by a transparent column; the glyph bodies below are opaque black.
std::shared_ptr<MemoryImage> glyphSheet(std::int32_t count)
{
    const std::int32_t width = count * 4 + 1;
    const std::int32_t height = 8;
    auto sheet = MemoryImage::create(width, height, "glyphs");
    for (std::int32_t i = 0; i < count; ++i) {
        for (std::int32_t x = 4 * i; x < 4 * i + 3; ++x) {
            sheet->setRGB(x, 0, static_cast<std::int32_t>(0xFFFFFFFFu));
            for (std::int32_t y = 1; y < height; ++y)
                sheet->setRGB(x, y, static_cast<std::int32_t>(0xFF000000u));
        }
    }
    return sheet;
}

// The screens' players serve one video, the one the screen file names.
class VideoPlayer : public lumo::test::FakeMediaPlayer {
public:
    explicit VideoPlayer(std::shared_ptr<FakeVideo> video) : video(std::move(video)) {}

    std::shared_ptr<lumo::engine::MediaPlayer> getPlayer(const std::shared_ptr<DataRes>&) override
    {
        return std::make_shared<VideoPlayer>(video);
    }

    std::shared_ptr<lumo::media::Video> getVideo(const std::string& name, const std::shared_ptr<DataRes>&) override
    {
        return name == video->getSrc() ? video : nullptr;
    }

private:
    std::shared_ptr<FakeVideo> video;
};

// Every registered element name at least once; each object's id is its element name (the check boxes of the
// radio list and the rectangle of the clipped list have ids of their own).
constexpr const char* SCREEN = R"(<list id="root">
    <ref.tile class="image" src="img/pic.png"/>
    <ref.spark src="img/dot.png"/>
    <button id="button" src="img/btn.png" cols="4" ax="2" ay="2"/>
    <rectbutton id="rectbutton" ax="50" ay="2" aw="20" ah="10"
                statevalues="0x7F00FF00 0x7F00FF00 0x7FFFFFFF 0x7FFF0000"/>
    <checkbox id="checkbox" src="img/check.png" cols="4" value="true" ax="80" ay="2"/>
    <animatedbutton id="animatedbutton" src="img/animbtn.png" cols="4" rows="3" time="300" ax="100" ay="2"/>
    <tiledbutton id="tiledbutton" src="img/tiled.png" cols="3" rows="4" aw="60" ax="120" ay="2"/>
    <slider id="slider" src="img/track.png" cols="6" rows="4" aw="60" value="0.5" left="0.1" right="0.1"
            pointer="img/pointer.png" prows="4" ax="2" ay="20"/>
    <image id="image" src="img/pic.png" ax="70" ay="20"/>
    <rect id="rect" ax="90" ay="20" aw="12" ah="8" fill="0x80FF0000" border="0xFF000000"/>
    <tiledframe id="tiledframe" src="img/frame.png" w="0.2" h="0.1" ax="110" ay="20"/>
    <tiles id="tiles" tile="tile" cols="2" rows="2" ax="150" ay="20"/>
    <animation id="animation" src="img/anim8.png" cols="4" time="400" ax="2" ay="40"/>
    <animator id="animator" time="2000">
        <progressrect id="progressrect" ax="20" ay="40" aw="50" ah="6" value="0.25" fill="0xFF00FF00"
                      border="0xFF000000"/>
        <timer id="timer" font="main" min="0" max="100" ax="80" ay="40"/>
    </animator>
    <listbutton id="listbutton" state.eventid="31" ax="2" ay="60">
        <stateimage id="stateimage" src="img/state.png" cols="4" states="4"/>
        <colorstateimage id="colorstateimage" src="img/pic.png" colors="0 0xFFFF0000" ax="20"/>
    </listbutton>
    <radio id="radio" ax="60" ay="60">
        <checkbox id="choice1" src="img/check.png" cols="4"/>
        <checkbox id="choice2" src="img/check.png" cols="4" ax="12"/>
    </radio>
    <string id="string" font="main" value="hello" ax="2" ay="80"/>
    <int id="int" font="main" value="-42" ax="40" ay="80"/>
    <text id="text" font="main" value="one two three" ax="60" ay="80"/>
    <localestring id="localestring" name="title" params="3 10" ax="2" ay="95"/>
    <localetext id="localetext" name="story" wrap="0.3" ax="80" ay="95"/>
    <editbox id="editbox" font="sys" label="label" hint="hint" w.max="0.5" ax="2" ay="115"/>
    <particles id="particles" item="spark" capacity="8" ttl="1000" emmitter.w="10" emmitter.h="10" v.x="20"
               v.y="-10" initial.spawn="2" autokill="false" ax="120" ay="60"/>
    <video id="video" src="intro.vid" ax="150" ay="100"/>
    <cliprect id="cliprect" clip.w="0.25" clip.h="0.2" ax="100" ay="120">
        <rect id="clipped" aw="100" ah="100" fill="0xFF0000FF"/>
    </cliprect>
</list>)";

class AllWidgetsScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Another test may have put a class of its own under an engine name.
        lumo::xml::VOFactory::Init();
        ScreenManager::Reset();
        lumo::engine::MediaPlayer::Init(std::make_shared<VideoPlayer>(video)); // over the fake: it shows a video
        ScreenManager::setScreenSize(200, 150);

        source->add("fonts/main.xml", std::string(R"(<font chars=")") + GLYPHS + R"(" image="glyphs.png"/>)");
        source->addImage("fonts/glyphs.png", glyphSheet(static_cast<std::int32_t>(std::string(GLYPHS).size())));
        source->add("fonts/sys.xml", R"(<sysfont name="sys" size="10"/>)");

        source->add("locale/en.xml", R"(<locale id="en" name="English" font="main">
            <string id="title" value="Level #1 of #2"/>
            <string id="story" value="a story told in a few short words"/>
            <string id="label" value="Name: "/>
            <string id="hint" value="type here"/>
        </locale>)");
        lumo::engine::LocaleManager::load(lumo::engine::LocaleManager::LOCALE_FOLDER, std::string("en"), nullptr);

        image("img/btn.png", 40, 10, 0xFF808080u);     // 4 frames of 10 x 10, one per state
        image("img/check.png", 40, 10, 0xFF404040u);   // 2 pairs (unchecked, checked)
        image("img/animbtn.png", 40, 30, 0xFF00A000u); // 4 state columns, 3 animation rows
        image("img/tiled.png", 24, 32, 0xFFA0A000u);   // 3 pieces by 4 state rows, 8 x 8
        image("img/track.png", 48, 32, 0xFF0000A0u);   // 6 columns (empty and filled track) by 4 rows
        image("img/pointer.png", 6, 40, 0xFFFFFF00u);  // 4 pointer frames of 6 x 10
        image("img/pic.png", 16, 12, 0xFF00FFFFu);
        image("img/frame.png", 12, 12, 0xFFFF00FFu); // 3 x 3 skin of 4 x 4
        image("img/anim8.png", 32, 16, 0xFF102030u); // 4 frames of 8 x 16
        image("img/state.png", 32, 8, 0xFF302010u);  // 4 state groups of one frame
        image("img/dot.png", 4, 4, 0xFFFFFFFFu);
        video->show(MemoryImage::create(32, 24, "movie"));

        screen = std::make_shared<lumo::screen::XMLScreen>();
        screen->setParent(ScreenManager::getInstance());
        screen->init(std::make_shared<DataRes>());
    }

    void TearDown() override
    {
        screen.reset();
        ScreenManager::Reset();
        lumo::event::Events::getList().clear();
    }

    void image(const std::string& name, std::int32_t w, std::int32_t h, std::uint32_t argb)
    {
        const std::string shown = name.substr(4, name.size() - 8); // "img/x.png" shows as "x"
        source->addImage(name, MemoryImage::filled(w, h, static_cast<std::int32_t>(argb), shown));
    }

    // Declared first: it sees everything, from the set-up to the tear-down.
    lumo::test::LogCapture log;
    lumo::test::InstalledServices services;
    const std::shared_ptr<lumo::test::MemoryDataManager>& source = services.source;
    std::shared_ptr<FakeVideo> video = std::make_shared<FakeVideo>("intro.vid", 32, 24);
    std::shared_ptr<lumo::screen::XMLScreen> screen;

    // The warning and error lines written so far.
    std::vector<std::string> complaints() const
    {
        std::vector<std::string> found;
        for (const std::string& line : log.lines()) {
            if (line.starts_with("[W]") || line.starts_with("[E]"))
                found.push_back(line);
        }
        return found;
    }

    // Whether a line of the render's log draws the image of that name.
    static bool drew(const RecordingRender& render, const std::string& name)
    {
        for (const std::string& line : render.log()) {
            if (line.starts_with("drawImage " + name + " "))
                return true;
        }
        return false;
    }
};

TEST_F(AllWidgetsScreen, EveryWidgetLoadsUpdatesAndDrawsWithoutAWarning)
{
    source->add("all.xml", SCREEN);
    lumo::screen::ScreenXMLParser builder;
    ASSERT_TRUE(builder.parse(screen, "all.xml")) << log.text();
    EXPECT_EQ(complaints(), std::vector<std::string>{}) << "while reading";

    struct Expected {
        const char* id;
        std::type_index type;
    };
    const std::vector<Expected> expected = {
        {"root", typeid(lumo::vo::VOList)},
        {"button", typeid(lumo::vo::VImgButton)},
        {"rectbutton", typeid(lumo::vo::VButton)},
        {"checkbox", typeid(lumo::vo::VCheckBox)},
        {"animatedbutton", typeid(lumo::vo::VAnimatedButton)},
        {"tiledbutton", typeid(lumo::vo::VTiledButton)},
        {"slider", typeid(lumo::vo::VSlider)},
        {"image", typeid(lumo::vo::VImage)},
        {"rect", typeid(lumo::vo::VRect)},
        {"tiledframe", typeid(lumo::vo::VTiledFrame)},
        {"tiles", typeid(lumo::vo::VTileGrid)},
        {"animation", typeid(lumo::vo::VOAnimation)},
        {"animator", typeid(lumo::vo::VOAnimationList)},
        {"progressrect", typeid(lumo::vo::VProgressBar)},
        {"timer", typeid(lumo::vo::VOIntTimer)},
        {"listbutton", typeid(lumo::ivo::VListButton)},
        {"stateimage", typeid(lumo::ivo::VStateImage)},
        {"colorstateimage", typeid(lumo::ivo::VColorStateImage)},
        {"radio", typeid(lumo::ivo::VRadioList)},
        {"choice1", typeid(lumo::vo::VCheckBox)},
        {"choice2", typeid(lumo::vo::VCheckBox)},
        {"string", typeid(lumo::vo::VOString)},
        {"int", typeid(lumo::vo::VOInt)},
        {"text", typeid(lumo::vo::VOText)},
        {"localestring", typeid(lumo::vo::VOLocaleString)},
        {"localetext", typeid(lumo::vo::VOLocaleText)},
        {"editbox", typeid(lumo::ivo::VOEditBox)},
        {"particles", typeid(lumo::vo::VOParticles)},
        {"video", typeid(lumo::vo::VOVideo)},
        {"cliprect", typeid(lumo::vo::VOClipList)},
        {"clipped", typeid(lumo::vo::VRect)},
    };
    for (const Expected& e : expected) {
        const std::shared_ptr<lumo::vo::VObject> object = screen->getByName(e.id);
        ASSERT_NE(object, nullptr) << e.id;
        const lumo::vo::VObject& made = *object;
        EXPECT_EQ(std::type_index(typeid(made)), e.type) << e.id;
    }

    // What the screen file gave the objects, read back through the objects themselves.
    auto text = [&](const char* id) {
        return std::dynamic_pointer_cast<lumo::vo::VOString>(screen->getByName(id))->getString();
    };
    EXPECT_EQ(text("string"), std::string("hello"));
    EXPECT_EQ(text("int"), std::string("-42"));
    EXPECT_EQ(text("localestring"), std::string("Level 3 of 10"));
    EXPECT_TRUE(std::dynamic_pointer_cast<lumo::vo::VCheckBox>(screen->getByName("checkbox"))->getValue());
    EXPECT_FLOAT_EQ(std::dynamic_pointer_cast<lumo::vo::VSlider>(screen->getByName("slider"))->getValue(), 0.5f);
    EXPECT_EQ(screen->getByName("tiles")->getWidth(), 32) << "two columns of the 16 pixel tile";
    EXPECT_EQ(screen->getByName("tiles")->getHeight(), 24);
    EXPECT_EQ(screen->getByName("tiledframe")->getWidth(), 40) << "0.2 of 200";
    EXPECT_EQ(screen->getByName("tiledbutton")->getWidth(), 60);
    EXPECT_EQ(screen->getByName("image")->getWidth(), 16);
    EXPECT_NE(std::dynamic_pointer_cast<lumo::vo::VOString>(screen->getByName("editbox"))->getFont(), nullptr);

    screen->start();
    for (int frame = 0; frame < 5; ++frame)
        screen->update(40);
    EXPECT_EQ(complaints(), std::vector<std::string>{}) << "while updating";
    // 200 ms of a 2 s timer from 0 to 100; the animation of 4 frames in 400 ms is at its third frame.
    EXPECT_EQ(std::dynamic_pointer_cast<lumo::vo::VOInt>(screen->getByName("timer"))->getInt(), 10);
    EXPECT_EQ(std::dynamic_pointer_cast<lumo::vo::VOAnimation>(screen->getByName("animation"))->getFrame(), 2);
    // Two at the first update, then one every 125 ms (a ring of 8 renewed each second).
    EXPECT_EQ(std::dynamic_pointer_cast<lumo::vo::VOParticles>(screen->getByName("particles"))->getLiveCount(), 3);

    RecordingRender render;
    screen->show(render);
    EXPECT_EQ(render.stackDepth(), 0u) << render.logText();
    EXPECT_EQ(complaints(), std::vector<std::string>{}) << "while drawing";

    // Every image-drawing widget put its image on the render (the texts of a VOString go to its cache).
    for (const char* name : {"btn", "check", "animbtn", "tiled", "track", "pointer", "pic", "frame", "anim8", "state",
                             "dot", "glyphs", "movie"})
        EXPECT_TRUE(drew(render, name)) << name << "\n" << render.logText();

    // The video was fetched at its first draw and started.
    EXPECT_EQ(screen->getByName("video")->getWidth(), 32);
    video->update();
    EXPECT_EQ(video->commands(), std::vector<std::string>{"START"});

    // A second round: the caches are drawn again, the particles move on.
    for (int frame = 0; frame < 3; ++frame)
        screen->update(40);
    RecordingRender again;
    screen->show(again);
    EXPECT_EQ(again.stackDepth(), 0u) << again.logText();

    EXPECT_EQ(complaints(), std::vector<std::string>{}) << log.text();
}

} // namespace
