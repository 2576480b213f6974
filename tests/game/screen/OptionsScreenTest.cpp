/*
 * These tests open the options screen from small XML files held in memory, send it event ids or
 * click its widgets, and read the outcome back from MediaPlayer, LocaleManager and Storage or from
 * the call logs of the test doubles. The screen copies the current settings into its widgets when
 * it opens, so a test that checks the widgets' starting state sets volumes, mutes, locales or
 * stored values before openOptions. Files without certain widgets show how the same events behave
 * when there is no box or slider to read.
 */
#include "game/screen/OptionsScreen.h"

#include "game/screen/LanguageSelect.h"

#include "ShellStage.h"

#include "lumo/engine/LocaleManager.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/engine/MixingDesk.h"
#include "lumo/engine/Storage.h"
#include "lumo/event/KeyCodes.h"
#include "lumo/event/KeyEvent.h"
#include "lumo/locale/Locale.h"
#include "lumo/media/Media.h"
#include "lumo/test/FakeSound.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/test/RecordingCursors.h"
#include "lumo/vo/VButton.h"
#include "lumo/vo/VCheckBox.h"
#include "lumo/vo/VOAnimation.h"
#include "lumo/vo/VSlider.h"

#include <gtest/gtest.h>

namespace {

using game::screen::OptionsScreen;
using lumo::engine::LocaleManager;
using lumo::engine::MediaPlayer;
using lumo::engine::Storage;
using lumo::media::Media;
using lumo::vo::VCheckBox;
using lumo::vo::VSlider;

// Every widget of the options, with the values a file would start them with.
constexpr const char* OPTIONS = R"(<list id="page">
    <list id="media">
        <slider id="volume" eventid="6" src="track.png" cols="6" rows="4" aw="100" value="0.5"/>
        <slider id="volume-sound" eventid="9" src="track.png" cols="6" rows="4" aw="100" ay="20" value="0.5"/>
        <slider id="volume-music" eventid="10" src="track.png" cols="6" rows="4" aw="100" ay="40" value="0.5"/>
        <button id="minus" eventid="4" aw="10" ah="10" ay="60"/>
        <button id="plus" eventid="5" aw="10" ah="10" ax="20" ay="60"/>
        <checkbox id="sound" eventid="1" src="check.png" cols="2" ay="80"/>
        <checkbox id="music" eventid="2" src="check.png" cols="2" ay="100"/>
    </list>
    <list id="nomedia" visible="false"/>
    <list id="language"><button id="next" eventid="3" aw="10" ah="10" ay="120"/></list>
    <checkbox id="fullscreen" eventid="8" src="check.png" cols="2" ay="140"/>
    <checkbox id="mouse" eventid="11" src="check.png" cols="2" ay="160" visible="false"/>
</list>)";

// A frame animation of 11 frames shows the master volume; no check boxes.
constexpr const char* ELEVEN_STEPS = R"(<list id="page"><animation id="volume" src="steps.png" cols="11"/></list>)";

class OptionsScreenTest : public game::screen::test::ShellStage {
protected:
    void SetUp() override
    {
        // The base set-up has to run first: it replaces the screen manager and fetches the
        // instance that open() uses later.
        ShellStage::SetUp();
        source->add("options.xml", OPTIONS);
        source->add("steps.xml", ELEVEN_STEPS);
        source->add("bare.xml", R"(<list id="page"/>)");
        // With three locales the language event opens a LanguageSelect, which needs its default
        // file; an empty list is enough for that.
        source->add(game::screen::LanguageSelect::DEFAULT_XML, R"(<list id="page"/>)");
        // The sizes divide evenly by the cols and rows in the XML: 48 x 32 in 6 x 4 gives cells of
        // 8 x 8, the check image two of 10 x 10, and the steps image eleven of 10 x 10.
        source->addImage("track.png", lumo::test::MemoryImage::filled(48, 32, -1));
        source->addImage("check.png", lumo::test::MemoryImage::filled(20, 10, -1));
        source->addImage("steps.png", lumo::test::MemoryImage::filled(110, 10, -1));
        source->addImage("sysbtn.png", lumo::test::MemoryImage::filled(72, 80, -1));
    }

