/*
 * Checks how a context turns a short name into the list of names it asks the source for, and what
 * it keeps afterwards. Search paths, the current locale's folder and the bare name give the
 * candidates, tried in order until one is found. The request list of the in-memory source makes
 * that order visible, and an empty list shows that the cache answered or that the name was
 * refused. The later tests cover reference definitions, their version number, and what a clone
 * takes along. The current locale is global, so a test that needs several settings clears it
 * between them.
 */
#include "lumo/engine/DataRes.h"

#include "lumo/engine/LocaleManager.h"
#include "lumo/locale/Locale.h"
#include "lumo/test/InstalledSource.h"
#include "lumo/test/LogCapture.h"
#include "lumo/test/MemoryImage.h"

#include <gtest/gtest.h>

using lumo::engine::DataRes;
using lumo::engine::LocaleManager;
using lumo::locale::Locale;
using lumo::test::InstalledSource;
using lumo::test::LogCapture;
using lumo::test::MemoryImage;
using Names = std::vector<std::string>;

namespace {

// A context over an in-memory source, with no locale unless a test makes one, and the log captured.
class DataResTest : public ::testing::Test {
protected:
    InstalledSource source;
    std::shared_ptr<DataRes> res = std::make_shared<DataRes>();
    LogCapture log;

    // Makes a locale with that folder the current one.
    static void useLocaleFolder(std::optional<std::string> folder)
    {
        LocaleManager::add(std::make_shared<Locale>("xx", "X", std::nullopt, std::move(folder)));
        // ASSERT_NE leaves the function with a plain return, so this helper has to return void.
        ASSERT_NE(LocaleManager::locale(), nullptr);
    }
};

TEST_F(DataResTest, AddPathPutsNewPathsFirstAndIgnoresRepeatsAndEmpty)
{
    res->addPath("a");
    res->addPath("b");
    // Adding a path again doesn't move it to the front: after "a" and "b" the list is b, a, and it
    // stays so here and after the empty path.
    res->addPath("a");
    res->addPath("");
    EXPECT_EQ(res->getPaths(), (Names{"b", "a"}));

    res->removePath("b");
    EXPECT_EQ(res->getPaths(), (Names{"a"}));
}

struct CandidateCase {
    const char* what;
    std::optional<std::string> folder; // no locale at all when absent
    bool withLocale;
    Names expected;
};

// The test adds "b" and then "a", so "a" is searched first. With folder "f" each place is tried
// twice, localised first: f/a/x.png, a/x.png, then the same for "b", and last f/x.png and x.png.
const CandidateCase candidateCases[] = {
    {"locale folder first, each path, then the bare name",
     "f",
     true,
     {"f/a/x.png", "a/x.png", "f/b/x.png", "b/x.png", "f/x.png", "x.png"}},
    {"no locale", std::nullopt, false, {"a/x.png", "b/x.png", "x.png"}},
    // A locale without folder must not put "null/" or a leading "/" before the name.
    {"locale without folder", std::nullopt, true, {"a/x.png", "b/x.png", "x.png"}},
    {"locale with the empty folder", "", true, {"a/x.png", "b/x.png", "x.png"}},
};

TEST_F(DataResTest, LookupTriesCandidatesInOrder)
{
    for (const auto& c : candidateCases) {
        // Without this, a locale from the case before would still be current in the cases that
        // want none.
        LocaleManager::Clear();
        res = std::make_shared<DataRes>();
        res->addPath("b");
        res->addPath("a");
        if (c.withLocale)
            useLocaleFolder(c.folder);

        source->clearRequests();
        // The source holds nothing, so the lookup can't stop early and has to go through the whole
        // list.
        EXPECT_EQ(res->getImage("x.png"), nullptr);
        EXPECT_EQ(source->requests(), c.expected) << c.what << " (image)";

        source->clearRequests();
        EXPECT_EQ(res->getResource("x.png"), nullptr);
        EXPECT_EQ(source->requests(), c.expected) << c.what << " (resource)";
    }
}

TEST_F(DataResTest, LocaleImageWinsAndIsCachedUnderTheAskedName)
{
    const auto plain = MemoryImage::create(1, 1, "plain");
    const auto localised = MemoryImage::create(1, 1, "localised");
    source->addImage("b/x.png", plain);
    source->addImage("f/b/x.png", localised);
    res->addPath("b");
    useLocaleFolder("f");

    EXPECT_EQ(res->getImage("x.png"), localised);
    // Emptying the list here means that any request seen below comes from the second call alone.
    source->clearRequests();
    EXPECT_EQ(res->getImage("x.png"), localised);
    EXPECT_TRUE(source->requests().empty());
}

TEST_F(DataResTest, CachingDependsOnWhereTheImageWasFound)
{
    const auto bare = MemoryImage::create(1, 1);
    const auto pathed = MemoryImage::create(1, 1);
    source->addImage("bare.png", bare);
    source->addImage("a/pathed.png", pathed);
    res->addPath("a");

    // Found under the bare name without caching: asked for again.
    EXPECT_EQ(res->getImage("bare.png", false), bare);
    source->clearRequests();
    EXPECT_EQ(res->getImage("bare.png", false), bare);
    // The bare name is the last candidate, so the search path is tried and missed first on each
    // uncached call.
    EXPECT_EQ(source->requests(), (Names{"a/bare.png", "bare.png"}));

    // Found along a search path: cached even when not asked to.
    EXPECT_EQ(res->getImage("pathed.png", false), pathed);
    source->clearRequests();
    EXPECT_EQ(res->getImage("pathed.png", false), pathed);
    EXPECT_TRUE(source->requests().empty());

    // A missing image is not remembered: it appears later and is found.
    EXPECT_EQ(res->getImage("late.png"), nullptr);
    const auto late = MemoryImage::create(1, 1);
    source->addImage("late.png", late);
    EXPECT_EQ(res->getImage("late.png"), late);

    // The first flag drops the images and the second would drop the definitions. The search path
    // survives, so the next call finds the image under a/pathed.png at once.
    res->clear(true, false);
    source->clearRequests();
    EXPECT_EQ(res->getImage("pathed.png"), pathed);
    EXPECT_EQ(source->requests(), (Names{"a/pathed.png"}));
}

TEST_F(DataResTest, MissingNamesLogTheSearchPaths)
{
    EXPECT_EQ(res->getImage("x.png"), nullptr);
    EXPECT_EQ(res->getResource("x.xml"), nullptr);
    res->addPath("a");
    res->addPath("b");
    EXPECT_EQ(res->getImage("y.png"), nullptr);
    EXPECT_EQ(res->getResource("y.xml"), nullptr);

    // The whole log is compared, so a miss gives one line however many candidates were tried. The
    // first two lines come from a context without paths and end right after the colon.
    EXPECT_EQ(log.text(), "[W] : DataRes : image x.png not found on path: \n"
                          "[W] : DataRes : file x.xml not found on path: \n"
                          "[W] : DataRes : image y.png not found on path: b ; a\n"
                          "[W] : DataRes : file y.xml not found on path: b ; a\n");
}

TEST_F(DataResTest, ResourcesAreOpenedAnewOnEveryCall)
{
    source->add("a/s.xml", "<s/>");
    res->addPath("a");
    const auto first = res->getResource("s.xml");
    const auto second = res->getResource("s.xml");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first->getStream(), second->getStream());
    EXPECT_EQ(first->getPath(), std::optional<std::string>("a/s.xml"));
}

