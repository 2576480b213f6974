#pragma once

#include "lumo/ivo/Stateable.h"
#include "lumo/vo/VObject.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumo::font {
class Font;
}

namespace lumo::image {
class RenderImage;
}

namespace lumo::vo {

// One line of text in a font, with one font per interaction state when a font list is given (so a label can
// follow the state of its button). The text is measured when it, the font or the state changes, cut with ".."
// to the maximum width, drawn once into an off-screen image and copied from there at every frame.
//
// getString is the text as set, getDrawStr what is measured and shown (the cut text when there is one).
class VOString : public VObject, public ivo::Stateable {
public:
    using Strings = std::vector<std::string>;
    // Parameters for the keys #1, #2, … of a text; absent leaves a text as it is.
    using Params = std::optional<Strings>;

    VOString() = default;
    ~VOString() override;

    // Cuts svalue, or s, to the width maxW (see update); nothing without a font or a text.
    virtual void formatWidth(std::int32_t maxW);
    virtual void formatWidth(std::int32_t maxW, const std::optional<std::string>& s);

    // The cut text when there is one, else getString.
    virtual const std::optional<std::string>& getDrawStr();
    virtual const std::shared_ptr<font::Font>& getFont() const { return font; }
    virtual std::int32_t getMaxWidth() const { return maxWidth; }
    virtual std::int32_t getMinWidth() const { return minWidth; }
    std::int32_t getState() const override { return state; }
    virtual const std::optional<std::string>& getString() const { return svalue; }

    // Puts the parameters into the keys of text, #10 before #1 so that the shorter key cannot match the start
    // of the longer one, and sets the result.
    virtual void parse(const std::optional<std::string>& text, const Params& params);

    using VObject::set; // position and size from a rectangle, beside the text setters
    // An absent s is ignored; otherwise the text replaces the old one and is measured.
    virtual void set(const std::optional<std::string>& s);
    // The font list from names separated by single spaces (absent gives no list), then as below.
    virtual void set(const std::optional<std::string>& fontNames, const std::optional<std::string>& text,
                     const Params& params);
    // The font list, the font of the current state from it, then parse.
    virtual void set(const std::optional<Strings>& fontList, const std::optional<std::string>& text,
                     const Params& params);

    // The font of the list for that state through the default state mapping; false when there is none.
    virtual bool setFont(std::int32_t forState);
    // A shared font of the registry; a name that cannot be had leaves the object without a font.
    virtual void setFont(const std::string& name);
    // Measures again when f is another object than the font held.
    virtual void setFont(std::shared_ptr<font::Font> f);
    virtual void setFonts(const std::optional<std::string>& names);
    virtual void setFonts(const std::optional<Strings>& names);

    // Plain field access: neither measures again.
    virtual void setMaxWidth(std::int32_t w) { maxWidth = w; }
    virtual void setMinWidth(std::int32_t w) { minWidth = w; }

    // parse of the current text; the result replaces it, so the keys are gone afterwards.
    virtual void setParams(const Params& params);

    // False when s is the state already or the font list has no font for it.
    bool setState(std::int32_t s) override;

    // Measures getDrawStr and sets the size; not the per-frame update.
    virtual void update();

    void invalidate() override { cacheRedraw = true; }
    void draw(core::Render& render, std::int32_t x, std::int32_t y) override;

    // After the visual object's settings: "font" (one name, or one per state separated by single spaces),
    // "value", then "w.min" and "w.max" (fractions of the logical screen width).
    void init(const std::shared_ptr<xml::Attributes>& attributes,
              const std::shared_ptr<engine::DataRes>& resources) override;

protected:
    // The drawing protocol around the cache: the cache is made (or remade when the object outgrew it), filled
    // with fillCache after an invalidate, and its top-left part of the unscaled bounds size is drawn.
    void drawCached(core::Render& render, std::int32_t x, std::int32_t y);
    // Draws the text at (0, 0) into the cache's render; called only when a font is held.
    virtual void fillCache(core::Render& render);

    std::shared_ptr<font::Font> font;
    std::shared_ptr<image::RenderImage> cache;
    std::optional<std::string> svalue;
    // The text cut to maxWidth with ".." at its end; absent when not cut.
    std::optional<std::string> formatted;
    std::optional<Strings> fonts;
    // ≤ 0: none.
    std::int32_t maxWidth = -1;
    std::int32_t minWidth = -1;
    std::int32_t state = 1;
    bool cacheRedraw = true;
};

} // namespace lumo::vo
