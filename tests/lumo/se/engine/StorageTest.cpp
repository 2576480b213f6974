#include "lumo/se/engine/Storage.h"

#include "TempFolder.h"

#include "lumo/core/Exceptions.h"
#include "lumo/se/engine/PropertyFile.h"
#include "lumo/test/AttributeList.h"
#include "lumo/test/LogCapture.h"
#include "lumo/xml/Attributes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using lumo::se::engine::PropertyFile;
using lumo::se::engine::Storage;
using lumo::test::entriesOf;
using lumo::test::EnvironmentVariable;
using lumo::test::LogCapture;
using lumo::test::TempFolder;
using lumo::xml::Attributes;
using Entries = std::map<std::string, std::string>;
namespace fs = std::filesystem;

// The entries of a file as written, or absent when it cannot be read.
std::optional<Entries> fileEntries(const fs::path& file)
{
    Attributes table;
    try {
        if (!PropertyFile::load(file, table))
            return std::nullopt;
    } catch (const lumo::core::IOException&) {
        return std::nullopt;
    }
    return entriesOf(table);
}

bool hasLine(const LogCapture& log, const std::string& text)
{
    const auto lines = log.lines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

// Every path under folder (the folder too) with its time of change, to see that nothing was written or tried
// there: a temporary file made and removed again changes its folder's time.
std::map<std::string, fs::file_time_type> folderContents(const fs::path& folder)
{
    std::map<std::string, fs::file_time_type> contents{{folder.string(), fs::last_write_time(folder)}};
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        contents[entry.path().string()] = entry.last_write_time();
    return contents;
}

// A user directory of its own under a temporary APPDATA, and the storage installed in the engine.
class StorageTest : public ::testing::Test {
protected:
    StorageTest()
    {
        Attributes settings;
        settings.set("profile.dir", "game");
        Storage::setUserDir(settings);
        storage = Storage::init();
    }
    ~StorageTest() override { lumo::engine::Storage::Reset(); }

    fs::path playerFile(const std::string& name) const { return home / "game/profile" / Storage::IDtoFN(name); }

    TempFolder home;
    EnvironmentVariable appData{"APPDATA", home.path().string()};
    std::shared_ptr<Storage> storage;
};

struct HexCase {
    std::string bytes;
    std::string hex;
};

const std::vector<HexCase> hexCases = {
    {"", ""},
    {"Ann", "416e6e"},
    {std::string("\x0a\x00\xff", 3), "0a00ff"},
    {"\x80\x7f\x10\x0f", "807f100f"},
    {"\xC3\xA4", "c3a4"}, // a name's UTF-8 bytes
};

TEST(StorageNames, HexFormRoundTrips)
{
    for (const auto& c : hexCases) {
        EXPECT_EQ(Storage::toHEX(c.bytes), c.hex);
        EXPECT_EQ(Storage::fromHEX(c.hex), c.bytes) << c.hex;
    }
    EXPECT_EQ(Storage::fromHEX("abc"), "\xab") << "a last odd digit is ignored";
    EXPECT_EQ(Storage::fromHEX("4A6b"), "Jk") << "either case reads";
    EXPECT_THROW(Storage::fromHEX("4g"), lumo::core::NumberFormatException);
    EXPECT_THROW(Storage::FNtoID("..2f"), lumo::core::NumberFormatException);
    EXPECT_EQ(Storage::getKey("Media", "volume"), "Media.volume");
}

struct UserDirCase {
    const char* why;
    std::optional<std::string> appData;
    std::optional<std::string> xdg;
    Entries settings;
    std::string expected; // "HOME" stands for the home folder
};

TEST(StorageNames, UserDirectoryFollowsEnvironmentAndSettings)
{
    const std::vector<UserDirCase> cases = {
        {"APPDATA and profile.dir", "/appdata", "/xdg", {{"profile.dir", "game"}, {"title", "Title"}}, "/appdata/game"},
        {"the title without profile.dir", "/appdata", std::nullopt, {{"title", "My Game"}}, "/appdata/My Game"},
        {"neither setting", "/appdata", std::nullopt, {}, "/appdata/LUMO-App"},
        {"XDG_DATA_HOME without APPDATA", std::nullopt, "/xdg", {{"title", "T"}}, "/xdg/T"},
        {"an empty APPDATA counts as none", "", "/xdg", {{"title", "T"}}, "/xdg/T"},
        {"a relative XDG_DATA_HOME is ignored", std::nullopt, "rel", {{"title", "T"}}, "HOME/.local/share/T"},
        {"no variable", std::nullopt, std::nullopt, {{"title", "T"}}, "HOME/.local/share/T"},
        {"a climbing profile.dir is refused",
         "/appdata",
         std::nullopt,
         {{"profile.dir", "../x"}, {"title", "T"}},
         "/appdata/T"},
        {"an absolute one too", "/appdata", std::nullopt, {{"profile.dir", "/etc"}}, "/appdata/LUMO-App"},
        {"a nested folder stays below",
         "/appdata",
         std::nullopt,
         {{"profile.dir", "Studio/Game"}},
         "/appdata/Studio/Game"},
    };
    const EnvironmentVariable home("HOME", "/home/player");
    for (const auto& c : cases) {
        const EnvironmentVariable appData("APPDATA", c.appData);
        const EnvironmentVariable xdg("XDG_DATA_HOME", c.xdg);
        Attributes settings;
        for (const auto& [key, value] : c.settings)
            settings.set(key, value);
        Storage::setUserDir(settings);
        std::string expected = c.expected;
        if (expected.starts_with("HOME"))
            expected = "/home/player" + expected.substr(4);
        EXPECT_EQ(Storage::userDir(), expected) << c.why;
        EXPECT_EQ(Storage::profileDir(), expected + "/profile") << c.why;
    }
}

TEST_F(StorageTest, InitInstallsTheStoreAndLogsItsFolders)
{
    EXPECT_EQ(lumo::engine::Storage::getInstance(), storage);
    LogCapture log;
    Storage::init();
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"[N] : USER DIR : " + (home / "game").string(),
                                                     "[N] : PROFILE DIR : " + (home / "game/profile").string()}));
}

