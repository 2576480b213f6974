#include "lumo/core/Log.h"
#include "lumo/engine/DataRes.h"
#include "lumo/engine/Storage.h"
#include "lumo/game/stats/Stats.h"
#include "lumo/game/stats/StatsEvent.h"
#include "lumo/game/stats/StatsHandler.h"
#include "lumo/game/stats/Trigger.h"
#include "lumo/game/stats/Value.h"
#include "lumo/test/InstalledSource.h"
#include "lumo/test/MemoryStorage.h"
#include "lumo/xml/Attributes.h"

#include "../../AllocationCounter.h"
#include "../../Libxml2Floor.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

using lumo::game::stats::Stats;
using lumo::game::stats::StatsEvent;
using lumo::game::stats::Trigger;
using lumo::game::stats::Value;

class CountingHandler : public lumo::game::stats::StatsHandler {
public:
    std::int64_t count = 0;
    bool process(const std::shared_ptr<StatsEvent>&) override
    {
        ++count;
        return true;
    }
};

// The profile storage and the resource source the game's trees read through, for one benchmark.
class Services {
public:
    Services()
    {
        lumo::core::Log::setOptions("EW");
        lumo::engine::Storage::Init(std::make_shared<lumo::test::MemoryStorage>());
    }
    ~Services() { lumo::engine::Storage::Reset(); }
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    lumo::test::InstalledSource source;
};

// --- reading a statistics file ---

constexpr int elementCount = 2000;

// A task file as the game writes them, 2,000 elements: an init element, templates, values and triggers with
// conditions (own values, sectioned ones, missing ones) and actions, a third of them built on a template.
const std::string& statsFile()
{
    static const std::string text = [] {
        std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<stats>\n"
                          "  <init storage=\"task\" update.dt=\"100\" start=\"time.total\"/>\n";
        int elements = 1;
        for (int i = 0; i < 50; ++i, ++elements)
            out += "  <ref.item" + std::to_string(i) + " condition=\"item" + std::to_string(i) +
                   ".found&gt;=1 bag:item" + std::to_string(i) + "=0\" eventid=\"7\" hide.onComplete=\"obj" +
                   std::to_string(i) + "\"/>\n";
        for (int i = 0; elements < 800; ++i, ++elements)
            out += "  <values item" + std::to_string(i) + ".found=\"0\" item" + std::to_string(i) +
                   ".count=\"3\" item" + std::to_string(i) + ".complete=\"0\"/>\n";
        for (int i = 0; elements < elementCount; ++i, ++elements) {
            const std::string n = std::to_string(i);
            if (i % 3 == 0)
                out += "  <trigger.item" + std::to_string(i % 50) + " name=\"rule" + n + "\" inc=\"hint.count\"/>\n";
            else
                out += "  <trigger name=\"rule" + n + "\" condition=\"item" + n + ".count&lt;=0 item" + n +
                       ".found!=0 missing" + n + "&lt;1\" inc.score=\"10\" set.item" + n +
                       ".complete=\"1\" start=\"timer" + n + "\" eventid=\"6\"/>\n";
        }
        out += "</stats>\n";
        return out;
    }();
    return text;
}

void BM_StatsFile2000(benchmark::State& state)
{
    Services services;
    services.source->add("task.xml", statsFile());
    const auto handler = std::make_shared<CountingHandler>();
    std::size_t triggers = 0;
    for (auto _ : state) {
        // Making the root and dropping the last one is not reading: the floor does neither.
        state.PauseTiming();
        auto root = std::make_shared<Stats>(handler, std::make_shared<lumo::engine::DataRes>());
        state.ResumeTiming();
        benchmark::DoNotOptimize(root->load("task.xml"));
        state.PauseTiming();
        triggers = root->getTriggers().size();
        root.reset();
        state.ResumeTiming();
    }
    if (triggers != static_cast<std::size_t>(elementCount - 800))
        state.SkipWithError("the statistics file was not read whole");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(statsFile().size()));
}
BENCHMARK(BM_StatsFile2000)->Unit(benchmark::kMillisecond);

// The floor: libxml2 parsing the same bytes.
void BM_StatsFile2000Libxml2Floor(benchmark::State& state)
{
    lumo::bench::libxml2Floor(state, statsFile());
}
BENCHMARK(BM_StatsFile2000Libxml2Floor)->Unit(benchmark::kMillisecond);

// --- the evaluation cycle ---

constexpr int fanOut = 100;
constexpr int triggersPerNode = 2;
constexpr int conditionsPerTrigger = 3;

// Root -> 100 -> 100 nodes. Each node has its own value "own" (the root also "anc", seen from every node) and
// two triggers of three conditions: on its own value, on the ancestor's and on a value no node has, so they
// never fire; every tenth trigger has a third condition that holds instead, and fires when re-armed.
struct Tree {
    std::shared_ptr<CountingHandler> handler = std::make_shared<CountingHandler>();
    std::shared_ptr<Stats> root = std::make_shared<Stats>(handler, nullptr);
    std::vector<std::shared_ptr<Trigger>> firing;
    int nodes = 0;
    int triggers = 0;

