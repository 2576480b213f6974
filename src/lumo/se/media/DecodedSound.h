#pragma once

#include "lumo/se/media/PCMStream.h"
#include "lumo/se/media/RawSound.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace lumo::se::media {

class OutputLine;

// A sound that plays decoded data from a stream of its own rather than pushed bytes: each START runs a worker
// that opens the data, reports START, takes an output line and writes the data to it in blocks of BLOCK bytes,
// each only when the line has room for the whole block, so that no write ever waits. At the end of the data the
// line is drained before FINISH, so the end is reported once the sound has been heard to its end; a STOP ends
// the playing at once, without draining, and the sound does not count as finished.
//
// Like every pushed sound, the worker alone gives its line back, after it has left the playing loop.
class DecodedSound : public RawSound {
public:
    // Bytes read and written at a time (cut to whole frames).
    static constexpr std::int32_t BLOCK = 4096;

    using Media::process;
    // RawSound's commands; STOP, RESUME and release also cut the worker's waits short.
    bool process(const Cmd::Ref& command) override;
    // Stops playback. On the worker, or when no worker runs, it also closes what open opened.
    void release() override;

    bool finished() override { return !isPlaying(); }

protected:
    DecodedSound() = default;

    // On the worker, before START is reported: makes the data ready to read; false when there is none. A
    // failure is logged and counts as false.
    virtual bool open() = 0;
    // Closes what open opened (on the worker, or when no worker runs).
    virtual void close() {}
    // At the end of the data: whether to go on from the start, in the same block, so that a loop has no seam.
    // loopsLeft starts as loops() when the playing begins: n plays the data n times (0 and 1 once), -1 until STOP
    // or until the loop count is set to something else. Lock of the source held.
    virtual bool again(PCMStream& data, std::int32_t& loopsLeft);
    // The line to play on, open or not; null when none can be had.
    virtual std::shared_ptr<OutputLine> takeLine(const AudioFormat& format);
    // After the playing loop, before FINISH; interrupted when STOP or a closed line ended it.
    virtual void afterPlay(const std::shared_ptr<OutputLine>& line, bool interrupted);
    // Applies the wanted controls to a fresh line.
    virtual void applyControls();

    void run() override;
    void rawplay() override;

    // The data under its lock: the worker reads, the command thread rewinds.
    std::mutex& sourceLock() { return streamLock; }
    // Lock held.
    std::unique_ptr<PCMStream>& source() { return stream; }

    // Sleeps up to ms milliseconds; STOP, RESUME and release wake it.
    void wait(std::int64_t ms);
    void wake();

private:
    // Reads until length bytes or the end; END only when nothing was left.
    std::int32_t fill(std::uint8_t* destination, std::int32_t length, std::int32_t& loopsLeft);

    std::mutex streamLock;
    std::unique_ptr<PCMStream> stream;

    std::atomic<std::thread::id> worker{};
    std::mutex waitLock;
    std::condition_variable waiter;
    std::uint64_t wakeups = 0; // under waitLock
};

} // namespace lumo::se::media
