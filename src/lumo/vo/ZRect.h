#pragma once

#include "lumo/geom/Dimension.h"
#include "lumo/geom/Point2D.h"
#include "lumo/geom/Rectangle.h"
#include "lumo/vo/ZPoint.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace lumo::vo {

// A positioned box: a ZPoint with a size, a content offset and an alignment, the base of the visual object.
// Queries that return a point, size or rectangle return holders owned by the object, overwritten by the next
// call of the same query: callers copy what they keep. "w" and "h" are fractions of the logical screen, "aw"
// and "ah" pixels.
class ZRect : public ZPoint {
public:
    ZRect();
    ZRect(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t w, std::int32_t h);
    ZRect(const geom::Point& point, std::int32_t z, std::int32_t w, std::int32_t h);
    ZRect(const ZPoint& point, std::int32_t w, std::int32_t h);
    ZRect(const ZPoint& point, const geom::Dimension& size);
    // x, y, z of the other and its getWidth and getHeight (the scaled size of a visual object).
    ZRect(ZRect& other);
    // Holders are never shared or replaced.
    ZRect(const ZRect&) = delete;
    ZRect& operator=(const ZRect&) = delete;

    // Translates point by (getAlignDX, getAlignDY) and returns it.
    virtual geom::Point& align(geom::Point& point);

    // The box in screen coordinates; what that means is the visual object's to say. Here: getRect.
    virtual geom::Rectangle& getAbsRect() { return getRect(); }

    // The live alignment fractions.
    virtual geom::Point2D::Float& getAlign() { return alignment; }

    // absalign - trunc(align · size), recomputed from the current (scaled) size on every call.
    virtual std::int32_t getAlignDX();
    virtual std::int32_t getAlignDY();

    virtual std::int32_t getBottom();
    // The pointBR holder at (getRight, getBottom, z); the visual object redefines it.
    virtual ZPoint& getBottomRight();

    // The live bounds: content offset and unscaled size.
    virtual geom::Rectangle& getBounds() { return bounds; }
    // Copies getBounds into r and returns r.
    virtual geom::Rectangle& getBounds(geom::Rectangle& r);

    // The pointCC holder at the middle of the box in the parent's coordinates, divisions toward zero.
    virtual ZPoint& getCenter();

    virtual std::int32_t getHeight() { return getBounds().height; }
    virtual std::int32_t getLeft();

    // The rect holder: the content rectangle in the parent's coordinates, unscaled and untransformed.
    virtual geom::Rectangle& getRect();

    virtual std::int32_t getRight();

    // The size holder at (getWidth, getHeight).
    virtual geom::Dimension& getSize();

    virtual std::int32_t getTop();
    // The pointTL holder at (getLeft, getTop, z); the visual object redefines it.
    virtual ZPoint& getTopLeft();

    virtual std::int32_t getWidth() { return getBounds().width; }

    // Moves point back by the part of the alignment outside [0, 1], so that such an alignment cannot push the
    // object off its position by more than its own size.
    virtual geom::Point& normalizePos(geom::Point& point);

    // Position and z of r, then its getSize.
    virtual void set(ZRect& r);

    virtual void setAlign(float fx, float fy);
    virtual void setAlign(const geom::Point2D& point);

    virtual void setHeight(std::int32_t h) { bounds.height = h; }
    virtual void setSize(std::int32_t w, std::int32_t h);
    virtual void setSize(const geom::Dimension& size) { setSize(size.width, size.height); }
    virtual void setWidth(std::int32_t w) { bounds.width = w; }

    // The pixel at fraction f across the object: getLeft + S(getWidth · f) (screenRound). Named xAt and yAt
    // because x and y are the position fields.
    virtual std::int32_t xAt(float f);
    virtual std::int32_t yAt(float f);

    // After the ZPoint settings: "w", "h", "aw", "ah", "alignx", "aligny", "align.x", "align.y", "align.ax",
    // "align.ay".
    void init(const std::shared_ptr<xml::Attributes>& attributes,
              const std::shared_ptr<engine::DataRes>& resources) override;

    // Class name + "[x=" x ",y=" y ",z=" z ",w=" width ",h=" height "]", the size from getSize.
    std::string toString() const override;

    // The settings init reads after pointSettings, in the order of their slots.
    static constexpr std::array<std::string_view, 10> boxSettings{
        "w", "h", "aw", "ah", "alignx", "aligny", "align.x", "align.y", "align.ax", "align.ay"};

protected:
    // init's steps after the point's, over the settings gathered for boxSettings, found[slot] each.
    void initBox(const xml::Setting* found);

    // The holders the queries fill.
    struct Holders {
        geom::Dimension size;
        geom::Rectangle rect;
        ZPoint pointTL;
        ZPoint pointBR;
        ZPoint pointCC;
    };

    // Made on the first query that fills one: the holders were nearly half of a visual object, and most
    // objects a screen file makes are not asked before their first frame, many never.
    Holders& holders()
    {
        if (!held)
            held = std::make_unique<Holders>();
        return *held;
    }

    // Content offset (x, y) from the aligned origin and unscaled size.
    geom::Rectangle bounds;
    // Alignment as fractions of the object's size: (0.5, 0.5) places the centre on the position.
    geom::Point2D::Float alignment;
    // Alignment offset in pixels, added to the position. Two numbers: nothing hands it out, so it needs neither
    // the identity nor the header of a point object.
    struct Offset {
        std::int32_t x = 0;
        std::int32_t y = 0;
    };
    Offset absalign;

private:
    std::unique_ptr<Holders> held;
};

} // namespace lumo::vo
