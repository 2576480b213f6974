#include "lumo/test/MemoryStorage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using lumo::test::MemoryStorage;
using Table = MemoryStorage::Table;

namespace {

// The host's life of a store that starts with no player: values reach a player's stored table only by a save
// or by the switch away from it; a removed current player is forgotten with what was not saved.
TEST(MemoryStorage, StoresAPlayersValuesOnlyBySaveOrSwitch)
{
    MemoryStorage storage(std::nullopt);
    EXPECT_EQ(storage.getProfile(), std::nullopt);
    storage.write("S", "early", std::string("1"));
    storage.save();
    EXPECT_TRUE(storage.getProfiles().empty()) << "no player: a save stores nothing";

    ASSERT_TRUE(storage.setProfile("A"));
    EXPECT_EQ(storage.getProfile(), "A");
    EXPECT_TRUE(storage.table().empty()) << "a new player starts empty";
    EXPECT_EQ(storage.saved("A"), Table{}) << "stored empty at once, as the host creates the file";
    storage.write("S", "k", std::string("a1"));
    EXPECT_EQ(storage.saved("A"), Table{});
    storage.save();
    EXPECT_EQ(storage.saved("A"), (Table{{"S.k", "a1"}}));

    // Not saved by hand: the switch stores A first.
    storage.write("S", "k", std::string("a2"));
    ASSERT_TRUE(storage.setProfile("B"));
    EXPECT_EQ(storage.saved("A"), (Table{{"S.k", "a2"}}));
    EXPECT_EQ(storage.read("S", "k"), std::nullopt);

    storage.write("S", "k", std::string("b1"));
    EXPECT_TRUE(storage.removeProfile("B"));
    EXPECT_EQ(storage.getProfile(), std::nullopt);
    EXPECT_EQ(storage.read("S", "k"), std::nullopt);
    storage.save();
    EXPECT_EQ(storage.saved("B"), std::nullopt);
    EXPECT_EQ(storage.getProfiles(), std::vector<std::string>{"A"});
    EXPECT_FALSE(storage.removeProfile("B"));

    ASSERT_TRUE(storage.setProfile("A"));
    EXPECT_EQ(storage.read("S", "k"), "a2");
}

// A section's keys are the rest of its full keys, dots and all, as read answers them: those of a section whose name
// only begins alike are not among them, and they follow the player.
TEST(MemoryStorage, KeysOfASectionAreThoseReadAnswers)
{
    MemoryStorage storage;
    storage.write("ep1", "key1031.complete", std::string("1.0"));
    storage.write("ep1", "loc", std::string("2.0"));
    storage.write("ep10", "loc", std::string("3.0"));
    std::vector<std::string> keys = storage.keys("ep1");
    std::ranges::sort(keys);
    EXPECT_EQ(keys, (std::vector<std::string>{"key1031.complete", "loc"}));
    EXPECT_TRUE(storage.keys("ep").empty());
    storage.deleteValue("ep1", "loc");
    EXPECT_EQ(storage.keys("ep1"), std::vector<std::string>{"key1031.complete"});
    ASSERT_TRUE(storage.setProfile("other"));
    EXPECT_TRUE(storage.keys("ep1").empty());
}

struct SwitchCase {
    const char* name;
    bool fails; // set to fail before the switch
    bool loads;
    std::optional<Table> storedAfterSave;
};

// A switch that fails leaves that name current with no values, and saving it stores nothing, as the host does
// with a player file it cannot read: what that player had stored stays. The player left is stored first in
// every case.
const SwitchCase switchCases[] = {
    {"B", false, true, Table{{"S.k", "new"}}},
    {"B", true, false, Table{{"S.k", "b"}}},
    {"", false, false, std::nullopt},
};

TEST(MemoryStorage, AFailedSwitchKeepsTheNameWithNothingToSave)
{
    for (const auto& c : switchCases) {
        MemoryStorage storage("A");
        storage.setProfile("B");
        storage.write("S", "k", std::string("b"));
        storage.setProfile("A"); // stores B's value
        storage.write("S", "k", std::string("a"));
        if (c.fails)
            storage.failSwitchTo(c.name);

        EXPECT_EQ(storage.setProfile(c.name), c.loads) << c.name;
        EXPECT_EQ(storage.saved("A"), (Table{{"S.k", "a"}})) << c.name;
        EXPECT_EQ(storage.getProfile(), c.name) << c.name;
        EXPECT_EQ(storage.read("S", "k"), c.loads ? std::optional<std::string>("b") : std::nullopt) << c.name;

        storage.write("S", "k", std::string("new"));
        storage.save();
        EXPECT_EQ(storage.saved(c.name), c.storedAfterSave) << c.name << (c.fails ? " failing" : "");
    }
}

// As the host's storage: every change of what it answers moves the engine's count of changes, reads do not.
TEST(MemoryStorage, EveryChangeOfWhatItAnswersMovesTheCountOfChanges)
{
    MemoryStorage storage;
    storage.write("S", "kept", std::string("1"));
    struct Case {
        const char* what;
        std::function<void()> step;
        bool moves;
    };
    const Case cases[] = {
        {"read", [&] { (void)storage.read("S", "kept"); }, false},
        {"read of bytes", [&] { (void)storage.readBytes("S", "kept"); }, false},
        {"save", [&] { storage.save(); }, false},
        {"write", [&] { storage.write("S", "k", std::string("2")); }, true},
        {"write of an absent text", [&] { storage.write("S", "k", std::nullopt); }, true},
        {"bytes written", [&] { storage.writeBytes("S", "k", MemoryStorage::Bytes{1}); }, true},
        {"value deleted", [&] { storage.deleteValue("S", "kept"); }, true},
        {"section deleted", [&] { storage.deleteSection("S"); }, true},
        {"another player", [&] { storage.setProfile("B"); }, true},
        {"the current player removed", [&] { storage.removeProfile("B"); }, true},
    };
    for (const auto& c : cases) {
        const std::uint64_t before = lumo::engine::Storage::changes();
        c.step();
        EXPECT_EQ(lumo::engine::Storage::changes() != before, c.moves) << c.what;
    }
}

} // namespace
