/*
 * Cuts glyph rectangles out of images when a font is loaded, then draws and measures text by
 * looking up each code point. Chunk::init turns the marker runs of an image into frames, and a
 * code point's index in chars is also the index of its frame. ChunkList::find supplies that index
 * to both drawW and measure. A chunk must be cut before addChunk takes it, because the font copies
 * its height and widest glyph there. Those two maxima then place glyphs vertically and give the
 * width of spaces and monospaced characters.
 */
#include "lumo/font/ImageFont.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Image.h"
#include "lumo/core/Log.h"
#include "lumo/core/Render.h"
#include "lumo/engine/DataRes.h"
#include "lumo/util/Numeric.h"
#include "lumo/util/Utf8.h"
#include "lumo/xml/Attributes.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace lumo::font {

using core::Log;
using util::Numeric;
using util::Utf8;

namespace {

std::int32_t roundHalfUp(float value)
{
    return Numeric::saturate<std::int32_t>(value + 0.5f);
}

// The number makes an invisible or unprintable character recognisable in the log: A gives 'A'(65).
std::string charText(char32_t c)
{
    return '\'' + Utf8::fromCodePoint(c) + "'(" + std::to_string(static_cast<std::uint32_t>(c)) + ")";
}

} // namespace

// --- Chunk ---

ImageFont::Chunk::Chunk(const std::shared_ptr<xml::Attributes>& attributes,
                        const std::shared_ptr<engine::DataRes>& resources)
{
    init(attributes, resources);
}

void ImageFont::Chunk::init(const std::shared_ptr<xml::Attributes>& attributes,
                            const std::shared_ptr<engine::DataRes>& resources)
{
    if (!attributes || !resources)
        throw core::NullPointerException("font chunk without attributes or resources");
    // Each field's present value is passed as the fallback, so an absent attribute keeps what was
    // set before.
    chars = attributes->get("chars", chars);
    const auto name = attributes->get("image");
    if (!name)
        throw core::NullPointerException("font chunk without image");
    auto image = resources->getImage(*name);
    if (!image)
        throw core::NullPointerException("font image not found : " + *name);
    lines = attributes->get("lines", lines);
    aligny = attributes->get("aligny", aligny);
    scale = attributes->get("scale", scale);
    coloroverlay = attributes->get("coloroverlay", coloroverlay);
    if (const auto maskName = attributes->get("mask"))
        mask = resources->getImage(*maskName); // a missing mask is logged by the context and left out
    init(std::move(image));
}

