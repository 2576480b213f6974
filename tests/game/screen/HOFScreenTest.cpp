/*
 * Checks the high score list of HOFScreen through its static calls and through the text it keeps
 * in Storage under "hof". An entry reads score;time;parameters under a key counted from 1, and
 * "size" tells how many entries to read. Some tests write such entries directly and read them
 * through getList, others call addRecord and look at the stored text, so reading and writing are
 * also checked apart from each other.
 */
#include "game/screen/HOFScreen.h"

#include "lumo/core/Exceptions.h"
#include "lumo/engine/Storage.h"
#include "lumo/test/InstalledServices.h"
#include "lumo/test/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using game::screen::HOFRecord;
using game::screen::HOFScreen;
using lumo::engine::Storage;
using Scores = std::vector<std::int32_t>;

// Far beyond 32 bits, so a time narrowed on its way into the record would show in the stored text.
constexpr std::int64_t T = 1'700'000'000'123;

class HOFScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HOFRecord::setClock([] { return T; });
    }

    void TearDown() override
    {
        // The clock and the limit are static and would outlive the fixture. Without this reset a
        // limit of 3 set by one test would cut the five-entry lists of the next.
        HOFRecord::setClock(nullptr);
        HOFScreen::setHOFSize(5);
    }

    // Values are merged into what is already stored: keys that are not named here keep their old
    // text.
    static void store(const std::vector<std::pair<std::string, std::string>>& values)
    {
        for (const auto& [key, value] : values)
            Storage::set("hof", key, value);
    }

    // Bypasses addRecord, so a reading test does not depend on writing. The index serves as the
    // time: {500, 400} becomes size "2", 1 "500;0" and 2 "400;1".
    static void storeScores(const Scores& scores)
    {
        store({{"size", std::to_string(scores.size())}});
        for (std::size_t i = 0; i < scores.size(); ++i)
            store({{std::to_string(i + 1), std::to_string(scores[i]) + ";" + std::to_string(i)}});
    }

    static Scores scores()
    {
        Scores result;
        const auto list = HOFScreen::getList();
        for (std::int32_t i = 0; i < list->size(); ++i)
            result.push_back(list->getRecord(i)->getScore());
        return result;
    }

    // The raw text, not a parsed record, so that a change of the stored format fails a test.
    static std::optional<std::string> stored(const std::string& key) { return Storage::get("hof", key); }

    // Declared before the services, hence built first and destroyed last: it outlives them.
    lumo::test::LogCapture log;
    lumo::test::InstalledServices services;
};

// With nothing stored both limits are 0, so a 0 alone does not tell an empty list from a score of
// 0.
TEST_F(HOFScreenTest, AnEmptyHallOfFame)
{
    EXPECT_EQ(HOFScreen::getList()->size(), 0);
    EXPECT_EQ(HOFScreen::getMaxScore(), 0);
    EXPECT_EQ(HOFScreen::getMinScore(), 0);
}

TEST_F(HOFScreenTest, TheFirstRecordIsStampedByTheClock)
{
    // No time is passed, so the record has to ask the clock.
    HOFScreen::addRecord(100);
    EXPECT_EQ(stored("size"), "1");
    EXPECT_EQ(stored("1"), "100;1700000000123");
}

TEST_F(HOFScreenTest, ANewRecordTakesItsPlaceAndTheLowestFallsOff)
{
    storeScores({500, 400, 300, 200, 100});
    // 250 belongs between 300 and 200, which makes it the fourth entry. That would be six records,
    // so 100 drops out.
    HOFScreen::addRecord(250, 7);
    EXPECT_EQ(scores(), (Scores{500, 400, 300, 250, 200}));
    EXPECT_EQ(stored("size"), "5");
    EXPECT_EQ(stored("4"), "250;7");
    EXPECT_EQ(HOFScreen::getMaxScore(), 500);
}

TEST_F(HOFScreenTest, ParametersRoundTrip)
{
    HOFScreen::addRecord(42, 99, std::vector<std::string>{"Anna", "level 3"});
    EXPECT_EQ(stored("1"), "42;99;Anna;level 3");
    const auto record = HOFScreen::getList()->getRecord(0);
    EXPECT_EQ(record->getTime(), 99);
    EXPECT_EQ(record->getParams(), (std::vector<std::string>{"Anna", "level 3"}));
}

