#pragma once

#include "lumo/engine/DataManager.h"
#include "lumo/media/Video.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace lumo::media {
class IMediaListener;
}

namespace lumo::se::media {

namespace vogg {
class Clock;
class ImageBuffer;
class OggStream;
} // namespace vogg

// An Ogg video: Theora pictures and, usually, a Vorbis soundtrack. Each START runs one worker that reads the file
// in blocks, splits it into logical streams, lets each stream's decoder take its packets when they are due and
// sleeps until the next one is. The media clock runs on the wall clock and is re-based on the soundtrack's
// playback position whenever the soundtrack reports one, so the pictures follow the sound. A video plays once.
//
// Threads: commands run on the thread that updates the media, draw on the main thread, the rest on the worker.
class OGGVideo : public lumo::media::Video {
public:
    using Resource = lumo::engine::DataManager::Resource;

    // The media clock of one playback; times in ms.
    struct Sync {
        std::int64_t time = 0;      // media time now
        std::int64_t next = 0;      // the earliest due time of a waiting packet, -1 when none waits
        std::int64_t wait = 0;      // how long the worker may sleep: next − time − avgtime
        std::int64_t avgtime = 0;   // the streams' average decode times summed
        std::int64_t timeLast = -1; // wall clock of the last step; -1: the next step only records it
        std::int64_t keyLast = -1;  // the last clock position a stream imposed
        bool empty = false;         // every stream served in the last pass had an empty queue
        bool feed = false;          // more file data must be read

        // "T:" time " W:" wait " Nxt:" next " Avg:" avgtime, then " EMPTY" and " FEED" when set.
        std::string toString() const;
    };

    // Bytes read from the file at a time.
    static constexpr std::size_t BUFFSIZE = 8192;
    // How long the worker sleeps while paused, and at most between two passes (so that STOP is seen soon).
    static constexpr std::int64_t PAUSE_STEP = 100;
    // How long it sleeps when nothing is due and no data is wanted (a soundtrack that is full).
    static constexpr std::int64_t IDLE_STEP = 5;

    explicit OGGVideo(std::shared_ptr<Resource> resource);
    // Tagged VIDEO | SOUND, reporting to listener: what the media player makes for a ".ogg" or ".ogv" name.
    OGGVideo(std::shared_ptr<Resource> resource, std::weak_ptr<lumo::media::IMediaListener> listener);
    ~OGGVideo() override;

    // The clock the worker reads and sleeps on (the system's by default); set it before START.
    void setClock(std::shared_ptr<vogg::Clock> clock);

    using Media::process;
    // START (false while playing), STOP, PAUSE and RESUME (both passed on to the streams); others false.
    bool process(const Cmd::Ref& command) override;

    // The worker's body: status 0, playback, status 1 and release, whatever happens on the way. Runs on the
    // calling thread when called directly (benchmarks, fuzzing).
    virtual void run();

    void draw(lumo::core::Render& render, std::int32_t x, std::int32_t y) override;
    // The frame size; 0 until the first picture.
    std::int32_t getWidth() override;
    std::int32_t getHeight() override;
    // The clock position the streams impose now (the soundtrack's playback position), -1 when none does.
    std::int64_t getKeyTime() const;
    // The frame image (tests).
    const std::shared_ptr<vogg::ImageBuffer>& image() const { return img; }

    bool isPlaying() override { return playing.load(); }
    bool finished() override { return done.load(); }
    bool isFinished() override { return done.load(); }
    void prepare() override {}
    // A video does not loop or rewind; the sound controls do not reach its soundtrack.
    void loop(std::int32_t) override {}
    std::int32_t loops() const override { return 1; }
    void rewind() override {}
    std::string getSrc() const override { return {}; }
    void setVolume(float) override {}
    void setGain(float) override {}
    void setMute(bool) override {}
    void setPan(float) override {}
    void setBalance(float) override {}
    void setPitch(float) override {}
    void setPos(std::int64_t) override {}

    // Releases every stream and the frame image. From another thread while a worker plays, it stops the playback
    // instead, and the worker releases as it ends.
    void release() override;

    // Whether a worker runs, and waiting for it to end (tests, shutdown).
    bool hasWorker() const;
    void awaitWorker();

    // The workers' priority on the scale 1 to 10 (10 until set). Recorded only: an unprivileged thread on Linux
    // cannot rise above normal priority.
    static std::int32_t PRIORITY();
    static void SetPriority(std::int32_t priority);

private:
    struct Reader;

    void rawplay();
    // One pass over the streams: advances the clock, serves the streams that report a key time (keyed) or all
    // of them (all). Returns whether any served stream still holds packets.
    bool doSync(Sync& sync, bool keyed, bool all);
    // Reads one block and takes its pages in; false at the end of the input.
    bool feedBlock(Reader& reader);
    void sleep(std::int64_t ms);
    // The resource's path, which the log lines of the video and its streams name.
    std::string fileName() const;
    // An error of this video, naming its file.
    void fail(const std::string& failure) const;
    // Whether any stream decodes pictures or sound.
    bool anyPlayable() const;
    // Whether the decoder of any stream failed.
    bool anyFailed() const;

    const std::shared_ptr<Resource> rs;
    const std::shared_ptr<vogg::ImageBuffer> img;
    std::shared_ptr<vogg::Clock> clock;

    // Ascending serial order. Only the worker adds or removes streams (under the lock); the command thread
    // reads under the lock.
    mutable std::mutex streamsLock;
    std::vector<std::pair<std::int32_t, std::shared_ptr<vogg::OggStream>>> streams;

    std::atomic<bool> stopped{false};
    std::atomic<bool> playing{false};
    std::atomic<bool> done{false};

    mutable std::mutex workerLock;
    std::condition_variable workerDone;
    bool workerAlive = false;
    std::thread::id workerId;
};

} // namespace lumo::se::media