TEST_F(StorageTest, SettingsFilesMergeOverEarlierLayers)
{
    Attributes cfg;
    cfg.set("w", "800");
    cfg.set("title", "Packaged");
    EXPECT_FALSE(Storage::load(cfg, "config.ini")) << "no user file yet";
    EXPECT_EQ(entriesOf(cfg), (Entries{{"title", "Packaged"}, {"w", "800"}}));

    Attributes user;
    user.set("w", "1024");
    user.set("profile", "416e6e");
    LogCapture log;
    ASSERT_TRUE(Storage::save(user, "config.ini"));
    EXPECT_TRUE(hasLine(log, "PROFILE : save: " + (home / "game/config.ini").string()));
    EXPECT_TRUE(TempFolder::read(home / "game/config.ini")->starts_with("#USER CONFIG\r\n#"));

    ASSERT_TRUE(Storage::load(cfg, "config.ini"));
    EXPECT_TRUE(hasLine(log, "PROFILE : load: " + (home / "game/config.ini").string()));
    EXPECT_EQ(entriesOf(cfg), (Entries{{"profile", "416e6e"}, {"title", "Packaged"}, {"w", "1024"}}));

    // A folder where the file should be: both fail, logged, and nothing changes.
    fs::create_directories(home / "game/broken.ini");
    EXPECT_FALSE(Storage::load(cfg, "broken.ini"));
    EXPECT_FALSE(Storage::save(user, "broken.ini"));
    EXPECT_EQ(cfg.get("w"), "1024");
    EXPECT_TRUE(hasLine(log, "[E] : "));
}

