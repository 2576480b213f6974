#include "lumo/se/font/FontName.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using lumo::se::font::FontName;

namespace {

struct NameCase {
    std::optional<std::string> description;
    const char* family;
    bool bold;
    bool italic;
    std::int32_t size;
};

const NameCase nameCases[] = {
    {std::nullopt, "Dialog", false, false, 12},
    {"DejaVu Sans", "DejaVu Sans", false, false, 12}, // the space inside the family is no separator here
    {"DejaVu Sans-bold-14", "DejaVu Sans", true, false, 14},
    {"DejaVu Sans bold 14", "DejaVu Sans", true, false, 14},
    {"Serif-BoldItalic", "Serif", true, true, 12},
    {"Serif italic", "Serif", false, true, 12},
    {"Serif-plain-9", "Serif", false, false, 9},
    {"Serif 0", "Serif", false, false, 12},              // not positive: the default size
    {"Serif--3", "Serif", false, false, 3},              // the last "-" separates; the one before is left over
    {"Serif-heavy-10", "Serif-heavy", false, false, 10}, // an unknown style word is part of the family
    {"Serif-10-bold", "Serif-10", true, false, 12},      // a size only counts at the end
    {"bold", "bold", false, false, 12},                  // one word is a family
    {"14", "14", false, false, 12},
};

TEST(FontName, DecodesFamilyStyleAndSize)
{
    for (const auto& c : nameCases) {
        const auto text = c.description ? std::optional<std::string_view>(*c.description) : std::nullopt;
        const FontName name = FontName::decode(text);
        const std::string shown = c.description.value_or("(none)");
        EXPECT_EQ(name.family, c.family) << shown;
        EXPECT_EQ(name.bold, c.bold) << shown;
        EXPECT_EQ(name.italic, c.italic) << shown;
        EXPECT_EQ(name.size, c.size) << shown;
    }
}

TEST(FontName, DialogFamilyIsTheInstalledDefault)
{
    EXPECT_EQ(FontName::decode(std::nullopt).platformFamily(), "DejaVu Sans");
    EXPECT_EQ(FontName::decode("dialog-bold").platformFamily(), "DejaVu Sans");
    EXPECT_EQ(FontName::decode("Serif").platformFamily(), "Serif");
}

} // namespace
