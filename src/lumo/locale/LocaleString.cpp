/*
 * Holds a translated text's font list twice, as written for printing and split for lookup by
 * index, with setFonts filling both.
 */
#include "lumo/locale/LocaleString.h"

#include "lumo/core/Exceptions.h"
#include "lumo/util/StringUtil.h"

namespace lumo::locale {

LocaleString::LocaleString(std::optional<std::string> name, std::optional<std::string> value,
                           std::optional<std::string> font)
    : name(std::move(name)), value(std::move(value))
{
    setFonts(std::move(font));
}

std::optional<std::string> LocaleString::getFont(std::int32_t index) const
{
    // Negatives must go first: the cast below would turn -1 into a huge index, answered as absent.
    if (index < 0)
        throw core::IndexOutOfBoundsException("font index " + std::to_string(index));
    // With fonts "a  b" (two spaces), index 1 gives an empty string and index 3 is absent.
    if (!fonts || static_cast<std::size_t>(index) >= fonts->size())
        return std::nullopt;
    return (*fonts)[static_cast<std::size_t>(index)];
}

void LocaleString::setFonts(std::optional<std::string> text)
{
    // Split before the move below, which gives the text away.
    if (text)
        fonts = util::StringUtil::split(*text, " ");
    font = std::move(text);
}

std::string LocaleString::toString() const
{
    const auto text = [](const std::optional<std::string>& part) { return part.value_or("null"); };
    return "LocaleString [" + text(name) + "," + text(value) + "," + text(font) + "]";
}

} // namespace lumo::locale
