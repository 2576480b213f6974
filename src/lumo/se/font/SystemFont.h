#pragma once

#include "lumo/core/Object.h"
#include "lumo/font/SystemFont.h"
#include "lumo/xml/XMLObject.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

typedef struct _cairo cairo_t;
typedef struct _cairo_scaled_font cairo_scaled_font_t;

namespace lumo::engine {
class DataRes;
}

namespace lumo::se::font {

// An outline font drawn with Cairo: a family matched through fontconfig or a font file from the data, with an
// optional shadow, an outline border and a fill that is a colour, a vertical gradient or an image. Text is
// placed by the top-left corner of its line box, whose ink margins leave room for border and shadow.
//
// A font is read once (init) and then shared by every screen and thread: measuring is safe on any thread, and
// drawing keeps its state in the call (the borrowed context is saved and restored around it), so several
// threads may draw at once on contexts of their own. Only setSpacing changes the font later.
class SystemFont : public lumo::core::Object, public lumo::font::SystemFont, public xml::XMLObject {
public:
    // The ink margins in pixels: how far the ink reaches left of the pen start, above the baseline, right of the
    // pen end and below the baseline, border and shadow included.
    struct Margins {
        float left = 0.0f;
        float top = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
    };

    // A font file read into memory is refused beyond this size: data must not make the program allocate
    // without bound.
    static constexpr std::int64_t maxFileBytes = std::int64_t{64} * 1024 * 1024;

    // Reads the description (init); a failure is a RuntimeException for the font registry.
    SystemFont(const std::shared_ptr<xml::Attributes>& attributes,
               const std::shared_ptr<lumo::engine::DataRes>& resources);
    // Over a platform font (the font takes a reference of its own): its face and size, not bold, anti-aliased
    // measuring, an opaque white fill, no border and no shadow.
    explicit SystemFont(cairo_scaled_font_t* native);
    ~SystemFont() override;
    SystemFont(const SystemFont&) = delete;
    SystemFont& operator=(const SystemFont&) = delete;

    // A new reference to the platform font of a "name" description (see FontName), at its size; the caller
    // releases it with cairo_scaled_font_destroy. A platform without any font is an IllegalStateException.
    static cairo_scaled_font_t* decode(const std::optional<std::string_view>& description);

    // Reads "file" or "name", "forced" with "spacingx", "size", "bold", "antialias", "color", "border" with
    // "border.color" and "border.r", "shadow" with "shadow.color", "shadow.dx" and "shadow.dy", "gradient" with
    // "gradient.colors" and "gradient.positions", and "mask". Run again, it starts over from the defaults.
    void init(const std::shared_ptr<xml::Attributes>& attributes,
              const std::shared_ptr<lumo::engine::DataRes>& resources) override;

    // The render must be the desktop render with a drawing context (otherwise a ClassCastException or an
    // IllegalStateException). The character form returns getWidth of the character.
    std::int32_t draw(lumo::core::Render& r, std::int32_t x, std::int32_t y, char32_t c) override;
    void draw(lumo::core::Render& r, std::int32_t x, std::int32_t y, std::string_view s) override;
    void draw(lumo::core::Render& r, std::int32_t x, std::int32_t y, std::u32string_view s) override;
    void draw(lumo::core::Render& r, std::int32_t x, std::int32_t y, std::u32string_view s,
              std::int32_t count) override;

    // Draws on a context that prepare(g) set up, with the box corner at (x, y); the context's source and
    // transform are as before afterwards. The glyph atlas draws its cells this way.
    void draw(cairo_t* g, float x, float y, std::u32string_view s) const;
    // The text hints and this font on g, with nothing saved.
    void prepare(cairo_t* g) const;

    // (int)(left margin + width of the first n characters + 0.5); n is clamped to the text.
    std::int32_t getCurretPos(std::string_view s, std::int32_t n) override;
    // (int)(top + bottom margin + 0.5).
    std::int32_t getHeight() override;
    // Points, rounded.
    std::int32_t getSize() override;
    std::int32_t getSpacing() override { return spacing.load(std::memory_order_relaxed); }
    // (int)(left + right margin + advance + 0.5), the advance measured without kerning.
    std::int32_t getWidth(char32_t c) override;
    std::int32_t getWidth(std::string_view s) override;
    // The characters from index from up to, not including, to; indexes outside s are an
    // IndexOutOfBoundsException when there is something to measure.
    std::int32_t getWidth(std::u32string_view s, std::int32_t from, std::int32_t to) override;
    bool isMonospaced() override { return false; }
    // Always an UnsupportedOperationException "Not supported yet.".
    void setMonospaced(bool monospaced) override;
    // Only the glyph atlas puts it between characters.
    void setSpacing(std::int32_t value) override { spacing.store(value, std::memory_order_relaxed); }

    // The drawing cairo_scaled_font_t.
    void* getNative() const override;

    // The ascent of the font, rounded to whole pixels: the baseline's distance below the top of the line.
    std::int32_t getBaseLineW() const { return base; }
    // Ascent + descent + leading, rounded to whole pixels.
    std::int32_t getLineHeight() const { return fheight; }
    const Margins& getMargins() const { return margins; }
    float getFontSize() const { return fsize; }

private:
    struct Native;

    void reset();
    void measureLines();
    void updateBorders(float x, float y, float r);
    void readBorder(const xml::Attributes& attributes);
    void readShadow(const xml::Attributes& attributes);
    void readGradient(const xml::Attributes& attributes);
    void readMask(const xml::Attributes& attributes, const std::shared_ptr<lumo::engine::DataRes>& resources);
    // The advance of the text in whole pixels (hinted metrics), for valid or malformed UTF-8 alike.
    float advance(std::string_view utf8) const;
    float advance(std::u32string_view chars) const;
    std::int32_t widthOf(float textAdvance) const;
    // Draws on r's context, saved and restored around the call.
    void drawOn(lumo::core::Render& r, std::int32_t x, std::int32_t y, std::u32string_view s) const;

    std::unique_ptr<Native> native;
    float fsize = 1.0f;
    float brdR = 1.0f;
    std::int32_t sdx = 0;
    std::int32_t sdy = 0;
    std::atomic<std::int32_t> spacing{0};
    std::int32_t base = 0;
    std::int32_t fheight = 0;
    Margins margins;
};

} // namespace lumo::se::font