void ImageFont::Chunk::init(std::shared_ptr<core::Image> image)
{
    if (!image)
        throw core::NullPointerException("font chunk without image");
    const std::int32_t width = image->getWidth();
    const std::int32_t height = image->getHeight();
    // The first test is negated so that a NaN scale is refused too. A 100 by 10 image at scale
    // 0.05 has h = floor(0.5) = 0 and is refused as well.
    if (scale != 1.0f) {
        // Checked before anything is cut, so a refused chunk leaves no half-built state behind.
        const float w = std::floor(static_cast<float>(width) * scale);
        const float h = std::floor(static_cast<float>(height) * scale);
        if (!(scale > 0.0f) || !std::isfinite(scale) || w < 1.0f || h < 1.0f ||
            static_cast<double>(w) * h > static_cast<double>(maxScaledPixels))
            throw core::IllegalArgumentException("Invalid font scale : " + std::to_string(scale));
    }

    // The line height must be at least 1 for the cut to advance from line to line.
    const std::int32_t lineCount = std::clamp(lines, 1, std::max(height, 1));
    fheight = std::max(height / lineCount, 1);
    // The results of an earlier cut are dropped, so init can run again on the same chunk without
    // shifting indexes.
    codes.clear();
    Utf8::forEachCodePoint(chars, [&](char32_t c) { codes.push_back(c); });
    frames.removeAllElements();
    maxCharW = 0;

    // The rectangle starts one row below the line top, which leaves the marker row out of the
    // drawn glyph. With fheight 16, a run of 5 pixels at x 10 in the first line gives (10, 1, 5,
    // 15), or (20, 2, 10, 30) at scale 2.
    const auto addGlyph = [&](std::int32_t s, std::int32_t top, std::int32_t w) {
        if (scale == 1.0f) {
            frames.add(std::make_shared<geom::Rectangle>(s, top + 1, w, fheight - 1));
        } else {
            frames.add(std::make_shared<geom::Rectangle>(
                roundHalfUp(static_cast<float>(s) * scale), roundHalfUp(static_cast<float>(top + 1) * scale),
                roundHalfUp(static_cast<float>(w) * scale), roundHalfUp(static_cast<float>(fheight - 1) * scale)));
        }
        maxCharW = std::max(maxCharW, w);
    };
    for (std::int32_t top = 0; top < height; top += fheight) {
        const std::vector<std::int32_t> row = image->getRGB(0, top, width, 1);
        bool open = false;
        std::int32_t start = 0;
        for (std::int32_t i = 0; i < width; ++i) {
            // A run opens above 128 and closes below it, so a value of exactly 128 changes
            // nothing. With pixels 2 to 4 marked in a wider row, the run opens at 2 and closes at
            // 5, giving x 2 and width 3.
            const std::int32_t v = getMaxColorRGBA(row[static_cast<std::size_t>(i)]);
            if (!open) {
                if (v > 128) {
                    open = true;
                    start = i;
                }
            } else if (v < 128) {
                addGlyph(start, top, i - start);
                open = false;
            }
            // The last pixel closes any run, even one it continues: such a glyph is one pixel narrower.
            if (open && i == width - 1) {
                // A run that opens on this very pixel gives width 0, yet still takes its place in
                // frames and keeps later indexes in step.
                addGlyph(start, top, i - start);
                open = false;
            }
        }
        if (top > height - fheight)
            break; // the next line top lies past the image, and stepping there could overflow
    }

    const std::int32_t found = frames.size();
    // A mismatch is only logged and the chunk stays usable. With 5 characters and 4 frames, the
    // fifth has index 4 and no rectangle, which drawW and measure must check for.
    if (found != static_cast<std::int32_t>(codes.size()))
        Log::error(this, "Invalid font data : chars : " + std::to_string(codes.size()) +
                             " frames found : " + std::to_string(found));

    if (scale != 1.0f || coloroverlay != 0 || mask) {
        // Processed once here on an own copy, so drawing a glyph stays a single copy of an image part and the
        // context's cached image is left untouched.
        image = image->copy(true);
        // The frames already hold scaled coordinates, so the image has to be scaled to match them.
        // Overlay and mask then work on the scaled pixels.
        if (scale != 1.0f)
            image->scale(scale, true);
        if (coloroverlay != 0)
            image->overlay(coloroverlay);
        if (mask)
            image->mask(*mask);
    }
    src = std::move(image);
    // Read from src, so a scaled chunk reports its height in drawn pixels. At scale 1, 64 rows in
    // 2 lines give 64 / 2 - 1 = 31, the height of each frame.
    fheight = std::max(src->getHeight() / lineCount - 1, 0);
}

// A character listed twice in chars resolves to its first glyph.
std::int32_t ImageFont::Chunk::indexOf(char32_t c) const
{
    const std::size_t i = codes.find(c);
    return i == std::u32string::npos ? -1 : static_cast<std::int32_t>(i);
}

// A marker pixel must be both opaque and bright: opaque red gives min(255, 255) = 255, while
// opaque black and fully transparent white both give 0.
std::int32_t ImageFont::Chunk::getMaxColorRGBA(std::int32_t p)
{
    return std::min(getAlpha(p), std::max({getRed(p), getGreen(p), getBlue(p)}));
}

// --- ImageFont ---

ImageFont::ChunkList::Found ImageFont::ChunkList::find(char32_t c) const
{
    // The walk uses raw pointers, so no shared_ptr is copied per character. A miss returns a
    // default Found, whose null chunk is what callers test.
    Guard guard(lock());
    for (std::size_t n = 0; n < elements.size(); ++n) {
        const Chunk* chunk = elements[n].get();
        if (chunk == nullptr)
            continue;
        const std::int32_t index = chunk->indexOf(c);
        if (index >= 0)
            return {chunk, index, static_cast<std::int32_t>(n)};
    }
    return {};
}

