#include "lumo/se/font/FontName.h"

#include "lumo/util/Utf8.h"

#include <charconv>
#include <tuple>

namespace lumo::se::font {

using util::Utf8;

namespace {

// A whole field of decimal digits with an optional "-", within 32 bits.
std::optional<std::int32_t> sizeOf(std::string_view field)
{
    std::int32_t value = 0;
    const char* end = field.data() + field.size();
    const auto [at, error] = std::from_chars(field.data(), end, value);
    if (field.empty() || error != std::errc() || at != end)
        return std::nullopt;
    return value;
}

// The text after the last separator (all of it when there is none) and the text before that separator.
std::pair<std::string_view, std::string_view> lastField(std::string_view text, char separator)
{
    const auto at = text.rfind(separator);
    if (at == std::string_view::npos)
        return {text, std::string_view()};
    return {text.substr(at + 1), text.substr(0, at)};
}

} // namespace

FontName FontName::decode(const std::optional<std::string_view>& description)
{
    FontName name;
    if (!description)
        return name;
    std::string_view rest = *description;
    const auto hyphen = rest.rfind('-');
    const auto space = rest.rfind(' ');
    const char separator =
        hyphen != std::string_view::npos && (space == std::string_view::npos || hyphen > space) ? '-' : ' ';

    // Only a field after a separator can be a size or a style: a description of one word is a family.
    auto [last, before] = lastField(rest, separator);
    if (last.size() < rest.size()) {
        if (const auto size = sizeOf(last)) {
            name.size = *size > 0 ? *size : defaultSize;
            rest = before;
            std::tie(last, before) = lastField(rest, separator);
        }
    }
    if (last.size() < rest.size()) {
        const std::string style = Utf8::toLower(last);
        const bool known = style == "plain" || style == "bold" || style == "italic" || style == "bolditalic";
        if (known) {
            name.bold = style == "bold" || style == "bolditalic";
            name.italic = style == "italic" || style == "bolditalic";
            rest = before;
        }
    }
    // "Serif-" leaves a separator behind; it is no part of the family.
    while (!rest.empty() && rest.back() == separator)
        rest.remove_suffix(1);
    name.family = std::string(rest);
    return name;
}

std::string FontName::platformFamily() const
{
    if (family.empty() || Utf8::equalsIgnoreCase(family, dialogFamily))
        return std::string(defaultFamily);
    return family;
}

} // namespace lumo::se::font
