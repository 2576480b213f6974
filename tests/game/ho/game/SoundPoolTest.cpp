/*
 * Checks that a sound pool restarts a finished sound before making another, and returns null once
 * its full number of sounds is playing or when the player cannot make one. Both tests request
 * sounds through a stage that runs a player update after each request, so the checks see its
 * effect.
 */
#include "game/ho/game/SoundPool.h"

#include "lumo/engine/DataRes.h"
#include "lumo/test/FakeHostPlayer.h"
#include "lumo/test/FakeSound.h"

#include <gtest/gtest.h>

#include <memory>

namespace game::ho::game::test {
namespace {

using lumo::test::FakeHostPlayer;
using lumo::test::FakeSound;

// Sounds start when the player carries out their commands, once a frame.
struct PoolStage {
    const std::shared_ptr<FakeHostPlayer> player =
        std::make_shared<FakeHostPlayer>(std::make_shared<lumo::engine::DataRes>());

    std::shared_ptr<FakeSound> play(SoundPool& pool)
    {
        // A null from the pool passes through the cast as null, so callers can compare the result
        // directly.
        auto sound = std::dynamic_pointer_cast<FakeSound>(pool.play());
        player->update();
        return sound;
    }
};

TEST(SoundPool, ReusesAFinishedSoundAndMakesNoMoreThanItsSize)
{
    PoolStage stage;
    SoundPool pool("click", 2, stage.player);

    const auto first = stage.play(pool);
    const auto second = stage.play(pool);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->playing && second->playing);
    EXPECT_EQ(stage.play(pool), nullptr) << "both playing, the pool full";
    EXPECT_EQ(stage.player->sounds().size(), 2u);

    // Ending the second sound, not the first, shows that the pool picks by finished state rather
    // than by age.
    second->end();
    EXPECT_EQ(stage.play(pool), second) << "the finished one again";
    EXPECT_TRUE(second->playing);
    // One start from the first play and one from the reuse; the refused request added none.
    EXPECT_EQ(second->count("START"), 2);
    EXPECT_EQ(stage.player->sounds().size(), 2u);
}

TEST(SoundPool, ASoundThePlayerCannotMakeTakesNoPlace)
{
    PoolStage stage;
    SoundPool pool("missing-click", 1, stage.player);
    EXPECT_EQ(stage.play(pool), nullptr);
    EXPECT_EQ(stage.play(pool), nullptr);
    EXPECT_TRUE(stage.player->sounds().empty());
}

} // namespace
} // namespace game::ho::game::test
