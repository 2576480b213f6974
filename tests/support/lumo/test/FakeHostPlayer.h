#pragma once

#include "lumo/engine/MediaPlayer.h"
#include "lumo/test/FakeSound.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lumo::test {

// A player that behaves as the host's does, over FakeSounds: every name gives a new sound except those starting
// with "missing", and play(medium, loops) starts the medium. It opens the engine player's state to tests.
class FakeHostPlayer : public engine::MediaPlayer {
public:
    explicit FakeHostPlayer(std::shared_ptr<engine::DataRes> resources = nullptr);

    using MediaPlayer::play;
    using MediaPlayer::repeat;
    using MediaPlayer::res;
    using MediaPlayer::setEnabled;
    using MediaPlayer::trackIndex;

    std::shared_ptr<engine::MediaPlayer> getPlayer(const std::shared_ptr<engine::DataRes>& resources) override;
    MediaRef getSound(const std::string& name) override;
    std::shared_ptr<media::Video> getVideo(const std::string& name,
                                           const std::shared_ptr<engine::DataRes>& resources) override;
    void playTone(std::int32_t a, std::int32_t b) override;
    bool play(const MediaRef& medium, std::int32_t loops) override;

    // Every sound getSound made, in order.
    std::vector<std::shared_ptr<FakeSound>> sounds() const;
    // The current track as a FakeSound, or null.
    std::shared_ptr<FakeSound> currentTrack();

    std::atomic<int> tones{0};

private:
    mutable std::mutex mutex;
    std::vector<std::shared_ptr<FakeSound>> made;
};

} // namespace lumo::test
