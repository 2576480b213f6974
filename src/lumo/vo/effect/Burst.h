#pragma once

#include "lumo/geom/Point2D.h"
#include "lumo/geom/Rectangle.h"
#include "lumo/vo/VObject.h"
#include "lumo/vo/effect/Effect.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace lumo::vo::effect {

// Breaks an object into a grid of rectangular pieces that fly apart in random directions as the rate runs from
// 0 to 1. A replacement object takes the source object's place in its container and draws, for every piece, the
// part of the source object that the piece covered at the start, moved by the piece's displacement. The source
// object leaves its container for good; the replacement leaves when the effect finishes.
class Burst : public Effect {
public:
    // One piece: its current top-left corner, its displacement over the whole effect and its starting corner.
    struct Part {
        float x = 0.0f;
        float y = 0.0f;
        float vx = 0.0f;
        float vy = 0.0f;
        std::int32_t srcX = 0;
        std::int32_t srcY = 0;
    };

    class BurstVO;

    // An effect without an object: nothing to break, nothing drawn.
    Burst() = default;
    // The object must be in a container (IllegalArgumentException otherwise). The pieces fly up to hRange and
    // vRange pixels in all; cols and rows of 0 are an IllegalArgumentException, and so are ranges below 1 when
    // there is at least one piece.
    Burst(std::shared_ptr<VObject> object, std::int32_t hRange, std::int32_t vRange, std::int32_t cols,
          std::int32_t rows);
    // ranges: the horizontal range, then the vertical one.
    Burst(std::shared_ptr<VObject> object, std::pair<std::int32_t, std::int32_t> ranges, std::int32_t cols,
          std::int32_t rows);

    void animate(float t) override;
    // The replacement object leaves its container.
    void finish() override;

    const std::shared_ptr<BurstVO>& getVO() const { return vo; }

protected:
    std::shared_ptr<BurstVO> vo;
};

// The replacement object: the source object's position, size and alignment, drawing the pieces.
class Burst::BurstVO : public VObject {
public:
    BurstVO(Burst& burst, const std::shared_ptr<VObject>& object, std::int32_t hRange, std::int32_t vRange,
            std::int32_t cols, std::int32_t rows);
    // The ranges as a floating-point pair, each saturated to a 32-bit integer.
    BurstVO(Burst& burst, const std::shared_ptr<VObject>& object, const geom::Point2D::Float& ranges, std::int32_t cols,
            std::int32_t rows);

    // Cuts the source object's bounds into cols × rows pieces (columns outer, rows inner) with random
    // displacements: a range of 5 gives −2..2, a range of 4 gives −2..1.
    virtual void init(std::int32_t hRange, std::int32_t vRange, std::int32_t cols, std::int32_t rows);
    // The same from a generator with a known seed, so that the pieces' flight can be told in advance: each
    // piece draws its horizontal, then its vertical displacement, as the next 32-bit output of std::mt19937
    // (seed) modulo the range (outputs from the top partial cycle of the range are drawn again).
    void init(std::int32_t hRange, std::int32_t vRange, std::int32_t cols, std::int32_t rows, std::uint32_t seed);
    using VObject::init;

    // Places the pieces for the rate; the bounds follow the pieces whenever one crosses a pixel.
    virtual void animate(float t);

    // Each piece clipped to its own rectangle inside whatever clip the render already has.
    void draw(core::Render& render, std::int32_t x, std::int32_t y) override;

    const std::vector<Part>& getParts() const { return list; }
    std::int32_t getPartWidth() const { return prtW; }
    std::int32_t getPartHeight() const { return prtH; }

protected:
    std::vector<Part> list;
    std::int32_t prtW = 0;
    std::int32_t prtH = 0;
    geom::Rectangle partRect;
    // The object drawn piece by piece. Held here rather than reached through the effect, so that the
    // replacement can still draw when its container outlives the animator that held the effect.
    std::shared_ptr<VObject> source;
};

} // namespace lumo::vo::effect
