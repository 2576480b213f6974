/*
 * Runs the static LocaleManager against XML files kept in memory and judges it by what it asked
 * the source for, what it logged and what it left in Storage. Init turns a request into a list of
 * candidate names and reads files until one yields a locale, which becomes current. Later tests
 * add locales by hand and switch between them, which needs tables with the same names. The manager
 * and Storage are shared static state, so cases that run in a loop reset or clear what the
 * previous round left before they compare.
 */
#include "lumo/engine/LocaleManager.h"

#include "lumo/core/Exceptions.h"
#include "lumo/engine/DataRes.h"
#include "lumo/engine/Storage.h"
#include "lumo/test/InstalledSource.h"
#include "lumo/test/LogCapture.h"
#include "lumo/test/MemoryStorage.h"

#include <gtest/gtest.h>

using lumo::core::IndexOutOfBoundsException;
using lumo::engine::DataRes;
using lumo::engine::LocaleManager;
using lumo::engine::Storage;
using lumo::locale::Locale;
using lumo::test::InstalledSource;
using lumo::test::LogCapture;
using lumo::test::MemoryStorage;
using Names = std::vector<std::string>;
using Text = std::optional<std::string>;

namespace {

// A clean locale manager over an in-memory source, with a fixed system locale, no storage unless a test installs
// one, and the log captured.
class LocaleManagerTest : public ::testing::Test {
protected:
    // Used like a pointer to the in-memory source. It serves the files a test adds by path and
    // records the requested names in order, including those it can't serve.
    InstalledSource source;
    LogCapture log;

    // The system locale is fixed because Init derives candidates from it, so the expected lists
    // would otherwise depend on the machine running the tests.
    void SetUp() override
    {
        Storage::Reset();
        LocaleManager::setSystemLocale("en", "US", "");
    }

    void TearDown() override { Storage::Reset(); }

    static std::shared_ptr<MemoryStorage> installStorage()
    {
        // The caller gets the same object that Storage uses, so a test can inspect the table after
        // the manager has written to it.
        auto storage = std::make_shared<MemoryStorage>();
        Storage::Init(storage);
        return storage;
    }

