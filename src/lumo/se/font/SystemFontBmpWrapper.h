#pragma once

#include "lumo/core/Object.h"
#include "lumo/font/SystemFont.h"
#include "lumo/xml/XMLObject.h"

#include <cstdint>
#include <memory>

typedef struct _cairo_scaled_font cairo_scaled_font_t;

namespace lumo::engine {
class DataRes;
}

namespace lumo::se::font {

class BitmapChunk;
class SystemFont;

// A system font drawn through a glyph atlas: each character is rendered once with all its effects and then
// copied, which is much cheaper than outline text with borders and shadows. Widths are those of the atlas
// cells, so every character carries its ink margins and there is no kerning; the font's spacing goes between
// characters. Shared like SystemFont: measuring and drawing are safe on several threads.
class SystemFontBmpWrapper : public lumo::core::Object, public lumo::font::SystemFont, public xml::XMLObject {
public:
    // A SystemFont read from the description, with an atlas of its own.
    SystemFontBmpWrapper(const std::shared_ptr<xml::Attributes>& attributes,
                         const std::shared_ptr<lumo::engine::DataRes>& resources);
    // A SystemFont over the platform font (see SystemFont), with an atlas of its own.
    explicit SystemFontBmpWrapper(cairo_scaled_font_t* native);
    ~SystemFontBmpWrapper() override;
    SystemFontBmpWrapper(const SystemFontBmpWrapper&) = delete;
    SystemFontBmpWrapper& operator=(const SystemFontBmpWrapper&) = delete;

    // Reads the description into the font again, and starts a new atlas for its new look.
    void init(const std::shared_ptr<xml::Attributes>& attributes,
              const std::shared_ptr<lumo::engine::DataRes>& resources) override;

    // (x, y) is the top-left corner of the first cell. The character form returns the cell width.
    std::int32_t draw(lumo::core::Render& r, std::int32_t x, std::int32_t y, char32_t c) override;
    void draw(lumo::core::Render& r, std::int32_t x, std::int32_t y, std::string_view s) override;
    void draw(lumo::core::Render& r, std::int32_t x, std::int32_t y, std::u32string_view s) override;
    void draw(lumo::core::Render& r, std::int32_t x, std::int32_t y, std::u32string_view s,
              std::int32_t count) override;

    // The outline font's pen position, not the atlas's.
    std::int32_t getCurretPos(std::string_view s, std::int32_t n) override;
    std::int32_t getHeight() override;
    std::int32_t getSize() override;
    std::int32_t getSpacing() override;
    std::int32_t getWidth(char32_t c) override;
    std::int32_t getWidth(std::string_view s) override;
    std::int32_t getWidth(std::u32string_view s, std::int32_t from, std::int32_t to) override;
    bool isMonospaced() override;
    // Always an UnsupportedOperationException "Not supported yet.".
    void setMonospaced(bool monospaced) override;
    void setSpacing(std::int32_t spacing) override;

    // The outline font's platform font.
    void* getNative() const override;

    const std::shared_ptr<lumo::se::font::SystemFont>& getFont() const { return font; }
    BitmapChunk& getChunk() const { return *bchunk; }

private:
    std::shared_ptr<lumo::se::font::SystemFont> font;
    std::unique_ptr<BitmapChunk> bchunk;
};

} // namespace lumo::se::font
