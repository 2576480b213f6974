/*
 * Breaks an object into a grid of pieces and moves them apart by drawing the whole object once per
 * piece, clipped to that piece. The effect's constructor puts a replacement object into the
 * container and deletes the source from it; the replacement shares ownership of the source, so it
 * can go on drawing it. The effect then passes the rate on to the replacement, whose animate
 * stores the positions that its draw uses. Finishing deletes the replacement before the finished
 * flag is set.
 */
#include "lumo/vo/effect/Burst.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Render.h"
#include "lumo/core/RenderSave.h"
#include "lumo/util/Numeric.h"
#include "lumo/vo/VOContainer.h"

#include <random>

namespace lumo::vo::effect {

using util::Numeric;

Burst::Burst(std::shared_ptr<VObject> object, std::int32_t hRange, std::int32_t vRange, std::int32_t cols,
             std::int32_t rows)
    : Effect(std::move(object))
{
    // The parameter has been moved into src by now, so the code below works from src.
    VObject& source = required(src);
    auto* container = dynamic_cast<VOContainer*>(source.getParent());
    if (container == nullptr)
        throw core::IllegalArgumentException(source.toString() + " is not in a container");
    // Built before the container is touched: if the counts or ranges are rejected, the exception
    // leaves the source object in its place.
    vo = std::make_shared<BurstVO>(*this, src, hRange, vRange, cols, rows);
    container->add(vo);
    source.deleteObject();
}

Burst::Burst(std::shared_ptr<VObject> object, std::pair<std::int32_t, std::int32_t> ranges, std::int32_t cols,
             std::int32_t rows)
    : Burst(std::move(object), ranges.first, ranges.second, cols, rows)
{}

void Burst::animate(float t)
{
    if (vo)
        vo->animate(t);
}

void Burst::finish()
{
    if (vo)
        vo->deleteObject();
    Effect::finish();
}

// --- the replacement object ---

Burst::BurstVO::BurstVO(Burst&, const std::shared_ptr<VObject>& object, std::int32_t hRange, std::int32_t vRange,
                        std::int32_t cols, std::int32_t rows)
    : VObject(static_cast<ZRect&>(*object)), source(object)
{
    setAlign(object->getAlign());
    init(hRange, vRange, cols, rows);
}

Burst::BurstVO::BurstVO(Burst& burst, const std::shared_ptr<VObject>& object, const geom::Point2D::Float& ranges,
                        std::int32_t cols, std::int32_t rows)
    : BurstVO(burst, object, Numeric::toInt(ranges.x), Numeric::toInt(ranges.y), cols, rows)
{}

namespace {

// Uniform on 0 .. range - 1 (range ≥ 1): outputs at or above the last whole multiple of range are drawn again,
// so that no value is favoured. Written out rather than left to a library distribution, whose values differ
// between standard libraries.
std::int32_t uniform(std::mt19937& random, std::int32_t range)
{
    const auto r = static_cast<std::uint32_t>(range);
    // The inner expression is 2^32 modulo range, worked out without leaving 32 bits. For range 5
    // it is 1, so only the output 0xFFFFFFFF is drawn again; for range 4 it is 0 and no output is
    // rejected.
    const std::uint32_t limit = 0xFFFFFFFFu - (0xFFFFFFFFu % r + 1u) % r; // the highest output still fair
    std::uint32_t value = 0;
    do
        value = static_cast<std::uint32_t>(random());
    while (value > limit);
    return static_cast<std::int32_t>(value % r);
}

} // namespace

void Burst::BurstVO::init(std::int32_t hRange, std::int32_t vRange, std::int32_t cols, std::int32_t rows)
{
    init(hRange, vRange, cols, rows, std::random_device{}());
}

void Burst::BurstVO::init(std::int32_t hRange, std::int32_t vRange, std::int32_t cols, std::int32_t rows,
                          std::uint32_t seed)
{
    // Zero must be refused before the divisions below. Negative counts pass this check but leave
    // the list empty, and return before the ranges are looked at.
    if (cols == 0 || rows == 0)
        throw core::IllegalArgumentException("a burst needs at least one column and one row");
    const geom::Rectangle r = source->getBounds();
    // Integer division: a width of 103 in 10 columns gives pieces 10 wide, which together cover
    // 100.
    prtW = r.width / cols;
    prtH = r.height / rows;
    partRect.setSize(prtW, prtH);
    list.clear();
    if (cols < 1 || rows < 1)
        return;
    if (hRange < 1 || vRange < 1)
        throw core::IllegalArgumentException("the ranges of a burst must be positive");
    std::mt19937 random{seed};
    list.reserve(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows));
    for (std::int32_t i = 0; i < cols; ++i) {
        for (std::int32_t j = 0; j < rows; ++j) {
            Part part;
            part.x = static_cast<float>(r.x + prtW * i);
            part.y = static_cast<float>(r.y + prtH * j);
            // Whole-number speeds, centred on zero.
            const std::int32_t vx = uniform(random, hRange) - hRange / 2;
            const std::int32_t vy = uniform(random, vRange) - vRange / 2;
            part.vx = static_cast<float>(vx);
            part.vy = static_cast<float>(vy);
            // The starting corner stays fixed from here on. Positions are computed from it rather
            // than from the previous step, so rounding errors do not build up and the rate may
            // also run backwards.
            part.srcX = Numeric::toInt(part.x);
            part.srcY = Numeric::toInt(part.y);
            list.push_back(part);
        }
    }
}

void Burst::BurstVO::animate(float t)
{
    bool moved = false;
    for (Part& part : list) {
        const float nx = static_cast<float>(part.srcX) + t * part.vx;
        const float ny = static_cast<float>(part.srcY) + t * part.vy;
        // Compares whole pixels with the last stored position. A piece starting at 10 with vx 2 is
        // still on pixel 10 at t 0.25 (10.5) and reaches 11 at t 0.5.
        if (Numeric::toInt(nx) != Numeric::toInt(part.x) || Numeric::toInt(ny) != Numeric::toInt(part.y))
            moved = true;
        part.x = nx;
        part.y = ny;
    }
    if (!moved)
        return;
    bool first = true;
    for (const Part& part : list) {
        partRect.setLocation(Numeric::toInt(part.x), Numeric::toInt(part.y));
        // The first piece replaces the old bounds; adding to them instead would keep the area of
        // earlier positions, and the bounds could never shrink.
        if (first)
            bounds.setBounds(partRect);
        else
            bounds.add(partRect);
        first = false;
    }
    changed();
}

void Burst::BurstVO::draw(core::Render& render, std::int32_t x, std::int32_t y)
{
    const Drawing drawing(*this, render, x, y);
    if (!drawing)
        return;
    for (const Part& part : list) {
        const std::int32_t px = Numeric::toInt(part.x);
        const std::int32_t py = Numeric::toInt(part.y);
        // Narrowed, never replaced: a piece inside a clip list must stay inside the list's area too.
        const core::RenderSave saved(render, core::Render::CLIP);
        render.clipRect(px, py, prtW, prtH);
        // The source is shifted by the piece's displacement: one that started at 30 and is now at
        // 42 draws it at 12, so the clip at 42 shows what lay at 30.
        source->draw(render, Numeric::wrapSub(px, part.srcX), Numeric::wrapSub(py, part.srcY));
    }
}

} // namespace lumo::vo::effect
