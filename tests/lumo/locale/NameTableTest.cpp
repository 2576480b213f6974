#include "lumo/locale/NameTable.h"

#include "lumo/core/Exceptions.h"
#include "lumo/locale/LocaleString.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using lumo::locale::LocaleString;
using lumo::locale::NameTable;

namespace {

std::shared_ptr<LocaleString> entry(const std::string& name, const std::string& value)
{
    return std::make_shared<LocaleString>(name, value, std::nullopt);
}

// Stores an entry under its own name, as a locale does.
std::shared_ptr<LocaleString> put(NameTable& table, const std::shared_ptr<LocaleString>& e)
{
    return table.put(*e->getName(), e);
}

// Enough entries to grow the table several times, with names long enough to live outside the text object, so
// that a key left pointing at released text is caught by the address checker.
TEST(NameTable, FindsEveryStoredEntryThroughGrowthAndReplacement)
{
    NameTable table;
    std::vector<std::shared_ptr<LocaleString>> stored;
    for (int i = 0; i < 1000; ++i) {
        stored.push_back(entry("a fairly long entry name " + std::to_string(i), "v" + std::to_string(i)));
        EXPECT_EQ(put(table, stored.back()), nullptr);
    }
    EXPECT_EQ(table.size(), 1000U);
    // Every other entry replaced by a new one of the same name, the old one released.
    for (int i = 0; i < 1000; i += 2) {
        const auto replacement = entry("a fairly long entry name " + std::to_string(i), "new");
        EXPECT_EQ(put(table, replacement), stored[i]);
        stored[i] = replacement;
    }
    EXPECT_EQ(table.size(), 1000U);
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(table.find("a fairly long entry name " + std::to_string(i)), stored[i]) << i;
    EXPECT_EQ(table.find("a fairly long entry name 1000"), nullptr);
    EXPECT_EQ(table.find(""), nullptr);

    std::map<std::string, std::shared_ptr<LocaleString>> walked;
    table.forEach([&](std::string_view key, const std::shared_ptr<LocaleString>& e) { walked.emplace(key, e); });
    EXPECT_EQ(walked.size(), 1000U);
    EXPECT_EQ(walked.at("a fairly long entry name 42"), stored[42]);
    EXPECT_EQ(walked.at("a fairly long entry name 42")->getValue(), "new");
}

// Names that differ only in their last byte, that are prefixes of one another, that differ in letter case or
// in a non-ASCII character, and the empty name: each is a key of its own.
const char* const closeNames[] = {
    "",
    "a",
    "ab",
    "abc",
    "abd",
    "A",
    "menu.title",
    "menu.title.",
    "menu.title.long",
    "men\xC3\xBC.title",         // menü: two bytes where "menu" has one
    "men\xC3\xBC.title.long",
    "\xE6\x97\xA5\xE6\x9C\xAC", // 日本
    "\xE6\x97\xA5",             // 日, the first character of the one above
};

TEST(NameTable, NamesThatShareBytesAreDistinctKeys)
{
    NameTable table;
    std::vector<std::shared_ptr<LocaleString>> stored;
    for (const char* name : closeNames)
        stored.push_back(entry(name, name));
    for (const auto& e : stored)
        EXPECT_EQ(put(table, e), nullptr) << *e->getName();
    ASSERT_EQ(table.size(), stored.size());
    for (const auto& e : stored)
        EXPECT_EQ(table.find(*e->getName()), e) << *e->getName();
    EXPECT_EQ(table.find("abe"), nullptr);
    EXPECT_EQ(table.find("menu"), nullptr);
    EXPECT_EQ(table.find("\xE6\x97"), nullptr); // a character cut in half
}

// The table keeps its own copy of each name: renaming or releasing the stored entry leaves the key as it was.
TEST(NameTable, KeyIsTheNameAtStoringTime)
{
    NameTable table;
    auto e = entry("menu.options.difficulty.title", "v");
    put(table, e);
    e->setName(std::string("menu.options.difficulty.renamed"));
    EXPECT_EQ(table.find("menu.options.difficulty.title"), e);
    EXPECT_EQ(table.find("menu.options.difficulty.renamed"), nullptr);

    // Replaced by an entry that is then the table's only owner, while the first one is released.
    EXPECT_EQ(table.put("menu.options.difficulty.title", entry("other name", "w")), e);
    e.reset();
    ASSERT_NE(table.find("menu.options.difficulty.title"), nullptr);
    EXPECT_EQ(table.find("menu.options.difficulty.title")->getValue(), "w");
}

TEST(NameTable, WalksInTheOrderOfFirstStoring)
{
    NameTable table;
    for (const char* name : {"c", "a", "b"})
        put(table, entry(name, "1"));
    put(table, entry("a", "2")); // replaced in its place
    std::vector<std::string> order;
    table.forEach([&](std::string_view key, const std::shared_ptr<LocaleString>& e) {
        order.push_back(std::string(key) + "=" + e->getValue().value_or("null"));
    });
    EXPECT_EQ(order, (std::vector<std::string>{"c=1", "a=2", "b=1"}));
}

TEST(NameTable, ClearedTableStoresAndFindsAnew)
{
    NameTable table;
    for (int i = 0; i < 100; ++i)
        put(table, entry("name number " + std::to_string(i), "old"));
    table.clear();
    EXPECT_EQ(table.size(), 0U);
    EXPECT_EQ(table.find("name number 1"), nullptr);
    int walked = 0;
    table.forEach([&](std::string_view, const std::shared_ptr<LocaleString>&) { ++walked; });
    EXPECT_EQ(walked, 0);

    const auto again = entry("name number 1", "new");
    EXPECT_EQ(put(table, again), nullptr); // no previous entry survives the clear
    EXPECT_EQ(table.find("name number 1"), again);
    EXPECT_EQ(table.find("name number 2"), nullptr);
    EXPECT_EQ(table.size(), 1U);
}

TEST(NameTable, EmptyTableAndNullEntry)
{
    NameTable table;
    EXPECT_EQ(table.find("x"), nullptr);
    EXPECT_EQ(table.size(), 0U);
    EXPECT_THROW(table.put("x", nullptr), lumo::core::NullPointerException);
    EXPECT_EQ(table.size(), 0U);
    EXPECT_EQ(table.find("x"), nullptr);
}

} // namespace