TEST_F(StorageTest, ValuesLiveUnderSectionDotKey)
{
    storage->write("Media", "volume", std::string("0.5"));
    EXPECT_EQ(storage->read("Media", "volume"), "0.5");
    EXPECT_EQ(storage->readObj("Media", "volume"), "0.5");
    EXPECT_EQ(storage->read("Media.volume", ""), std::nullopt) << "the key is section + \".\" + key only";
    storage->deleteValue("Media", "volume");
    EXPECT_EQ(storage->read("Media", "volume"), std::nullopt);
    storage->writeObj("a", "b", std::string("1"));
    storage->writeObj("a", "b", std::nullopt);
    EXPECT_EQ(storage->read("a", "b"), std::nullopt);

    // A section goes whole, keys with dots of their own included; one whose name only begins alike stays.
    storage->write("ep1", "key1031.complete", std::string("1.0"));
    storage->write("ep1", "loc", std::string("2.0"));
    storage->write("ep10", "loc", std::string("3.0"));
    // A section's keys are the rest of its full keys, dots and all: those of a section whose name only begins
    // alike are not among them.
    std::vector<std::string> keys = storage->keys("ep1");
    std::ranges::sort(keys);
    EXPECT_EQ(keys, (std::vector<std::string>{"key1031.complete", "loc"}));
    EXPECT_TRUE(storage->keys("ep").empty());
    storage->deleteSection("ep1");
    EXPECT_TRUE(storage->keys("ep1").empty());
    EXPECT_EQ(storage->read("ep1", "key1031.complete"), std::nullopt);
    EXPECT_EQ(storage->read("ep1", "loc"), std::nullopt);
    EXPECT_EQ(storage->read("ep10", "loc"), "3.0");

    storage->write("bytes", "k", std::string("0102"));
    EXPECT_EQ(storage->readBytes("bytes", "k"), (Storage::Bytes{1, 2}));
    storage->writeBytes("bytes", "k", Storage::Bytes{0xff, 0x00, 0x0a});
    EXPECT_EQ(storage->read("bytes", "k"), "ff000a");
    storage->writeBytes("bytes", "k", std::nullopt);
    EXPECT_EQ(storage->readBytes("bytes", "k"), std::nullopt);
    storage->write("bytes", "k", std::string("abc"));
    EXPECT_EQ(storage->readBytes("bytes", "k"), (Storage::Bytes{0xab})) << "a last odd digit is dropped";

    // The engine's typed accessors reach the installed store.
    lumo::engine::Storage::set("Media", "sounds.mute", true);
    lumo::engine::Storage::set("Media", "volume", 0.25f);
    EXPECT_EQ(storage->read("Media", "sounds.mute"), "true");
    EXPECT_EQ(lumo::engine::Storage::get("Media", "volume", 1.0f), 0.25f);
}

// Whoever keeps an answer of the storage (the statistics keep the names a section lacks) keeps it while the count
// stands: every change of what the storage answers moves it, and nothing else does.
TEST_F(StorageTest, EveryChangeOfWhatItAnswersMovesTheCountOfChanges)
{
    ASSERT_TRUE(storage->loadProfile("A"));
    storage->write("s", "kept", std::string("1"));
    struct Case {
        const char* what;
        std::function<void()> step;
        bool moves;
    };
    const Case cases[] = {
        {"read", [&] { (void)storage->read("s", "kept"); }, false},
        {"read of bytes", [&] { (void)storage->readBytes("s", "kept"); }, false},
        {"the profile asked for", [&] { (void)storage->getProfile(); }, false},
        {"the players listed", [&] { (void)storage->getProfiles(); }, false},
        {"save", [&] { storage->save(); }, false},
        {"write", [&] { storage->write("s", "k", std::string("2")); }, true},
        {"write of an absent text", [&] { storage->write("s", "k", std::nullopt); }, true},
        {"bytes written", [&] { storage->writeBytes("s", "k", Storage::Bytes{1}); }, true},
        {"value deleted", [&] { storage->deleteValue("s", "k"); }, true},
        {"section deleted", [&] { storage->deleteSection("s"); }, true},
        {"another player", [&] { storage->setProfile("B"); }, true},
        {"the player read again", [&] { storage->load(); }, true},
        {"close", [&] { storage->close(); }, true},
        {"the current player removed", [&] { storage->removeProfile("B"); }, true},
        {"another storage installed", [&] { lumo::engine::Storage::Init(storage); }, true},
    };
    for (const auto& c : cases) {
        const std::uint64_t before = lumo::engine::Storage::changes();
        c.step();
        EXPECT_EQ(lumo::engine::Storage::changes() != before, c.moves) << c.what;
    }
}

