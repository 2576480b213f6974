// The demo's story files (data/game/speech/*/movie.xml), read from the source tree with stand-in pictures of the
// generator's size, each played headless to its end through the progress state's story hook.

#include "game/marl/screens/TaskScreen.h"

#include "StoryStage.h"

#include "game/ho/game/HOI1.h"
#include "game/screen/DemoData.h"

#include "lumo/engine/MediaPlayer.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/test/FakeHostPlayer.h"
#include "lumo/test/MemoryImage.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace game::marl::screens::test {
namespace {

using game::screen::test::readData;

using game::ho::game::HOI1;

// Adds to StoryStage a font, six story texts, six pictures and the two story files. The tests hold
// only upper time limits, so a story file whose timing grows past them shows up as a wait that
// runs out.
class StoryFilesTest : public StoryStage {
protected:
    void SetUp() override
    {
        StoryStage::SetUp();
        source->add("fonts/text.xml", R"(<sysfont name="text" size="16"/>)");
        addLocale(
            "en", "English", "text",
            {"story.intro.1", "story.intro.2", "story.intro.3", "story.final.1", "story.final.2", "story.final.3"});
        // tools/gen/StoryArt.cpp draws every picture at 400 × 240.
        for (const char* name : {"intro1", "intro2", "intro3", "final1", "final2", "final3"})
            source->addImage(std::string("img/story/") + name + ".png",
                             lumo::test::MemoryImage::filled(400, 240, -1, name));
        for (const char* story : {"intro", "final"}) {
            const std::string file = std::string("game/speech/") + story + "/movie.xml";
            source->add(file, readData(file));
        }
    }

    // Opens the story as a trigger does, with the progress state's parameters (1000 ms fades).
    std::shared_ptr<TaskScreen> openStory(const std::string& name)
    {
        // No opener parameters are passed, so unlike StoryStage's story() the fades are not cut to
        // 0 and the first frame needs time to come up.
        HOI1::openSpeech(name, nullptr);
        manager->joinWorkers();
        frames(2);
        return std::dynamic_pointer_cast<TaskScreen>(manager->top());
    }

    // Frames of 10 ms until done, at most limit ms; whether it came to it.
    bool runUntil(const std::function<bool()>& done, std::int64_t limit)
    {
        // The condition is tested before each frame and once more after the last, so a limit of
        // 1500 means at most 150 frames, and a change made by the last one still counts.
        for (std::int64_t t = 0; t < limit; t += 10) {
            if (done())
                return true;
            frames(1);
        }
        return done();
    }

    // A release of the mouse, as the host posts it; handled in the next frame.
    void release()
    {
        lumo::event::Events::post(std::make_shared<lumo::event::MouseEvent>(
                                      manager, lumo::event::MouseEvent::MOUSE_RELEASED, now, 0, 400, 300, 1, 1),
                                  manager);
        frames(1);
    }

    // True only when a story is the top screen, the frame is shown and the fade-in has reached
    // full alpha, so a wait on this ends after the fade and not at the first sight of the frame.
    bool onTop(const char* frame)
    {
        const auto story = std::dynamic_pointer_cast<TaskScreen>(manager->top());
        return story && shown(*story, frame) && story->getRoot()->getAlpha() == 1.0f;
    }

    static int made(const std::shared_ptr<lumo::test::FakeHostPlayer>& player, const std::string& src)
    {
        int n = 0;
        for (const auto& sound : player->sounds())
            n += sound->getSrc() == src ? 1 : 0;
        return n;
    }
};

TEST_F(StoryFilesTest, OpeningPlaysByItselfToTheMap)
{
    const auto story = openStory("intro/movie");
    ASSERT_NE(story, nullptr);
    // The player is taken now because its record is read after the map has replaced the story on
    // the stack.
    const auto player = std::dynamic_pointer_cast<lumo::test::FakeHostPlayer>(story->player());
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(logged("SELF-STEP"));
    EXPECT_TRUE(runUntil([&] { return onTop("intro1"); }, 1500));
    // Both halves matter: the new frame is up and the one before it is gone, so two frames left
    // showing together would let the wait run out.
    EXPECT_TRUE(runUntil([&] { return onTop("intro2") && !shown(*story, "intro1"); }, 4500));
    EXPECT_TRUE(runUntil([&] { return onTop("intro3") && !shown(*story, "intro2"); }, 4500));
    EXPECT_TRUE(runUntil([&] { return std::dynamic_pointer_cast<RecordedMap>(manager->top()) != nullptr; }, 6000));
    EXPECT_EQ(manager->size(), 1);
    EXPECT_EQ(made(player, "sound/click.wav"), 2) << "the two chimes";
    EXPECT_EQ(made(player, "sound/music.ogg"), 1);
    // The story's done mark is set when the queue is drained, so two frames run before the marks
    // are read.
    frames(2);
    for (const char* mark : {"intro/movie", "intro.1", "intro.2", "intro.3"})
        EXPECT_EQ(doneMark(mark), 1.0f) << mark;
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(complaints().empty()) << complaints().front();
}

TEST_F(StoryFilesTest, ClosingStepsByClicksToTheMenu)
{
    const auto story = openStory("final/movie");
    ASSERT_NE(story, nullptr);
    EXPECT_TRUE(logged("BYSTEP"));
    ASSERT_TRUE(runUntil([&] { return onTop("final1"); }, 1500));
    release();
    EXPECT_TRUE(runUntil([&] { return onTop("final2"); }, 1000)) << "300 ms after the click";
    release();
    // 50 frames are 500 ms, longer than the 300 ms a click takes to bring the next frame, so a
    // skip that got through would show by now.
    frames(50);
    EXPECT_TRUE(onTop("final2")) << "the second frame cannot be skipped";
    EXPECT_FALSE(shown(*story, "final3"));
    EXPECT_TRUE(runUntil([&] { return onTop("final3") && !shown(*story, "final2"); }, 3500)) << "ends on its time";
    release();
    EXPECT_NE(std::dynamic_pointer_cast<RecordedMenu>(manager->top()), nullptr);
    EXPECT_EQ(manager->size(), 1);
    frames(2);
    for (const char* mark : {"final/movie", "final.1", "final.2", "final.3"})
        EXPECT_EQ(doneMark(mark), 1.0f) << mark;
    EXPECT_TRUE(complaints().empty()) << complaints().front();
}

} // namespace
} // namespace game::marl::screens::test
