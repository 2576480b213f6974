#pragma once

#include "lumo/core/Object.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumo::locale {

// One translated text of a locale, with the font list to draw it in (font names separated by single spaces,
// one per interaction state). Entries are not changed once a locale has stored them, so they carry no lock.
class LocaleString : public core::Object {
public:
    LocaleString(std::optional<std::string> name, std::optional<std::string> value, std::optional<std::string> font);

    const std::optional<std::string>& getName() const { return name; }
    const std::optional<std::string>& getValue() const { return value; }
    const std::optional<std::string>& getFontList() const { return font; }
    // A copy of the split list; absent when no list has been given.
    std::optional<std::vector<std::string>> getFonts() const { return fonts; }
    // Whether a split list has been given, without a copy.
    bool hasFonts() const { return fonts.has_value(); }

    // fonts[index]; absent when there is no font list or index is past its end. A negative index is an
    // IndexOutOfBoundsException.
    std::optional<std::string> getFont(std::int32_t index) const;
    std::optional<std::string> getFont() const { return getFont(0); }

    void setName(std::optional<std::string> text) { name = std::move(text); }
    void setValue(std::optional<std::string> text) { value = std::move(text); }
    // Splits at every single space, empty pieces kept; an absent list leaves the split fonts as they were.
    void setFonts(std::optional<std::string> text);
    // Replaces the split fonts only; the list as written stays.
    void setFonts(std::vector<std::string> list) { fonts = std::move(list); }

    // "LocaleString [" name "," value "," font "]", absent parts as null.
    std::string toString() const override;
    using core::Object::toString;

private:
    std::optional<std::string> name;
    std::optional<std::string> value;
    std::optional<std::string> font;
    std::optional<std::vector<std::string>> fonts;
};

} // namespace lumo::locale
