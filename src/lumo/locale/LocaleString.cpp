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

LocaleString::LocaleString(std::optional<std::string> name, std::optional<std::string> value,
                           std::optional<std::string> font, SharedFonts fonts)
    : name(std::move(name)), value(std::move(value)), font(std::move(font)), fonts(std::move(fonts))
{
}

std::optional<std::vector<std::string>> LocaleString::getFonts() const
{
    if (!fonts)
        return std::nullopt;
    return *fonts;
}

std::optional<std::string> LocaleString::getFont(std::int32_t index) const
{
    if (index < 0)
        throw core::IndexOutOfBoundsException("font index " + std::to_string(index));
    if (!fonts || static_cast<std::size_t>(index) >= fonts->size())
        return std::nullopt;
    return (*fonts)[static_cast<std::size_t>(index)];
}

void LocaleString::setFonts(std::optional<std::string> text)
{
    if (text)
        fonts = std::make_shared<const std::vector<std::string>>(util::StringUtil::split(*text, " "));
    font = std::move(text);
}

void LocaleString::setFonts(std::vector<std::string> list)
{
    fonts = std::make_shared<const std::vector<std::string>>(std::move(list));
}

void LocaleString::setFonts(std::optional<std::string> text, SharedFonts split)
{
    if (text)
        fonts = std::move(split);
    font = std::move(text);
}

std::string LocaleString::toString() const
{
    const auto text = [](const std::optional<std::string>& part) { return part.value_or("null"); };
    return "LocaleString [" + text(getName()) + "," + text(value) + "," + text(font) + "]";
}

} // namespace lumo::locale