struct NameCase {
    const char* name;
    bool safe;
};

// Only a whole piece equal to ".." is refused, so "a..b" and "..." pass. Both kinds of slash
// separate pieces, a leading slash of either kind is refused, and so is a drive letter even with
// no slash after it, as in "C:x".
const NameCase nameCases[] = {
    {"x.png", true},  {"a/b/x.png", true}, {"a..b/x", true},       {".../x", true},
    {"./x", true},    {"..", false},       {"../x", false},        {"a/../../x", false},
    {"a/..", false},  {"a\\..\\x", false}, {"/etc/passwd", false}, {"\\x", false},
    {"C:\\x", false}, {"c:/x", false},     {"C:x", false},         {"//host/x", false},
};

TEST_F(DataResTest, NamesThatLeaveTheRootsAreRecognised)
{
    for (const auto& c : nameCases)
        EXPECT_EQ(DataRes::isSafeName(c.name), c.safe) << c.name;
    // The length of 7 keeps the text behind the NUL character; built from the literal alone, the
    // string would end at "x".
    EXPECT_FALSE(DataRes::isSafeName(std::string("x\0/../y", 7)));
}

TEST_F(DataResTest, EscapingNamesNeverReachTheSource)
{
    // The source does hold these names, so a null result must come from the refusal and not from a
    // missing file.
    source->add("../secret.xml", "x");
    source->addImage("../secret.png", MemoryImage::create(1, 1));
    res->addPath("a");

    EXPECT_EQ(res->getResource("../secret.xml"), nullptr);
    EXPECT_EQ(res->getImage("../secret.png"), nullptr);
    EXPECT_EQ(res->tryGetResource("/etc/passwd"), nullptr);
    EXPECT_TRUE(source->requests().empty());
    EXPECT_NE(log.text().find("[W] : DataRes : refused resource name '../secret.xml'"), std::string::npos);
    // A refused name is logged as refused only, without the usual warning about the search paths.
    EXPECT_EQ(log.text().find("not found"), std::string::npos);
}

