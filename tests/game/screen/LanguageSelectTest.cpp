/*
 * Checks the screen that offers one button per locale of LocaleManager. A test adds the locales,
 * then opens the screen, which puts a button and a label for each into a list: the one named
 * "list" in the screen file, or else one it makes itself. The button ids count from 1024 in the
 * order the locales were added, and sending such an id back to the screen picks the locale. The
 * outcome is read from the screen's closed state, the current locale and the id kept in Storage.
 */
#include "game/screen/LanguageSelect.h"

#include "ShellStage.h"

#include "lumo/engine/LocaleManager.h"
#include "lumo/engine/Storage.h"
#include "lumo/event/KeyCodes.h"
#include "lumo/event/KeyEvent.h"
#include "lumo/image/ImageSet.h"
#include "lumo/locale/Locale.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/util/Utf8.h"
#include "lumo/vo/VOList.h"
#include "lumo/vo/VOString.h"
#include "lumo/vo/VTiledButton.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using game::screen::LanguageSelect;
using lumo::engine::LocaleManager;
using lumo::engine::Storage;
using lumo::vo::VOList;
using lumo::vo::VOString;
using lumo::vo::VTiledButton;

// The screen file without a list of its own: a title only.
constexpr const char* TITLE_ONLY = R"(<list id="page"><string id="title" font="de" value="Language"/></list>)";

class LanguageSelectTest : public game::screen::test::ShellStage {
protected:
    void SetUp() override
    {
        ShellStage::SetUp();
        // One font for each name that the locales of threeLocales refer to.
        for (const char* font : {"en", "de", "fr"})
            source->add(std::string("fonts/") + font + ".xml",
                        std::string(R"(<sysfont name=")") + font + R"(" size="12"/>)");
        // Three columns of pieces by two rows of 40 pixels.
        source->addImage("sysbtn.png", lumo::test::MemoryImage::filled(72, 80, static_cast<std::int32_t>(0xFF336699u)));
        source->add(LanguageSelect::DEFAULT_XML, TITLE_ONLY);
    }

    // Only the third locale's string ids can vary. With the default it can be switched to, while
    // an additional id makes the switch fail.
    void threeLocales(std::vector<std::string> frenchKeys = {"title"})
    {
        addLocale("en", "English", "en");
        addLocale("de", "Deutsch", "de sys");
        addLocale("fr", "Francais", "fr", std::move(frenchKeys));
        // The current language is the second one, so a test can tell it from a mere default to the
        // first. Nothing is stored by this call: tests rely on "Locale"/"id" being absent until a
        // button is used.
        LocaleManager::setLocale("de", false);
    }

    std::shared_ptr<LanguageSelect> openScreen() { return open(std::make_shared<LanguageSelect>()); }

    // The list the screen made: its last object.
    static std::shared_ptr<VOList> madeList(LanguageSelect& screen)
    {
        // Meant for files without a list named "list", where the screen appends its own. The
        // result is null when the last object is no list, so callers check it first.
        return std::dynamic_pointer_cast<VOList>(screen.last());
    }

    // The fallback equals none of the ids used here, so a locale without an id fails the
    // comparison.
    static std::string currentId() { return LocaleManager::locale()->getId().value_or("none"); }
};

TEST_F(LanguageSelectTest, OneButtonPerLocaleInACentredList)
{
    threeLocales();
    const auto screen = openScreen();
    const auto list = madeList(*screen);
    ASSERT_NE(list, nullptr);
    // The middle of the screen: the buttons below are 400 wide, which is half of it.
    EXPECT_EQ(list->getPos().x, 400);
    EXPECT_EQ(list->getPos().y, 300);
    EXPECT_EQ(list->getPos().z, 1);
    EXPECT_FLOAT_EQ(list->getAlign().x, 0.5f);
    EXPECT_FLOAT_EQ(list->getAlign().y, 0.5f);
    EXPECT_EQ(list->size(), 6) << "a button and a label per locale";

    std::vector<std::shared_ptr<VOString>> labels;
    VOList::lookUp(*list, labels);
    ASSERT_EQ(labels.size(), 3u);
    const char* names[] = {"English", "Deutsch", "Francais"};
    for (std::int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        // Ids follow the order of addLocale: 1024 is English, 1025 Deutsch, 1026 Francais.
        const auto button = std::dynamic_pointer_cast<VTiledButton>(list->getByID(1024 + i));
        ASSERT_NE(button, nullptr);
        // The tiles are 40 high: the buttons stand one and a half tiles apart.
        EXPECT_EQ(button->getPos().y, 60 * i);
        EXPECT_EQ(button->getPos().x, 0);
        EXPECT_EQ(button->getPos().z, 1);
        EXPECT_EQ(button->getWidth(), 400) << "half the screen";
        EXPECT_EQ(button->getHeight(), 40);
        EXPECT_FLOAT_EQ(button->getAlign().x, 0.5f);
        ASSERT_NE(button->getEvent(), nullptr);
        EXPECT_EQ(button->getEvent()->getID(), 1024 + i);
        // Three columns by two rows: the 72 by 80 image is cut into pieces of 24 by 40, which also
        // gives the button its height.
        EXPECT_EQ(button->getFrames()->getCount(), 6);
        // The normal look is the first row of pieces, the pointer's and the press's the second.
        EXPECT_EQ(button->getStateValue(1), 0);
        EXPECT_EQ(button->getStateValue(2), 1);
        EXPECT_EQ(button->getStateValue(3), 1);

        // The label on the button.
        std::shared_ptr<VOString> label;
        // lookUp returns the labels of the whole list, so the one for this button is found by the
        // y they share: 0, 60 or 120.
        for (const auto& candidate : labels) {
            if (candidate->getPos().y == 60 * i)
                label = candidate;
        }
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), std::string(names[i]));
        EXPECT_EQ(label->getPos().z, 2) << "one step above its button";
        EXPECT_FLOAT_EQ(label->getAlign().x, 0.5f);
        EXPECT_NE(label->getFont(), nullptr);
    }
    // 1025 is "de", made current by threeLocales. The focus lets Enter confirm the language in
    // use.
    EXPECT_TRUE(list->isFocus(list->getByID(1025)->asInteractive())) << "the current language";
    EXPECT_EQ(complaints(), std::vector<std::string>{});
}

