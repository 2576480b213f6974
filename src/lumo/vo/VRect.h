#pragma once

#include "lumo/vo/VObject.h"

#include <cstdint>

namespace lumo::vo {

// A rectangle of the object's size, filled and/or outlined. A colour whose alpha byte is 0 is not drawn at
// all, so "fill" 0xFF0000 (no alpha byte) draws nothing.
class VRect : public VObject {
public:
    VRect() = default;
    VRect(const ZPoint& point, std::int32_t w, std::int32_t h, std::int32_t color);
    VRect(const ZPoint& point, const geom::Dimension& size, std::int32_t color);

    // The outline colour.
    virtual void setColor(std::int32_t argb) { color = argb; }
    virtual void setFillColor(std::int32_t argb) { fillcolor = argb; }

    // The fill, then the outline.
    void draw(core::Render& r, std::int32_t x, std::int32_t y) override;

    // After the visual object's settings: "border" (outline colour) and "fill", each defaulting to the current
    // colour.
    void init(const std::shared_ptr<xml::Attributes>& attributes,
              const std::shared_ptr<engine::DataRes>& resources) override;

    // Whether the colour takes part in drawing: its alpha byte is not 0.
    static bool isDrawn(std::int32_t argb) { return (static_cast<std::uint32_t>(argb) & 0xFF000000u) != 0; }

protected:
    std::int32_t color = 0;
    std::int32_t fillcolor = 0;
};

} // namespace lumo::vo
