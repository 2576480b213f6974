/*
 * Plays a PCM stream through an output line on a worker thread. run opens the stream, reports
 * START and lets rawplay move blocks from stream to line until the data end, the sound is stopped
 * or the line is closed or replaced; then it reports FINISH and releases. streamLock keeps the
 * stream from being closed during a read, and wait and wake let other threads cut the worker's
 * pauses short.
 */
#include "lumo/se/media/DecodedSound.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Log.h"
#include "lumo/media/IMediaListener.h"
#include "lumo/se/media/OutputLine.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <vector>

namespace lumo::se::media {

namespace {

using Status = lumo::media::IMediaListener::Status;

// Runs body, logging whatever it throws as one error of sound that names its file; false when it threw.
template <class Body>
bool logged(const DecodedSound& sound, Body body)
{
    const auto named = [&](const std::string& failure) {
        const std::string file = sound.getSrc();
        return file.empty() ? failure : file + ": " + failure;
    };
    try {
        body();
        return true;
    } catch (const core::RuntimeException& e) {
        core::Log::error(sound, named(e.kind() + ": " + e.what()));
    } catch (const std::exception& e) {
        core::Log::error(sound, named(e.what()));
    }
    return false;
}

} // namespace

bool DecodedSound::process(const Cmd::Ref& command)
{
    const bool result = RawSound::process(command);
    // Woken only after the base class has handled the command, so the worker looks again at a
    // state that already includes it.
    if (command->id == Cmd::STOP || command->id == Cmd::RESUME)
        wake();
    return result;
}

void DecodedSound::release()
{
    // With a worker running, a call from another thread leaves the stream open; the worker closes
    // it itself when run reaches its own release.
    const bool onWorker = worker.load() == std::this_thread::get_id();
    if (onWorker || !hasWorker()) {
        std::lock_guard guard(streamLock);
        close();
    }
    RawSound::release();
    wake();
}

void DecodedSound::run()
{
    // Stored before anything else so that a release from within run is recognised as the worker's
    // own; it is cleared only after the final release for the same reason.
    worker.store(std::this_thread::get_id());
    bool ready = false;
    // If open throws, ready stays false: nothing is played, but FINISH is still reported.
    logged(*this, [&] { ready = open(); });
    if (ready) {
        report(Status::START);
        logged(*this, [&] { rawplay(); });
    }
    report(Status::FINISH);
    release();
    worker.store(std::thread::id{});
}

bool DecodedSound::again(PCMStream& data, std::int32_t& loopsLeft)
{
    if (loopsLeft == LOOP_CONTINUOUSLY && loops() != LOOP_CONTINUOUSLY)
        loopsLeft = 1; // an endless loop that was told to end ends with this pass
    // The count includes the pass just ended: 3 goes to 2, then 1, then 0, which makes three
    // passes. A count of 0 or 1 plays once.
    if (loopsLeft != LOOP_CONTINUOUSLY) {
        // Kept at 0 once spent, so that an ended count never reads as endless.
        if (loopsLeft <= 1) {
            loopsLeft = 0;
            return false;
        }
        --loopsLeft;
    }
    if (!data.markSupported()) {
        core::Log::error(*this, "cannot loop: the data cannot go back to their start");
        return false;
    }
    data.reset();
    return true;
}

std::shared_ptr<OutputLine> DecodedSound::takeLine(const AudioFormat& format)
{
    return GetLine(format, BLOCK);
}

void DecodedSound::afterPlay(const std::shared_ptr<OutputLine>&, bool) {}

void DecodedSound::applyControls()
{
    const SyncData values = wanted();
    set(values.gainDb, LineControl::Type::MASTER_GAIN);
    set(values.mute, LineControl::Type::MUTE);
}

std::int32_t DecodedSound::fill(std::uint8_t* destination, std::int32_t length, std::int32_t& loopsLeft)
{
    // Held for the whole block, so a release cannot close the stream between two reads.
    std::lock_guard guard(streamLock);
    if (!stream)
        return PCMStream::END;
    std::int32_t total = 0;
    while (total < length) {
        const std::int32_t got = stream->read(destination + total, length - total);
        if (got == PCMStream::END) {
            // After a rewind the same block is filled further, so the next pass follows without a
            // gap.
            if (again(*stream, loopsLeft))
                continue;
            // Bytes already gathered are delivered first; END then comes from the next call.
            return total > 0 ? total : PCMStream::END;
        }
        if (got == 0)
            break; // less than a frame of room left
        total += got;
    }
    return total;
}

void DecodedSound::rawplay()
{
    AudioFormat format;
    {
        std::lock_guard guard(streamLock);
        if (!stream)
            return;
        format = stream->getFormat();
    }
    const std::shared_ptr<OutputLine> out = takeLine(format);
    if (!out)
        return;
    // Must come before the loop, which runs only while line() is still out.
    swapLine(out);
    if (!out->isOpen())
        out->open(format, BLOCK);
    applyControls();

    const std::int32_t frame = std::max(1, format.frameSize);
    std::int32_t block = std::min(BLOCK, out->getBufferSize());
    // Rounds down to whole frames: 1000 bytes with 6-byte frames become 996. A buffer smaller than
    // one frame still gives a block of one frame.
    block = std::max(frame, block - block % frame);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(block));
    std::int32_t loopsLeft = loops();
    std::int32_t got = 0;
    while (!stopped.load() && got != PCMStream::END && out->isOpen() && line() == out) {
        if (paused()) {
            wait(100); // the line keeps running and plays out what it holds
            continue;
        }
        // Nothing is read until a whole block fits; the short wait leads back to the stop and
        // pause checks.
        if (out->available() < block) {
            wait(3);
            continue;
        }
        got = fill(bytes.data(), block, loopsLeft);
        // A stop may have arrived during fill; its block is then dropped unwritten.
        if (stopped.load())
            break;
        if (got > 0 && out->write(bytes.data(), 0, got) < got)
            break; // the line was stopped or closed underneath
        // Started after the write, so the first block is already queued when playback begins.
        if (!out->isRunning())
            out->start();
    }
    const bool end = got == PCMStream::END;
    reachedEnd.store(end);
    const bool interrupted = stopped.load() || !out->isOpen();
    // Draining lets the queued sound finish, which a stopped sound must not do.
    if (!interrupted)
        out->drain();
    afterPlay(out, interrupted);
}

void DecodedSound::wait(std::int64_t ms)
{
    std::unique_lock guard(waitLock);
    const std::uint64_t seen = wakeups;
    // Comparing the counter with its earlier value ignores spurious wakeups, and testing stopped
    // catches a stop made before the wait began.
    waiter.wait_for(guard, std::chrono::milliseconds(ms), [&] { return wakeups != seen || stopped.load(); });
}

void DecodedSound::wake()
{
    {
        // Counting under waitLock means a waiter cannot miss the change between its test and
        // falling asleep.
        std::lock_guard guard(waitLock);
        ++wakeups;
    }
    waiter.notify_all();
}

} // namespace lumo::se::media