TEST_F(StorageTest, ProfileLifeCycle)
{
    EXPECT_EQ(storage->getProfile(), std::nullopt);
    storage->save(); // no player: nothing to write
    EXPECT_FALSE(fs::exists(home / "game/profile"));

    // A new player's file holds the two comment lines only.
    ASSERT_TRUE(storage->loadProfile("Ann"));
    EXPECT_EQ(storage->getProfile(), "Ann");
    const auto created = TempFolder::read(home / "game/profile/416e6e");
    ASSERT_TRUE(created);
    EXPECT_TRUE(created->starts_with("#USER CONFIG\r\n#"));
    EXPECT_EQ(std::count(created->begin(), created->end(), '\n'), 2);

    // Values reach the file only when saved; switching saves the old player first.
    storage->write("Locale", "id", std::string("de"));
    storage->write("User", "a b=c", std::string(" spaced "));
    EXPECT_EQ(fileEntries(playerFile("Ann")), Entries{});
    storage->setProfile("Bj\xC3\xB6rn");
    EXPECT_EQ(fileEntries(playerFile("Ann")), (Entries{{"Locale.id", "de"}, {"User.a b=c", " spaced "}}));
    EXPECT_TRUE(fs::exists(home / "game/profile/426ac3b6726e"));
    EXPECT_EQ(storage->read("Locale", "id"), std::nullopt) << "the new player starts empty";
    storage->write("Locale", "id", std::string("en"));

    auto names = storage->getProfiles();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Ann", "Bj\xC3\xB6rn"}));

    // Back to Ann: her values come back; Björn's were saved on the way.
    storage->setProfile("Ann");
    EXPECT_EQ(storage->read("Locale", "id"), "de");
    EXPECT_EQ(fileEntries(playerFile("Bj\xC3\xB6rn")), (Entries{{"Locale.id", "en"}}));

    // load saves and reads the current player again.
    storage->write("x", "y", std::string("1"));
    storage->load();
    EXPECT_EQ(storage->read("x", "y"), "1");
    EXPECT_EQ(fileEntries(playerFile("Ann"))->count("x.y"), 1u);

    // Removing the current player forgets it without saving.
    storage->write("unsaved", "k", std::string("v"));
    EXPECT_TRUE(storage->removeProfile("Ann"));
    EXPECT_EQ(storage->getProfile(), std::nullopt);
    EXPECT_EQ(storage->read("Locale", "id"), std::nullopt);
    EXPECT_FALSE(fs::exists(playerFile("Ann")));
    storage->save();
    EXPECT_FALSE(fs::exists(playerFile("Ann")));
    EXPECT_FALSE(storage->removeProfile("Ann"));
    EXPECT_FALSE(storage->removeProfile("Nobody"));
    EXPECT_FALSE(storage->removeProfile("")) << "its file name would be the folder itself";
    EXPECT_TRUE(fs::is_directory(home / "game/profile"));
}

TEST_F(StorageTest, NothingIsSavedAfterCloseUntilAProfileIsLoaded)
{
    ASSERT_TRUE(storage->loadProfile("Ann"));
    storage->write("Stats", "level", std::string("3"));
    LogCapture log;
    storage->close();
    EXPECT_TRUE(hasLine(log, "save&close profile : Ann"));
    EXPECT_EQ(storage->getProfile(), "Ann") << "the name stays";
    EXPECT_EQ(fileEntries(playerFile("Ann")), (Entries{{"Stats.level", "3"}}));

    // A save point reached during shutdown, after the store closed: the file keeps the player's values.
    storage->write("Stats", "late", std::string("1"));
    storage->save();
    storage->close();
    EXPECT_EQ(fileEntries(playerFile("Ann")), (Entries{{"Stats.level", "3"}}));

    // Loading again makes the store whole, and saving works again.
    storage->load();
    EXPECT_EQ(storage->read("Stats", "level"), "3");
    storage->write("Stats", "level", std::string("4"));
    storage->save();
    EXPECT_EQ(fileEntries(playerFile("Ann")), (Entries{{"Stats.level", "4"}}));
}

struct SwitchCase {
    std::string name;
    bool folderInPlace; // a folder where the player's file would be
    bool loads;
};

// Through the engine's contract: a switch answers whether the player's values could be loaded. A new player's
// file is made at once; a player that failed is current all the same, and saving it writes nothing.
const SwitchCase switchCases[] = {
    {"Ann", false, true},
    {"Cid", true, false},
    {"", false, false},
};

TEST_F(StorageTest, SwitchAnswersWhetherThePlayerLoaded)
{
    lumo::engine::Storage& contract = *storage;
    for (const auto& c : switchCases) {
        if (c.folderInPlace)
            fs::create_directories(playerFile(c.name));
        EXPECT_EQ(contract.setProfile(c.name), c.loads) << c.name;
        EXPECT_EQ(contract.getProfile(), c.name);
        if (c.loads) {
            EXPECT_EQ(fileEntries(playerFile(c.name)), Entries{}) << c.name;
        }

        const auto before = folderContents(home / "game");
        contract.write("Stats", "level", std::string("7"));
        contract.save();
        if (c.loads) {
            EXPECT_EQ(fileEntries(playerFile(c.name)), (Entries{{"Stats.level", "7"}})) << c.name;
        } else {
            EXPECT_EQ(folderContents(home / "game"), before) << c.name;
        }
    }
}

