#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumo::se::font {

// The "name" of an outline font description: a family, optionally followed by a style word (plain, bold,
// italic, bolditalic, any letter case) and a point size, separated by "-" or spaces ("DejaVu Sans-bold-14",
// "Serif italic 10"). Whichever of the two separators occurs last separates the fields; a word that is neither
// a size nor a style belongs to the family.
struct FontName {
    // The family the platform's dialog font stands for, and the name data files use for it.
    static constexpr std::string_view dialogFamily = "Dialog";
    // The installed family behind it.
    static constexpr std::string_view defaultFamily = "DejaVu Sans";
    static constexpr std::int32_t defaultSize = 12;

    std::string family{dialogFamily};
    bool bold = false;
    bool italic = false;
    // Points, always positive.
    std::int32_t size = defaultSize;

    // No description gives the dialog font, plain, 12 points; a size that is missing or not positive gives 12.
    static FontName decode(const std::optional<std::string_view>& description);

    // The family to look up on the platform: the dialog family (any letter case) is the default family.
    std::string platformFamily() const;
};

} // namespace lumo::se::font
