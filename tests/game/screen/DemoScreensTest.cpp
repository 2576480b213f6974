// The shell screen files of the game and of the engine demo (examples/engine-demo), opened the way the "screen"
// setting opens them (class#file), with a test locale and images of the generated sizes: every object the screens
// look for is there, every button sends its id, and nothing is logged as a warning or an error.

#include "game/screen/EnableSounds.h"
#include "game/screen/HOFScreen.h"
#include "game/screen/LanguageSelect.h"
#include "game/screen/OptionsScreen.h"
#include "game/screen/ShellScreens.h"

#include "DemoData.h"
#include "ShellStage.h"

#include "lumo/engine/LocaleManager.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/vo/VButton.h"
#include "lumo/vo/VOList.h"
#include "lumo/vo/VOString.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using game::screen::test::readData;

using lumo::test::MemoryImage;

// The engine demo's data files in the source tree.
const std::string DEMO = LUMO_DEMO_DATA_DIR;

// The locale strings the demo's shell screens name.
const std::vector<std::string> KEYS = {"lang.title",
                                       "sounds.title",
                                       "sounds.on",
                                       "sounds.off",
                                       "options.title",
                                       "options.volume",
                                       "options.volume.sound",
                                       "options.volume.music",
                                       "options.minus",
                                       "options.plus",
                                       "options.sound",
                                       "options.music",
                                       "options.nomedia",
                                       "options.fullscreen",
                                       "options.mouse",
                                       "options.language",
                                       "hof.title",
                                       "button.close"};

// The game's hall of fame has a quit button too; the engine demo shows no hall of fame.
const std::string QUIT = "button.quit";

struct Widget {
    const char* name;
    std::optional<std::int32_t> eventId; // none: not a button
};

struct DemoCase {
    const char* screen;
    const char* file;
    std::string folder;
    std::vector<Widget> widgets;
};

class DemoScreensTest : public game::screen::test::ShellStage {
protected:
    void SetUp() override
    {
        ShellStage::SetUp();
        game::screen::ShellScreens::Register();
        source->add("fonts/demo.xml", R"(<sysfont name="demo" size="16"/>)");
        std::vector<std::string> keys = KEYS;
        keys.push_back(QUIT);
        for (const std::string id : {"en", "de", "fr"})
            addLocale(id, id, "demo", keys);
        // The generator's sizes.
        source->addImage("sysbtn.png", MemoryImage::filled(72, 80, -1));
        source->addImage("images/checkbox.png", MemoryImage::filled(64, 32, -1));
        source->addImage("images/slider.png", MemoryImage::filled(96, 24, -1));
        source->addImage("images/knob.png", MemoryImage::filled(20, 28, -1));
    }
};

TEST_F(DemoScreensTest, EachFileOpensWithItsObjects)
{
    const std::vector<Widget> options = {{"title", {}},        {"media", {}}, {"nomedia", {}},     {"language", {}},
                                         {"next.language", 3}, {"volume", 6}, {"volume-sound", 9}, {"volume-music", 10},
                                         {"minus", 4},         {"plus", 5},   {"sound", 1},        {"music", 2},
                                         {"fullscreen", 8},    {"mouse", 11}, {"close", 0}};
    const DemoCase cases[] = {
        {"game::screen::LanguageSelect",
         "screens/lang.select.xml",
         LUMO_DATA_DIR,
         {{"title", {}}, {"list", {}}, {"close", 0}}},
        {"game::screen::EnableSounds",
         "screens/sounds.select.xml",
         LUMO_DATA_DIR,
         {{"title", {}}, {"on", 1}, {"off", 2}, {"close", 0}}},
        {"game::screen::OptionsScreen", "screens/options.xml", LUMO_DATA_DIR, options},
        {"game::screen::OptionsScreen", "screens/options.xml", DEMO, options},
        // The hall of fame is the game's close confirmation: closing it returns to the game, quitting ends the run.
        {"game::screen::HOFScreen", "screens/hof.xml", LUMO_DATA_DIR, {{"title", {}}, {"close", 0}, {"quit", -1}}},
    };
    for (const DemoCase& c : cases) {
        SCOPED_TRACE(c.folder + "/" + c.file);
        const std::string xml = readData(c.file, c.folder);
        ASSERT_FALSE(xml.empty()) << "not found in " << c.folder;
        source->add(c.file, xml);
        const auto screen = manager->switchTo(std::string(c.screen) + "#" + c.file, false, false, true);
        ASSERT_NE(screen, nullptr);
        for (const Widget& w : c.widgets) {
            SCOPED_TRACE(w.name);
            const auto object = screen->getByName(w.name);
            ASSERT_NE(object, nullptr);
            if (w.eventId) {
                const auto button = std::dynamic_pointer_cast<lumo::vo::VButton>(object);
                ASSERT_NE(button, nullptr);
                ASSERT_NE(button->getEvent(), nullptr);
                EXPECT_EQ(button->getEvent()->getID(), *w.eventId);
            }
        }
        screen->update(30);
        EXPECT_EQ(complaints(), std::vector<std::string>{});
    }
}

