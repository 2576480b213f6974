#include "game/ho/game/EnvironmentSound.h"

#include "ProgressStage.h"

#include "lumo/engine/MediaPlayer.h"
#include "lumo/test/FakeHostPlayer.h"
#include "lumo/test/FakeSound.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace game::ho::game::test {
namespace {

class EnvironmentSoundThreads : public ProgressStage {
protected:
    void SetUp() override
    {
        ProgressStage::SetUp();
        lumo::engine::MediaPlayer::Init(std::make_shared<lumo::test::FakeHostPlayer>());
        HOI1::episode()->get("episodemusic")->set(1.0f);
    }

    void TearDown() override
    {
        EnvironmentSound::setTimeouts(EnvironmentSound::DEFAULT_MIN_TIMEOUT, EnvironmentSound::DEFAULT_MAX_TIMEOUT);
        ProgressStage::TearDown();
    }
};

// The next scene is set up on a worker, reading its limits and drawing its order from the default generator, while
// the frame thread's scene draws its pauses from the same generator and limits.
TEST_F(EnvironmentSoundThreads, ASceneSetUpOnAWorkerMeetsThePlayingScene)
{
    source->add("sound/env/L1/playlist.xml",
                R"(<playlist min_timeout="0" max_timeout="3"><track src="a"/></playlist>)");
    source->add("sound/env/L2/playlist.xml",
                R"(<playlist min_timeout="0" max_timeout="3"><track src="b"/><track src="c"/></playlist>)");
    EnvironmentSound playing;
    playing.init(1, 1);

    std::atomic<bool> built{false};
    int tracksOfNext = 0;
    std::thread worker([&] {
        for (int n = 0; n < 50; ++n) {
            EnvironmentSound next;
            next.init(1, 2);
            next.destroy();
        }
        EnvironmentSound next;
        next.init(1, 2);
        for (int n = 0; n < 4; ++n)
            next.update(100);
        tracksOfNext =
            static_cast<int>(std::dynamic_pointer_cast<lumo::test::FakeHostPlayer>(next.player())->sounds().size());
        next.destroy();
        built = true;
    });

    // The frame thread plays its tracks to their ends, each end a draw, until the worker is done and a few ends
    // have been drawn for.
    int ends = 0;
    while (!built || ends < 3) {
        playing.update(100);
        const auto player = std::dynamic_pointer_cast<lumo::test::FakeHostPlayer>(playing.player());
        for (const auto& sound : player->sounds()) {
            if (sound->playing) {
                sound->end();
                ++ends;
            }
        }
    }
    worker.join();
    playing.destroy();

    EXPECT_EQ(tracksOfNext, 1);
}

} // namespace
} // namespace game::ho::game::test
