#pragma once

#include "lumo/engine/MediaPlayer.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lumo::test {

// A media player for tests: plays nothing, and writes each life-cycle call it receives ("start", "stop",
// "pause", "resume", "close", "destroy") to its own log, so a test can see what a screen did with its music.
// The installed one makes players of the same kind for the screens and remembers them.
class FakeMediaPlayer : public engine::MediaPlayer {
public:
    explicit FakeMediaPlayer(std::shared_ptr<engine::DataRes> resources = nullptr);

    std::shared_ptr<engine::MediaPlayer> getPlayer(const std::shared_ptr<engine::DataRes>& resources) override;
    MediaRef getSound(const std::string& name) override;
    std::shared_ptr<media::Video> getVideo(const std::string& name,
                                           const std::shared_ptr<engine::DataRes>& resources) override;
    void playTone(std::int32_t a, std::int32_t b) override;

    void start() override;
    using engine::MediaPlayer::stop;
    void stop() override;
    void close() override;
    void pause() override;
    void resume() override;
    void destroy() override;

    // This player's calls, oldest first. Calls may come from the thread that builds a screen.
    std::vector<std::string> calls() const;
    // The players this one made with getPlayer, oldest first.
    std::vector<std::shared_ptr<FakeMediaPlayer>> players() const;

private:
    void record(std::string call);

    mutable std::mutex mutex;
    std::vector<std::string> log;
    std::vector<std::shared_ptr<FakeMediaPlayer>> made;
};

} // namespace lumo::test