TEST_F(LanguageSelectTest, ChoosingALanguageClosesAndStoresIt)
{
    threeLocales();
    const auto screen = openScreen();
    // 1026 is the third locale, "fr".
    EXPECT_TRUE(send(*screen, 1026));
    EXPECT_TRUE(screen->closed());
    EXPECT_EQ(currentId(), "fr");
    // Unlike the setLocale call of the fixture, a choice made on the screen is stored.
    EXPECT_EQ(Storage::get("Locale", "id"), "fr");
}

TEST_F(LanguageSelectTest, TheCurrentLanguageClosesAndChangesNothing)
{
    threeLocales();
    const auto screen = openScreen();
    // Enter on the focused button, the current language.
    key(*screen, lumo::event::KeyEvent::KEY_RELEASED, lumo::event::VK_ENTER);
    EXPECT_TRUE(screen->closed());
    EXPECT_EQ(currentId(), "de");
    // Picking the language already in use writes nothing, so Storage still has no entry.
    EXPECT_EQ(Storage::get("Locale", "id"), std::nullopt);
}

TEST_F(LanguageSelectTest, ALocaleWithOtherStringsClosesAndKeepsTheLanguage)
{
    // French now has a string id that the other locales lack.
    threeLocales({"title", "extra"});
    const auto screen = openScreen();
    // The event counts as handled and the screen closes even though the switch is refused. Neither
    // the current locale nor Storage may change.
    EXPECT_TRUE(send(*screen, 1026));
    EXPECT_TRUE(screen->closed());
    EXPECT_EQ(currentId(), "de");
    EXPECT_EQ(Storage::get("Locale", "id"), std::nullopt);
}

TEST_F(LanguageSelectTest, IdsThatNameNoLocaleAreNotHandled)
{
    threeLocales();
    const auto screen = openScreen();
    // Past the list, and the id a button without an event id sends: its name's hash.
    for (const std::int32_t id : {1027, lumo::util::Utf8::hash("en"), 7}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(send(*screen, id));
        EXPECT_FALSE(screen->closed());
        EXPECT_EQ(currentId(), "de");
    }
    // An id that is not handled must not end the program either.
    EXPECT_FALSE(manager->finished());
}

TEST_F(LanguageSelectTest, TheFilesOwnListTakesTheButtons)
{
    threeLocales();
    source->add("own.xml", R"(<list id="page"><list id="list" ax="10" ay="20"/></list>)");
    const auto screen = open(std::make_shared<LanguageSelect>("own.xml"));
    const auto own = std::dynamic_pointer_cast<VOList>(screen->getByName("list"));
    ASSERT_NE(own, nullptr);
    // A button and a label for each of the three locales, as in a list the screen makes.
    EXPECT_EQ(own->size(), 6);
    // The page still holds just the file's list, so the screen added no second one beside it.
    EXPECT_EQ(screen->getRoot()->size(), 1) << "no list of its own";
}

TEST_F(LanguageSelectTest, NoLocalesNoButtons)
{
    const auto screen = openScreen();
    const auto list = madeList(*screen);
    // The list is made even when there is nothing to put into it.
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->size(), 0);
}

// Without tiles the text sets the spacing: the fake system font is 10 pixels high, so the buttons (each as high
// as its text) stand 15 apart, each with its label on it.
TEST_F(LanguageSelectTest, WithoutTilesTheButtonsHaveNoImageAndStandByTheTextsHeight)
{
    struct Case {
        const char* what;
        const char* file;
        bool withImage;
    };
    // Two ways to get buttons without frames: in the first the image exists, but the file has an
    // object named "selector"; in the second the image itself is gone. The image is not put back
    // afterwards, so the case without it has to come last.
    const Case cases[] = {
        {"a selector of its own", R"(<list id="page"><list id="selector"/></list>)", true},
        {"no button image", TITLE_ONLY, false},
    };
    threeLocales();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the file of the round before under the same name.
        source->add("file.xml", c.file);
        if (!c.withImage)
            source->addImage("sysbtn.png", nullptr);
        const auto screen = open(std::make_shared<LanguageSelect>("file.xml"));
        const auto list = madeList(*screen);
        ASSERT_NE(list, nullptr);
        std::vector<std::shared_ptr<VOString>> labels;
        VOList::lookUp(*list, labels);
        std::vector<std::int32_t> labelled;
        for (const auto& label : labels)
            labelled.push_back(label->getPos().y);
        // Sorted so that the check does not depend on the order in which lookUp finds the labels.
        std::sort(labelled.begin(), labelled.end());
        // One and a half times the text height of 10, the same rule that gives 60 for tiles of 40.
        EXPECT_EQ(labelled, (std::vector<std::int32_t>{0, 15, 30}));
        for (std::int32_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const auto button = std::dynamic_pointer_cast<VTiledButton>(screen->getByID(1024 + i));
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->getFrames(), nullptr);
            EXPECT_EQ(button->getPos().y, 15 * i);
            EXPECT_EQ(button->getHeight(), 10);
        }
        EXPECT_FALSE(screen->closed());
        // Buttons without an image still work. In the second round English may already be current
        // from the first, and the event must count as handled all the same.
        EXPECT_TRUE(send(*screen, 1024));
    }
}

} // namespace