// A player file that cannot be read: the player stays current with no values, and nothing the game does
// afterwards (saves, close, a switch of player) writes over the file.
TEST_F(StorageTest, AFileThatFailsToLoadIsNeverOverwritten)
{
    const fs::path file = playerFile("Ann");
    const std::string content = "#USER CONFIG\r\n#date\r\nStats.level=9\r\n";
    TempFolder::write(file, content);
    // Longer than a property file may be (sparse: the disk holds only the first bytes).
    fs::resize_file(file, PropertyFile::maxBytes + 100);
    const auto unchanged = [&] {
        std::ifstream in(file, std::ios::binary);
        std::string head(content.size(), '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        return head == content && fs::file_size(file) == PropertyFile::maxBytes + 100;
    };

    LogCapture log;
    EXPECT_FALSE(storage->loadProfile("Ann"));
    EXPECT_TRUE(hasLine(log, "[E] : "));
    EXPECT_EQ(storage->getProfile(), "Ann");
    EXPECT_EQ(storage->read("Stats", "level"), std::nullopt);

    storage->write("Stats", "level", std::string("1"));
    storage->save();
    storage->load(); // fails again, saving nothing first
    storage->close();
    storage->setProfile("Bob");
    EXPECT_TRUE(unchanged());

    // A folder in place of the file fails the same way, and stays.
    fs::create_directories(playerFile("Cid"));
    EXPECT_FALSE(storage->loadProfile("Cid"));
    storage->save();
    EXPECT_TRUE(fs::is_directory(playerFile("Cid")));
}

// What a player's editor can do to a file: the store reads what it can, logs the rest and goes on.
TEST_F(StorageTest, ADamagedFileLoadsWhatItCan)
{
    const std::string damaged =
        std::string("#USER CONFIG\r\nStats.level=5\r\nbad=\\u12\r\n\x01\x02\xff\xfe=\\uD800\r\n") +
        std::string("\0\0", 2) + "\r\nUser.name=Ann\\";
    TempFolder::write(playerFile("Ann"), damaged);
    LogCapture log;
    ASSERT_TRUE(storage->loadProfile("Ann"));
    EXPECT_EQ(storage->read("Stats", "level"), "5");
    EXPECT_EQ(storage->read("User", "name"), "Ann") << "a continuation cut off by the end of the file";
    EXPECT_TRUE(hasLine(log, "malformed \\uxxxx escape in line 3"));
    EXPECT_TRUE(hasLine(log, "unpaired surrogate escape in line 4"));
    // Readable again after a save: the damage is gone, the values stay.
    storage->save();
    ASSERT_TRUE(storage->loadProfile("Ann"));
    EXPECT_EQ(storage->read("Stats", "level"), "5");
}

TEST_F(StorageTest, ProfileListSkipsWhatNoPlayerNameLeadsTo)
{
    const fs::path folder = home / "game/profile";
    for (const char* file :
         {"416e6e", "426f62", ".416e6e.tmp123", ".hidden", "notes.txt", "416E6E", "41626", "ff", "4g", "c3a4"})
        TempFolder::write(folder / file, "#\r\n");
    LogCapture log;
    auto names = storage->getProfiles();
    std::sort(names.begin(), names.end());
    // "ff" is no UTF-8 text; "416E6E" and "41626" decode, but to names whose files are elsewhere.
    EXPECT_EQ(names, (std::vector<std::string>{"Ann", "Bob", "\xC3\xA4"}));
}

// A player edits the file: stored bytes that are not hex read as none, with one warning naming key and value.
TEST_F(StorageTest, BytesThatAreNotHexReadAsAbsent)
{
    for (const char* text : {"0g", "zz", "01 02", "-1"}) {
        storage->write("bytes", "k", std::string(text));
        LogCapture log;
        EXPECT_EQ(lumo::engine::Storage::getBytes("bytes", "k"), std::nullopt) << text;
        const auto lines = log.lines();
        ASSERT_EQ(lines.size(), 1u) << text;
        EXPECT_TRUE(lines[0].starts_with("[W]")) << lines[0];
        EXPECT_NE(lines[0].find("section 'bytes' key 'k' : '" + std::string(text) + "'"), std::string::npos)
            << lines[0];
    }
}

// A save killed before its rename leaves ".name.XXXXXX" beside the player files; start-up removes those and
// nothing else, not even what only looks close.
TEST_F(StorageTest, InitRemovesTheTemporariesOfUnfinishedSaves)
{
    const fs::path folder = home / "game/profile";
    const std::vector<std::string> leftovers = {".416e6e.Ab3xY9", ".426f62.000000"};
    const std::vector<std::string> kept = {
        "416e6e",          // a player
        ".416e6e.Ab3xY",   // five characters after the dot
        ".416e6e.Ab3xY9z", // seven
        ".416e6e.Ab3-Y9",  // not a letter or digit
        "416e6e.Ab3xY9",   // no leading dot
        "..Ab3xY9",        // no name
        "notes.txt",
    };
    for (const auto& name : leftovers)
        TempFolder::write(folder / name, "a=1\r\n");
    for (const auto& name : kept)
        TempFolder::write(folder / name, "a=1\r\n");
    fs::create_directories(folder / ".416e6e.folder");
    TempFolder::write(home / "elsewhere", "x");
    fs::create_symlink(home / "elsewhere", folder / ".416e6e.link00");

    LogCapture log;
    Storage::init();
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder))
        left.push_back(entry.path().filename().string());
    std::vector<std::string> expected = kept;
    expected.push_back(".416e6e.folder");
    expected.push_back(".416e6e.link00");
    std::sort(left.begin(), left.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
    EXPECT_EQ(TempFolder::read(home / "elsewhere"), "x");
    for (const auto& name : leftovers)
        EXPECT_TRUE(hasLine(log, "[N] : removed an unfinished save : " + (folder / name).string())) << name;
}