TEST_F(DataResTest, EscapingSearchPathIsSkippedAndTheOthersStillServe)
{
    const auto image = MemoryImage::create(1, 1);
    source->addImage("good/x.png", image);
    res->addPath("good");
    res->addPath("/abs");
    res->addPath("..");

    EXPECT_EQ(res->getImage("x.png"), image);
    // The newest path comes first, so ".." and "/abs" are passed over before "good" is reached,
    // and neither leads to a request.
    EXPECT_EQ(source->requests(), (Names{"good/x.png"}));
}

TEST_F(DataResTest, EscapingLocaleFolderIsSkipped)
{
    useLocaleFolder("../f");
    res->addPath("a");
    EXPECT_EQ(res->getResource("x.xml"), nullptr);
    // The candidates are those of a context without a locale: the refused folder takes away its
    // own names and leaves the plain ones.
    EXPECT_EQ(source->requests(), (Names{"a/x.xml", "x.xml"}));
}

TEST_F(DataResTest, ReferenceDefinitionsIgnoreLetterCase)
{
    const auto button = std::make_shared<lumo::xml::Attributes>();
    res->setRefData("button", button);
    EXPECT_EQ(res->getRefData("BUTTON"), button);
    EXPECT_EQ(res->getRefData("Button"), button);
    EXPECT_EQ(res->getRefData("other"), nullptr);
    // The map handed out answers to the upper-case name although the definition was set in lower
    // case.
    EXPECT_EQ(res->refs().count("BUTTON"), 1U);

    const auto replacement = std::make_shared<lumo::xml::Attributes>();
    res->setRefData("BUTTON", replacement);
    EXPECT_EQ(res->getRefData("button"), replacement);
}

// The screen builder keeps merged definitions while the version stands: every change of the definitions must
// move it, other changes must not, and no two contexts may share one.
TEST_F(DataResTest, RefsVersionMovesWithTheDefinitionsOnly)
{
    source->addImage("x.png", MemoryImage::create(1, 1));
    std::uint64_t version = res->refsVersion();
    // Remembers the version it has just seen, so each call reports only what changed since the
    // call before.
    const auto moved = [&] {
        const std::uint64_t now = res->refsVersion();
        const bool changed = now != version;
        version = now;
        return changed;
    };
    res->setRefData("r", std::make_shared<lumo::xml::Attributes>());
    EXPECT_TRUE(moved()) << "a new definition";
    // Names ignore letter case, so this replaces "r" instead of adding a second definition.
    res->setRefData("R", std::make_shared<lumo::xml::Attributes>());
    EXPECT_TRUE(moved()) << "a replaced definition";
    res->addPath("a");
    res->getImage("x.png");
    res->clear(true, false);
    // One check covers the three calls above: a new path, an image lookup and the clearing of
    // images.
    EXPECT_FALSE(moved()) << "paths and images";
    res->clear(false, true);
    EXPECT_TRUE(moved()) << "definitions cleared";
    // The definitions are already gone at this point, yet a reset still has to move the version.
    res->reset();
    EXPECT_TRUE(moved()) << "reset";

    const auto copy = res->clone();
    const auto fresh = std::make_shared<lumo::engine::DataRes>();
    // None of the three contexts holds a definition now, so equal content alone must not give
    // equal versions.
    EXPECT_NE(copy->refsVersion(), res->refsVersion());
    EXPECT_NE(fresh->refsVersion(), res->refsVersion());
    EXPECT_NE(fresh->refsVersion(), copy->refsVersion());
}

TEST_F(DataResTest, CloneCopiesOnlyThePaths)
{
    source->addImage("a/x.png", MemoryImage::create(1, 1));
    res->addPath("a");
    res->addPath("b");
    // Fills the original's image cache, so that a cache shared with the clone would show up below
    // as missing requests.
    res->getImage("x.png");
    res->setRefData("r", std::make_shared<lumo::xml::Attributes>());

    const auto copy = res->clone();
    EXPECT_EQ(copy->getPaths(), res->getPaths());
    EXPECT_EQ(copy->getRefData("r"), nullptr);
    source->clearRequests();
    copy->getImage("x.png");
    EXPECT_EQ(source->requests(), (Names{"b/x.png", "a/x.png"})); // its cache started empty

    res->reset();
    EXPECT_TRUE(res->getPaths().empty());
    EXPECT_EQ(res->getRefData("r"), nullptr);
    // The clone has its own list of paths, which the reset of the original leaves alone.
    EXPECT_EQ(copy->getPaths().size(), 2U);
}

TEST_F(DataResTest, JoinWithEmptyFolderIsTheNameAlone)
{
    // A slash put before the name here would make it absolute, and isSafeName refuses such names.
    EXPECT_EQ(DataRes::join("", "de.xml"), "de.xml");
    EXPECT_EQ(DataRes::join("locale", "de.xml"), "locale/de.xml");
}

} // namespace
