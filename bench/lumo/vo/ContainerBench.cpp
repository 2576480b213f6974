#include "lumo/core/Render.h"
#include "lumo/core/Updatable.h"
#include "lumo/event/Events.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/ivo/IVObject.h"
#include "lumo/ivo/Stateable.h"
#include "lumo/test/NullRender.h"
#include "lumo/vo/VOList.h"

#include "../AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace lumo;

// A plain drawable that also takes part in the update pass.
class Sprite : public vo::VObject, public core::Updatable {
public:
    using VObject::VObject;
    void draw(core::Render& render, std::int32_t x, std::int32_t y) override
    {
        if (!prepare(render, x, y))
            return;
        render.fillRect(0, 0, bounds.width, bounds.height);
        release(render);
    }
    bool update(std::int64_t dt) override
    {
        ticks += dt;
        return false;
    }
    std::int64_t ticks = 0;
};

// An interactive widget that shows its state, as a button does.
class Button : public ivo::IVObject, public ivo::Stateable {
public:
    using IVObject::IVObject;
    void draw(core::Render& render, std::int32_t x, std::int32_t y) override
    {
        if (!prepare(render, x, y))
            return;
        render.fillRect(0, 0, bounds.width, bounds.height);
        release(render);
    }
    std::int32_t getState() const override { return IVObject::getState(); }
    bool setState(std::int32_t) override { return true; }
    using IVObject::process;
    bool process(const std::shared_ptr<event::Event>&) override { return false; }
};

// 1,000 objects, half sprites and half buttons, 50 in each of 20 lists nested one inside the next.
std::shared_ptr<vo::VOList> buildScene()
{
    auto root = std::make_shared<vo::VOList>();
    vo::VOList* level = root.get();
    for (int l = 0; l < 20; ++l) {
        auto inner = std::make_shared<vo::VOList>(l, l, 100, 0, 0);
        for (int i = 0; i < 50; ++i) {
            const std::int32_t x = (i * 37) % 700;
            const std::int32_t y = (i * 53) % 500;
            if (i % 2 == 0)
                inner->add(std::make_shared<Sprite>(x, y, i, 32, 32));
            else
                inner->add(std::make_shared<Button>(x, y, i, 48, 24));
        }
        level->add(inner);
        level = inner.get();
    }
    return root;
}

void BM_ContainerFrame1000Objects(benchmark::State& state)
{
    const std::shared_ptr<vo::VOList> root = buildScene();
    test::NullRender render;
    // Warm-up frames: the first ones build the cached bounds and transforms.
    for (int i = 0; i < 3; ++i) {
        root->update(16);
        root->draw(render, 0, 0);
    }
    const std::size_t before = bench::allocations();
    for (auto _ : state) {
        root->update(16);
        root->draw(render, 0, 0);
    }
    lumo::bench::requireNoAllocations(state, before, "allocs/frame");
}
BENCHMARK(BM_ContainerFrame1000Objects)->Unit(benchmark::kMicrosecond);

struct Pile {
    std::shared_ptr<vo::VOList> root = std::make_shared<vo::VOList>();

    // 500 buttons stacked over the same spot.
    Pile()
    {
        for (int i = 0; i < 500; ++i)
            root->add(std::make_shared<Button>(100 + i % 7, 100 + i % 5, i, 80, 40));
    }
};

// The topmost button keeps the highlight while the move travels on to the 499 below it, each hit-tested.
void BM_ContainerMouseMoveThrough500(benchmark::State& state)
{
    Pile pile;
    auto move = std::make_shared<event::MouseEvent>(nullptr, event::MouseEvent::MOUSE_MOVED, 0, 0, 120, 120, 0);
    const std::shared_ptr<event::Event> event = move;
    pile.root->dispatch(event); // the first move highlights the top button
    const std::size_t before = bench::allocations();
    for (auto _ : state) {
        move->setConsumed(false);
        benchmark::DoNotOptimize(pile.root->dispatch(event));
    }
    lumo::bench::requireNoAllocations(state, before, "allocs/move");
}
BENCHMARK(BM_ContainerMouseMoveThrough500)->Unit(benchmark::kMicrosecond);

// One frame's input: a batch of 16 queued moves across the pile, drained through the queue into the container as
// the frame loop drains them, each offered to the 500 buttons from the top down.
void BM_ContainerMouseMoveBatchThrough500(benchmark::State& state)
{
    constexpr int batch = 16;
    Pile pile;
    std::vector<std::shared_ptr<event::MouseEvent>> moves;
    for (int i = 0; i < batch; ++i)
        moves.push_back(std::make_shared<event::MouseEvent>(nullptr, event::MouseEvent::MOUSE_MOVED, 0, 0, 110 + i,
                                                            115 + i % 4, 0));
    auto frame = [&] {
        for (const auto& move : moves) {
            move->setConsumed(false);
            event::Events::post(move, pile.root);
        }
        event::Events::dispatch();
    };
    frame(); // the first frame highlights the top button and sizes the queue
    const std::size_t before = bench::allocations();
    for (auto _ : state)
        frame();
    bench::requireNoAllocations(state, before, "allocs/frame");
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_ContainerMouseMoveBatchThrough500)->Unit(benchmark::kMicrosecond);

// Press and release over the pile: the topmost button takes both and is activated.
void BM_ContainerClickOn500(benchmark::State& state)
{
    Pile pile;
    auto press = std::make_shared<event::MouseEvent>(nullptr, event::MouseEvent::MOUSE_PRESSED, 0, 0, 120, 120, 1);
    auto release = std::make_shared<event::MouseEvent>(nullptr, event::MouseEvent::MOUSE_RELEASED, 0, 0, 120, 120, 1);
    const std::shared_ptr<event::Event> pressEvent = press;
    const std::shared_ptr<event::Event> releaseEvent = release;
    pile.root->dispatch(pressEvent); // the first click also gives the top button the focus
    pile.root->dispatch(releaseEvent);
    const std::size_t before = bench::allocations();
    for (auto _ : state) {
        press->setConsumed(false);
        release->setConsumed(false);
        benchmark::DoNotOptimize(pile.root->dispatch(pressEvent));
        benchmark::DoNotOptimize(pile.root->dispatch(releaseEvent));
    }
    lumo::bench::requireNoAllocations(state, before, "allocs/click");
}
BENCHMARK(BM_ContainerClickOn500)->Unit(benchmark::kMicrosecond);

} // namespace
