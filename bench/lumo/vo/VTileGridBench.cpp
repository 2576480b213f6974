#include "lumo/test/MemoryImage.h"
#include "lumo/test/NullRender.h"
#include "lumo/vo/VImage.h"
#include "lumo/vo/VTileGrid.h"

#include "../AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A screen-sized background of 32 × 32 image tiles (25 × 19 copies), the grid's main use: one draw per frame must
// allocate nothing however many copies it walks.
void BM_VTileGridDrawScreenBackground(benchmark::State& state)
{
    auto tile = std::make_shared<lumo::vo::VImage>(lumo::test::MemoryImage::create(32, 32), 0, 0, 0);
    lumo::vo::VTileGrid grid(tile, 0, 0, 0, 800, 600);
    lumo::test::NullRender render;
    grid.draw(render, 0, 0); // builds the transforms once
    const std::size_t before = lumo::bench::allocations();
    for (auto _ : state)
        grid.draw(render, 0, 0);
    lumo::bench::requireNoAllocations(state, before, "allocs/draw");
    state.counters["copies/s"] = benchmark::Counter(25.0 * 19.0, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_VTileGridDrawScreenBackground);

} // namespace
