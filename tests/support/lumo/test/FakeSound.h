#pragma once

#include "lumo/media/Sound.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace lumo::test {

// A sound that plays nothing: it records the commands it carries out and the controls it is given, and plays
// the host's part of the status reports. START reports START at once on the calling thread; STOP of a playing
// sound reports FINISH as stopped; end() reports FINISH as having reached its end, from whatever thread calls it.
class FakeSound : public media::Sound {
public:
    explicit FakeSound(std::string src);

    using Media::process;

    bool process(const Cmd::Ref& command) override;

    // Playback reaches its end: FINISH with isFinished true.
    void end();

    // The texts of the commands carried out, in order.
    std::vector<std::string> commands() const;
    // How often the command of that text was carried out.
    int count(const std::string& command) const;

    bool finished() override { return reachedEnd; }
    std::string getSrc() const override { return src; }
    bool isFinished() override { return reachedEnd; }
    // While paused a host medium may or may not report playing; pauseStopsPlaying chooses.
    bool isPlaying() override { return playing && !(pauseStopsPlaying && paused()); }
    void loop(std::int32_t count) override { loopCount = count; }
    std::int32_t loops() const override { return loopCount; }
    void prepare() override {}
    void release() override { ++releases; }
    void rewind() override { ++rewinds; }
    void setBalance(float) override {}
    void setGain(float) override {}
    void setMute(bool muted) override { mute = muted; }
    void setPan(float) override {}
    void setPitch(float) override {}
    void setPos(std::int64_t) override {}
    void setVolume(float value) override { volume = value; }

    const std::string src;
    std::atomic<bool> pauseStopsPlaying{true};
    std::atomic<bool> playing{false};
    std::atomic<bool> reachedEnd{false};
    std::atomic<float> volume{-1.0f}; // -1 until set
    std::atomic<bool> mute{false};
    std::atomic<std::int32_t> loopCount{1};
    std::atomic<int> releases{0};
    std::atomic<int> rewinds{0};

private:
    mutable std::mutex mutex;
    std::vector<std::string> seen;
};

} // namespace lumo::test
