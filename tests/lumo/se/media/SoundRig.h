#pragma once

#include "lumo/media/IMediaListener.h"
#include "lumo/se/media/Mixer.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace lumo::test {

// Records the statuses a medium reports.
class StatusRecorder : public media::IMediaListener {
public:
    void update(const std::shared_ptr<media::Media>& medium, std::int32_t status) override;
    std::vector<std::int32_t> seen() const;
    bool has(std::int32_t status) const;

private:
    mutable std::mutex lock;
    std::vector<std::int32_t> statuses;
};

// Records statuses like StatusRecorder, and holds a worker in its FINISH report until the test lets it go: the
// moment at which a STOP and a START come while the previous playing thread has not finished.
class FinishGate : public StatusRecorder {
public:
    void update(const std::shared_ptr<media::Media>& medium, std::int32_t status) override;
    // Waits until a worker is held (false after ten seconds).
    bool awaitHeld();
    // Lets the held report go, and every later one pass.
    void open();

private:
    std::mutex gateLock;
    std::condition_variable changed;
    bool held = false;
    bool opened = false;
};

// A manual mixer installed as the mixer sounds take their lines from, with an empty line pool before and after:
// sounds play only as far as the test pumps, and what the test hears is kept.
class SoundRig {
public:
    static constexpr std::size_t BLOCK = 64;

    SoundRig();
    ~SoundRig();
    SoundRig(const SoundRig&) = delete;
    SoundRig& operator=(const SoundRig&) = delete;

    // Renders one block; its left channel is appended to heard.
    void pump();
    // Pumps until condition holds (false after ten seconds of trying).
    template <class Condition>
    bool pumpUntil(Condition condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            pump();
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        return true;
    }

    // The heard samples louder than threshold, in order.
    std::vector<float> sounding(float threshold = 1e-4f) const;
    // How many of them there are; counted as the samples come, so that a test may ask after every block.
    std::size_t soundingCount(float threshold = 1e-4f);
    // Forgets what was heard.
    void clear();

    // Waits for condition without pumping (false after ten seconds).
    template <class Condition>
    static bool eventually(Condition condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }

    const std::shared_ptr<se::media::Mixer> mixer = se::media::Mixer::manual();
    const std::shared_ptr<StatusRecorder> recorder = std::make_shared<StatusRecorder>();
    std::vector<float> heard;

private:
    struct Count {
        std::size_t scanned = 0;
        std::size_t loud = 0;
    };
    std::map<float, Count> counts;
};

} // namespace lumo::test
