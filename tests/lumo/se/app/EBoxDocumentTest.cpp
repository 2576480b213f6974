/*
 * Checks the text rules of an edit box's document: maximum length, capitals, filtered control
 * characters and clamped offsets. Each row starts from a fresh document filled by setText, makes
 * one edit, and compares the returned count, the text and the length. Offsets, counts and lengths
 * are in characters, although the strings are UTF-8 bytes.
 */
#include "lumo/se/app/EBoxDocument.h"

#include "lumo/util/Utf8.h"

#include <gtest/gtest.h>

namespace lumo::se::app {
namespace {

struct InsertCase {
    const char* name;
    // -1 means no limit, whereas 0 is a real limit that lets nothing in.
    std::int32_t maxLength;
    bool caps;
    const char* before;
    std::int32_t offset;
    const char* inserted;
    const char* after;
    // Characters that really went in, after filtering and cutting: "a\r\n\tb" offers five, but
    // only "a", a space and "b" count, giving 3.
    std::int32_t count;
};

const InsertCase insertCases[] = {
    {"cut to the room left", 5, false, "abc", 3, "defgh", "abcde", 2},
    {"nothing fits: refused", 5, false, "abcde", 5, "f", "abcde", 0},
    {"no maximum takes everything", -1, false, "abc", 3, "defghijklmnop", "abcdefghijklmnop", 13},
    {"a maximum of 0 takes nothing", 0, false, "", 0, "a", "", 0},
    {"inserted in the middle", 10, false, "ad", 1, "bc", "abcd", 2},
    {"an offset past the end appends", 10, false, "ab", 9, "c", "abc", 1},
    {"capitals", -1, true, "AB", 2, "cd", "ABCD", 2},
    {"capitals beyond ASCII", -1, true, "", 0, "\xC3\xA4x", "\xC3\x84X", 2},
    // Characters, not bytes, count against the maximum.
    {"multi-byte characters", 3, false, "\xC3\xA4", 1, "\xC3\xB6\xC3\xBC\xC3\x9F", "\xC3\xA4\xC3\xB6\xC3\xBC", 2},
    {"line feeds become spaces", -1, false, "", 0, "a\nb", "a b", 3},
    {"carriage returns and tabs are dropped", -1, false, "", 0, "a\r\n\tb", "a b", 3},
    {"empty text", 5, false, "ab", 0, "", "ab", 0},
};

TEST(EBoxDocument, InsertAppliesTheBoxRules)
{
    for (const auto& c : insertCases) {
        EBoxDocument document(c.maxLength, c.caps);
        document.setText(c.before);
        EXPECT_EQ(document.insertString(c.offset, c.inserted), c.count) << c.name;
        EXPECT_EQ(document.getText(), c.after) << c.name;
        // The stored length must agree with a fresh count of the text; three two-byte letters give
        // 3, not 6.
        EXPECT_EQ(document.getLength(), static_cast<std::int32_t>(util::Utf8::length(c.after))) << c.name;
    }
}

struct RemoveCase {
    const char* before;
    std::int32_t offset;
    // A negative offset moves to 0 without shortening the count, so -3 with 1 still removes the
    // "a" of "abc".
    std::int32_t count;
    const char* after;
    std::int32_t removed;
};

// The multi-byte literal is split before its "b" because a hex escape would otherwise take that
// letter as another digit.
const RemoveCase removeCases[] = {
    {"abcdef", 1, 2, "adef", 2},
    {"abc", 2, 9, "ab", 1},  // clamped to the end
    {"abc", -3, 1, "bc", 1}, // clamped to the start
    {"a\xC3\xA4\xE2\x82\xAC"
     "b",
     1, 2, "ab", 2}, // characters, not bytes
    {"abc", 3, 1, "abc", 0},
};

TEST(EBoxDocument, RemoveCountsCharacters)
{
    for (const auto& c : removeCases) {
        EBoxDocument document(-1, false);
        document.setText(c.before);
        EXPECT_EQ(document.remove(c.offset, c.count), c.removed) << c.before;
        EXPECT_EQ(document.getText(), c.after) << c.before;
        EXPECT_EQ(document.getLength(), static_cast<std::int32_t>(util::Utf8::length(c.after))) << c.before;
    }
}

} // namespace
} // namespace lumo::se::app
