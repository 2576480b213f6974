/*
 * Times particle emitters being updated and drawn in frames of fixed simulated length, and hands
 * the allocations made meanwhile to the shared check. The emitters find their image through names
 * registered before any of them is initialised. They run one untimed span of frames first; each
 * benchmark iteration then runs an equal span on the same emitters, so their state carries over
 * from one iteration to the next.
 */
#include "lumo/engine/DataRes.h"
#include "lumo/test/InstalledSource.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/test/NullRender.h"
#include "lumo/vo/VOParticles.h"
#include "lumo/xml/Attributes.h"

#include "../AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using lumo::vo::VOParticles;

constexpr int EMITTERS = 10;
constexpr int FRAME_MS = 30;
// Integer division: 10000 / 30 gives 333 frames, so a span is really 9,990 ms.
constexpr int FRAMES = 10000 / FRAME_MS; // 10 s of simulated time

// Ten full emitters of 500 particles each (a life of 1 s refills the ring every second), with every per-particle
// curve in use, updated and drawn frame by frame into a render that draws nothing: the cost is the emitters' own.
void BM_ParticlesTenEmittersOf500(benchmark::State& state)
{
    lumo::test::InstalledSource source;
    source->addImage("spark.png", lumo::test::MemoryImage::create(8, 8, "spark"));
    auto resources = std::make_shared<lumo::engine::DataRes>();
    auto item = std::make_shared<lumo::xml::Attributes>();
    // The emitters' "item" setting names the ref data "spark", whose src in turn names the image
    // added to the source above; the three strings must agree.
    item->set("src", "spark.png");
    resources->setRefData("spark", item);

    std::vector<std::shared_ptr<VOParticles>> emitters;
    for (int i = 0; i < EMITTERS; ++i) {
        auto settings = std::make_shared<lumo::xml::Attributes>();
        settings->set("capacity", "500");
        settings->set("ttl", "1000");
        settings->set("item", "spark");
        settings->set("emmitter.w", "40");
        settings->set("emmitter.h", "10");
        settings->set("v.x", "0");
        settings->set("v.y", "-120");
        settings->set("v.angle", "0.8");
        settings->set("a.y", "60");
        settings->set("friction", "0.3");
        settings->set("item.fade", "1 0");
        settings->set("item.scale", "0.5 1.5");
        settings->set("item.rotate", "0 6.28");
        auto emitter = std::make_shared<VOParticles>();
        emitter->setSeed(static_cast<std::uint32_t>(i));
        emitter->init(settings, resources);
        emitters.push_back(emitter);
    }
    lumo::test::NullRender render;
    const auto frame = [&] {
        for (const auto& emitter : emitters) {
            emitter->update(FRAME_MS);
            emitter->draw(render, 100, 100);
        }
    };
    // 333 frames cover nearly ten particle lives of 1,000 ms, and they must come before the
    // allocation count is read.
    for (int i = 0; i < FRAMES; ++i) // every slot made: the steady state
        frame();

    std::int64_t live = 0;
    const std::size_t before = lumo::bench::allocations();
    for (auto _ : state) {
        for (int i = 0; i < FRAMES; ++i)
            frame();
    }
    // Taken before any counter is stored, since adding counters allocates too and would inflate
    // the figure.
    const auto allocated = static_cast<double>(lumo::bench::allocations() - before);
    lumo::bench::requireNoAllocations(state, before, "allocs/iteration");
    for (const auto& emitter : emitters)
        live += emitter->getLiveCount();
    // An iteration is 333 frames, so 10 iterations count as 3,330; the inverted rate below then
    // gives elapsed time divided by frames.
    const double frames = static_cast<double>(state.iterations()) * FRAMES;
    state.counters["time/frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs/frame"] = benchmark::Counter(allocated / frames);
    state.counters["live"] = static_cast<double>(live);
}

BENCHMARK(BM_ParticlesTenEmittersOf500)->Unit(benchmark::kMillisecond);

} // namespace