    explicit Tree(std::int32_t period)
    {
        root->add("anc")->set(1.0f);
        fill(root, period);
        for (int i = 0; i < fanOut; ++i) {
            const auto middle = root->createChild();
            fill(middle, period);
            middle->start("clock");
            for (int j = 0; j < fanOut; ++j)
                fill(middle->createChild(), period);
        }
    }

    void fill(const std::shared_ptr<Stats>& node, std::int32_t period)
    {
        ++nodes;
        lumo::xml::Attributes init;
        init.set("update.dt", period);
        node->init(init, nullptr);
        node->add("own")->set(1.0f);
        for (int k = 0; k < triggersPerNode; ++k) {
            const bool fires = triggers++ % 10 == 0;
            lumo::xml::Attributes attrs;
            attrs.set("condition", fires ? "own>=1 anc>=1 own!=0" : "own>=1 anc>=1 missing<1");
            auto trigger = std::make_shared<Trigger>("rule" + std::to_string(k), node);
            trigger->init(attrs, nullptr);
            node->add(trigger);
            if (fires)
                firing.push_back(trigger);
        }
    }

    void rearm()
    {
        for (const auto& trigger : firing)
            trigger->reset();
    }
};

void BM_StatsCycle10000(benchmark::State& state)
{
    lumo::core::Log::setOptions("EW");
    Tree tree(Stats::defaultPeriod);
    for (auto _ : state) {
        tree.rearm();
        tree.root->update(0, true);
    }
    if (tree.handler->count != static_cast<std::int64_t>(tree.firing.size()) * state.iterations())
        state.SkipWithError("not every re-armed trigger fired");
    state.counters["nodes"] = tree.nodes;
    state.counters["conditions"] = tree.triggers * conditionsPerTrigger;
}
BENCHMARK(BM_StatsCycle10000)->Unit(benchmark::kMicrosecond);

// The floor: as many lookups as the cycle evaluates conditions, in one flat table of the tree's values, a third
// of them for names that are absent (as the missing values are).
void BM_StatsCycle10000FlatMapFloor(benchmark::State& state)
{
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_map<std::string, float, Hash, std::equal_to<>> table;
    std::vector<std::string> names;
    const int nodes = 1 + fanOut + fanOut * fanOut;
    for (int n = 0; n < nodes; ++n) {
        table.emplace("own" + std::to_string(n), 1.0f);
        for (int k = 0; k < triggersPerNode; ++k) {
            table.emplace("rule" + std::to_string(n) + "." + std::to_string(k), 0.0f);
            names.push_back("own" + std::to_string(n));
            names.push_back("own" + std::to_string(n / 2));
            names.push_back("missing" + std::to_string(n));
        }
    }
    for (auto _ : state) {
        float sum = 0.0f;
        for (const std::string& name : names) {
            const auto it = table.find(std::string_view(name));
            if (it != table.end())
                sum += it->second;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["lookups"] = static_cast<double>(names.size());
}
BENCHMARK(BM_StatsCycle10000FlatMapFloor)->Unit(benchmark::kMicrosecond);

// --- steady states that allocate nothing ---

void BM_StatsSetThroughGet(benchmark::State& state)
{
    Tree tree(Stats::defaultPeriod);
    const auto leaf = tree.root->childAt(fanOut - 1)->childAt(fanOut - 1);
    float number = 0.0f;
    const std::size_t before = lumo::bench::allocations();
    for (auto _ : state) {
        leaf->get("own")->set(number);
        leaf->get("anc")->set(number); // the root's, seen from two levels down
        number += 1.0f;
    }
    lumo::bench::requireNoAllocations(state, before, "allocs");
}
BENCHMARK(BM_StatsSetThroughGet);

void BM_StatsUpdateBelowPeriod(benchmark::State& state)
{
    Tree tree(INT32_MAX);
    const std::size_t before = lumo::bench::allocations();
    for (auto _ : state)
        tree.root->update(30);
    lumo::bench::requireNoAllocations(state, before, "allocs");
}
BENCHMARK(BM_StatsUpdateBelowPeriod)->Unit(benchmark::kMicrosecond);

void BM_StatsCycleNothingFires(benchmark::State& state)
{
    lumo::core::Log::setOptions("EW");
    Tree tree(Stats::defaultPeriod);
    tree.root->update(0, true); // the tenth that can fire fires now, once
    const std::int64_t fired = tree.handler->count;
    const std::size_t before = lumo::bench::allocations();
    for (auto _ : state)
        tree.root->update(0, true);
    lumo::bench::requireNoAllocations(state, before, "allocs");
    if (tree.handler->count != fired)
        state.SkipWithError("a trigger fired in the steady state");
}
BENCHMARK(BM_StatsCycleNothingFires)->Unit(benchmark::kMicrosecond);

} // namespace