    // The screen returned is already initialised, shown and on the stack, so whatever it should
    // read at opening must be set before this call.
    std::shared_ptr<OptionsScreen> openOptions(const char* file = "options.xml")
    {
        return open(std::make_shared<OptionsScreen>(file));
    }

    // Gives null both when the name is absent and when the widget is of another type. Callers
    // dereference the result unchecked, so the name and type must fit the file that was opened.
    template <class T>
    static std::shared_ptr<T> find(OptionsScreen& screen, const char* name)
    {
        return std::dynamic_pointer_cast<T>(screen.getByName(name));
    }

    // The name must exist in the opened file, as the lookup is dereferenced directly.
    static bool shown(OptionsScreen& screen, const char* name) { return screen.getByName(name)->visible(); }

    // A click on the widget: it changes its value and sends its event.
    static void click(OptionsScreen& screen, const char* name) { find<lumo::vo::VButton>(screen, name)->activate(); }

    // Falls back to "none" for a locale without an id, so comparisons need no optional.
    static std::string current() { return LocaleManager::locale()->getId().value_or("none"); }

    // An absent key comes back as nullopt, which lets tests tell "nothing was written" from a
    // stored "false".
    static std::optional<std::string> stored(const char* section, const char* key)
    {
        return Storage::get(section, key);
    }
};

// The volume widget of this file is a slider and not a frame animation, so a step is one tenth:
// 0.95 + 0.1 is cut to 1.0, and the step down then gives 0.9.
TEST_F(OptionsScreenTest, VolumeStepsAreClampedAndTenthsWithoutAFrameAnimation)
{
    const auto screen = openOptions();
    // Set after opening, so the slider still shows the 1.0 it read then. The last check relies on
    // this: the player ends at 0.9 while the slider stays at 1.0.
    MediaPlayer::setVolume(0.95f);
    EXPECT_TRUE(send(*screen, OptionsScreen::EVENT_ID_VOLUME_INC));
    EXPECT_FLOAT_EQ(MediaPlayer::getVolume(), 1.0f);
    EXPECT_TRUE(send(*screen, OptionsScreen::EVENT_ID_VOLUME_DEC));
    EXPECT_FLOAT_EQ(MediaPlayer::getVolume(), 0.9f);
    EXPECT_FLOAT_EQ(find<VSlider>(*screen, "volume")->getValue(), 1.0f) << "the widget is left as it was";
}

// With an animation the step is one frame's share of the range, here 1 / 11, so 0.5 becomes about
// 0.591 and not 0.6 as with the fixed tenth.
TEST_F(OptionsScreenTest, AFrameAnimationStepsOneFrame)
{
    // Must come before opening, because the animation picks its frame then: half volume lands on
    // frame 5 of the frames 0 to 10.
    MediaPlayer::setVolume(0.5f);
    const auto screen = openOptions("steps.xml");
    EXPECT_EQ(find<lumo::vo::VOAnimation>(*screen, "volume")->getFrame(), 5) << "opened at the master volume";
    send(*screen, OptionsScreen::EVENT_ID_VOLUME_INC);
    EXPECT_FLOAT_EQ(MediaPlayer::getVolume(), 0.5f + 1.0f / 11.0f);
}

TEST_F(OptionsScreenTest, TheBoxesShowAndSwitchTheMutes)
{
    // Muting only the tracks before opening makes the two boxes differ, which shows that a checked
    // box means audible and that each box reads its own mute.
    MediaPlayer::muteTracks(true);
    const auto screen = openOptions();
    EXPECT_TRUE(find<VCheckBox>(*screen, "sound")->getValue());
    EXPECT_FALSE(find<VCheckBox>(*screen, "music")->getValue());

    // The sound box starts checked, so this click clears it and mutes the sounds; the third click
    // checks it again and lifts the mute.
    click(*screen, "sound");
    EXPECT_TRUE(MediaPlayer::soundsMuted());
    click(*screen, "music");
    EXPECT_FALSE(MediaPlayer::tracksMuted());
    click(*screen, "sound");
    EXPECT_FALSE(MediaPlayer::soundsMuted());
}

