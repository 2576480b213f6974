#include "lumo/se/app/DebugKeys.h"

#include <gtest/gtest.h>

namespace lumo::se::app {
namespace {

struct NextCase {
    std::vector<std::string> ids;
    const char* current;
    const char* next;
};

const NextCase nextCases[] = {
    {{"en", "de", "fr"}, "en", "de"},
    {{"en", "de", "fr"}, "DE", "fr"}, // letter case does not matter
    {{"en", "de", "fr"}, "fr", "en"}, // the last wraps round
    {{"en", "de", "fr"}, "it", "en"}, // not listed: the first
    {{"en"}, "en", "en"},
    {{}, "en", ""},
};

TEST(DebugKeys, NextConfiguredLocale)
{
    for (const auto& c : nextCases)
        EXPECT_EQ(DebugKeys::nextLocale(c.ids, c.current), c.next) << c.current << " of " << c.ids.size();
}

} // namespace
} // namespace lumo::se::app