    // A locale in the list with the given names in its table (besides locale.name).
    static std::shared_ptr<Locale> addLocale(const std::string& id, const Names& names)
    {
        // The display name differs from the id, for example "en-name" for "en", so a match on one
        // can't pass for a match on the other.
        auto locale = std::make_shared<Locale>(id, id + "-name", std::nullopt, std::nullopt);
        for (const auto& name : names)
            locale->set(name, id + ":" + name, std::nullopt);
        // The order of calls matters to the tests: the first locale added has index 0 and is the
        // one chosen when nothing else was.
        LocaleManager::add(locale);
        return locale;
    }
};

// One request to Init and the exact files it must ask for. Without a stored value the case runs
// with no storage at all, not with an empty one.
struct InitCase {
    const char* what;
    LocaleManager::SystemLocale system;
    Text requested;
    Text stored;
    Names tried;
};

// No case supplies a file, so each list is tried to its end. With "auto" and de/DE the candidates
// are language, country and both joined, then en as the fallback; en_US already contains en, so
// nothing is appended. A stored id goes first, but only when the request is absent. Empty parts
// are kept: language en without a country gives "en", "" and "en", hence the request for
// "locale/.xml" and the repeated en.
const InitCase initCases[] = {
    {"auto, German",
     {"de", "DE", ""},
     "auto",
     std::nullopt,
     {"locale/de.xml", "locale/DE.xml", "locale/de_DE.xml", "locale/en.xml"}},
    {"absent list, German with a stored choice",
     {"de", "DE", ""},
     std::nullopt,
     "fr",
     {"locale/fr.xml", "locale/de.xml", "locale/DE.xml", "locale/de_DE.xml", "locale/en.xml"}},
    {"AUTO, US English: the stored choice is left out",
     {"en", "US", ""},
     "AUTO",
     "fr",
     {"locale/en.xml", "locale/US.xml", "locale/en_US.xml"}},
    {"variant",
     {"no", "NO", "NY"},
     "auto",
     std::nullopt,
     {"locale/no.xml", "locale/NO.xml", "locale/no_NO_NY.xml", "locale/en.xml"}},
    {"no country", {"en", "", ""}, "auto", std::nullopt, {"locale/en.xml", "locale/.xml", "locale/en.xml"}},
    {"two ids", {"en", "US", ""}, "de fr", std::nullopt, {"locale/de.xml", "locale/fr.xml", "locale/en.xml"}},
    {"en given", {"en", "US", ""}, "fr en", std::nullopt, {"locale/fr.xml", "locale/en.xml"}},
    {"empty list", {"en", "US", ""}, "", std::nullopt, {"locale/.xml", "locale/en.xml"}},
};

TEST_F(LocaleManagerTest, InitTriesTheCandidatesInOrder)
{
    for (const auto& c : initCases) {
        // Drops the storage of the previous case, whose stored id would otherwise still be there
        // for this one.
        Storage::Reset();
        if (c.stored)
            installStorage()->write("Locale", "id", c.stored);
        LocaleManager::setSystemLocale(c.system.language, c.system.country, c.system.variant);
        // Requests and log accumulate across cases, and the comparison below is for equality, so
        // both start empty here.
        source->clearRequests();
        log.clear();

        LocaleManager::Init(c.requested);

        EXPECT_EQ(source->requests(), c.tried) << c.what;
        EXPECT_NE(log.text().find("[W] : LocaleManager : failed to load locale files '"), std::string::npos) << c.what;
        EXPECT_NE(log.text().find("[N] : Locale : loaded null\n"), std::string::npos) << c.what;
    }
}

// Compares the whole log, which pins the order of steps: the request, the system locales, the
// final candidate list, one warning per file, then the summary. The candidate list stays readable
// through getXmlLocales even though nothing was loaded.
TEST_F(LocaleManagerTest, InitLogsWhatItChoseAndKeepsTheList)
{
    LocaleManager::setSystemLocale("de", "DE", "");
    LocaleManager::Init(std::optional<std::string>("auto"));
    EXPECT_EQ(log.text(), "[N] : Locale : to load auto\n"
                          "[N] : Locale : system locales : 'de DE de_DE'\n"
                          "[N] : Locale : loading de DE de_DE en\n"
                          "[W] : DataRes : file locale/de.xml not found on path: \n"
                          "[W] : DataRes : file locale/DE.xml not found on path: \n"
                          "[W] : DataRes : file locale/de_DE.xml not found on path: \n"
                          "[W] : DataRes : file locale/en.xml not found on path: \n"
                          "[W] : LocaleManager : failed to load locale files 'de DE de_DE en' from folder: locale\n"
                          "[N] : Locale : loaded null\n");
    EXPECT_EQ(LocaleManager::getXmlLocales(), Text("de DE de_DE en"));
    EXPECT_EQ(LocaleManager::locale(), nullptr);
}

TEST_F(LocaleManagerTest, FirstDeclaredLocaleOfTheReadFileBecomesCurrent)
{
    // There is no fr file, so Init falls back to en.xml. Both locales declared in it are added,
    // and the first in document order becomes current.
    source->add("locale/en.xml", R"(<doc><locale id="en"><string id="a" value="A"/></locale>
                                        <locale id="de"><string id="a" value="Ä"/></locale></doc>)");
    LocaleManager::Init(std::optional<std::string>("fr"));
    EXPECT_NE(log.text().find("[N] : Locale : loaded en\n"), std::string::npos);
    ASSERT_EQ(LocaleManager::size(), 2);
    EXPECT_EQ(LocaleManager::getLocale()->getId(), Text("en"));
    EXPECT_EQ(LocaleManager::locale(), LocaleManager::getLocale(0));
}

TEST_F(LocaleManagerTest, FileWithoutALocaleDoesNotCount)
{
    // This file is found and parses, but declares no locale, so the search goes on to en.xml
    // instead of ending here.
    source->add("locale/de.xml", R"(<strings><note>no locale here</note></strings>)");
    source->add("locale/en.xml", R"(<locale id="en"><string id="a" value="A"/></locale>)");
    LocaleManager::Init(std::optional<std::string>("de"));
    EXPECT_NE(log.text().find("[N] : Locale : loaded en\n"), std::string::npos);
    ASSERT_NE(LocaleManager::locale(), nullptr);
    EXPECT_EQ(LocaleManager::locale()->getId(), Text("en"));
}

TEST_F(LocaleManagerTest, BrokenCandidateIsLoggedAndTheNextTried)
{
    // A string inside a string raises IllegalStateException part way through the file. The de
    // locale was added before that point, so it remains beside en, which gives the size of 2
    // below.
    source->add("locale/de.xml", R"(<locale id="de"><string id="x"><string id="y"/></string></locale>)");
    source->add("locale/en.xml", R"(<locale id="en"/>)");
    LocaleManager::Init(std::optional<std::string>("de"));
    EXPECT_NE(log.text().find("[E] : IllegalStateException"), std::string::npos);
    EXPECT_NE(log.text().find("[N] : Locale : loaded en\n"), std::string::npos);
    EXPECT_EQ(LocaleManager::size(), 2); // what the broken file declared stays
}

TEST_F(LocaleManagerTest, SelfLoadingLocaleFileIsReadOnce)
{
    // The load element names the file that contains it. The manager notices that the file is still
    // being read and skips it, where following it would recurse without end.
    source->add("locale/de.xml", R"(<locale id="de"><string id="a" value="1"/><load path="locale/de"/></locale>)");
    LocaleManager::Init(std::optional<std::string>("de"));
    EXPECT_NE(log.text().find("locale file locale/de.xml is already being read, skipped"), std::string::npos);
    EXPECT_NE(log.text().find("[N] : Locale : loaded de\n"), std::string::npos);
    EXPECT_EQ(LocaleManager::size(), 1);
}

TEST_F(LocaleManagerTest, LoadWithEmptyFolderAsksForTheBareFileName)
{
    source->add("en.xml", R"(<locale id="en"/>)");
    EXPECT_EQ(LocaleManager::load(std::optional<std::string>("de en")), Text("en"));
    EXPECT_EQ(source->requests(), (Names{"de.xml", "en.xml"}));
    // The source does hold en.xml, yet the result is empty: adding en as a fallback is done by
    // Init, not by load.
    EXPECT_EQ(LocaleManager::load(std::optional<std::string>("xx")), std::nullopt);
}

struct MatchCase {
    const char* text;
    bool found;
};

// Matching takes the whole text: neither the longer "en_US" nor the prefix "e" finds "en". The
// empty text finds nothing either, although one locale in the list has no id, so an absent id is
// not treated as an empty one.
const MatchCase matchCases[] = {
    {"en", true},     {"EN", true}, {"en-name", true}, {"EN-NAME", true},
    {"en_US", false}, {"e", false}, {"", false},       {"nameless", true},
};

TEST_F(LocaleManagerTest, LocalesMatchByIdOrDisplayNameIgnoringCase)
{
    const auto en = addLocale("en", {});
    const auto nameless = std::make_shared<Locale>(std::nullopt, "nameless", std::nullopt, std::nullopt);
    LocaleManager::add(nameless);
    for (const auto& c : matchCases)
        EXPECT_EQ(LocaleManager::exists(c.text), c.found) << c.text;
    EXPECT_EQ(LocaleManager::get("EN"), en);
    EXPECT_EQ(LocaleManager::get("NAMELESS"), nameless);
    // With two locales the valid indexes are 0 and 1, so this is the first one past the end.
    EXPECT_THROW(LocaleManager::getLocale(2), IndexOutOfBoundsException);
    EXPECT_THROW(LocaleManager::setLocale(-1, false), IndexOutOfBoundsException);
}

TEST_F(LocaleManagerTest, SwitchIsRefusedWhenTheTablesDiffer)
{
    const auto storage = installStorage();
    // The counts in the expected log include locale.name: a and b make 3 for en, a alone makes 2
    // for de.
    const auto en = addLocale("en", {"a", "b"});
    const auto de = addLocale("de", {"a"});
    // Makes the manager choose its first locale before the log is cleared, so the log compared
    // below holds only what the switch wrote.
    ASSERT_EQ(LocaleManager::locale(), en);
    log.clear();

    LocaleManager::setLocale("de", true);

    EXPECT_EQ(LocaleManager::locale(), en);
    EXPECT_EQ(log.text(), "[D] : COMPARE a:Locale(en) size:3 b:Locale(de) size:2\n"
                          "[N] : !k=b v=en:b\n"
                          "[W] : failed compare a:Locale(en) size:3 b:Locale(de) size:2\n");
    EXPECT_FALSE(LocaleManager::isSelected());
    EXPECT_TRUE(storage->table().empty());

    // Now de has every name en has, but extra is unknown to en, so only a comparison in both
    // directions refuses the switch.
    de->set("b", "x", std::nullopt);
    de->set("extra", "x", std::nullopt); // the other direction must hold too
    LocaleManager::setLocale(de, true);
    EXPECT_EQ(LocaleManager::locale(), en);
}

TEST_F(LocaleManagerTest, SwitchNextCyclesAndStoresEachChoice)
{
    const auto storage = installStorage();
    const auto first = addLocale("en", {"a"});
    const auto second = addLocale("de", {"a"});
    const auto third = addLocale("fr", {"a"});
    EXPECT_FALSE(LocaleManager::isSelected());

    // With no current locale yet, the first one is next.
    const std::shared_ptr<Locale> expected[] = {first, second, third, first};
    // Four steps over three locales show the wrap from the last back to the first. Each step also
    // has to write the id, since switchNext counts as an explicit choice.
    for (const auto& locale : expected) {
        LocaleManager::switchNext();
        EXPECT_EQ(LocaleManager::locale(), locale);
        EXPECT_EQ(Storage::get("Locale", "id"), locale->getId());
    }
    EXPECT_TRUE(LocaleManager::isSelected());
}

TEST_F(LocaleManagerTest, OnlyExplicitChoicesAreStored)
{
    installStorage();
    // Without names each table holds just locale.name, so the comparison of tables lets every
    // switch in this test through.
    addLocale("en", {});
    addLocale("de", {});
    addLocale("fr", {});

    LocaleManager::locale(); // the lazy choice
    // Takes the first id in the list that is known: xx is skipped and fr wins over de. The choice
    // is not stored.
    LocaleManager::setLocaleSQ(std::optional<std::string>("xx fr de"));
    EXPECT_EQ(LocaleManager::locale()->getId(), Text("fr"));
    LocaleManager::setLocale("de", false);
    EXPECT_EQ(LocaleManager::locale()->getId(), Text("de"));
    EXPECT_FALSE(LocaleManager::isSelected());

    // No known id, no list and an unknown id all leave the current locale alone, even when storing
    // was asked for.
    LocaleManager::setLocaleSQ(std::optional<std::string>("xx yy"));
    LocaleManager::setLocaleSQ(std::nullopt);
    LocaleManager::setLocale("zz", true);
    EXPECT_EQ(LocaleManager::locale()->getId(), Text("de"));

    LocaleManager::setLocale(0, true);
    EXPECT_EQ(Storage::get("Locale", "id"), Text("en"));
}

TEST_F(LocaleManagerTest, ClearForgetsLocalesButKeepsFilesAndCandidates)
{
    const auto en = addLocale("en", {"a"});
    LocaleManager::addFile("help", "help/en");
    // No file is found, but Init still records the candidates, and en stays current because it was
    // already in the list.
    LocaleManager::Init(std::optional<std::string>("en"));
    ASSERT_EQ(LocaleManager::locale(), en);

    LocaleManager::Clear();

    EXPECT_EQ(LocaleManager::size(), 0);
    EXPECT_EQ(LocaleManager::locale(), nullptr);
    // Clear also empties the locales themselves, which shows here because the test still holds
    // one.
    EXPECT_EQ(en->size(), 0);
    EXPECT_EQ(LocaleManager::getFiles().size(), 1U);
    EXPECT_EQ(LocaleManager::getXmlLocales(), Text("en"));
}

TEST_F(LocaleManagerTest, PathsGoToTheManagersContext)
{
    source->add("extra/locale/en.xml", R"(<locale id="en"/>)");
    LocaleManager::addPath("extra");
    // The file is found only by joining the added path, the name and ".xml", as
    // "extra/locale/en.xml".
    EXPECT_NE(LocaleManager::getFile("locale/en"), nullptr);
    LocaleManager::clearPath();
    EXPECT_EQ(LocaleManager::getFile("locale/en"), nullptr);
}

struct PosixCase {
    const char* name;
    LocaleManager::SystemLocale expected;
};

// Whatever follows a dot or an at sign is dropped and the country is put in upper case:
// "pt_br.utf8" gives pt and BR. The modifier does not become a variant, as "sr_RS@latin" shows. C,
// POSIX and the empty name stand for no particular language and give en.
const PosixCase posixCases[] = {
    {"de_DE.UTF-8", {"de", "DE", ""}}, {"en_US", {"en", "US", ""}},      {"fr", {"fr", "", ""}},
    {"sr_RS@latin", {"sr", "RS", ""}}, {"pt_br.utf8", {"pt", "BR", ""}}, {"C", {"en", "", ""}},
    {"C.UTF-8", {"en", "", ""}},       {"POSIX", {"en", "", ""}},        {"", {"en", "", ""}},
};

TEST_F(LocaleManagerTest, PosixLocaleNamesGiveLanguageAndCountry)
{
    for (const auto& c : posixCases) {
        const auto parsed = LocaleManager::parsePosixLocale(c.name);
        EXPECT_EQ(parsed.language, c.expected.language) << c.name;
        EXPECT_EQ(parsed.country, c.expected.country) << c.name;
        EXPECT_EQ(parsed.variant, c.expected.variant) << c.name;
    }
}

} // namespace