// With no box to give a value, the event flips the current mute instead: sounds go from false to
// true and, with the second event, back to false.
TEST_F(OptionsScreenTest, WithoutBoxesTheEventsToggleTheStoredMutes)
{
    const auto screen = openOptions("bare.xml");
    send(*screen, OptionsScreen::EVENT_ID_SOUND_ONOFF);
    EXPECT_TRUE(MediaPlayer::soundsMuted());
    send(*screen, OptionsScreen::EVENT_ID_MUSIC_ONOFF);
    EXPECT_TRUE(MediaPlayer::tracksMuted());
    send(*screen, OptionsScreen::EVENT_ID_SOUND_ONOFF);
    EXPECT_FALSE(MediaPlayer::soundsMuted());
}

TEST_F(OptionsScreenTest, TheGlobalMuteStillWins)
{
    const auto screen = openOptions();
    auto sound = std::make_shared<lumo::test::FakeSound>("click.ogg");
    // The tag makes the mute for sounds apply to this object once it is in the mixing desk.
    sound->setTag(Media::Type::SOUND);
    lumo::engine::MixingDesk::shared().add(sound);
    click(*screen, "sound");
    EXPECT_TRUE(sound->mute);
    // The global mute is set while sounds are muted. The next click lifts the sounds' own mute,
    // yet the object has to stay silent because either mute is enough.
    MediaPlayer::mute(true);
    click(*screen, "sound");
    EXPECT_FALSE(MediaPlayer::soundsMuted());
    EXPECT_TRUE(sound->mute);
}

// With exactly two locales there is nothing to choose from a list, so each event switches to the
// other one and stores its id at once: en to de, then back to en.
TEST_F(OptionsScreenTest, LanguageCyclesThroughTwoLocales)
{
    addLocale("en", "English", "en");
    addLocale("de", "Deutsch", "de");
    const auto screen = openOptions();
    EXPECT_TRUE(shown(*screen, "language"));
    EXPECT_TRUE(send(*screen, OptionsScreen::EVENT_ID_LANG_SELECT));
    EXPECT_EQ(current(), "de");
    EXPECT_EQ(stored("Locale", "id"), "de");
    send(*screen, OptionsScreen::EVENT_ID_LANG_SELECT);
    EXPECT_EQ(current(), "en");
    EXPECT_EQ(stored("Locale", "id"), "en");
}

// The event is still taken with a single locale, but nothing is written to the storage, not even
// the id of the locale that stays current.
TEST_F(OptionsScreenTest, OneLocaleHidesTheLanguageAndChangesNothing)
{
    addLocale("en", "English", "en");
    const auto screen = openOptions();
    EXPECT_FALSE(shown(*screen, "language"));
    EXPECT_TRUE(send(*screen, OptionsScreen::EVENT_ID_LANG_SELECT));
    EXPECT_EQ(current(), "en");
    EXPECT_EQ(stored("Locale", "id"), std::nullopt);
}

TEST_F(OptionsScreenTest, ThreeLocalesOpenTheLanguageScreen)
{
    for (const char* id : {"en", "de", "fr"})
        addLocale(id, id, id);
    const auto screen = openOptions();
    // Drops what opening the options logged, so the count below covers only the loader started for
    // the language screen.
    app->clearLog();
    EXPECT_TRUE(send(*screen, OptionsScreen::EVENT_ID_LANG_SELECT));
    const auto top = std::dynamic_pointer_cast<game::screen::LanguageSelect>(manager->top());
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top->isModalInput());
    EXPECT_TRUE(top->isModalUpdate());
    EXPECT_EQ(app->count("startLoader"), 1u) << "built while the loading screen shows";
    // Opening the list is not yet a choice: the locale stays as it was and the options remain open
    // underneath.
    EXPECT_EQ(current(), "en");
    EXPECT_FALSE(screen->closed());
}

