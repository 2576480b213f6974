/*
 * Checks which classes stand behind the names used in screen files and screen switches once
 * Register has run. One fixture serves a small screen file and two plain pictures from memory,
 * opens the file as a FadeScreen and looks its objects up by id. The other test has ScreenManager
 * create each screen from its class name and compares the class and the file it would load. Both
 * tests call Register before they make anything.
 */
#include "game/marl/Game.h"

#include "game/effects/CommonEffect.h"
#include "game/effects/MultiShift.h"
#include "game/effects/VOAnimationExt.h"
#include "game/effects/VOCourse.h"
#include "game/effects/VOFade.h"
#include "game/effects/VORotatedProgress.h"
#include "game/effects/VOScaler.h"
#include "game/effects/VOSpeech.h"
#include "game/marl/screens/AddProfile.h"
#include "game/marl/screens/Credits.h"
#include "game/marl/screens/FadeScreen.h"
#include "game/marl/screens/HOMap.h"
#include "game/marl/screens/HOMenu.h"
#include "game/marl/screens/Help.h"
#include "game/marl/screens/Menu.h"
#include "game/marl/screens/Options.h"
#include "game/marl/screens/Profile.h"
#include "game/screen/ShellStage.h"

#include "lumo/engine/ScreenManager.h"
#include "lumo/screen/XMLScreen.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/vo/VObject.h"
#include "lumo/xml/Attributes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using game::marl::screens::FadeScreen;

// One object of each element name the game registers for screen files. The effect-file harness is seeded with it
// (fuzz/corpus/EffectFileFuzz/effects.xml).
constexpr const char* EFFECTS_FILE = R"(<list id="page">
  <image id="box" src="img/a.png" ax="10" ay="10"/>
  <commoneffect id="effect" objects="box" loops="-1" times="500 500" shifts="100:0:0 -100:0:0" alphas="-0.5 0.5" types="lq"/>
  <shifting id="path" count="2" p1="10:0:100" p2="-10:0:100" loops="-1" ax="60" ay="10"><image src="img/a.png"/></shifting>
  <fader id="fade" from="0" to="1" time="1000" delay="100" ax="110" ay="10"><image src="img/a.png"/></fader>
  <scaler id="scale" src="img/a.png" from="1" to="1.2" time="1000" loops="2" ax="160" ay="10"/>
  <course id="course" src="img/a.png" angles="0.3:500 -0.3:500" ax="10" ay="60"/>
  <rprogress id="progress" src="img/a.png" steps="12" pos="0.5" ax="60" ay="60"/>
  <animationext id="animation" src="img/a.png" cols="4" times="100 300 100 50" ax="110" ay="60"/>
  <speech id="speech" time="0" eventid="21" name="s1" ax="160" ay="60"><image src="img/b.png"/></speech>
</list>)";

// Pairs an object's id in EFFECTS_FILE with a test of its class, so that one table can hold checks
// for unrelated types.
struct ElementCase {
    const char* id;
    std::function<bool(const lumo::vo::VObject&)> isItsClass;
};

// The pointer form of the cast yields null on a mismatch instead of throwing; a class derived from
// T passes too.
template <class T>
bool is(const lumo::vo::VObject& object)
{
    return dynamic_cast<const T*>(&object) != nullptr;
}

class GameTest : public game::screen::test::ShellStage {
protected:
    void SetUp() override
    {
        ShellStage::SetUp();
        // The colours do not fit a positive int32, so they are written unsigned and cast, which
        // keeps their bits. The width of 32 divides evenly by the cols="4" of "animation", 8 px a
        // column.
        source->addImage("img/a.png", lumo::test::MemoryImage::filled(32, 8, static_cast<std::int32_t>(0xFF808080u)));
        source->addImage("img/b.png", lumo::test::MemoryImage::filled(12, 12, static_cast<std::int32_t>(0xFF00FF00u)));
        source->add("screen/effects.xml", EFFECTS_FILE);
    }

    std::shared_ptr<FadeScreen> openEffects()
    {
        auto parameters = std::make_shared<lumo::xml::Attributes>();
        // A typed zero, because a bare literal 0 can also convert to a null pointer where text is
        // accepted.
        parameters->set("screen.fade.in", std::int32_t{0});
        return open(std::make_shared<FadeScreen>("screen/effects.xml", parameters));
    }
};