// A container draws its children in list order, and children of equal depth keep no particular order among
// themselves: a label must lie deeper in the file than the button under it, or the button may cover it. A label
// stands in its button's middle, wherever the file places it.
TEST_F(DemoScreensTest, LabelsAreDrawnOverTheirButtonsAndCentredOnThem)
{
    source->add("fonts/text.xml", readData("fonts/text.xml", DEMO));
    // The demo's strings and the shell's, in the one locale there is, so that every label has its size.
    lumo::engine::LocaleManager::Clear();
    std::vector<std::string> keys = KEYS;
    keys.insert(keys.end(), {QUIT, "demo.hello", "demo.next", "demo.language", "demo.options", "demo.quit", "demo.back",
                             "demo.name", "demo.second", "demo.volume"});
    addLocale("xx", "xx", "text", keys);
    // The generator's sizes.
    source->addImage("img/button.png", MemoryImage::filled(800, 50, -1));
    source->addImage("img/check.png", MemoryImage::filled(128, 32, -1));
    source->addImage("img/spinner.png", MemoryImage::filled(512, 64, -1));
    source->addImage("img/spark.png", MemoryImage::filled(12, 12, -1));

    struct File {
        const char* screenClass;
        const char* file;
        std::string folder;
    };
    const File files[] = {
        {"game::screen::MenuScreen", "screens/start.xml", DEMO},
        {"game::screen::MenuScreen", "screens/second.xml", DEMO},
        {"game::screen::OptionsScreen", "screens/options.xml", DEMO},
        {"game::screen::OptionsScreen", "screens/options.xml", LUMO_DATA_DIR},
        {"game::screen::EnableSounds", "screens/sounds.select.xml", LUMO_DATA_DIR},
        {"game::screen::HOFScreen", "screens/hof.xml", LUMO_DATA_DIR},
    };
    for (const auto& [screenClass, file, folder] : files) {
        SCOPED_TRACE(folder + "/" + file);
        source->add(file, readData(file, folder));
        const auto screen = manager->switchTo(std::string(screenClass) + "#" + file, false, false, true);
        ASSERT_NE(screen, nullptr);
        std::vector<std::shared_ptr<lumo::vo::VButton>> buttons;
        ASSERT_NE(screen->getRoot(), nullptr);
        lumo::vo::VOList::lookUp(*screen->getRoot(), buttons);
        ASSERT_FALSE(buttons.empty());
        std::int32_t labelled = 0;
        for (const auto& button : buttons) {
            auto* container = dynamic_cast<lumo::vo::VOList*>(button->getParent());
            ASSERT_NE(container, nullptr);
            const lumo::geom::Rectangle area = button->getRect(nullptr);
            for (std::int32_t i = 0; i < container->size(); ++i) {
                const auto label = std::dynamic_pointer_cast<lumo::vo::VOString>(container->get(i));
                if (!label)
                    continue;
                const lumo::geom::Rectangle text = label->getRect(nullptr);
                if (!area.contains(text.x + text.width / 2, text.y + text.height / 2))
                    continue;
                ++labelled;
                const std::string name = label->getDrawStr().value_or("?");
                EXPECT_GT(i, container->getIndex(button)) << "label " << name;
                // Rounding the half of an odd size may move the text by a pixel.
                EXPECT_NEAR(2 * text.x + text.width, 2 * area.x + area.width, 2) << "label " << name;
                EXPECT_NEAR(2 * text.y + text.height, 2 * area.y + area.height, 2) << "label " << name;
                EXPECT_GT(text.width, 0) << "label " << name;
            }
        }
        EXPECT_GT(labelled, 0);
    }
}

// A splash frame's content is one screen file: its text must lie above its panel, or it shows only while the
// frame fades (when equal depths happen to draw it last).
TEST_F(DemoScreensTest, SplashTextsLieAboveTheirPanels)
{
    source->add("fonts/text.xml", readData("fonts/text.xml", DEMO));
    for (const char* file : {"screens/splash.1.xml", "screens/splash.2.xml"}) {
        SCOPED_TRACE(file);
        source->add(file, readData(file, DEMO));
        const auto screen = manager->switchTo(std::string("game::screen::MenuScreen#") + file, false, false, true);
        ASSERT_NE(screen, nullptr);
        std::vector<std::shared_ptr<lumo::vo::VOString>> texts;
        lumo::vo::VOList::lookUp(*screen->getRoot(), texts);
        ASSERT_FALSE(texts.empty());
        for (const auto& text : texts) {
            auto* container = dynamic_cast<lumo::vo::VOList*>(text->getParent());
            ASSERT_NE(container, nullptr);
            const lumo::geom::Rectangle r = text->getRect(nullptr);
            for (std::int32_t i = 0; i < container->size(); ++i) {
                const auto other = container->get(i);
                if (other != text && other->getRect(nullptr).contains(r.x + r.width / 2, r.y + r.height / 2)) {
                    EXPECT_GT(text->getPos().z, other->getPos().z) << text->getString().value_or("?");
                }
            }
        }
    }
}

// The engine demo's own locale file holds both of its languages; each names every string its shell screens show.
TEST(DemoLocales, EachLanguageDefinesTheShellScreensStrings)
{
    const std::string xml = readData("locale/en.xml", DEMO);
    std::vector<std::string> ids;
    for (std::size_t at = xml.find("<locale "); at != std::string::npos;) {
        const std::size_t next = xml.find("<locale ", at + 1);
        const std::string block = xml.substr(at, next == std::string::npos ? std::string::npos : next - at);
        const std::size_t idAt = block.find("id=\"") + 4;
        ids.push_back(block.substr(idAt, block.find('"', idAt) - idAt));
        for (const std::string& key : KEYS)
            EXPECT_NE(block.find("<string id=\"" + key + "\""), std::string::npos) << ids.back() << ": " << key;
        at = next;
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"en", "de"}));
}

TEST_F(DemoScreensTest, TheLanguageButtonsGoIntoTheFilesList)
{
    source->add(game::screen::LanguageSelect::DEFAULT_XML, readData(game::screen::LanguageSelect::DEFAULT_XML));
    const auto screen = open(std::make_shared<game::screen::LanguageSelect>());
    const auto list = std::dynamic_pointer_cast<lumo::vo::VOList>(screen->getByName("list"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->size(), 6);
}

} // namespace
