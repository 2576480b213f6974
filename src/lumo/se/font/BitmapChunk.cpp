/*
 * Draws text from an atlas: each character is rendered once into a shared image, and text is then
 * drawn by copying cells out of it. Drawing and measuring both go through cellOf, which returns a
 * known cell or renders a new one at the cursor lx, ly and lets grow make room for a new row. The
 * same position in chars and frames belongs to one character, and index maps the character to it.
 * cellOf and grow take no lock themselves: their callers hold mutex.
 */
#include "lumo/se/font/BitmapChunk.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Render.h"
#include "lumo/se/core/Handles.h"
#include "lumo/se/core/Image.h"
#include "lumo/se/font/SystemFont.h"
#include "lumo/util/Numeric.h"
#include "lumo/util/Utf8.h"

#include <cairo.h>

#include <algorithm>

namespace lumo::se::font {

using util::Numeric;
using util::Utf8;

BitmapChunk::BitmapChunk(std::shared_ptr<SystemFont> systemFont)
    : font(systemFont ? std::move(systemFont) : throw lumo::core::NullPointerException("an atlas needs a font")),
      fheight(font->getHeight())
{
    std::lock_guard guard(mutex);
    grow(fheight);
}

// Makes the image at least h high and never lower. The old pixels keep their coordinates, so cells
// handed out earlier stay right.
void BitmapChunk::grow(std::int32_t h)
{
    if (!img) {
        img = core::Image::CreateImage(BMP_WIDTH, h);
    } else if (bh < h) {
        auto taller = core::Image::CreateImage(BMP_WIDTH, h);
        {
            const core::CairoContext g(cairo_create(taller->surface()));
            // SOURCE replaces the target pixels, alpha included, instead of blending them.
            cairo_set_operator(g.get(), CAIRO_OPERATOR_SOURCE);
            cairo_set_source_surface(g.get(), img->surface(), 0, 0);
            cairo_paint(g.get());
        }
        img = std::move(taller);
    } else {
        return;
    }
    bw = img->getWidth();
    bh = img->getHeight();
}

const geom::Rectangle& BitmapChunk::cellOf(char32_t c)
{
    if (const auto found = index.find(c); found != index.end())
        return frames[found->second];

    const std::int32_t w = font->getWidth(c);
    // The comparison includes equality: with bw 256, lx 250 and a width of 6, the sum 256 already
    // starts a new row.
    if (Numeric::wrapAdd(lx, w) >= bw) {
        ly = Numeric::wrapAdd(ly, fheight + CHARS_BORDER_Y);
        lx = 0;
        grow(Numeric::wrapAdd(ly, fheight));
    }
    // Created after grow, which may have put another image in img.
    const core::CairoContext g(cairo_create(img->surface()));
    font->prepare(g.get());
    font->draw(g.get(), static_cast<float>(lx), static_cast<float>(ly), std::u32string_view(&c, 1));
    // Checked before anything is recorded: after a failure the character is still unknown, and the
    // next request renders it again.
    const cairo_status_t status = cairo_status(g.get());
    if (status != CAIRO_STATUS_SUCCESS)
        throw lumo::core::IllegalStateException(std::string("drawing into the glyph atlas failed : ") +
                                                cairo_status_to_string(status));

    chars.push_back(c);
    // The position is the size of frames before the new cell is appended, so these two lines must
    // keep their order.
    index.emplace(c, frames.size());
    frames.emplace_back(lx, ly, w, fheight);
    lx = Numeric::wrapAdd(lx, Numeric::wrapAdd(w, CHARS_BORDER_X));
    return frames.back();
}

std::int32_t BitmapChunk::spacing() const
{
    return font->getSpacing();
}

geom::Rectangle BitmapChunk::addChar(char32_t c)
{
    std::lock_guard guard(mutex);
    return cellOf(c);
}

std::int32_t BitmapChunk::draw(char32_t c, std::int32_t x, std::int32_t y, lumo::core::Render& render)
{
    std::lock_guard guard(mutex);
    // Fetched in a statement of its own before img is used, because cellOf may replace the image.
    // The same holds in the loops below.
    const geom::Rectangle& cell = cellOf(c);
    render.drawImage(*img, x, y, cell);
    return cell.width;
}

void BitmapChunk::draw(std::string_view text, std::int32_t x, std::int32_t y, lumo::core::Render& render)
{
    const std::int32_t gap = spacing();
    std::lock_guard guard(mutex);
    Utf8::forEachCodePoint(text, [&](char32_t c) {
        const geom::Rectangle& cell = cellOf(c);
        render.drawImage(*img, x, y, cell);
        // With x 10, a gap of 1 and cells 5 and 7 wide, the characters land at 10 and 16.
        x = Numeric::wrapAdd(x, Numeric::wrapAdd(cell.width, gap));
    });
}

void BitmapChunk::draw(std::u32string_view text, std::int32_t n, std::int32_t x, std::int32_t y,
                       lumo::core::Render& render)
{
    const std::int32_t gap = spacing();
    // A negative n draws nothing and one beyond the text is cut to its length. The loop also ends
    // at a zero character.
    const std::size_t count = std::min(text.size(), static_cast<std::size_t>(std::max(n, 0)));
    std::lock_guard guard(mutex);
    for (std::size_t i = 0; i < count && text[i] != 0; ++i) {
        const geom::Rectangle& cell = cellOf(text[i]);
        render.drawImage(*img, x, y, cell);
        x = Numeric::wrapAdd(x, Numeric::wrapAdd(cell.width, gap));
    }
}

std::int32_t BitmapChunk::getWidth(char32_t c)
{
    // Measuring an unknown character renders it into the atlas, so this can grow the image.
    std::lock_guard guard(mutex);
    return cellOf(c).width;
}

std::int32_t BitmapChunk::getWidth(std::string_view text)
{
    const std::int32_t gap = spacing();
    std::lock_guard guard(mutex);
    std::int32_t width = 0;
    std::int32_t count = 0;
    Utf8::forEachCodePoint(text, [&](char32_t c) {
        width = Numeric::wrapAdd(width, cellOf(c).width);
        ++count;
    });
    // Gaps lie only between characters: three cells of 5 with a gap of 1 give 15 + 2 = 17. The
    // test keeps an empty text at 0 instead of minus one gap.
    return count > 1 ? Numeric::wrapAdd(width, Numeric::wrapMul(count - 1, gap)) : width;
}

std::int32_t BitmapChunk::getWidth(std::u32string_view text, std::int32_t from, std::int32_t to)
{
    // Tested before the bounds, so an empty or reversed range is 0 wherever it lies.
    if (to <= from)
        return 0;
    if (from < 0 || static_cast<std::size_t>(to) > text.size())
        throw lumo::core::IndexOutOfBoundsException("characters " + std::to_string(from) + ".." + std::to_string(to) +
                                                    " of " + std::to_string(text.size()));
    const std::int32_t gap = spacing();
    std::lock_guard guard(mutex);
    // The range excludes to: 2 to 5 covers three characters and thus 5 - 2 - 1 = 2 gaps.
    std::int32_t width = Numeric::wrapMul(to - from - 1, gap);
    for (std::int32_t i = from; i < to; ++i)
        width = Numeric::wrapAdd(width, cellOf(text[static_cast<std::size_t>(i)]).width);
    return width;
}

// Reports the characters that have no cell yet, whatever the font could draw, and adds none. A
// character that occurs twice is listed twice. After prepChars with the same text the answer is
// empty.
std::optional<std::string> BitmapChunk::cantDraw(std::string_view text) const
{
    std::string missing;
    std::lock_guard guard(mutex);
    Utf8::forEachCodePoint(text, [&](char32_t c) {
        if (!index.contains(c))
            Utf8::append(missing, c);
    });
    if (missing.empty())
        return std::nullopt;
    return missing;
}

std::optional<std::u32string> BitmapChunk::cantDraw(std::u32string_view text, std::int32_t n) const
{
    const std::size_t count = std::min(text.size(), static_cast<std::size_t>(std::max(n, 0)));
    std::u32string missing;
    std::lock_guard guard(mutex);
    // Unlike the drawing loop, this one does not stop at a zero character.
    for (std::size_t i = 0; i < count; ++i) {
        if (!index.contains(text[i]))
            missing.push_back(text[i]);
    }
    if (missing.empty())
        return std::nullopt;
    return missing;
}

void BitmapChunk::prepChars(std::string_view text)
{
    std::lock_guard guard(mutex);
    Utf8::forEachCodePoint(text, [&](char32_t c) { cellOf(c); });
}

void BitmapChunk::prepImage(std::int32_t h)
{
    std::lock_guard guard(mutex);
    grow(h);
}

std::optional<geom::Rectangle> BitmapChunk::getCell(char32_t c) const
{
    std::lock_guard guard(mutex);
    if (const auto found = index.find(c); found != index.end())
        return frames[found->second];
    return std::nullopt;
}

std::u32string BitmapChunk::getChars() const
{
    std::lock_guard guard(mutex);
    return chars;
}

std::shared_ptr<core::Image> BitmapChunk::getImage() const
{
    // The caller shares the current image. When grow later replaces it, the caller keeps the old
    // one, which lacks the glyphs added since.
    std::lock_guard guard(mutex);
    return img;
}

} // namespace lumo::se::font
