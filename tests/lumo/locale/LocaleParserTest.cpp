/*
 * Feeds small XML documents to LocaleParser and checks what arrives in LocaleManager, which is
 * reached through static calls and so keeps its state between two readings. A document goes as a
 * string through read() into an in-memory resource and on to LocaleParser::load; value() and
 * font() then look up the result by locale id and entry name. Files named by load elements come
 * from the installed source instead. Where a problem is reported without failing the whole
 * document, the captured log is what the tests check. Loops over case tables clear the manager
 * before each document.
 */
#include "lumo/locale/LocaleParser.h"

#include "lumo/engine/DataRes.h"
#include "lumo/engine/LocaleManager.h"
#include "lumo/test/InstalledSource.h"
#include "lumo/test/LogCapture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <tuple>
#include <vector>

using lumo::engine::DataRes;
using lumo::engine::LocaleManager;
using lumo::locale::Locale;
using lumo::locale::LocaleParser;
using lumo::test::InstalledSource;
using lumo::test::LogCapture;
using Resource = lumo::engine::DataManager::Resource;
using Text = std::optional<std::string>;

namespace {

// Locale files read into a clean locale manager over an in-memory source, the log captured.
class LocaleParserTest : public ::testing::Test {
protected:
    // Holds the files that load elements and LocaleManager::getFile find by path; a test adds them
    // with the ending, so path "more" is answered by "more.xml".
    InstalledSource source;
    LogCapture log;

    // True means the document was read to its end, false that an error stopped it; a problem
    // inside a file it loads does not turn the result to false.
    static bool read(const std::string& text)
    {
        return LocaleParser::load(std::make_shared<Resource>(std::make_unique<std::istringstream>(text),
                                                             static_cast<std::int64_t>(text.size()), "t.xml"));
    }

    // Keeps three outcomes apart: no such locale, no such entry, and an entry stored without a
    // value, which gives nullopt. A test that expects nullopt therefore cannot pass just because
    // the entry was lost.
    static Text value(const std::string& id, const std::string& name)
    {
        const auto locale = LocaleManager::get(id);
        if (!locale)
            return "(no locale)";
        // Searching the table adds nothing to the log, whereas Locale::get writes a warning for an
        // unknown name and would disturb tests that compare the log text.
        const auto entry = locale->entries();
        const auto it = entry.find(name);
        return it != entry.end() ? it->second->getValue() : Text("(no entry)");
    }

