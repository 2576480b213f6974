/*
 * Checks how Storage turns numbers, booleans and text into stored values and back, and what its
 * getters answer when a value is absent or unreadable. Most tests use the static functions, which
 * act on the one storage installed by Init; the fixture installs a fresh MemoryStorage before a
 * test and removes it afterwards. The StorageWithout tests handle installing and removing
 * themselves. The last test calls a storage object directly, one with only byte operations, to
 * watch text being converted to bytes and back.
 */
#include "lumo/engine/Storage.h"

#include "lumo/core/Exceptions.h"
#include "lumo/test/LogCapture.h"
#include "lumo/test/MemoryStorage.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <optional>

using lumo::core::NullPointerException;
using lumo::engine::Storage;
using lumo::test::LogCapture;
using lumo::test::MemoryStorage;

namespace {

class StorageTest : public ::testing::Test {
protected:
    std::shared_ptr<MemoryStorage> storage = std::make_shared<MemoryStorage>();

    void SetUp() override { Storage::Init(storage); }
    void TearDown() override { Storage::Reset(); }
};

// One stored text with the result expected from both integer getters. The test replaces an absent
// result by its fallback, so "2147483648", one above the 32-bit maximum, must give the fallback
// from the 32-bit getter and its own value from the 64-bit one.
struct IntCase {
    const char* text;
    std::optional<std::int64_t> asInt;  // absent: the 32-bit getter cannot read it
    std::optional<std::int64_t> asLong; // absent: the 64-bit getter cannot read it
};

// Stored numbers are plain decimal: unlike attribute sets, no "0x".
const IntCase intCases[] = {
    {"12", 12, 12},
    {"-5", -5, -5},
    {"007", 7, 7},
    {"2147483647", 2147483647, 2147483647},
    {"-2147483648", -2147483648LL, -2147483648LL},
    {"2147483648", std::nullopt, 2147483648LL}, // out of 32-bit range: no narrowing
    {"4294967295", std::nullopt, 4294967295LL},
    {"-9223372036854775808", std::nullopt, std::numeric_limits<std::int64_t>::min()},
    {"9223372036854775807", std::nullopt, std::numeric_limits<std::int64_t>::max()},
    {"9223372036854775808", std::nullopt, std::nullopt},
    {"-9223372036854775809", std::nullopt, std::nullopt},
    {"12 ", std::nullopt, std::nullopt},
    {" 12", std::nullopt, std::nullopt},
    {"+5", std::nullopt, std::nullopt},
    {"0x10", std::nullopt, std::nullopt},
    {"1.0", std::nullopt, std::nullopt},
    {"-", std::nullopt, std::nullopt},
    {"", std::nullopt, std::nullopt},
};

// A storage that implements only the byte operations, so that the default text conversion is what runs.
class BytesOnlyStorage : public Storage {
public:
    // Keyed by "section.key". An entry without bytes records that a write of "no value" arrived,
    // which differs from a key that was not written at all.
    std::map<std::string, std::optional<Bytes>> written;

    void close() override {}
    void deleteValue(const std::string&, const std::string&) override {}
    void deleteSection(const std::string&) override {}
    std::optional<std::string> getProfile() override { return std::nullopt; }
    std::vector<std::string> getProfiles() override { return {}; }
    std::vector<std::string> keys(const std::string&) override { return {}; }
    void load() override {}
    std::optional<Bytes> readBytes(const std::string& section, const std::string& key) override
    {
        // A key that was not written and one written without bytes both read as absent.
        const auto it = written.find(section + "." + key);
        return it != written.end() ? it->second : std::nullopt;
    }
    bool removeProfile(const std::string&) override { return false; }
    void save() override {}
    bool setProfile(const std::string&) override { return false; }
    void writeBytes(const std::string& section, const std::string& key, const std::optional<Bytes>& bytes) override
    {
        written[section + "." + key] = bytes;
    }
};

} // namespace

TEST_F(StorageTest, IntegerGettersReadPlainDecimalOnly)
{
    constexpr std::int32_t fallback = -77; // no case reads as it
    for (const auto& c : intCases) {
        Storage::set("S", "n", c.text);
        EXPECT_EQ(Storage::get("S", "n", fallback), c.asInt.value_or(fallback)) << c.text;
        // The type of the default selects the getter, so the braces are what makes this the 64-bit
        // one.
        EXPECT_EQ(Storage::get("S", "n", std::int64_t{fallback}), c.asLong.value_or(fallback)) << c.text;
    }
}