TEST_F(OptionsScreenTest, SlidersSetTheirVolume)
{
    struct Case {
        std::int32_t id;
        const char* slider;
        // The media type whose volume the slider controls; 0 goes with the master slider.
        std::int32_t kind;
    };
    const Case cases[] = {
        {OptionsScreen::EVENT_ID_VOLUME_SET, "volume", 0},
        {OptionsScreen::EVENT_ID_VOLUME_SOUND_SET, "volume-sound", Media::Type::SOUND},
        {OptionsScreen::EVENT_ID_VOLUME_MUSIC_SET, "volume-music", Media::Type::TRACK},
    };
    const auto screen = openOptions();
    // All cases share one screen, so the 1.0 expected before each change also shows that the
    // sliders tried earlier left this kind of volume alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slider);
        const auto slider = find<VSlider>(*screen, c.slider);
        // Setting the value alone does not reach the player; the volume changes only when the
        // event arrives with the slider as its source.
        slider->setValue(0.25f);
        // From a button the value is not a volume: ignored, and still taken.
        EXPECT_TRUE(send(*screen, c.id, screen->getByName("plus")));
        EXPECT_FLOAT_EQ(MediaPlayer::getVolume(c.kind), 1.0f);
        EXPECT_TRUE(send(*screen, c.id, slider));
        EXPECT_FLOAT_EQ(MediaPlayer::getVolume(c.kind), 0.25f);
    }
}

// The screen returns false for ids it has no action for, and unlike event 0 they do not close it.
TEST_F(OptionsScreenTest, UnknownIdsAreLeft)
{
    const auto screen = openOptions();
    for (const std::int32_t id : {OptionsScreen::EVENT_ID_VIBRATE_ONOFF, 12, 1000})
        EXPECT_FALSE(send(*screen, id)) << id;
    EXPECT_FALSE(screen->closed());
}

TEST_F(OptionsScreenTest, FullScreenFollowsItsBox)
{
    const auto screen = openOptions();
    EXPECT_FALSE(find<VCheckBox>(*screen, "fullscreen")->getValue());
    // Discards the calls made while opening, so the whole log can be compared with the single call
    // of the click.
    app->clearLog();
    click(*screen, "fullscreen");
    EXPECT_EQ(app->log(), std::vector<std::string>{"setFullScreen true"});
    click(*screen, "fullscreen");
    EXPECT_EQ(app->log().back(), "setFullScreen false");
}

TEST_F(OptionsScreenTest, CursorsFollowTheirBoxAndAreStored)
{
    // Declared before the screen so that the double is already in place when the screen opens.
    lumo::test::cursors::InstalledCursors cursors;
    const auto screen = openOptions();
    cursors->calls.clear();
    // Nothing is stored yet, so the box starts checked and the first click turns the cursors off.
    // The file hides this box, and opening the screen shows it.
    click(*screen, "mouse");
    EXPECT_EQ(stored("cursors", "on"), "false");
    // take() also empties the record, which is why the second check sees only the later call.
    EXPECT_EQ(cursors->take(), std::vector<std::string>{"setCursors off"});
    click(*screen, "mouse");
    EXPECT_EQ(stored("cursors", "on"), "true");
    EXPECT_EQ(cursors->take(), std::vector<std::string>{"setCursors on"});
}

// Full screen and cursors have no toggle to fall back on as the mutes do. Without a box the events
// are taken, but no call is made and nothing is stored.
TEST_F(OptionsScreenTest, BoxEventsWithoutTheirBoxDoNothing)
{
    lumo::test::cursors::InstalledCursors cursors;
    const auto screen = openOptions("bare.xml");
    app->clearLog();
    cursors->calls.clear();
    EXPECT_TRUE(send(*screen, OptionsScreen::EVENT_ID_FULLSCREEN_ONOFF));
    EXPECT_TRUE(send(*screen, OptionsScreen::EVENT_ID_MOUSE_ONOFF));
    EXPECT_EQ(app->log(), std::vector<std::string>{});
    EXPECT_EQ(cursors->calls, std::vector<std::string>{});
    EXPECT_EQ(stored("cursors", "on"), std::nullopt);
}

TEST_F(OptionsScreenTest, CloseStoresTheMediaSettings)
{
    const auto screen = openOptions();
    // The volume passes through 1.0 on its way to 0.9, so the stored text shows the value at
    // closing and not the one set here.
    MediaPlayer::setVolume(0.95f);
    send(*screen, OptionsScreen::EVENT_ID_VOLUME_INC);
    send(*screen, OptionsScreen::EVENT_ID_VOLUME_DEC);
    click(*screen, "sound");
    // Event 0 is the closing event, and the media settings are written as part of handling it.
    EXPECT_TRUE(send(*screen, 0));
    EXPECT_TRUE(screen->closed());
    EXPECT_EQ(stored("Media", "sounds.mute"), "true");
    EXPECT_EQ(stored("Media", "tracks.mute"), "false");
    EXPECT_EQ(stored("Media", "volume"), "0.9");
    EXPECT_EQ(stored("Media", "volume.sounds"), "1.0");
    EXPECT_EQ(stored("Media", "volume.tracks"), "1.0");
}