    // Needs a locale and an entry that exist: the locale pointer is used unchecked, and at()
    // throws for an unknown name. The result is the unsplit list, such as "f g".
    static Text font(const std::string& id, const std::string& name)
    {
        const auto entry = LocaleManager::get(id)->entries().at(name);
        return entry->getFontList();
    }
};

// The element is placed inside a locale "en" and must define an entry "s", since that is the one
// looked up.
struct ValueCase {
    const char* what;
    const char* element;
    Text expected;
};

const ValueCase valueCases[] = {
    {"attribute", R"(<string id="s" value="attr"/>)", "attr"},
    {"text wins over the attribute", R"(<string id="s" value="attr">text</string>)", "text"},
    {"neither", R"(<string id="s"/>)", std::nullopt},
    {"element names in capitals", R"(<STRING id="s" value="caps"></STRING>)", "caps"},
    {"entities resolved", R"(<string id="s">a &amp; b</string>)", "a & b"},
};

TEST_F(LocaleParserTest, StringValueComesFromTextOrAttribute)
{
    for (const auto& c : valueCases) {
        // Every case reuses "en" and "s"; without clearing, a later case would add to the earlier
        // locale and replace its entry.
        LocaleManager::Clear();
        // The locale element is in capitals here and in small letters in the other tests, so both
        // spellings must be recognised.
        EXPECT_TRUE(read(std::string("<LOCALE id=\"en\">") + c.element + "</LOCALE>")) << c.what;
        EXPECT_EQ(value("en", "s"), c.expected) << c.what;
    }
}

// An entry's texts as the locale stores them: value and font list, absent ones as "-".
struct EntryCase {
    const char* what;
    const char* element;
    const char* value;
    const char* font;
};

// The rows set a text against both a shorter and a longer value while a font is present, so
// leftovers of the value or damage to the font would show. In the row with the set element, "s"
// has no font of its own and still ends up with "big".
const EntryCase entryCases[] = {
    {"value and font", R"(<string id="s" value="v" font="f g"/>)", "v", "f g"},
    {"a longer text replaces the value before the font", R"(<string id="s" value="v" font="f">longer text</string>)",
     "longer text", "f"},
    {"a shorter text replaces the value before the font", R"(<string id="s" value="a long value" font="f">t</string>)",
     "t", "f"},
    {"text without a value, then the font", R"(<string id="s" font="f">t</string>)", "t", "f"},
    {"an empty value stays a value", R"(<string id="s" value="" font="f"/>)", "", "f"},
    {"text after the set font", R"(<set font="big"/><string id="s" value="v">text</string>)", "text", "big"},
    {"no value, no font", R"(<string id="s"/>)", "-", "-"},
};

TEST_F(LocaleParserTest, EntriesKeepTheirValueAndFontApart)
{
    for (const auto& c : entryCases) {
        LocaleManager::Clear();
        EXPECT_TRUE(read(std::string("<locale id=\"en\">") + c.element + "</locale>")) << c.what;
        // The failure strings of value() pass through value_or unchanged, so a lost entry reads
        // "(no entry)" and is not mistaken for an absent value.
        EXPECT_EQ(value("en", "s").value_or("-"), c.value) << c.what;
        EXPECT_EQ(font("en", "s").value_or("-"), c.font) << c.what;
    }
}

// One entry after another, long and short, with and without text: each keeps exactly its own texts.
TEST_F(LocaleParserTest, EntriesReadOneAfterAnotherKeepTheirOwnTexts)
{
    EXPECT_TRUE(read(R"(<locale id="en"><string id="a.long.name" value="a long value" font="x y z"/>
                        <string id="b" value="v">text of b</string><string id="c"/><string id="dd" font="f">d</string>
                        <string id="e" value="e"/></locale>)"));
    // "c" comes right after an entry with a text and must still have no value: nothing may carry
    // over from the entry before.
    const std::pair<const char*, Text> expected[] = {
        {"a.long.name", "a long value"}, {"b", "text of b"}, {"c", std::nullopt}, {"dd", "d"}, {"e", "e"}};
    for (const auto& [name, text] : expected)
        EXPECT_EQ(value("en", name), text) << name;
    EXPECT_EQ(font("en", "a.long.name"), Text("x y z"));
    EXPECT_EQ(font("en", "dd"), Text("f"));
    // The entry before it, "dd", has font "f"; a font given on one entry must not last into the
    // next, unlike one given by a set element.
    EXPECT_EQ(font("en", "e"), std::nullopt);
    EXPECT_EQ(LocaleManager::get("en")->size(), 6); // with the locale's name
}

TEST_F(LocaleParserTest, DuplicateIdsKeepTheLaterEntry)
{
    EXPECT_TRUE(read(R"(<locale id="en"><string id="s" value="1"/><string id="s" value="2"/></locale>)"));
    EXPECT_EQ(value("en", "s"), Text("2"));
    // Compared as a whole, so the replacement must give exactly one warning and the reading must
    // log nothing else.
    EXPECT_EQ(log.text(), "[W] : Locale : duplicate entry 's' override 's'\n");
}

struct FontCase {
    const char* what;
    const char* document;
    Text expected;
};

// The order is own attribute, then the last set element that has a font, then the locale. In the
// last row the set element stands inside "de" but still beats "loc" in "en".
const FontCase fontCases[] = {
    {"set element", R"(<locale id="en" font="loc"><set font="big"/><string id="s"/></locale>)", "big"},
    {"own font wins", R"(<locale id="en" font="loc"><set font="big"/><string id="s" font="own"/></locale>)", "own"},
    {"locale font", R"(<locale id="en" font="loc"><string id="s"/></locale>)", "loc"},
    {"neither", R"(<locale id="en"><string id="s"/></locale>)", std::nullopt},
    {"set without font changes nothing", R"(<locale id="en"><set font="a"/><set/><string id="s"/></locale>)", "a"},
    {"set lasts across locales",
     R"(<doc><locale id="de"><set font="big"/></locale><locale id="en" font="loc"><string id="s"/></locale></doc>)",
     "big"},
};

TEST_F(LocaleParserTest, FontsComeFromTheEntryThenSetThenTheLocale)
{
    for (const auto& c : fontCases) {
        // A set font ends with its document: the third row expects "loc" although the two
        // documents before it set "big".
        LocaleManager::Clear();
        EXPECT_TRUE(read(c.document)) << c.what;
        EXPECT_EQ(font("en", "s"), c.expected) << c.what;
    }
}

// Entries that take the same list (from "set", from their own attribute or from the locale) share one split
// list; replacing one entry's fonts must leave the others answering the list they were given.
TEST_F(LocaleParserTest, EntriesSharingAFontListKeepItWhenOneIsReplaced)
{
    using Fonts = std::optional<std::vector<std::string>>;
    // The order of elements matters: "l1" and "l2" stand before the set element and take the
    // locale's list, "s1" and "s2" after it take "big small", and "o1" and "o2" bring equal lists
    // of their own.
    EXPECT_TRUE(read(R"(<locale id="en" font="loc x"><string id="l1"/><string id="l2"/><set font="big small"/>
                         <string id="s1"/><string id="s2"/><string id="o1" font="a b"/><string id="o2" font="a b"/>
                         </locale>)"));
    const auto entries = LocaleManager::get("en")->entries();
    for (const auto& [first, second, list] :
         {std::tuple{"l1", "l2", Fonts{{"loc", "x"}}}, std::tuple{"s1", "s2", Fonts{{"big", "small"}}},
          std::tuple{"o1", "o2", Fonts{{"a", "b"}}}}) {
        const auto& replaced = entries.at(first);
        const auto& kept = entries.at(second);
        // The argument types are spelled out because setFonts has one form for split fonts and
        // another for an unsplit list.
        replaced->setFonts(std::vector<std::string>{"other"});
        kept->setFonts(std::optional<std::string>()); // an absent list keeps the split fonts
        EXPECT_EQ(replaced->getFonts(), (Fonts{{"other"}})) << first;
        EXPECT_EQ(kept->getFonts(), list) << second;
        EXPECT_EQ(kept->getFont(1), list->at(1)) << second;
        // Now the replacement comes through the unsplit form, which must leave the other entry
        // alone just as well.
        replaced->setFonts(std::optional<std::string>("p q"));
        EXPECT_EQ(kept->getFonts(), list) << second;
    }
}

TEST_F(LocaleParserTest, NestedStringsFailTheFileButKeepWhatWasStored)
{
    EXPECT_FALSE(read(R"(<locale id="en"><string id="a" value="1"><string id="b" value="2"/></string>
                         <string id="c"/></locale>)"));
    // "b" ends first and is stored; the failure comes before "a" is stored, and "c" is never
    // reached.
    EXPECT_EQ(value("en", "b"), Text("2"));
    EXPECT_EQ(value("en", "a"), Text("(no entry)"));
    EXPECT_EQ(value("en", "c"), Text("(no entry)"));
    EXPECT_NE(log.text().find("[W] : rec found :b inside of a\n"), std::string::npos);
    EXPECT_NE(log.text().find("[E] : IllegalStateException"), std::string::npos);
}

TEST_F(LocaleParserTest, StringOutsideALocaleFailsTheFile)
{
    EXPECT_FALSE(read(R"(<doc><string id="a" value="1"/></doc>)"));
    // The failing string must not bring a locale into being either.
    EXPECT_EQ(LocaleManager::size(), 0);
}

TEST_F(LocaleParserTest, LaterLocaleElementOfTheSameIdAddsToTheFirst)
{
    // "DE" matches "de" whatever the case, so all three elements fill one locale. Name and path
    // stay those of the first element; "Other" and "x" are dropped.
    EXPECT_TRUE(read(R"(<doc><locale id="de" name="Deutsch" path="de"><string id="a" value="1"/></locale>
                        <locale id="DE" name="Other" path="x"><string id="b" value="2"/></locale>
                        <locale id="deutsch"><string id="c" value="3"/></locale></doc>)"));
    ASSERT_EQ(LocaleManager::size(), 1);
    const auto de = LocaleManager::getLocale(0);
    EXPECT_EQ(de->getName(), Text("Deutsch"));
    EXPECT_EQ(de->getPath(), Text("de"));
    EXPECT_EQ(value("de", "a"), Text("1"));
    EXPECT_EQ(value("de", "b"), Text("2"));
    EXPECT_EQ(value("de", "c"), Text("3")); // matched by its display name
}

TEST_F(LocaleParserTest, LoadReadsAnotherFileIntoTheSameLocale)
{
    source->add("more.xml", R"(<locale id="en"><string id="b" value="2"/></locale>)");
    // A path that finds no file and a load element without a path are both passed over: the
    // reading goes on to "c" and still succeeds.
    EXPECT_TRUE(read(R"(<locale id="en"><string id="a" value="1"/><load path="more"/><load path="missing"/><load/>
                        <string id="c" value="3"/></locale>)"));
    EXPECT_EQ(value("en", "a"), Text("1"));
    EXPECT_EQ(value("en", "b"), Text("2"));
    EXPECT_EQ(value("en", "c"), Text("3"));
    EXPECT_EQ(LocaleManager::size(), 1);
}

TEST_F(LocaleParserTest, FailureInALoadedFileEndsOnlyThatFile)
{
    // This file fails on a nested string after "b" is stored; the next one is not well-formed, as
    // its string is never closed.
    source->add("bad.xml", R"(<locale id="en"><string id="x"><string id="b" value="2"/></string></locale>)");
    source->add("broken.xml", R"(<locale id="en"><string id="b2" value="2"></locale>)");
    EXPECT_TRUE(read(R"(<locale id="en"><load path="bad"/><load path="broken"/><string id="c" value="3"/></locale>)"));
    EXPECT_EQ(value("en", "b"), Text("2"));
    EXPECT_EQ(value("en", "c"), Text("3"));
}

TEST_F(LocaleParserTest, FilesThatLoadThemselvesAreReadOnce)
{
    // One file loads itself and two load each other. The repeated load is refused with a logged
    // error only, so the outer reading still returns true.
    source->add("self.xml", R"(<locale id="en"><string id="s" value="1"/><load path="self"/></locale>)");
    source->add("ping.xml", R"(<locale id="en"><string id="p" value="1"/><load path="pong"/></locale>)");
    source->add("pong.xml", R"(<locale id="en"><string id="q" value="1"/><load path="ping"/></locale>)");

    EXPECT_TRUE(LocaleParser::load(LocaleManager::getFile("self")));
    EXPECT_TRUE(LocaleParser::load(LocaleManager::getFile("ping")));

    EXPECT_EQ(value("en", "s"), Text("1"));
    // "q" is in pong.xml, which is reached only through the load element in ping.xml.
    EXPECT_EQ(value("en", "q"), Text("1"));
    EXPECT_NE(log.text().find("[E] : RuntimeException : locale file self.xml is already being read, skipped"),
              std::string::npos);
    EXPECT_NE(log.text().find("locale file ping.xml is already being read"), std::string::npos);
    // The guard is released once the outer reading ends: the file reads again later.
    log.clear();
    // Starting from the other end, pong loads ping and ping asks for pong again. Had ping stayed
    // marked as being read, it would be refused first and the message about pong would not appear.
    EXPECT_TRUE(LocaleParser::load(LocaleManager::getFile("pong")));
    EXPECT_NE(log.text().find("locale file pong.xml is already being read"), std::string::npos);
}

TEST_F(LocaleParserTest, FileElementsGoToTheManager)
{
    EXPECT_TRUE(read(R"(<locale id="en"><file name="help" path="help/en"/></locale>)"));
    const auto files = LocaleManager::getFiles();
    // The lines below index the list, so the test has to stop here if it is empty.
    ASSERT_EQ(files.size(), 1U);
    EXPECT_EQ(files[0]->getName(), "help");
    EXPECT_EQ(files[0]->getFile(), "help/en");
    EXPECT_EQ(LocaleManager::get("en")->getFile("help"), nullptr); // not tied to the locale
    EXPECT_NE(log.text().find("[N] : add file help help/en\n"), std::string::npos);
}

TEST_F(LocaleParserTest, AbsentResourceIsNotRead)
{
    // An absent resource is answered with false by both entry points, not with an exception.
    EXPECT_FALSE(LocaleParser::load(nullptr));
    EXPECT_FALSE(LocaleParser::read(nullptr, nullptr));
}

TEST_F(LocaleParserTest, ReadCountsOnlyFilesThatNameALocale)
{
    // Calls LocaleParser::read directly, where the fixture's read() goes through load. Each call
    // gets a new resource, because reading uses up the stream.
    const auto resource = [](const std::string& text) {
        return std::make_shared<Resource>(std::make_unique<std::istringstream>(text),
                                          static_cast<std::int64_t>(text.size()), "r.xml");
    };
    // Well-formed documents without a locale element give false although nothing in them fails; an
    // empty locale element with an id is enough for true.
    EXPECT_FALSE(LocaleParser::read(resource("<strings>text</strings>"), nullptr));
    EXPECT_FALSE(LocaleParser::read(resource("<doc/>"), nullptr));
    EXPECT_TRUE(LocaleParser::read(resource("<locale id=\"en\"/>"), nullptr));
}

} // namespace
