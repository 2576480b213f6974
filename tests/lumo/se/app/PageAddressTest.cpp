/*
 * Runs PageAddress::resolve over a table of page and address pairs and compares the outcome with
 * the expected absolute address, or with no value where the address has to be refused.
 */
#include "lumo/se/app/PageAddress.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace lumo::se::app {
namespace {

// Has a directory, a query and a fragment, so the rows can show what survives: "?q=1" replaces the
// query, "#end" and the empty address keep it, and "#top" is dropped in both.
constexpr const char* BASE = "http://example.org/games/demo/index.html?lang=en#top";

struct AddressCase {
    const char* base;
    const char* address;
    std::optional<std::string> expected;
};

const AddressCase addressCases[] = {
    {BASE, "bye.html", "http://example.org/games/demo/bye.html"},
    {BASE, "../index.html", "http://example.org/games/index.html"},
    {BASE, "./a/./b/../c?x=1#y", "http://example.org/games/demo/a/c?x=1#y"},
    {BASE, "../../../../x", "http://example.org/x"}, // never above the root
    {BASE, "/", "http://example.org/"},
    {BASE, "//cdn.example/a", "http://cdn.example/a"},
    {BASE, "?q=1", "http://example.org/games/demo/index.html?q=1"},
    {BASE, "#end", "http://example.org/games/demo/index.html?lang=en#end"},
    {BASE, "", "http://example.org/games/demo/index.html?lang=en"},
    {BASE, "HTTPS://other.example/x", "HTTPS://other.example/x"},
    {"http://example.org", "a.html", "http://example.org/a.html"},
    {"file:///srv/page/index.html", "end.html", "file:///srv/page/end.html"},
    // Malformed: a scheme the browser would run, white space, no or an unknown scheme on the page.
    {BASE, "javascript:alert(1)", std::nullopt},
    {BASE, "mailto:someone@example.org", std::nullopt},
    {BASE, "bye page.html", std::nullopt},
    {BASE, "bye\n.html", std::nullopt},
    {"index.html", "bye.html", std::nullopt},
    {"data:text/html,x", "bye.html", std::nullopt},
};

TEST(PageAddress, ResolvesAgainstThePage)
{
    // The rows are independent of each other, and the message prints the pair because a failure
    // would otherwise not tell which row it came from.
    for (const auto& c : addressCases)
        EXPECT_EQ(PageAddress::resolve(c.base, c.address), c.expected) << c.base << " + " << c.address;
}

} // namespace
} // namespace lumo::se::app
