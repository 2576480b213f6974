#pragma once

#include "lumo/geom/Rectangle.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lumo::core {
class Render;
}

namespace lumo::se::core {
class Image;
}

namespace lumo::se::font {

class SystemFont;

// The glyph atlas of one system font: each character is drawn once, with its shadow, border and fill, into a
// cell of a shared image 1024 pixels wide, and text is then drawn by copying cells. Cells are laid out left to
// right in rows of the font's line height, 5 pixels apart; the image grows downwards by a row when one fills
// up, and cells never move. Characters enter the first time they are drawn or measured; a character the font
// has no glyph for gets a cell like any other, showing the font's missing-glyph shape.
//
// Text is measured on the threads that build screens while the main thread draws, and both may add cells: one
// lock guards the cells and the image, and a drawing call holds it while it copies its cells.
class BitmapChunk {
public:
    static constexpr std::int32_t BMP_WIDTH = 1024;
    // Pixels left free after each cell in a row, and below each row.
    static constexpr std::int32_t CHARS_BORDER_X = 5;
    static constexpr std::int32_t CHARS_BORDER_Y = 5;

    // An empty atlas one row high; the cell height is the font's getHeight. A null font is a
    // NullPointerException.
    explicit BitmapChunk(std::shared_ptr<SystemFont> font);
    BitmapChunk(const BitmapChunk&) = delete;
    BitmapChunk& operator=(const BitmapChunk&) = delete;

    // The cell of c, drawn into the atlas first when c is not there yet.
    geom::Rectangle addChar(char32_t c);

    // The cells' top-left corners at (x, y), each next one after the cell width plus the font's spacing. The
    // render is the desktop render. The character form returns the cell width; the array form draws the first
    // n characters, stopping at a character 0.
    std::int32_t draw(char32_t c, std::int32_t x, std::int32_t y, lumo::core::Render& render);
    void draw(std::string_view text, std::int32_t x, std::int32_t y, lumo::core::Render& render);
    void draw(std::u32string_view chars, std::int32_t n, std::int32_t x, std::int32_t y, lumo::core::Render& render);

    // The cell widths plus the spacing between characters; 0 for no characters.
    std::int32_t getWidth(char32_t c);
    std::int32_t getWidth(std::string_view text);
    // The characters from index from up to, not including, to; indexes outside chars are an
    // IndexOutOfBoundsException when there is something to measure.
    std::int32_t getWidth(std::u32string_view chars, std::int32_t from, std::int32_t to);

    // The characters not in the atlas yet, in text order with repeats; none when all are there.
    std::optional<std::string> cantDraw(std::string_view text) const;
    // The same over the first n characters.
    std::optional<std::u32string> cantDraw(std::u32string_view chars, std::int32_t n) const;

    // Adds every character of the text that is not in the atlas yet.
    void prepChars(std::string_view text);
    // Makes the image at least h pixels high, keeping its pixels.
    void prepImage(std::int32_t h);

    // The cell of c, or none while c is not in the atlas.
    std::optional<geom::Rectangle> getCell(char32_t c) const;
    // The characters in the order their cells were made.
    std::u32string getChars() const;
    // The atlas image as it is now; growing replaces it by a taller one.
    std::shared_ptr<core::Image> getImage() const;
    std::int32_t getCellHeight() const { return fheight; }

private:
    // Everything below runs under the lock.
    const geom::Rectangle& cellOf(char32_t c);
    void grow(std::int32_t h);
    std::int32_t spacing() const;

    const std::shared_ptr<SystemFont> font;
    const std::int32_t fheight;

    mutable std::mutex mutex;
    std::vector<geom::Rectangle> frames;
    std::u32string chars;
    std::unordered_map<char32_t, std::size_t> index; // of each character's cell in frames
    std::shared_ptr<core::Image> img;
    std::int32_t bw = 0;
    std::int32_t bh = 0;
    std::int32_t lx = 0;
    std::int32_t ly = 0;
};

} // namespace lumo::se::font
