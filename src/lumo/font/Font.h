#pragma once

#include <cstdint>
#include <string_view>

namespace lumo::core {
class Render;
}

namespace lumo::font {

// What all text is drawn and measured through; text objects never know which kind of font they hold. Texts are
// UTF-8 and a character is one code point; counts and indexes are code points. (x, y) is the top-left corner of
// the text's line box, widths and heights are pixels. Fonts are shared as std::shared_ptr<Font>.
class Font {
public:
    virtual ~Font() = default;

    // Draws one character; returns the advance, the pixels to move right before the next one.
    virtual std::int32_t draw(core::Render& r, std::int32_t x, std::int32_t y, char32_t c) = 0;
    virtual void draw(core::Render& r, std::int32_t x, std::int32_t y, std::string_view s) = 0;
    // The whole array, stopping early at the first character 0.
    virtual void draw(core::Render& r, std::int32_t x, std::int32_t y, std::u32string_view s) = 0;
    // The first count characters of the array, stopping early at the first character 0.
    virtual void draw(core::Render& r, std::int32_t x, std::int32_t y, std::u32string_view s, std::int32_t count) = 0;

    // Width of the first n characters of s.
    virtual std::int32_t getCurretPos(std::string_view s, std::int32_t n) = 0;

    // The line height.
    virtual std::int32_t getHeight() = 0;
    virtual std::int32_t getSize() = 0;
    // The extra pixels put between two characters.
    virtual std::int32_t getSpacing() = 0;

    virtual std::int32_t getWidth(char32_t c) = 0;
    virtual std::int32_t getWidth(std::string_view s) = 0;
    // Width of the characters from index from up to, not including, index to.
    virtual std::int32_t getWidth(std::u32string_view s, std::int32_t from, std::int32_t to) = 0;

    virtual bool isMonospaced() = 0;
    virtual void setMonospaced(bool monospaced) = 0;
    virtual void setSpacing(std::int32_t spacing) = 0;

protected:
    Font() = default;
    Font(const Font&) = default;
    Font& operator=(const Font&) = default;
};

} // namespace lumo::font