// A parameter reads back as it was given; one without ";" or backslash is stored as it always was.
TEST_F(HOFScreenTest, ParametersWithSeparatorsReadBackWhole)
{
    struct Case {
        const char* what;
        std::string param;
        std::string stored;
    };
    const Case cases[] = {
        {"plain", "Anna B.", "1;99;Anna B.;end"},
        {"empty", "", "1;99;;end"},
        {"a separator", "a;b", R"(1;99;a\;b;end)"},
        {"only separators", ";;", R"(1;99;\;\;;end)"},
        {"a backslash", R"(C:\games)", R"(1;99;C:\\games;end)"},
        {"a backslash at the end", R"(a\)", R"(1;99;a\\;end)"},
        {"both", R"(\;)", R"(1;99;\\\;;end)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases use score 1, so without clearing, key "1" might hold the record of an earlier
        // case.
        HOFScreen::clearHOF();
        // The second parameter shows that the first one ends where it should: a final backslash
        // left unescaped would swallow the separator and join the two.
        HOFScreen::addRecord(1, 99, std::vector<std::string>{c.param, "end"});
        EXPECT_EQ(stored("1"), c.stored);
        const auto list = HOFScreen::getList();
        ASSERT_EQ(list->size(), 1);
        EXPECT_EQ(list->getRecord(0)->getParams(), (std::vector<std::string>{c.param, "end"}));
    }
}

// Records stored before separators were escaped read as they did: a backslash escapes only ";" and itself.
TEST_F(HOFScreenTest, EarlierRecordsReadAsBefore)
{
    // The backslash before b and the one at the very end escape nothing and stay. The doubled
    // separator gives the empty parameter.
    store({{"size", "1"}, {"1", R"(5;7;a\b;;c\)"}});
    const auto list = HOFScreen::getList();
    ASSERT_EQ(list->size(), 1);
    EXPECT_EQ(list->getRecord(0)->getParams(), (std::vector<std::string>{R"(a\b)", "", R"(c\)"}));
}

TEST_F(HOFScreenTest, TheLimitBoundsWhatIsReadAndWritten)
{
    storeScores({500, 400, 300, 200, 100});
    HOFScreen::setHOFSize(3);
    EXPECT_EQ(scores(), (Scores{500, 400, 300}));
    // Only three of the five stored entries count now, so 450 pushes out 300, and the stored size
    // shrinks from 5 to 3.
    HOFScreen::addRecord(450, 1);
    EXPECT_EQ(stored("size"), "3");
    EXPECT_EQ(scores(), (Scores{500, 450, 400}));
}

TEST_F(HOFScreenTest, MissingRecordsAreSkipped)
{
    // Keys 2 and 4 are absent although the size covers them. The two records found are also stored
    // in rising order, so the list must sort what it reads.
    store({{"size", "4"}, {"1", "10;0"}, {"3", "30;0"}});
    EXPECT_EQ(scores(), (Scores{30, 10}));
}

TEST_F(HOFScreenTest, ClearingStoresAnEmptyList)
{
    storeScores({500, 400});
    HOFScreen::clearHOF();
    // Only the size and the resulting list are checked, not whether the old entries are erased.
    EXPECT_EQ(stored("size"), "0");
    EXPECT_EQ(HOFScreen::getList()->size(), 0);
}

TEST_F(HOFScreenTest, ScoresFarApartSortWithoutOverflow)
{
    // The difference between these two does not fit into 32 bits, so a comparison by subtraction
    // would give the wrong sign.
    constexpr auto max = std::numeric_limits<std::int32_t>::max();
    constexpr auto min = std::numeric_limits<std::int32_t>::min();
    for (const std::int32_t score : {0, min, max})
        HOFScreen::addRecord(score, 0);
    EXPECT_EQ(scores(), (Scores{max, 0, min}));
}

TEST_F(HOFScreenTest, MalformedEntriesReadAsAbsent)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> values;
        Scores expected;
        bool logged;
    };
    // An unreadable size voids the whole list, an unreadable entry only itself. 2147483648 is one
    // more than the largest 32-bit score. A score without a time is accepted and logs no warning.
    const Case cases[] = {
        {"size not a number", {{"size", "two"}, {"1", "10;0"}}, {}, true},
        {"score not a number", {{"size", "3"}, {"1", "ten;0"}, {"2", "20;0"}, {"3", ""}}, {20}, true},
        {"time not a number", {{"size", "2"}, {"1", "10;soon"}, {"2", "20;0"}}, {20}, true},
        {"score out of range", {{"size", "2"}, {"1", "2147483648;0"}, {"2", "20;0"}}, {20}, true},
        {"hexadecimal", {{"size", "2"}, {"1", "0x10;0"}, {"2", "20;0"}}, {20}, true},
        {"score only", {{"size", "1"}, {"1", "-5"}}, {-5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        // The cases share one storage. Each writes its own size and every key up to it, so
        // leftovers of the case before are not read.
        store(c.values);
        EXPECT_EQ(scores(), c.expected);
        EXPECT_EQ(log.text().find("[W]") != std::string::npos, c.logged) << log.text();
    }
}

TEST_F(HOFScreenTest, TheLowestScoreOfAPartialOrFullList)
{
    storeScores({500, 400});
    EXPECT_EQ(HOFScreen::getMinScore(), 400);
    // Overwrites the two entries and adds three, which fills the list to its limit of 5.
    storeScores({500, 400, 300, 200, 100});
    EXPECT_EQ(HOFScreen::getMinScore(), 100);
}

TEST_F(HOFScreenTest, WithoutAStorageThereAreNoRecordsAndNothingFails)
{
    // From here on there is no storage to read or write, and the calls must do nothing rather than
    // throw.
    Storage::Reset();
    HOFScreen::addRecord(100);
    HOFScreen::clearHOF();
    EXPECT_EQ(HOFScreen::getList()->size(), 0);
    EXPECT_EQ(HOFScreen::getMaxScore(), 0);
}

TEST(HOFRecord, ComparesOnlyRecords)
{
    // Comparable by type but not a record. Its own result does not matter, as the record has to
    // refuse it before comparing.
    struct Other : lumo::util::Comparable {
        std::int32_t compareTo(const Comparable&) const override { return 0; }
    };
    const HOFRecord record(1, 0, std::nullopt);
    EXPECT_THROW((void)record.compareTo(Other{}), lumo::core::ClassCastException);
}

} // namespace
