/*
 * Checks Locale, LocaleString and LocaleFile directly, with no parser in between. Entries are
 * built by hand, stored in a locale or a locale file and read back by name, by pointer or through
 * the log. Much of the behaviour shows only as warnings and errors, so the fixture sends the
 * shared log into a string stream during each test and back to standard output afterwards.
 */
#include "lumo/locale/Locale.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Log.h"
#include "lumo/locale/LocaleFile.h"
#include "lumo/locale/LocaleString.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

using lumo::core::IndexOutOfBoundsException;
using lumo::core::Log;
using lumo::locale::Locale;
using lumo::locale::LocaleFile;
using lumo::locale::LocaleString;
using Fonts = std::optional<std::vector<std::string>>;

namespace {

class LocaleTest : public ::testing::Test {
protected:
    // Shared with Log while a test runs; a test can empty it to look at later lines alone.
    std::shared_ptr<std::ostringstream> log = std::make_shared<std::ostringstream>();

    void SetUp() override { Log::setStream(log); }
    void TearDown() override
    {
        // The deleter does nothing because std::cout is not owned here and must not be deleted
        // when the log lets go of it.
        Log::setStream(Log::Stream(&std::cout, [](std::ostream*) {}));
    }

    std::string logText() const { return log->str(); }
};

struct FontCase {
    std::optional<std::string> list;
    Fonts fonts;
    std::optional<std::string> first;
};

// An absent list and an empty one differ: the first has no fonts at all, the second has one font
// whose name is empty.
const FontCase fontCases[] = {
    {std::nullopt, std::nullopt, std::nullopt},
    {"big", Fonts{{"big"}}, "big"},
    {"big small", Fonts{{"big", "small"}}, "big"},
    {"big  small", Fonts{{"big", "", "small"}}, "big"}, // two spaces: an empty font between them
    {"", Fonts{{""}}, ""},
};

TEST_F(LocaleTest, FontListSplitsAtSingleSpaces)
{
    for (const auto& c : fontCases) {
        const LocaleString entry("n", "v", c.list);
        EXPECT_EQ(entry.getFonts(), c.fonts) << c.list.value_or("(absent)");
        EXPECT_EQ(entry.getFont(), c.first);
        // An index past the end gives an absent font, even without a list, while a negative index
        // throws.
        EXPECT_EQ(entry.getFont(5), std::nullopt);
    }
}

TEST_F(LocaleTest, FontSettersKeepTheOtherForm)
{
    LocaleString entry("n", "v", "a b");
    entry.setFonts(std::optional<std::string>());
    EXPECT_EQ(entry.getFontList(), std::nullopt);
    EXPECT_EQ(entry.getFonts(), (Fonts{{"a", "b"}})); // an absent list leaves the split fonts

    // Giving split fonts does not build an unsplit list from them, so getFontList() stays absent
    // although getFont() answers "c".
    entry.setFonts(std::vector<std::string>{"c"});
    EXPECT_EQ(entry.getFont(), std::optional<std::string>("c"));
    EXPECT_EQ(entry.getFontList(), std::nullopt);

    EXPECT_THROW(entry.getFont(-1), IndexOutOfBoundsException);
    EXPECT_EQ(LocaleString(std::nullopt, "v", "f").toString(), "LocaleString [null,v,f]");
}

TEST_F(LocaleTest, EveryLocaleHoldsItsDisplayName)
{
    const Locale named("de", "Deutsch", "big", "de");
    ASSERT_NE(named.getNameString(), nullptr);
    EXPECT_EQ(named.getNameString()->getValue(), std::optional<std::string>("Deutsch"));
    EXPECT_EQ(named.getNameString()->getFont(), std::optional<std::string>("big"));
    // The display name is itself an entry, so a new locale already has size 1.
    EXPECT_EQ(named.toString(), "Locale(de) size:1");

    // Without a display name the entry still exists and only its value is absent, so
    // getNameString() does not return null.
    const Locale unnamed("en", std::nullopt, std::nullopt, std::nullopt);
    ASSERT_NE(unnamed.getNameString(), nullptr);
    EXPECT_EQ(unnamed.getNameString()->getValue(), std::nullopt);
}

TEST_F(LocaleTest, LaterEntryWinsWithAWarning)
{
    Locale locale("en", "English", std::nullopt, std::nullopt);
    const auto first = std::make_shared<LocaleString>("title", "one", std::nullopt);
    const auto second = std::make_shared<LocaleString>("title", "two", std::nullopt);
    locale.set(first);
    locale.set(second);
    // Compares pointers: the locale hands back the very object that was stored.
    EXPECT_EQ(locale.get("title"), second);
    EXPECT_EQ(logText(), "[W] : Locale : duplicate entry 'title' override 'title'\n");
}

// A locale keys an entry by the entry's own name text: renaming a stored entry, replacing it and storing it
// again must leave every key readable (long names, so that the text lives outside the string object).
TEST_F(LocaleTest, StoredEntriesKeepTheirKeyWhenRenamedOrReplaced)
{
    const std::string first = "menu.options.difficulty.title";
    const std::string second = "menu.options.difficulty.renamed";
    Locale locale("en", std::nullopt, std::nullopt, std::nullopt);
    Locale other("de", std::nullopt, std::nullopt, std::nullopt);
    auto entry = std::make_shared<LocaleString>(first, "v1", std::nullopt);
    locale.set(entry);
    entry->setName(second); // the table still finds it under the name it was stored by
    entry->setName(second + ".again");
    EXPECT_EQ(locale.get(first), entry);
    EXPECT_EQ(entry->getName(), std::optional<std::string>(second + ".again"));
    // The same object now sits in two tables under two different keys.
    other.set(entry); // stored again under its present name
    entry->setName(std::nullopt);
    EXPECT_EQ(other.get(second + ".again"), entry);
    EXPECT_EQ(locale.entries().count(first), 1U);

    // This drops the old entry from the first locale. Once the test's pointer is reset and the
    // other locale cleared, nothing here holds it, so a key that still relied on its text would no
    // longer be readable.
    locale.set(std::make_shared<LocaleString>(first, "v2", std::nullopt));
    entry.reset(); // still held by the other locale only
    other.clear();
    ASSERT_NE(locale.get(first), nullptr);
    EXPECT_EQ(locale.get(first)->getValue(), std::optional<std::string>("v2"));
    EXPECT_EQ(locale.size(), 2); // "locale.name" and the replaced entry
}

TEST_F(LocaleTest, EntriesWithoutFontsTakeTheLocaleDefault)
{
    Locale locale("en", std::nullopt, "base", std::nullopt);
    // This form of set builds the entry from its texts; passing nullopt as the font asks for the
    // locale's default.
    locale.set("plain", "v", std::nullopt);
    locale.set("own", "v", "mine");
    EXPECT_EQ(locale.get("plain")->getFont(), std::optional<std::string>("base"));
    EXPECT_EQ(locale.get("own")->getFont(), std::optional<std::string>("mine"));
}

TEST_F(LocaleTest, MissingAndNamelessEntriesAreLogged)
{
    Locale locale("en", std::nullopt, std::nullopt, std::nullopt);
    // A missing name does not throw to the caller: the entry is left out, and the exception
    // appears only as text in the log.
    locale.set(std::nullopt, "v", std::nullopt);
    EXPECT_EQ(locale.size(), 1); // only locale.name
    EXPECT_NE(logText().find("[E] : Locale : RuntimeException : invalid value : name is null"), std::string::npos);

    // Emptied so that the exact comparison below sees the warning of the lookup alone.
    log->str("");
    EXPECT_EQ(locale.get("title"), nullptr);
    EXPECT_EQ(logText(), "[W] : Locale : value for name 'title' not found : Locale(en) size:1\n");
}

TEST_F(LocaleTest, ClearKeepsTheFiles)
{
    Locale locale("en", "English", std::nullopt, std::nullopt);
    const auto file = std::make_shared<LocaleFile>("help", "help.xml");
    locale.addFile(file);
    locale.clear();
    // Even the entry with the display name is gone, so the size is 0 and not the 1 of a new
    // locale.
    EXPECT_EQ(locale.size(), 0);
    EXPECT_EQ(locale.getFile("help"), file);
    EXPECT_EQ(locale.getFile("other"), nullptr);
}

TEST_F(LocaleTest, DumpWritesValuedEntriesOnOneLineEach)
{
    Locale locale("en", std::nullopt, std::nullopt, std::nullopt);
    // The line break must come out as a space to keep the entry on one line. "b" and the unnamed
    // locale's own name entry have no value and are left out.
    locale.set("a", "two\nlines", std::nullopt);
    locale.set("b", std::nullopt, std::nullopt);
    locale.dumpCVSdata();
    EXPECT_EQ(logText(), "[N] : a;two lines\n");
}

struct FileNameCase {
    const char* name;
    std::optional<std::string> expected;
};

// In "help.title" the first dot is at index 4, so 3 characters remain: "hel". In "ab.c.d" it is at
// 2, which leaves "a". With the dot at 0, or with no dot, there is no name.
const FileNameCase fileNameCases[] = {
    {"help.title", "hel"},
    {"ab.c.d", "a"},
    {".hidden", std::nullopt},
    {"plain", std::nullopt},
};

TEST_F(LocaleTest, FileNameIsTheTextBeforeTheFirstDotLessOneCharacter)
{
    for (const auto& c : fileNameCases)
        EXPECT_EQ(Locale::getFileName(c.name), c.expected) << c.name;
}

TEST_F(LocaleTest, LocaleFileTableComparesEntriesByIdentity)
{
    LocaleFile file("help", "help.xml");
    EXPECT_FALSE(file.isLoaded());
    file.set("a", "one", std::nullopt);
    // Kept so that this very object can be asked for below; an entry with equal texts does not
    // count as contained.
    const auto stored = file.get("a");
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(file.contains(stored));
    EXPECT_FALSE(file.contains(std::make_shared<LocaleString>("a", "one", std::nullopt)));

    file.set("a", "two", std::nullopt);
    EXPECT_EQ(file.get("a")->getValue(), std::optional<std::string>("two"));
    EXPECT_NE(logText().find("[W] : LocaleFile : duplicate entry 'a' override 'a'\n"), std::string::npos);

    EXPECT_EQ(file.get("zz"), nullptr);
    // The message names the file and its path before the missing entry; only parts of it are
    // searched for, not the whole text.
    EXPECT_NE(logText().find("[W] : LocaleFile : (help:help.xml) value for name 'zz' not found : "), std::string::npos);
    EXPECT_NE(logText().find("LocaleFile@"), std::string::npos);
    file.clear();
    EXPECT_FALSE(file.contains(stored));
}

} // namespace
