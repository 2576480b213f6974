#pragma once

#include "lumo/core/Object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumo::locale {

// One translated text of a locale, with the font list to draw it in (font names separated by single spaces,
// one per interaction state). Entries are not changed once a locale has stored them, so they carry no lock.
// The split list is held as an immutable shared vector: a locale file gives thousands of entries the same list,
// and they share one split instead of each holding a copy. Setting fonts replaces the pointer, never the vector,
// so an entry that shares a list is never changed by another entry's setter.
class LocaleString : public core::Object {
public:
    using SharedFonts = std::shared_ptr<const std::vector<std::string>>;

    LocaleString(std::optional<std::string> name, std::optional<std::string> value, std::optional<std::string> font);
    // The same with font already split as setFonts(font) splits it (null when font is absent).
    LocaleString(std::optional<std::string> name, std::optional<std::string> value, std::optional<std::string> font,
                 SharedFonts fonts);

    const std::optional<std::string>& getName() const { return name; }
    const std::optional<std::string>& getValue() const { return value; }
    const std::optional<std::string>& getFontList() const { return font; }
    // A copy of the split list; absent when no list has been given.
    std::optional<std::vector<std::string>> getFonts() const;
    // The split list without a copy, null when absent.
    const SharedFonts& getSharedFonts() const { return fonts; }

    // fonts[index]; absent when there is no font list or index is past its end. A negative index is an
    // IndexOutOfBoundsException.
    std::optional<std::string> getFont(std::int32_t index) const;
    std::optional<std::string> getFont() const { return getFont(0); }

    void setName(std::optional<std::string> text) { name = std::move(text); }
    void setValue(std::optional<std::string> text) { value = std::move(text); }
    // Splits at every single space, empty pieces kept; an absent list leaves the split fonts as they were.
    void setFonts(std::optional<std::string> text);
    // Replaces the split fonts only; the list as written stays.
    void setFonts(std::vector<std::string> list);
    // setFonts(text) with text already split (null when text is absent, which leaves the split fonts as they were).
    void setFonts(std::optional<std::string> text, SharedFonts split);

    // "LocaleString [" name "," value "," font "]", absent parts as null.
    std::string toString() const override;
    using core::Object::toString;

private:
    std::optional<std::string> name;
    std::optional<std::string> value;
    std::optional<std::string> font;
    SharedFonts fonts;
};

} // namespace lumo::locale