// A player edits these files: what a number getter cannot read is logged once, naming key and value, and
// answered with the default.
TEST_F(StorageTest, MalformedNumbersGiveTheDefaultAndOneLogLine)
{
    // The defaults differ per type and have nothing to do with the stored "abc", so a match shows
    // that the caller's own default came back.
    const std::vector<std::pair<const char*, std::function<bool()>>> getters = {
        {"int", [] { return Storage::get("Media", "volume", std::int32_t{7}) == 7; }},
        {"long", [] { return Storage::get("Media", "volume", std::int64_t{-8}) == -8; }},
        {"float", [] { return Storage::get("Media", "volume", 0.25f) == 0.25f; }},
    };
    Storage::set("Media", "volume", "abc");
    for (const auto& [type, getter] : getters) {
        // Made anew in each round, so the count of one line belongs to this getter alone.
        LogCapture log;
        EXPECT_TRUE(getter()) << type;
        const auto lines = log.lines();
        // Fatal on purpose: the checks after it index lines[0].
        ASSERT_EQ(lines.size(), 1u) << type;
        EXPECT_TRUE(lines[0].starts_with("[W]")) << lines[0];
        EXPECT_NE(lines[0].find("section 'Media' key 'volume' : 'abc'"), std::string::npos) << lines[0];
    }
}

TEST_F(StorageTest, AbsentValuesGiveTheDefault)
{
    EXPECT_EQ(Storage::get("S", "none"), std::nullopt);
    // A string literal converts to bool by a built-in conversion, which C++ prefers over building
    // a std::string. Both forms of text default are therefore checked, as the literal could
    // otherwise end up in the boolean getter.
    EXPECT_EQ(Storage::get("S", "none", "dflt"), "dflt");
    EXPECT_EQ(Storage::get("S", "none", std::string("dflt")), "dflt");
    EXPECT_TRUE(Storage::get("S", "none", true));
    EXPECT_EQ(Storage::get("S", "none", std::int32_t{3}), 3);
    EXPECT_EQ(Storage::get("S", "none", std::int64_t{4}), 4);
    EXPECT_EQ(Storage::get("S", "none", 1.0f), 1.0f);
    EXPECT_EQ(Storage::getBytes("S", "none"), std::nullopt);
}

TEST_F(StorageTest, BooleanGetterIsTrueOnlyForTrue)
{
    const struct {
        const char* text;
        bool expected;
    } cases[] = {{"TRUE", true}, {"True", true}, {"true", true}, {"yes", false}, {"", false}};
    for (const auto& c : cases) {
        Storage::set("S", "b", c.text);
        // The default is the opposite of the expected answer, so the answer must come from the
        // stored text. "yes" is read with default true and still gives false: text that is present
        // but not "true" is false, not a reason to use the default.
        EXPECT_EQ(Storage::get("S", "b", !c.expected), c.expected) << c.text;
    }
}

TEST_F(StorageTest, SettersWriteTheirTextUnderSectionDotKey)
{
    // Floats keep a fraction digit even when whole, so 1.0f is stored as "1.0", and a large one
    // takes an exponent with a capital E and no plus sign, so 1.5e7f becomes "1.5E7".
    Storage::set("Media", "volume", 0.5f);
    Storage::set("Media", "one", 1.0f);
    Storage::set("Media", "big", 1.5e7f);
    Storage::set("Media", "mute", true);
    Storage::set("Media", "i", std::int32_t{-12});
    Storage::set("Media", "l", std::numeric_limits<std::int64_t>::min());
    Storage::set("User", "name", std::string("Ann"));
    const std::map<std::string, std::string> expected = {
        {"Media.volume", "0.5"}, {"Media.one", "1.0"}, {"Media.big", "1.5E7"},
        {"Media.mute", "true"},  {"Media.i", "-12"},   {"Media.l", "-9223372036854775808"},
        {"User.name", "Ann"},
    };
    // Comparing the whole table also catches an entry written under an unexpected name.
    EXPECT_EQ(storage->table(), expected);

    EXPECT_EQ(Storage::get("Media", "one", 0.0f), 1.0f);
    EXPECT_EQ(Storage::get("Media", "mute"), "true");
    EXPECT_EQ(Storage::get("Media", "l", std::int64_t{0}), std::numeric_limits<std::int64_t>::min());
}

TEST_F(StorageTest, FloatGetterUsesTheAttributeRule)
{
    // Surrounding spaces and a trailing f are accepted here, although the integer getters refuse
    // "12 ". A comma is not a decimal point: "1,5" gives the default 0.5, neither 1 nor 1.5.
    Storage::set("S", "f", " 2.5f ");
    EXPECT_EQ(Storage::get("S", "f", 0.0f), 2.5f);
    Storage::set("S", "f", "1,5");
    EXPECT_EQ(Storage::get("S", "f", 0.5f), 0.5f);
}

