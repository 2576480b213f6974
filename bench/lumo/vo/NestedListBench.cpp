#include "lumo/core/Exceptions.h"
#include "lumo/test/NullRender.h"
#include "lumo/vo/VOList.h"

#include "../AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace lumo;

// The questions the containers of one nest were asked for their union, and how many may be asked before a
// frame is cut short.
struct Questions {
    std::int64_t asked = 0;
    std::int64_t limit = std::numeric_limits<std::int64_t>::max();
};

// A container that counts the questions for its union: a frame that lays nested containers out asks each a few
// times, whatever the depth; a union rebuilt per question of the level above made that count grow about five
// times per level, so that a frame at depth 12 did not end. Past the limit it throws, which ends the frame.
class CountedList : public vo::VOList {
public:
    explicit CountedList(Questions& questions) : VOList(1, 1, 0, 0, 0), questions(&questions) {}
    using VOList::getBounds;
    geom::Rectangle& getBounds() override
    {
        if (++questions->asked > questions->limit)
            throw core::IllegalStateException("too many questions for the union in one frame");
        return VOList::getBounds();
    }

private:
    Questions* questions;
};

// depth empty containers, each inside the one before, the outermost the root.
struct Nest {
    Questions questions;
    std::int64_t depth;
    std::shared_ptr<vo::VOList> root;

    explicit Nest(std::int64_t depth) : depth(depth)
    {
        root = std::make_shared<CountedList>(questions);
        vo::VOList* level = root.get();
        for (std::int64_t i = 1; i < depth; ++i) {
            auto inner = std::make_shared<CountedList>(questions);
            level->add(inner);
            level = inner.get();
        }
    }

    // One frame as the screen runs it: update, draw, and the hit test of a click.
    void frame(core::Render& render)
    {
        root->update(16);
        root->draw(render, 0, 0);
        benchmark::DoNotOptimize(root->hit(40, 30));
    }

    // The questions a steady frame asks per container, after a first frame; none when either frame asked more
    // than twenty per container.
    std::optional<double> askedPerList(core::Render& render)
    {
        questions.limit = questions.asked + 20 * depth;
        std::optional<double> result;
        try {
            frame(render);
            const std::int64_t before = questions.asked;
            questions.limit = before + 20 * depth;
            frame(render);
            result = static_cast<double>(questions.asked - before) / static_cast<double>(depth);
        } catch (const core::IllegalStateException&) {}
        questions.limit = std::numeric_limits<std::int64_t>::max();
        return result;
    }
};

// A frame of nested empty containers (screens read from files nest up to a few hundred deep). The frame's work
// per container must not grow with the depth: the benchmark fails when a steady frame at this depth asks each
// container for its union more than four times as often as one at depth 6 does, or when a frame asks more than
// twenty times per container at either depth. The questions are counted rather than timed, so that a loaded
// machine cannot fail it.
void BM_NestedEmptyListsFrame(benchmark::State& state)
{
    const std::int64_t depth = state.range(0);
    test::NullRender render;
    Nest shallow(6);
    Nest nest(depth);
    const std::optional<double> reference = shallow.askedPerList(render);
    const std::optional<double> asked = nest.askedPerList(render);
    if (!reference || !asked) {
        bench::fail(state, "a frame asks nested containers more than twenty times each for their union");
        return;
    }
    state.counters["asked/list"] = *asked;

    const std::size_t before = bench::allocations();
    for (auto _ : state)
        nest.frame(render);
    bench::requireNoAllocations(state, before, "allocs/frame");
    state.counters["time/list"] = benchmark::Counter(
        static_cast<double>(depth), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    if (*asked > 4.0 * *reference) {
        const std::string why = "a frame asks each of " + std::to_string(depth) + " nested containers " +
                                std::to_string(*asked) + " times for its union, against " + std::to_string(*reference) +
                                " at depth 6";
        bench::fail(state, why.c_str());
    }
}
BENCHMARK(BM_NestedEmptyListsFrame)->Arg(6)->Arg(12)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace
