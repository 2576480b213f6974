#pragma once

#include "lumo/core/Object.h"
#include "lumo/font/Font.h"
#include "lumo/geom/RectList.h"
#include "lumo/util/Vector.h"
#include "lumo/xml/XMLObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace lumo::core {
class Image;
}

namespace lumo::font {

// A bitmap font whose glyphs are cut out of images when it is loaded. It is made of chunks, each an image of
// glyphs side by side in one or more lines with a marker run in the first pixel row of every line above each
// glyph; a character is drawn from the first chunk that holds it. Built once by the font registry and shared by
// every text that names it; after loading it changes only through setSpacing, setMonospaced and addChunk.
class ImageFont : public core::Object, public Font, public xml::XMLObject {
public:
    // One glyph image and the characters it holds, in glyph order: left to right, line after line. Set the
    // fields, then cut the glyphs with init(image); chars is read when the glyphs are cut.
    class Chunk : public core::Object {
    public:
        // Above this many pixels a scaled glyph image is refused: a font file must not make the program
        // allocate without bound.
        static constexpr std::int64_t maxScaledPixels = std::int64_t{4096} * 4096;

        // While the glyphs are cut the line height; afterwards the chunk height, the line height less the
        // marker row.
        std::int32_t fheight = 0;
        // The glyph image; a processed copy when scale, colour overlay or mask are set.
        std::shared_ptr<core::Image> src;
        std::shared_ptr<core::Image> mask;
        // One glyph rectangle of src per character of chars.
        geom::RectList frames;
        std::string chars;
        // The widest glyph, in pixels of the unscaled image.
        std::int32_t maxCharW = 0;
        // Vertical place of the glyphs in the font height: 0 top, 1 bottom.
        float aligny = 1.0f;
        float scale = 1.0f;
        // ARGB colour laid over the glyphs; 0 for none.
        std::int32_t coloroverlay = 0;
        // Glyph lines in the image; values below 1, or above the image height, count as the nearest of them.
        std::int32_t lines = 1;

        Chunk() = default;
        Chunk(const std::shared_ptr<xml::Attributes>& attributes, const std::shared_ptr<engine::DataRes>& resources);
        Chunk(const Chunk&) = delete;
        Chunk& operator=(const Chunk&) = delete;

        // Reads "chars", "image", "lines", "aligny", "scale", "coloroverlay" and "mask", then cuts the glyphs. A
        // missing "image" is a NullPointerException; a missing mask is left out.
        void init(const std::shared_ptr<xml::Attributes>& attributes,
                  const std::shared_ptr<engine::DataRes>& resources);
        // Cuts the glyphs out of image and prepares it for drawing. A scale that is not positive, or that would
        // leave no pixel or more than maxScaledPixels, is an IllegalArgumentException.
        void init(std::shared_ptr<core::Image> image);

        // Code-point index of c in chars, -1 when the chunk does not hold it.
        std::int32_t indexOf(char32_t c) const;

        static std::int32_t getAlpha(std::int32_t p)
        {
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(p) >> 24);
        }
        static std::int32_t getRed(std::int32_t p) { return (p >> 16) & 0xFF; }
        static std::int32_t getGreen(std::int32_t p) { return (p >> 8) & 0xFF; }
        static std::int32_t getBlue(std::int32_t p) { return p & 0xFF; }
        // The marker value: min(alpha, max(red, green, blue)).
        static std::int32_t getMaxColorRGBA(std::int32_t p);

    private:
        std::u32string codes; // chars decoded, for the per-character search
    };

    ImageFont() = default;
    ImageFont(const std::shared_ptr<xml::Attributes>& attributes, const std::shared_ptr<engine::DataRes>& resources);
    ImageFont(const ImageFont&) = delete;
    ImageFont& operator=(const ImageFont&) = delete;

    // Reads a font element: "chars" (with the chunk attributes, the element's own chunk, put first), "spacingx",
    // "monospace" and "space". Run again, it replaces its own chunk instead of adding another.
    void init(const std::shared_ptr<xml::Attributes>& attributes,
              const std::shared_ptr<engine::DataRes>& resources) override;

    // Appends a chunk; the font height and widest glyph grow to cover it. A null chunk is a NullPointerException.
    void addChunk(std::shared_ptr<Chunk> chunk);
    // The first chunk that holds c, or null.
    std::shared_ptr<Chunk> getChunk(char32_t c) const;
    // The characters of all chunks, in chunk order.
    std::string getChars() const;

    // Draws one character; returns its advance.
    std::int32_t drawW(core::Render& r, std::int32_t x, std::int32_t y, char32_t c);

    std::int32_t draw(core::Render& r, std::int32_t x, std::int32_t y, char32_t c) override;
    void draw(core::Render& r, std::int32_t x, std::int32_t y, std::string_view s) override;
    void draw(core::Render& r, std::int32_t x, std::int32_t y, std::u32string_view s) override;
    // A count beyond the array draws the whole array.
    void draw(core::Render& r, std::int32_t x, std::int32_t y, std::u32string_view s, std::int32_t count) override;

    // n is clamped to 0 .. the length of s.
    std::int32_t getCurretPos(std::string_view s, std::int32_t n) override;
    std::int32_t getHeight() override { return fheight; }
    std::int32_t getSize() override { return getHeight(); }
    std::int32_t getSpacing() override { return spacing; }
    std::int32_t getWidth(char32_t c) override;
    std::int32_t getWidth(std::string_view s) override;
    // Indexes outside s are an IndexOutOfBoundsException when characters must be looked at.
    std::int32_t getWidth(std::u32string_view s, std::int32_t from, std::int32_t to) override;
    bool isMonospaced() override { return monospaced; }
    void setMonospaced(bool value) override { monospaced = value; }
    void setSpacing(std::int32_t value) override { spacing = value; }

private:
    // The engine's thread-safe list, with a search that walks it once under its lock.
    class ChunkList : public util::Vector<Chunk> {
    public:
        struct Found {
            const Chunk* chunk = nullptr; // chunks are never removed, so it lives as long as the font
            std::int32_t index = -1;      // of the character in the chunk's chars
            std::int32_t position = -1;   // of the chunk in the list
        };
        Found find(char32_t c) const;
    };

    std::int32_t spaceWidth() const;
    std::int32_t measure(char32_t c);
    void invalidChar(char32_t c, bool withSource);

    std::int32_t fheight = 0;
    std::int32_t spacing = 0;
    std::int32_t maxCharW = 0;
    float spacew = 0.5f;
    ChunkList chunks;
    bool monospaced = false;
    // The chunk the font element itself describes, so that a second init replaces it.
    std::shared_ptr<Chunk> elementChunk;
};

} // namespace lumo::font
