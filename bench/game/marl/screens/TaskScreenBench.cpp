// The story screen: a step-by-step story's steady frame once it has faded in (allocating nothing), and the choice
// of the next frame in a self-step story of 200 frames nested in lists, beside a walk of a flat vector of their 200
// delays.
#include "game/effects/VOSpeech.h"
#include "game/ho/game/HOI1.h"
#include "game/marl/screens/TaskScreen.h"
#include "game/test/GameServices.h"

#include "lumo/core/Log.h"
#include "lumo/engine/DataRes.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/event/Events.h"
#include "lumo/test/FakeHostPlayer.h"
#include "lumo/test/InstalledServices.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/test/NullRender.h"
#include "lumo/vo/VOList.h"

#include "../../../lumo/AllocationCounter.h"
#include "../../../lumo/FloorRatio.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using game::marl::screens::TaskScreen;
using lumo::engine::ScreenManager;

constexpr std::int64_t FRAME_MS = 16;
constexpr int LISTS = 20;
constexpr int PER_LIST = 10;

// Three frames, each a picture with a text; the first plays a track.
const char* const STEPS = R"(<list><param speech.bystep="true"/>
  <speech id="f1" track="music.ogg" ax="200" ay="120"><image src="story.png"/>
    <string font="text" value="The first frame" ay="250"/></speech>
  <speech id="f2" ax="200" ay="120"><image src="story.png"/><string font="text" value="The second frame" ay="250"/>
  </speech>
  <speech id="f3" ax="200" ay="120"><image src="story.png"/><string font="text" value="The third frame" ay="250"/>
  </speech>
</list>)";

// Frame k of list l waits (l · PER_LIST + k + 1) seconds; the nearest is the first of the first list.
std::int32_t delayOf(int list, int k)
{
    return (list * PER_LIST + k + 1) * 1000;
}

std::string selfSteps()
{
    std::string xml = "<list>";
    for (int l = 0; l < LISTS; ++l) {
        xml += "<list>";
        for (int k = 0; k < PER_LIST; ++k)
            xml += R"(<speech delay=")" + std::to_string(delayOf(l, k)) + R"("/>)";
        xml += "</list>";
    }
    return xml + "</list>";
}

struct Stage : game::test::GameServices {
    Stage()
    {
        auto& source = *services.source;
        source.addImage("story.png", lumo::test::MemoryImage::filled(400, 240, -1, "story"));
        source.add("fonts/text.xml", R"(<sysfont name="text" size="16"/>)");
        source.add("game/speech/steps.xml", STEPS);
        source.add("game/speech/self.xml", selfSteps());
        source.add("screen/below.xml", "<list/>");
        game::ho::game::HOI1::reload();
    }

    ~Stage()
    {
        ScreenManager::getInstance()->joinWorkers();
        ScreenManager::getInstance()->clear();
        ScreenManager::Reset();
        lumo::event::Events::getList().clear();
    }

    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    void frame()
    {
        now += FRAME_MS;
        ScreenManager::getInstance()->updateTo(now);
    }

    std::int64_t now = 0;
};

// Opened as a trigger opens it (fades of 1000 ms), above a screen that stays; run past its fade-in and the first
// frame's grow-in.
void BM_StoryStepFrame(benchmark::State& state)
{
    Stage stage;
    const auto manager = ScreenManager::getInstance();
    manager->switchTo(std::make_shared<lumo::screen::XMLScreen>("screen/below.xml"), false, false, true);
    game::ho::game::HOI1::openSpeech("steps", nullptr);
    manager->joinWorkers();
    const auto story = manager->findScreenByClass<TaskScreen>();
    if (!story) {
        lumo::bench::fail(state, "the story was not built");
        return;
    }
    lumo::test::NullRender render;
    for (int i = 0; i < 200; ++i) {
        stage.frame();
        manager->show(render);
    }
    if (story->getRoot()->getAlpha() != 1.0f || story->getByName("f1") == nullptr) {
        lumo::bench::fail(state, "the story does not show its first frame");
        return;
    }
    const std::size_t before = lumo::bench::allocations();
    for (auto _ : state) {
        stage.frame();
        manager->show(render);
    }
    lumo::bench::requireNoAllocations(state, before, "allocs/frame");
}
BENCHMARK(BM_StoryStepFrame)->Unit(benchmark::kMicrosecond);

// Built and not yet shown: its content stands still, so the advance changes no delay and every call makes the same
// choice among the same 200 frames. What is measured is that choice.
void BM_StoryNextSelfStep(benchmark::State& state)
{
    Stage stage;
    auto story = std::make_shared<TaskScreen>("game/speech/self.xml", "self", nullptr);
    story->init(std::make_shared<lumo::engine::DataRes>());
    story->init();
    std::vector<std::shared_ptr<game::effects::VOSpeech>> frames;
    lumo::vo::VOList::lookUp<game::effects::VOSpeech>(*story->getRoot(), frames);
    if (frames.size() != static_cast<std::size_t>(LISTS * PER_LIST)) {
        lumo::bench::fail(state, "the story file did not make its 200 frames");
        return;
    }
    const auto waiting = [&frames] {
        std::int64_t sum = 0;
        for (const auto& frame : frames)
            sum += frame->getDelay();
        return sum;
    };
    const std::int64_t before = waiting();
    for (auto _ : state)
        story->nextSpeechFrame();
    if (waiting() != before)
        lumo::bench::fail(state, "the story moved on");
}
BENCHMARK(BM_StoryNextSelfStep);

// The same choice over the 200 delays in one flat vector.
void BM_StoryNextSelfStepFlatFloor(benchmark::State& state)
{
    std::vector<std::int32_t> delays;
    for (int l = 0; l < LISTS; ++l) {
        for (int k = 0; k < PER_LIST; ++k)
            delays.push_back(delayOf(l, k));
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(delays.data());
        std::int32_t nearest = 0;
        for (const std::int32_t delay : delays) {
            if (delay >= 1 && (nearest == 0 || delay < nearest))
                nearest = delay;
        }
        benchmark::DoNotOptimize(nearest);
    }
}
BENCHMARK(BM_StoryNextSelfStepFlatFloor);

[[maybe_unused]] const bool nextAgainstFloor =
    lumo::bench::requireFloorRatio("BM_StoryNextSelfStep", "BM_StoryNextSelfStepFlatFloor", 2.0);

} // namespace