TEST_F(StorageTest, ProfileListMakesTheFolder)
{
    EXPECT_EQ(storage->getProfiles(), std::vector<std::string>{});
    EXPECT_TRUE(fs::is_directory(home / "game/profile"));
}

TEST_F(StorageTest, IsFNChecksHexNamesOfExistingPlayers)
{
    ASSERT_TRUE(storage->loadProfile("Ann"));
    const std::string path = (home / "game/profile/").string();
    // No player's file has an odd digit count: one that exists is still not one.
    TempFolder::write(home / "game/profile/416e6", "");
    struct Case {
        std::string text;
        bool expected;
        std::optional<std::string> note;
    };
    const std::vector<Case> cases = {
        {"416e6e", true, "PROFILE : check: " + path + "416e6e status: true"},
        {"426f62", false, "PROFILE : check: " + path + "426f62 status: false"},
        {"416e6", false, "PROFILE : check: " + path + "416e6 status: false"},
        {"4", false, "PROFILE : check: " + path + "4 status: false"},
        {"Ann", false, std::nullopt},
        {"../416e6e", false, std::nullopt},
        {"", false, std::nullopt},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_EQ(Storage::IsFN(c.text), c.expected) << c.text;
        const auto lines = log.lines();
        if (c.note)
            EXPECT_EQ(lines, std::vector<std::string>{"[N] : " + *c.note});
        else
            EXPECT_TRUE(lines.empty()) << c.text;
    }
}

// Values stored from several threads while the store saves from others: every save writes a whole file, and
// the last one holds every value.
class StorageThreads : public StorageTest {};

TEST_F(StorageThreads, ConcurrentWritesAndSaves)
{
    ASSERT_TRUE(storage->loadProfile("Ann"));
    constexpr int writers = 3;
    constexpr int perWriter = 200;
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w) {
        threads.emplace_back([&, w] {
            for (int i = 0; i < perWriter; ++i) {
                storage->write('w' + std::to_string(w), std::to_string(i), std::to_string(i));
                if (i % 50 == 0)
                    storage->save();
            }
        });
    }
    threads.emplace_back([&] {
        Attributes prefs;
        prefs.set("fullscreen", "true");
        for (int i = 0; i < 5; ++i)
            Storage::save(prefs, "config.ini");
    });
    for (auto& thread : threads)
        thread.join();
    storage->save();
    const auto saved = fileEntries(playerFile("Ann"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->size(), static_cast<std::size_t>(writers * perWriter));
    EXPECT_EQ(fileEntries(home / "game/config.ini"), (Entries{{"fullscreen", "true"}}));
}

} // namespace
