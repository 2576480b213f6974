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

// Stores entry under a view of its own key name, as a locale does.
std::shared_ptr<LocaleString> put(NameTable& table, const std::shared_ptr<LocaleString>& e)
{
    return table.put(*e->keyName(), e);
}

// Enough entries to grow the table several times, with names long enough to live outside the text itself, so
// that a key left viewing a replaced entry is caught by the address checker.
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

    table.clear();
    EXPECT_EQ(table.size(), 0U);
    EXPECT_EQ(table.find("a fairly long entry name 1"), nullptr);
    EXPECT_EQ(put(table, stored[1]), nullptr);
    EXPECT_EQ(table.find("a fairly long entry name 1"), stored[1]);
}

TEST(NameTable, EmptyTableAndNullEntry)
{
    NameTable table;
    EXPECT_EQ(table.find("x"), nullptr);
    EXPECT_EQ(table.size(), 0U);
    EXPECT_THROW(table.put("x", nullptr), lumo::core::NullPointerException);
    EXPECT_EQ(table.size(), 0U);
}

} // namespace