TEST_F(StorageTest, AbsentTextAndRemoveDropTheValue)
{
    // Three ways to drop a value. The cast in the second is there to pick the overload for a C
    // string, where a null pointer means absent text.
    const std::vector<std::function<void()>> removers = {
        [] { Storage::set("S", "k", std::optional<std::string>()); },
        [] { Storage::set("S", "k", static_cast<const char*>(nullptr)); },
        [] { Storage::remove("S", "k"); },
    };
    for (std::size_t i = 0; i < removers.size(); ++i) {
        // Written again in each round, so that every remover has a value to remove.
        Storage::set("S", "k", "v");
        removers[i]();
        EXPECT_EQ(Storage::get("S", "k", "dflt"), "dflt") << "remover " << i;
    }
}

TEST_F(StorageTest, BytesPassThrough)
{
    // A zero byte would end a C string and 0xFF cannot occur in UTF-8, so these bytes survive only
    // if they are not treated as text on the way.
    const Storage::Bytes bytes = {0x00, 0xFF, 0x41};
    Storage::setBytes("S", "b", bytes);
    EXPECT_EQ(Storage::getBytes("S", "b"), bytes);
    Storage::setBytes("S", "b", std::nullopt);
    EXPECT_EQ(Storage::getBytes("S", "b"), std::nullopt);
}

TEST(StorageWithout, StaticAccessorsFailWithoutAStorage)
{
    // This suite has no fixture, so the test itself makes sure that no storage is installed.
    Storage::Reset();
    EXPECT_FALSE(Storage::initialized());
    EXPECT_EQ(Storage::getInstance(), nullptr);
    // Getters are included although they have a default to give: a missing storage is an error,
    // unlike a missing value.
    const std::vector<std::function<void()>> accessors = {
        [] { Storage::get("S", "k"); },
        [] { Storage::get("S", "k", "d"); },
        [] { Storage::get("S", "k", true); },
        [] { Storage::get("S", "k", std::int32_t{1}); },
        [] { Storage::get("S", "k", std::int64_t{1}); },
        [] { Storage::get("S", "k", 1.0f); },
        [] { Storage::getBytes("S", "k"); },
        [] { Storage::set("S", "k", "v"); },
        [] { Storage::set("S", "k", true); },
        [] { Storage::set("S", "k", 1.0f); },
        [] { Storage::setBytes("S", "k", Storage::Bytes{}); },
        [] { Storage::remove("S", "k"); },
    };
    for (std::size_t i = 0; i < accessors.size(); ++i)
        EXPECT_THROW(accessors[i](), NullPointerException) << "accessor " << i;
}

TEST(StorageWithout, InitAndResetInstallAndRemove)
{
    auto storage = std::make_shared<MemoryStorage>();
    Storage::Init(storage);
    EXPECT_TRUE(Storage::initialized());
    EXPECT_EQ(Storage::getInstance(), storage);
    Storage::Reset();
    EXPECT_FALSE(Storage::initialized());
}

TEST(StorageDefaults, TextGoesThroughUtf8Bytes)
{
    BytesOnlyStorage storage;
    storage.write("S", "k", std::string("\xC3\xA9t\xC3\xA9")); // "été"
    // Three characters become five bytes, since each é takes two in UTF-8.
    EXPECT_EQ(storage.written["S.k"], (Storage::Bytes{0xC3, 0xA9, 't', 0xC3, 0xA9}));
    EXPECT_EQ(storage.read("S", "k"), "\xC3\xA9t\xC3\xA9");

    storage.writeBytes("S", "bad", Storage::Bytes{'a', 0xFF, 'b'}); // not UTF-8
    // The invalid byte is replaced by U+FFFD, which is EF BF BD in UTF-8, and its neighbours are
    // kept. The literal is split because a hex escape takes in all hex digits that follow, and b
    // is one.
    EXPECT_EQ(storage.read("S", "bad"), "a\xEF\xBF\xBD"
                                        "b");

    storage.write("S", "k", std::nullopt);
    // The entry held five bytes before, so finding it empty shows that the absent text was passed
    // down to writeBytes.
    EXPECT_EQ(storage.written["S.k"], std::nullopt);
    EXPECT_EQ(storage.read("S", "k"), std::nullopt);
    EXPECT_EQ(storage.read("S", "never"), std::nullopt);
}