ImageFont::ImageFont(const std::shared_ptr<xml::Attributes>& attributes,
                     const std::shared_ptr<engine::DataRes>& resources)
{
    init(attributes, resources);
}

void ImageFont::init(const std::shared_ptr<xml::Attributes>& attributes,
                     const std::shared_ptr<engine::DataRes>& resources)
{
    if (!attributes)
        throw core::NullPointerException("font without attributes");
    if (attributes->hasValue("chars")) {
        // Built completely before the list is touched, so an exception from the cut leaves the
        // font's present chunks as they were.
        auto chunk = std::make_shared<Chunk>(attributes, resources);
        const std::int32_t at = elementChunk ? chunks.indexOf(elementChunk) : -1;
        if (at >= 0) {
            chunks.set(chunk, at);
            // The maxima start again from 0 because a replacement may be smaller. If heights 31
            // and 20 become 15 and 20, the font height must drop to 20.
            fheight = 0;
            maxCharW = 0;
            for (const auto& each : chunks.toVector()) {
                fheight = std::max(fheight, each->fheight);
                maxCharW = std::max(maxCharW, each->maxCharW);
            }
        } else {
            addChunk(chunk);
        }
        elementChunk = std::move(chunk);
    }
    spacing = attributes->get("spacingx", spacing);
    monospaced = attributes->get("monospace", monospaced);
    spacew = attributes->get("space", spacew);
}

void ImageFont::addChunk(std::shared_ptr<Chunk> chunk)
{
    if (!chunk)
        throw core::NullPointerException("null font chunk");
    // Both values are read before the move below, which leaves chunk empty.
    fheight = std::max(fheight, chunk->fheight);
    maxCharW = std::max(maxCharW, chunk->maxCharW);
    chunks.add(std::move(chunk));
}

std::shared_ptr<ImageFont::Chunk> ImageFont::getChunk(char32_t c) const
{
    // Found carries only a raw pointer, so the shared one is fetched from the list by position.
    const auto found = chunks.find(c);
    return found.chunk != nullptr ? chunks.get(found.position) : nullptr;
}

std::string ImageFont::getChars() const
{
    std::string all;
    for (const auto& chunk : chunks.toVector())
        all += chunk->chars;
    return all;
}

// Used when no chunk holds a space glyph. A widest glyph of 11 and spacew 0.5 give 5.5, rounded to
// 6.
std::int32_t ImageFont::spaceWidth() const
{
    return roundHalfUp(static_cast<float>(maxCharW) * spacew);
}

void ImageFont::invalidChar(char32_t c, bool withSource)
{
    const std::string message = "Invalid char : " + charText(c) + " not in set '" + getChars() + "'";
    if (withSource)
        Log::error(this, message);
    else
        Log::error(message);
}

std::int32_t ImageFont::drawW(core::Render& r, std::int32_t x, std::int32_t y, char32_t c)
{
    const auto found = chunks.find(c);
    if (found.chunk != nullptr) {
        const Chunk& chunk = *found.chunk;
        if (found.index >= chunk.frames.size() || !chunk.src)
            return 0;
        const auto rect = chunk.frames.getRect(found.index);
        // aligny shares out the height this chunk lacks. With y 100, font height 30 and chunk
        // height 20, aligny 1 puts the top at 110, 0.5 at 105 and 0 at 100.
        const float top = static_cast<float>(y) + static_cast<float>(fheight - chunk.fheight) * chunk.aligny + 0.5f;
        r.drawImage(*chunk.src, x, Numeric::saturate<std::int32_t>(top), *rect);
        return monospaced ? maxCharW : rect->width;
    }
    // Tested after the chunks, so a font can supply its own space glyph.
    if (c == U' ')
        return spaceWidth();
    invalidChar(c, true);
    return 0;
}

std::int32_t ImageFont::draw(core::Render& r, std::int32_t x, std::int32_t y, char32_t c)
{
    return drawW(r, x, y, c);
}

void ImageFont::draw(core::Render& r, std::int32_t x, std::int32_t y, std::string_view s)
{
    // Spacing is added after the last character too, but pos is then discarded. wrapAdd avoids
    // signed overflow, which C++ leaves undefined.
    std::int32_t pos = x;
    Utf8::forEachCodePoint(
        s, [&](char32_t c) { pos = Numeric::wrapAdd(pos, Numeric::wrapAdd(drawW(r, pos, y, c), spacing)); });
}