TEST_F(GameTest, RegistersTheEightElementNamesOfTheEffects)
{
    game::marl::Game::Register();
    game::marl::Game::Register(); // a second call changes nothing
    // These are ids, not element names: "path" is the shifting element and "fade" the fader. "box"
    // is left out, being the plain image that "effect" names in its objects.
    const ElementCase cases[] = {
        {"effect", is<game::effects::CommonEffect>},
        {"path", is<game::effects::MultiShift>},
        {"fade", is<game::effects::VOFade>},
        {"scale", is<game::effects::VOScaler>},
        {"course", is<game::effects::VOCourse>},
        {"progress", is<game::effects::VORotatedProgress>},
        {"animation", is<game::effects::VOAnimationExt>},
        {"speech", is<game::effects::VOSpeech>},
    };
    auto screen = openEffects();
    // The streamed part runs only when the check fails, so front() is not reached on an empty
    // list.
    EXPECT_TRUE(complaints().empty()) << complaints().front();
    for (const ElementCase& c : cases) {
        SCOPED_TRACE(c.id);
        const std::shared_ptr<lumo::vo::VObject> made = screen->getByName(c.id);
        // Ends the test here, since the next line dereferences the pointer.
        ASSERT_TRUE(made);
        EXPECT_TRUE(c.isItsClass(*made));
    }
}

} // namespace

namespace {

// Adds nothing to the stage; it gives these tests a suite of their own without the effects file.
class GameScreensTest : public game::screen::test::ShellStage {};

TEST_F(GameScreensTest, TheHubsScreensAreMadeByName)
{
    struct Case {
        const char* name;
        std::function<bool(const lumo::screen::Screen&)> isItsClass;
        // Null stands for a screen that has no file to load.
        const char* file;
    };
    // T is deduced from a typed null pointer that is never dereferenced:
    // of(static_cast<Menu*>(nullptr)) returns the check for Menu.
    const auto of = []<class T>(T*) {
        return [](const lumo::screen::Screen& s) { return dynamic_cast<const T*>(&s) != nullptr; };
    };
    using namespace game::marl::screens;
    // Text after "#" replaces the class's usual file: HOMap alone gives "screen/map.xml", with
    // "#other.xml" it gives "other.xml".
    const Case cases[] = {
        {"game::marl::screens::Menu", of(static_cast<Menu*>(nullptr)), nullptr},
        {"game::marl::screens::HOMap", of(static_cast<HOMap*>(nullptr)), "screen/map.xml"},
        {"game::marl::screens::HOMap#other.xml", of(static_cast<HOMap*>(nullptr)), "other.xml"},
        {"game::marl::screens::HOMenu", of(static_cast<HOMenu*>(nullptr)), "game/menu/menu.xml"},
        {"game::marl::screens::Options", of(static_cast<Options*>(nullptr)), "screen/options/optionsInGame.xml"},
        {"game::marl::screens::Help", of(static_cast<Help*>(nullptr)), "screen/help/help.xml"},
        {"game::marl::screens::Credits", of(static_cast<Credits*>(nullptr)), "screen/credits/credits.xml"},
        {"game::marl::screens::Profile", of(static_cast<Profile*>(nullptr)), "screen/profile/profile.xml"},
        {"game::marl::screens::AddProfile", of(static_cast<AddProfile*>(nullptr)), "screen/profile/add.xml"},
    };
    game::marl::Game::Register();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto screen =
            std::dynamic_pointer_cast<lumo::screen::XMLScreen>(lumo::engine::ScreenManager::Create(c.name));
        // Null if nothing was created or if the screen is not an XMLScreen; either way the test
        // stops.
        ASSERT_TRUE(screen);
        EXPECT_TRUE(c.isItsClass(*screen));
        // The null case is split off first because a std::string must not be built from a null
        // pointer. An empty file name would not equal nullopt.
        EXPECT_EQ(screen->getInitXML(), c.file == nullptr ? std::nullopt : std::optional<std::string>(c.file));
    }
}

} // namespace
