#pragma once

#include "lumo/se/media/AudioFormat.h"
#include "lumo/se/media/LineSound.h"
#include "lumo/se/media/vogg/DataBuffer.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace lumo::media {
class IMediaListener;
}

namespace lumo::se::media {

// A sound of pushed PCM: a producer (a video's soundtrack, a file decoder) writes bytes into the sound's queue,
// and the sound's own worker feeds them to an output line from the pool in chunks of at most 4096 bytes,
// sleeping about half of the audio the line still holds. The worker runs from START until STOP, release or the
// line's closing; it never ends on its own when the producer stops writing.
//
// The worker alone gives the line back, after it has left its playing loop: STOP and release only set the stop
// flag and wake it, so a line is never written to after it went back to the pool.
class RawSound : public LineSound {
public:
    // Bytes of every line a pushed sound takes from the pool, and of each transfer to it.
    static constexpr std::int32_t LINE_BUFFER = 4096;

    RawSound() = default;
    explicit RawSound(const AudioFormat& format);
    RawSound(const AudioFormat& format, std::weak_ptr<lumo::media::IMediaListener> listener);

    // The PCM format of the data; sets the byte rate used for the lengths below.
    void setFormat(const std::optional<AudioFormat>& format);
    std::optional<AudioFormat> getFormat() const;

    // The producer's side: queues the bytes (all of them; the queue grows as needed).
    virtual std::int32_t write(const std::uint8_t* bytes, std::int32_t offset, std::int32_t length);
    // Milliseconds played on the current line; 0 without one.
    virtual std::int64_t getPos();
    // The position within the current segment in ms, or -1 while nothing is playing yet: no line, a line that
    // neither runs nor holds data while the queue is empty, or no position yet.
    virtual std::int64_t getSegmentPos();
    // Milliseconds of audio queued here and in the line together.
    virtual std::int64_t getBufferedLength();
    // Whether the producer should write more: the queue holds less than the line could take or, before the worker
    // has its line, less than one line's worth. Never while no playback runs: a sound that got no line would
    // otherwise ask for its whole data.
    virtual bool needFeed();
    // Whether written bytes may still be heard: a worker runs that was not stopped. False once the worker gave up
    // for want of a line, until the next START.
    bool canPlay() const;
    // A line that runs.
    virtual bool isRunning();

    using Media::process;
    // START (when not playing: a fresh worker over an emptied queue), STOP, PAUSE, RESUME; other ids are false.
    bool process(const Cmd::Ref& command) override;
    // Nothing to acquire before playing: START has already emptied the queue.
    void prepare() override {}
    // Takes a line of the format from the pool, opens and starts it, and makes it the current line; false, with a
    // warning, when none can be had.
    bool prepare(const AudioFormat& format);
    // Stops playback. From the worker it also gives the line back; from any other thread it wakes the worker,
    // which gives the line back as it leaves.
    void release() override;
    // Pushed data cannot go back.
    void rewind() override {}
    void setPos(std::int64_t) override {}

    bool isPlaying() override;
    bool finished() override { return !isPlaying(); }
    // Whether the last playback ended without a STOP (the line closed under it; for a decoded sound, the end of
    // its data).
    bool isFinished() override { return reachedEnd.load(); }
    std::string getSrc() const override { return {}; }

    // Whether a worker is running (started and not yet past giving its line back).
    bool hasWorker() const;
    // Waits until no worker runs (tests, shutdown).
    void awaitWorker();

    // The worker threads' priority on the scale 1 to 10: 8 until SetPriority is first called, then 1 whatever
    // is passed. Recorded only: see LineManager::Pool::Pooler::PRIORITY.
    static std::int32_t PRIORITY();
    static void SetPriority(std::int32_t ignored);

    using LineSound::GetLine;
    // A 4096-byte line of the format from the pool, opened and started.
    static std::shared_ptr<OutputLine> GetLine(const AudioFormat& format);

protected:
    // Before each playback begins, under the worker lock: a START that finds no worker, and a START that came
    // while a stopped worker was still leaving, when that worker is done. The previous playback has ended
    // either way, so reachedEnd tells how. By default a playback that reached its end goes back to the start.
    virtual void beforeStart();
    // The worker's body: status 0, the playing loop, status 1 and release, whatever happens on the way.
    virtual void run();
    // The playing loop of pushed PCM.
    virtual void rawplay();

    vogg::DataBuffer& data() { return buffer; }

    // Set by the worker as a playback ends: whether it ended without a STOP. One flag for every kind of sound.
    std::atomic<bool> reachedEnd{false};

private:
    void startWorker(); // workerLock held
    void giveBack();
    // Sleeps up to ms milliseconds; STOP, release and RESUME cut it short.
    void sleep(std::int64_t ms);
    void wakeWorker();

    vogg::DataBuffer buffer;
    mutable std::mutex formatLock;
    std::optional<AudioFormat> format;
    double bps = 0.0;  // bytes per second
    double bbps = 0.0; // seconds per byte
    const std::int64_t lastSegmentPos = 0;
    // The worker reads the queue under it and only while not stopped; a START that comes while a stopped worker
    // is leaving empties the queue under it, so the old worker never takes bytes meant for the next playback.
    std::mutex feedLock;

    mutable std::mutex workerLock;
    std::condition_variable workerDone;
    bool workerAlive = false;
    bool restart = false; // START came while a stopped worker was still leaving: it plays again
    std::thread::id workerId;

    std::mutex sleepLock;
    std::condition_variable sleeper;
    std::uint64_t wakeups = 0; // guarded by sleepLock
};

} // namespace lumo::se::media