void ImageFont::draw(core::Render& r, std::int32_t x, std::int32_t y, std::u32string_view s)
{
    draw(r, x, y, s, static_cast<std::int32_t>(std::min<std::size_t>(s.size(), INT32_MAX)));
}

void ImageFont::draw(core::Render& r, std::int32_t x, std::int32_t y, std::u32string_view s, std::int32_t count)
{
    // A negative count becomes 0 before the cast; as an unsigned number it would be huge and draw
    // the whole array.
    const std::size_t n = std::min(s.size(), static_cast<std::size_t>(std::max(count, 0)));
    std::int32_t pos = x;
    for (std::size_t i = 0; i < n && s[i] != 0; ++i)
        pos = Numeric::wrapAdd(pos, Numeric::wrapAdd(drawW(r, pos, y, s[i]), spacing));
}

std::int32_t ImageFont::measure(char32_t c)
{
    const auto found = chunks.find(c);
    if (found.chunk != nullptr) {
        const std::int32_t rects = found.chunk->frames.size();
        if (found.index < rects)
            return found.chunk->frames.getRect(found.index)->width;
        Log::error("Invalid font data. Char " + charText(c) + " set:'" + getChars() + "' " +
                   std::to_string(found.index) + "/" + std::to_string(rects));
        return 0;
    }
    if (c == U' ')
        return spaceWidth();
    invalidChar(c, false);
    return 0;
}

std::int32_t ImageFont::getWidth(char32_t c)
{
    return monospaced ? maxCharW : measure(c);
}

std::int32_t ImageFont::getWidth(std::string_view s)
{
    const auto n = static_cast<std::int32_t>(std::min<std::size_t>(Utf8::length(s), INT32_MAX));
    // Counts n cells and n - 1 gaps: 3 characters with maxCharW 10 and spacing 2 give 10 + 2 * 12
    // = 34.
    if (monospaced)
        return n < 2 ? Numeric::wrapMul(n, maxCharW)
                     : Numeric::wrapAdd(maxCharW, Numeric::wrapMul(n - 1, Numeric::wrapAdd(maxCharW, spacing)));
    if (n <= 0)
        return 0;
    // Starts with the gaps between characters: widths 5, 7 and 6 with spacing 2 give 4 + 18 = 22.
    std::int32_t width = Numeric::wrapMul(n - 1, spacing);
    Utf8::forEachCodePoint(s, [&](char32_t c) { width = Numeric::wrapAdd(width, measure(c)); });
    return width;
}

std::int32_t ImageFont::getWidth(std::u32string_view s, std::int32_t from, std::int32_t to)
{
    const std::int32_t n = Numeric::wrapSub(to, from);
    if (monospaced)
        return n < 2 ? Numeric::wrapMul(n, maxCharW)
                     : Numeric::wrapAdd(maxCharW, Numeric::wrapMul(n - 1, Numeric::wrapAdd(maxCharW, spacing)));
    if (n <= 0)
        return 0;
    // Reached only for a non-empty range, so an empty one returns 0 whatever its indexes. A
    // negative to turns into a huge unsigned value in the cast and is refused as well.
    if (from < 0 || static_cast<std::size_t>(to) > s.size())
        throw core::IndexOutOfBoundsException("characters " + std::to_string(from) + ".." + std::to_string(to) +
                                              " of " + std::to_string(s.size()));
    std::int32_t width = Numeric::wrapMul(n - 1, spacing);
    for (std::int32_t i = from; i < to; ++i)
        width = Numeric::wrapAdd(width, measure(s[static_cast<std::size_t>(i)]));
    return width;
}

// The cut is made at the byte offset of character n, so a multi-byte character is never split: for
// "aé" and n = 2 it takes 3 bytes.
std::int32_t ImageFont::getCurretPos(std::string_view s, std::int32_t n)
{
    return getWidth(s.substr(0, Utf8::offsetOf(s, static_cast<std::size_t>(std::max(n, 0)))));
}

} // namespace lumo::font
