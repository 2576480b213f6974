/*
 * Times rectangle hit tests, unions and line intersections, with a bare struct as the baseline.
 * The hit-test and union runs share one repeatable list of a thousand rectangles, converted to the
 * type under test before timing starts, so their per-item rates can be compared. Each hit run
 * tests the point (400, 300) and hands its count to DoNotOptimize, which keeps the compiler from
 * dropping the work. The line run uses one fixed square and a moving segment.
 */
#include "lumo/geom/Rectangle.h"
#include "lumo/geom/Rectangle2D.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

using lumo::geom::Rectangle;
using lumo::geom::Rectangle2D;

namespace {

constexpr int objects = 1000;

// The floor: the same hit test on a bare struct, no virtual calls and no object root.
struct BareRect {
    std::int32_t x, y, width, height;
};

template <class R>
std::vector<R> scene()
{
    std::vector<R> rects;
    rects.reserve(objects);
    // Entry 10, for example, lies at (370, 530) and measures 30 × 30.
    for (int i = 0; i < objects; ++i)
        rects.push_back(R{(i * 37) % 800, (i * 53) % 600, 20 + i % 50, 20 + i % 30});
    return rects;
}

void BM_HitTestBareFloor(benchmark::State& state)
{
    const auto rects = scene<BareRect>();
    for (auto _ : state) {
        int hits = 0;
        for (const auto& r : rects) {
            // The first comparison keeps the difference from being negative when it is cast to
            // unsigned. The right and bottom edges are outside: x 370 with width 30 gives 30 < 30,
            // a miss.
            hits += 400 >= r.x && static_cast<std::uint32_t>(400 - r.x) < static_cast<std::uint32_t>(r.width) &&
                    300 >= r.y && static_cast<std::uint32_t>(300 - r.y) < static_cast<std::uint32_t>(r.height);
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * objects);
}
BENCHMARK(BM_HitTestBareFloor);

void BM_HitTestRectangleInside(benchmark::State& state)
{
    std::vector<Rectangle> rects;
    rects.reserve(objects);
    for (const auto& r : scene<BareRect>())
        rects.emplace_back(r.x, r.y, r.width, r.height);
    for (auto _ : state) {
        int hits = 0;
        for (const auto& r : rects)
            hits += r.inside(400, 300);
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * objects);
}
BENCHMARK(BM_HitTestRectangleInside);

// Hit spots are reached through the base, as the interaction handler holds them.
void BM_HitTestFloatSpotVirtual(benchmark::State& state)
{
    std::vector<Rectangle2D::Float> spots;
    spots.reserve(objects);
    for (const auto& r : scene<BareRect>())
        spots.emplace_back(r.x, r.y, r.width, r.height);
    std::vector<const Rectangle2D*> refs;
    // Addresses are taken only once spots is full, since growth could move its elements.
    for (const auto& s : spots)
        refs.push_back(&s);
    for (auto _ : state) {
        int hits = 0;
        for (const Rectangle2D* s : refs)
            hits += s->contains(400.0, 300.0);
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * objects);
}
BENCHMARK(BM_HitTestFloatSpotVirtual);

// The screen manager's dirty area: the union of every object's bounds in a frame.
void BM_DirtyRectangleUnion(benchmark::State& state)
{
    std::vector<Rectangle> rects;
    rects.reserve(objects);
    for (const auto& r : scene<BareRect>())
        rects.emplace_back(r.x, r.y, r.width, r.height);
    for (auto _ : state) {
        Rectangle dirty;
        for (const auto& r : rects)
            dirty.add(r);
        benchmark::DoNotOptimize(dirty.width);
    }
    state.SetItemsProcessed(state.iterations() * objects);
}
BENCHMARK(BM_DirtyRectangleUnion);

void BM_IntersectsLine(benchmark::State& state)
{
    const Rectangle2D::Double r(0, 0, 10, 10);
    double y = -5.0;
    for (auto _ : state) {
        // Each segment has its midpoint at (5, 10), on the square's edge, so y only changes its
        // tilt.
        benchmark::DoNotOptimize(r.intersectsLine(-5.0, y, 15.0, 20.0 - y));
        // y climbs by 0.25 up to 20.25, then returns to -5.
        y = y > 20.0 ? -5.0 : y + 0.25;
    }
}
BENCHMARK(BM_IntersectsLine);

} // namespace