TEST_F(OptionsScreenTest, CloseWithoutAStorageOnlyCloses)
{
    const auto screen = openOptions();
    // Removed only after opening, so that closing is the step that has to cope without a storage.
    Storage::Reset();
    EXPECT_TRUE(send(*screen, 0));
    EXPECT_TRUE(screen->closed());
}

TEST_F(OptionsScreenTest, EscapeClosesWithoutStoring)
{
    const auto screen = openOptions();
    // Changes a setting first, so the empty table below shows that Escape skipped the storing and
    // not that there was nothing to store.
    click(*screen, "sound");
    EXPECT_TRUE(key(*screen, lumo::event::KeyEvent::KEY_RELEASED, lumo::event::VK_ESCAPE));
    EXPECT_TRUE(screen->closed());
    EXPECT_EQ(storage->table(), (std::map<std::string, std::string>{}));
}

TEST_F(OptionsScreenTest, OpeningShowsTheCurrentSettings)
{
    // Three different values, none equal to the file's 0.5, prove that each slider reads its own
    // volume.
    MediaPlayer::setVolume(0.8f);
    MediaPlayer::setVolume(Media::Type::SOUND, 0.6f);
    MediaPlayer::setVolume(Media::Type::TRACK, 0.4f);
    const auto screen = openOptions();
    EXPECT_FLOAT_EQ(find<VSlider>(*screen, "volume")->getValue(), 0.8f);
    EXPECT_FLOAT_EQ(find<VSlider>(*screen, "volume-sound")->getValue(), 0.6f);
    EXPECT_FLOAT_EQ(find<VSlider>(*screen, "volume-music")->getValue(), 0.4f);
    EXPECT_TRUE(shown(*screen, "media"));
    EXPECT_FALSE(shown(*screen, "nomedia"));
    EXPECT_TRUE(shown(*screen, "fullscreen"));
}

TEST_F(OptionsScreenTest, WithoutMediaTheOtherGroupShows)
{
    // The desk has to be disabled before opening, since the choice between the two groups is made
    // then.
    lumo::engine::MixingDesk::shared().setEnabled(false);
    MediaPlayer::setVolume(0.8f);
    const auto screen = openOptions();
    EXPECT_FALSE(shown(*screen, "media"));
    EXPECT_TRUE(shown(*screen, "nomedia"));
    EXPECT_FLOAT_EQ(find<VSlider>(*screen, "volume")->getValue(), 0.5f) << "the file's value, untouched";
}

TEST_F(OptionsScreenTest, FullScreenBoxOnlyWhereTheModeCanSwitch)
{
    // The box is hidden because the mode cannot switch, but it is still filled in from the current
    // mode, hence checked.
    app->fullScreen = true;
    app->switchScreenModeSupported = false;
    const auto screen = openOptions();
    EXPECT_FALSE(shown(*screen, "fullscreen"));
    EXPECT_TRUE(find<VCheckBox>(*screen, "fullscreen")->getValue());
}

TEST_F(OptionsScreenTest, TheMouseBoxShowsTheStoredChoice)
{
    struct Case {
        std::optional<std::string> stored;
        bool checked;
    };
    // No stored value counts as on, "true" is accepted in any letter case, and other text such as
    // "yes" counts as off.
    const Case cases[] = {{std::nullopt, true}, {"TRUE", true}, {"true", true}, {"false", false}, {"yes", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or("absent"));
        // Stored before each opening, because the box takes its state from the storage only then.
        Storage::set("cursors", "on", c.stored);
        const auto screen = openOptions();
        EXPECT_EQ(find<VCheckBox>(*screen, "mouse")->getValue(), c.checked);
        EXPECT_TRUE(shown(*screen, "mouse"));
    }
}

} // namespace
