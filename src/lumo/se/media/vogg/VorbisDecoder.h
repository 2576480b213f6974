#pragma once

#include "lumo/se/media/vogg/Clock.h"
#include "lumo/se/media/vogg/Consumer.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lumo::se::media {
class RawSound;
}

namespace lumo::se::media::vogg {

// The consumer of a video's Vorbis soundtrack: reads the three headers, decodes every audio packet as soon as it
// is served into signed 16-bit little-endian PCM and pushes it into a pushed sound, which plays it on a pooled
// output line. The sound's playback position is the video's clock: it is this stream's key time.
//
// A stream whose headers fail is logged once and from then on discards its packets.
class VorbisDecoder : public Consumer {
public:
    // file names the video in the decoder's log lines; clock is the video's, on which decoding is timed.
    explicit VorbisDecoder(std::string file = {}, std::shared_ptr<Clock> clock = Clock::system());
    ~VorbisDecoder() override;
    VorbisDecoder(const VorbisDecoder&) = delete;
    VorbisDecoder& operator=(const VorbisDecoder&) = delete;

    // Headers while fewer than three have been read, then audio.
    void consume(const Packet& packet) override;
    // The start time plus the sound's position within its segment; -1 while nothing plays yet.
    std::int64_t getKeyTime() override;
    // Audio packets carry no due time: they are decoded as soon as the stream is served.
    std::int64_t getTime(std::int64_t) override { return -1; }
    // An audio packet is never dropped for being late.
    bool isKeyFrame(const Packet&) override { return true; }
    // No sound yet, the sound wants data, or it holds less than avgtime ms of audio; never while the sound cannot
    // play (no line), whose audio is then dropped as it is decoded.
    bool needFeed(std::int64_t avgtime) override;
    bool isActive() override;
    void setPaused(bool paused) override;
    std::int64_t avgDecodeTime() override;
    // Frees the decoder and stops the sound, returning once the sound's worker has ended.
    void release() override;
    bool discards() override;

    // The soundtrack's sound; null before the first audio packet.
    std::shared_ptr<RawSound> sound() const;

    // Samples in [-1, 1] to signed 16 bits: truncated, clamped, NaN as 0.
    static std::int16_t toPcm(float sample);

private:
    struct State;

    void start(const Packet& packet);
    void decode(const Packet& packet);
    void fail(const char* message);

    const std::string file;
    const std::shared_ptr<Clock> clock;
    std::unique_ptr<State> state;
    mutable std::mutex soundLock; // snd is made on the worker and paused from the command thread
    std::shared_ptr<RawSound> snd;
    std::atomic<bool> paused{false};
    std::int64_t startTime = 0;
    std::int32_t convsize = 8192;
    std::vector<std::uint8_t> convbuffer;
    std::int64_t avgT = 0;
    std::int64_t avgCnt = 0;
    std::atomic<bool> active{false};
};

} // namespace lumo::se::media::vogg
