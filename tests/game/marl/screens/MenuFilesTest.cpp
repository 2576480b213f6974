// The menus' screen files as the build installs them (the game's data folder beside the program, with the
// pictures its generators drew), each screen built in English and in German, run for a few seconds of frames and
// drawn: its buttons are there with their events, and nothing is logged as a warning or an error. The pictures
// are stand-ins of each file's own size; the title font's sheet is a stand-in with one glyph per character its
// font file lists.

#include "game/marl/screens/AddProfile.h"
#include "game/marl/screens/Confirmation.h"
#include "game/marl/screens/Credits.h"
#include "game/marl/screens/HOMap.h"
#include "game/marl/screens/HOMenu.h"
#include "game/marl/screens/Help.h"
#include "game/marl/screens/Menu.h"
#include "game/marl/screens/Options.h"
#include "game/marl/screens/Profile.h"

#include "game/ho/game/HOI1.h"
#include "game/marl/Game.h"
#include "game/screen/ShellStage.h"

#include "lumo/engine/LocaleManager.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/engine/Storage.h"
#include "lumo/ivo/VListButton.h"
#include "lumo/locale/Locale.h"
#include "lumo/test/FakeHostPlayer.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/test/NullRender.h"
#include "lumo/util/Utf8.h"
#include "lumo/vo/VButton.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace game::marl::screens::test {
namespace {

using lumo::test::MemoryImage;

std::string readFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Width and height from a PNG file's header chunk (big-endian, right after the signature and the chunk's length and
// type); 0 × 0 when the file is too short to hold them.
std::pair<std::int32_t, std::int32_t> pngSize(const std::string& bytes)
{
    if (bytes.size() < 24)
        return {0, 0};
    const auto word = [&bytes](std::size_t at) {
        std::int32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i)
            v = v * 256 + static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    return {word(16), word(20)};
}

// The text of an XML attribute value with the five entities resolved.
std::string unescape(std::string text)
{
    const std::pair<const char*, const char*> entities[] = {
        {"&quot;", "\""}, {"&apos;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}};
    for (const auto& [entity, plain] : entities) {
        for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
            text.replace(at, std::char_traits<char>::length(entity), plain);
    }
    return text;
}

struct Button {
    const char* name;
    std::int32_t eventId;
};

struct ScreenCase {
    const char* file;
    std::function<std::shared_ptr<lumo::screen::Screen>()> make;
    std::vector<Button> buttons;
    std::vector<const char*> objects;
    // Sent to the screen one after another once it runs, so that what they show is read too.
    std::vector<std::int32_t> events = {};
};

class MenuFilesTest : public game::screen::test::ShellStage {
protected:
    void SetUp() override
    {
        if (std::string(LUMO_GAME_DATA_DIR).empty())
            GTEST_SKIP() << "no data folder is built beside the program";
        ShellStage::SetUp();
        lumo::engine::Storage::Init(profiles);
        host = std::make_shared<lumo::test::FakeHostPlayer>();
        lumo::engine::MediaPlayer::Init(host);
        game::marl::Game::Register();
        addFolder(LUMO_GAME_DATA_DIR);
        // The progress trees of one episode, whatever the data folder holds of them: these screens only read them.
        stats("stats/game.xml", R"(<init storage="game"/><values episode="1" task="0"/>)");
        stats("stats/bag.xml", R"(<init storage="bag"/>)");
        stats("ho/episodes/ep1.xml", R"(<init storage="ep1"/><values task.first="1" task.last="6" mis.1.new="1"
            mis.2.new="1" mis.3.new="1" mis.4.new="1" mis.5.new="1"/>)");
        for (std::int32_t t = 1; t <= 6; ++t)
            stats("ho/tasks/task." + std::to_string(t) + ".xml", R"(<init storage="task"/>)");
        lumo::engine::LocaleManager::load(lumo::engine::LocaleManager::LOCALE_FOLDER, "en", nullptr);
        profiles->setProfile("Ann");
        game::ho::game::HOI1::reload();
    }

    void TearDown() override
    {
        if (manager) {
            manager->joinWorkers();
            manager->clear();
        }
        ShellStage::TearDown();
    }

    void stats(const std::string& name, const std::string& body)
    {
        source->add("game/" + name, "<stats>" + body + "</stats>");
    }

    // Every XML file of the folder as text and every picture as a stand-in of its size, under its name relative to
    // the folder; then the sheets of the bitmap fonts.
    void addFolder(const std::filesystem::path& root)
    {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file())
                continue;
            const std::string name = entry.path().lexically_relative(root).generic_string();
            const std::string extension = entry.path().extension().string();
            if (extension == ".xml") {
                source->add(name, readFile(entry.path()));
            } else if (extension == ".png") {
                const auto [w, h] = pngSize(readFile(entry.path()));
                source->addImage(name, MemoryImage::filled(w, h, 0x20FFFFFF, name));
            }
        }
        const std::regex font(R"re(<font\s[^>]*image="([^"]+)"[^>]*chars="([^"]*)")re");
        for (const auto& entry : std::filesystem::directory_iterator(root / "fonts")) {
            const std::string text = readFile(entry.path());
            std::smatch found;
            if (std::regex_search(text, found, font))
                addGlyphSheet(root, found[1].str(), unescape(found[2].str()));
        }
    }

    // A sheet as tall as the real one whose first row marks one glyph of 3 pixels per character, a clear pixel
    // between each.
    void addGlyphSheet(const std::filesystem::path& root, const std::string& image, const std::string& chars)
    {
        std::int32_t count = 0;
        lumo::util::Utf8::forEachCodePoint(chars, [&count](char32_t) { ++count; });
        const std::int32_t height = pngSize(readFile(root / image)).second;
        auto sheet = MemoryImage::create(count * 4, height, image);
        for (std::int32_t i = 0; i < count * 4; ++i)
            sheet->setRGB(i, 0, i % 4 == 3 ? 0 : -1);
        source->addImage(image, sheet);
    }

    // Frames of 20 ms for ms, each drawn.
    void run(std::int32_t ms)
    {
        lumo::test::NullRender render;
        for (std::int32_t t = 0; t < ms; t += 20) {
            now += 20;
            manager->updateTo(now);
            manager->show(render);
        }
    }

    const std::shared_ptr<lumo::test::MemoryStorage> profiles =
        std::make_shared<lumo::test::MemoryStorage>(std::nullopt);
    std::shared_ptr<lumo::test::FakeHostPlayer> host;
    std::int64_t now = 0;
};

TEST_F(MenuFilesTest, EachScreenBuildsInBothLanguagesWithoutComplaint)
{
    const ScreenCase cases[] = {
        {"screen/menu.xml",
         [] { return std::make_shared<Menu>(); },
         {{"play", 1}, {"profiles", 2}, {"options", 3}, {"credits", 5}, {"help", 6}, {"quit", -1}},
         {"menu-graphics", "profile-name", "gull", "boat", "glow", "flag"}},
        {"screen/profile/profile.xml",
         [] { return std::make_shared<Profile>(); },
         {{"create", 2}, {"button_ok", 1}, {"button_cancel", 0}, {"delete", 20}},
         {"radio", "profile.1", "profile.6", "check", "name", "empty", "bg"}},
        {"screen/profile/add.xml",
         [] { return std::make_shared<AddProfile>(std::vector<std::string>{"Ann"}); },
         {{"ok", 13}, {"cancel", 11}},
         {"edit-btn"}},
        {"screen/confirmation.delete.xml",
         [] { return std::make_shared<Confirmation>("screen/confirmation.delete.xml"); },
         {{"yes", 101}, {"no", 102}},
         {}},
        {"screen/options/optionsInGame.xml",
         [] { return std::make_shared<Options>(); },
         {{"next.language", 3}, {"volume-music", 10}, {"volume-sound", 9}, {"music", 2}, {"sound", 1}, {"close", 0}},
         {"language", "media", "nomedia"}},
        {"screen/help/help.xml",
         [] { return std::make_shared<Help>(); },
         {{"prev", 1}, {"next", 2}, {"close", 0}},
         {"pages", "page-h", "page-t", "page-n"},
         {2, 2}},
        {"screen/credits/credits.xml", [] { return std::make_shared<Credits>(); }, {{"close", 0}}, {"text"}},
        {"screen/map.xml",
         [] { return std::make_shared<HOMap>(); },
         {{"mission.1", 1}, {"mission.2", 2}, {"mission.3", 3}, {"mission.4", 4}, {"mission.5", 5}, {"menu", 1001}},
         {}},
        {"game/menu/menu.xml",
         [] { return std::make_shared<HOMenu>(); },
         {{"resume", 1}, {"options", 2}, {"leave", 3}},
         {}},
    };
    // The locale file is read in the set-up.
    for (const std::string& line : complaints())
        ADD_FAILURE() << line;
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        lumo::engine::LocaleManager::setLocale(language, false);
        const auto current = lumo::engine::LocaleManager::getLocale();
        ASSERT_NE(current, nullptr);
        ASSERT_EQ(current->getId(), std::string(language));
        for (const ScreenCase& c : cases) {
            SCOPED_TRACE(c.file);
            log.clear();
            const auto screen = open(c.make());
            // Past every delay, with every effect running.
            run(3000);
            for (const std::int32_t id : c.events) {
                send(*screen, id);
                run(100);
            }
            for (const Button& b : c.buttons) {
                SCOPED_TRACE(b.name);
                const auto object = screen->getByName(b.name);
                std::shared_ptr<lumo::event::LUMOEvent> event;
                if (const auto list = std::dynamic_pointer_cast<lumo::ivo::VListButton>(object))
                    event = list->getEvent();
                else if (const auto button = std::dynamic_pointer_cast<lumo::vo::VButton>(object))
                    event = button->getEvent();
                ASSERT_NE(event, nullptr);
                EXPECT_EQ(event->getID(), b.eventId);
            }
            for (const char* name : c.objects)
                EXPECT_NE(screen->getByName(name), nullptr) << name;
            for (const std::string& line : complaints())
                ADD_FAILURE() << line;
            manager->clear();
        }
    }
}

} // namespace
} // namespace game::marl::screens::test
