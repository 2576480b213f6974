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
using Text = std::optional<std::string>;
using View = std::optional<std::string_view>;

namespace {

std::shared_ptr<LocaleString> entry(const std::string& name, const std::string& value)
{
    return std::make_shared<LocaleString>(name, value, std::nullopt);
}

// Stores an entry under its own name, as a locale does.
Text put(NameTable& table, const std::shared_ptr<LocaleString>& e)
{
    return table.put(*e->getName(), e);
}

// Enough entries to grow the table several times, half stored as objects and half as texts, with names long
// enough to live outside the text object, so that a key left pointing at released text is caught by the address
// checker.
TEST(NameTable, FindsEveryStoredEntryThroughGrowthAndReplacement)
{
    NameTable table;
    const auto name = [](int i) { return "a fairly long entry name " + std::to_string(i); };
    std::vector<std::shared_ptr<LocaleString>> stored(1000);
    for (int i = 0; i < 1000; ++i) {
        if (i % 2 == 0) {
            stored[i] = entry(name(i), 'v' + std::to_string(i));
            EXPECT_EQ(put(table, stored[i]), std::nullopt);
        } else {
            EXPECT_EQ(table.put(name(i), 'v' + std::to_string(i), std::nullopt), std::nullopt);
        }
    }
    EXPECT_EQ(table.size(), 1000U);
    for (int i = 0; i < 1000; ++i) {
        const auto found = table.find(name(i));
        ASSERT_NE(found, nullptr) << i;
        EXPECT_EQ(found->getName(), Text(name(i)));
        EXPECT_EQ(found->getValue(), Text("v" + std::to_string(i)));
        if (i % 2 == 0) {
            EXPECT_EQ(found, stored[i]) << i;
        }
    }
    // Every third entry replaced, objects by texts and texts by objects.
    for (int i = 0; i < 1000; i += 3) {
        if (i % 2 == 0) {
            EXPECT_EQ(table.put(name(i), "new", std::nullopt), Text(name(i)));
        } else {
            stored[i] = entry(name(i), "new");
            EXPECT_EQ(put(table, stored[i]), Text(name(i)));
        }
    }
    EXPECT_EQ(table.size(), 1000U);
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(table.find(name(i))->getValue(), Text(i % 3 == 0 ? "new" : "v" + std::to_string(i))) << i;
    EXPECT_EQ(table.find(name(1000)), nullptr);
    EXPECT_EQ(table.find(""), nullptr);

    std::map<std::string, std::shared_ptr<LocaleString>> walked;
    table.forEach([&](std::string_view key, const std::shared_ptr<LocaleString>& e) { walked.emplace(key, e); });
    EXPECT_EQ(walked.size(), 1000U);
    EXPECT_EQ(walked.at(name(42)), table.find(name(42)));
    EXPECT_EQ(walked.at(name(42))->getValue(), "new");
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
    "men\xC3\xBC.title", // menü: two bytes where "menu" has one
    "men\xC3\xBC.title.long",
    "\xE6\x97\xA5\xE6\x9C\xAC", // 日本
    "\xE6\x97\xA5",             // 日, the first character of the one above
};

TEST(NameTable, NamesThatShareBytesAreDistinctKeys)
{
    NameTable table;
    for (const char* name : closeNames)
        EXPECT_EQ(table.put(name, name, std::nullopt), std::nullopt) << name;
    ASSERT_EQ(table.size(), std::size(closeNames));
    for (const char* name : closeNames) {
        const auto found = table.find(name);
        ASSERT_NE(found, nullptr) << name;
        EXPECT_EQ(found->getName(), Text(name));
        EXPECT_EQ(found->getValue(), Text(name));
    }
    EXPECT_EQ(table.find("abe"), nullptr);
    EXPECT_EQ(table.find("menu"), nullptr);
    EXPECT_EQ(table.find("\xE6\x97"), nullptr); // a character cut in half
}

struct TextsCase {
    const char* what;
    View value;
    View font;
    Text fontList;
    std::optional<std::vector<std::string>> fonts;
};

// Absent and empty are different texts, and the made entry splits its font list as the entry itself would.
const TextsCase textsCases[] = {
    {"absent value and list", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    {"empty value and list", "", "", "", std::vector<std::string>{""}},
    {"value and two fonts", "v", "big small", "big small", std::vector<std::string>{"big", "small"}},
    {"only a list", std::nullopt, "a  b", "a  b", std::vector<std::string>{"a", "", "b"}},
};

TEST(NameTable, EntryMadeFromTextsOnceOnFirstLookup)
{
    for (const auto& c : textsCases) {
        NameTable table;
        table.put("before", "x", "y"); // the texts of the next entry follow other texts
        table.put("menu.options.title", c.value, c.font);
        table.put("after", "z", std::nullopt);
        const auto made = table.find("menu.options.title");
        ASSERT_NE(made, nullptr) << c.what;
        EXPECT_EQ(made->getName(), Text("menu.options.title")) << c.what;
        EXPECT_EQ(made->getValue(), c.value ? Text(*c.value) : std::nullopt) << c.what;
        EXPECT_EQ(made->getFontList(), c.fontList) << c.what;
        EXPECT_EQ(made->getFonts(), c.fonts) << c.what;
        EXPECT_EQ(table.find("menu.options.title"), made) << c.what; // the same object every time
        EXPECT_EQ(table.find("before")->getFontList(), Text("y")) << c.what;
    }
}

// Texts far longer than the usual ones, between short ones: each keeps its own bytes, and the short texts around
// them keep theirs.
TEST(NameTable, LongTextsBesideShortOnes)
{
    NameTable table;
    const std::string longText(100000, 'x');
    const std::string longName = "long." + std::string(20000, 'n');
    for (int i = 0; i < 50; ++i) {
        const std::string n = std::to_string(i);
        table.put("short" + n, "s" + n, "f" + n);
        table.put("long" + n, longText + n, std::nullopt);
        table.put(longName + n, "v" + n, longText);
    }
    for (int i = 0; i < 50; ++i) {
        const std::string n = std::to_string(i);
        EXPECT_EQ(table.find("short" + n)->toString(), "LocaleString [short" + n + ",s" + n + ",f" + n + "]");
        EXPECT_EQ(table.find("long" + n)->getValue(), Text(longText + n));
        const auto e = table.find(longName + n);
        ASSERT_NE(e, nullptr) << i;
        EXPECT_EQ(e->getValue(), Text("v" + n));
        EXPECT_EQ(e->getFontList(), Text(longText));
    }
}

// Texts handed over as views of one buffer, lying one after the other or not, each come back as given: a copy
// that took the buffer in one piece where the texts are apart would show its neighbours' bytes.
TEST(NameTable, TextsFromOneBufferWhereverTheyLie)
{
    const std::string buffer = "namevaluefont-gap-tail";
    const std::string_view all(buffer);
    struct Case {
        const char* what;
        std::string_view name;
        View value;
        View font;
        const char* expected;
    };
    const Case cases[] = {
        {"all adjoining", all.substr(0, 4), all.substr(4, 5), all.substr(9, 4), "LocaleString [name,value,font]"},
        {"font apart", all.substr(0, 4), all.substr(4, 5), all.substr(14, 3), "LocaleString [name,value,gap]"},
        {"value apart", all.substr(0, 4), all.substr(14, 3), all.substr(4, 5), "LocaleString [name,gap,value]"},
        {"value before the name", all.substr(4, 5), all.substr(0, 4), all.substr(9, 4),
         "LocaleString [value,name,font]"},
        {"no value, font adjoining", all.substr(0, 4), std::nullopt, all.substr(4, 5),
         "LocaleString [name,null,value]"},
        {"empty value elsewhere, font adjoining", all.substr(0, 4), std::string_view(), all.substr(4, 5),
         "LocaleString [name,,value]"},
        {"empty name", std::string_view(), all.substr(0, 4), all.substr(4, 5), "LocaleString [,name,value]"},
        {"everything empty", all.substr(0, 0), all.substr(0, 0), std::nullopt, "LocaleString [,,null]"},
    };
    for (const auto& c : cases) {
        NameTable table;
        table.put(c.name, c.value, c.font);
        const auto e = table.find(c.name);
        ASSERT_NE(e, nullptr) << c.what;
        EXPECT_EQ(e->toString(), c.expected) << c.what;
    }
}

// The table keeps its own copy of each name: renaming or releasing the stored entry leaves the key as it was,
// and a replacement names the replaced entry as it now calls itself.
TEST(NameTable, KeyIsTheNameAtStoringTime)
{
    NameTable table;
    auto e = entry("menu.options.difficulty.title", "v");
    put(table, e);
    e->setName(std::string("menu.options.difficulty.renamed"));
    EXPECT_EQ(table.find("menu.options.difficulty.title"), e);
    EXPECT_EQ(table.find("menu.options.difficulty.renamed"), nullptr);

    EXPECT_EQ(table.put("menu.options.difficulty.title", entry("other name", "w")),
              Text("menu.options.difficulty.renamed"));
    e->setName(std::nullopt);
    e.reset();
    ASSERT_NE(table.find("menu.options.difficulty.title"), nullptr);
    EXPECT_EQ(table.find("menu.options.difficulty.title")->getValue(), "w");

    table.find("menu.options.difficulty.title")->setName(std::nullopt);
    EXPECT_EQ(table.put("menu.options.difficulty.title", "t", std::nullopt), Text("null"));
    EXPECT_EQ(table.find("menu.options.difficulty.title")->getName(), Text("menu.options.difficulty.title"));
}

TEST(NameTable, WalksInTheOrderOfFirstStoring)
{
    NameTable table;
    table.put("c", "1", std::nullopt);
    put(table, entry("a", "1"));
    table.put("b", "1", std::nullopt);
    table.put("a", "2", std::nullopt); // replaced in its place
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
        table.put("name number " + std::to_string(i), "old", std::nullopt);
    const auto kept = table.find("name number 1");
    table.clear();
    EXPECT_EQ(table.size(), 0U);
    EXPECT_EQ(table.find("name number 1"), nullptr);
    EXPECT_EQ(kept->getValue(), Text("old")); // an entry handed out outlives the table's texts
    int walked = 0;
    table.forEach([&](std::string_view, const std::shared_ptr<LocaleString>&) { ++walked; });
    EXPECT_EQ(walked, 0);

    EXPECT_EQ(table.put("name number 1", "new", std::nullopt), std::nullopt); // nothing survives the clear
    EXPECT_EQ(table.find("name number 1")->getValue(), Text("new"));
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
