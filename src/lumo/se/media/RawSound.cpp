/*
 * Runs at most one detached worker thread per sound, which moves queued PCM bytes to an output
 * line. process starts it under workerLock; run then goes through prepare, the START report,
 * rawplay, the FINISH report and release, and the thread goes round again when a START came while
 * it was leaving. stopped, workerAlive and restart together decide what START, STOP and release
 * do, so they change only under workerLock. feedLock may be taken while workerLock is held, never
 * the other way round.
 */
#include "lumo/se/media/RawSound.h"

#include "lumo/core/Failure.h"
#include "lumo/core/Log.h"
#include "lumo/media/IMediaListener.h"
#include "lumo/se/media/LineUnavailableException.h"
#include "lumo/se/media/OutputLine.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <vector>

namespace lumo::se::media {

namespace {

std::atomic<std::int32_t> workerPriority{8};

using Status = lumo::media::IMediaListener::Status;

} // namespace

RawSound::RawSound(const AudioFormat& format)
{
    setFormat(format);
}

RawSound::RawSound(const AudioFormat& format, std::weak_ptr<lumo::media::IMediaListener> listener)
{
    setFormat(format);
    setListener(std::move(listener));
}

void RawSound::setFormat(const std::optional<AudioFormat>& wanted)
{
    std::lock_guard guard(formatLock);
    format = wanted;
    if (format) {
        // For 16-bit stereo at 44100 Hz this is 4 * 44100 = 176400 bytes per second. An empty
        // format leaves both rates as they were.
        bps = static_cast<double>(format->frameSize) * static_cast<double>(format->frameRate);
        bbps = 1.0 / bps;
    }
}

std::optional<AudioFormat> RawSound::getFormat() const
{
    std::lock_guard guard(formatLock);
    return format;
}

std::int32_t RawSound::write(const std::uint8_t* bytes, std::int32_t offset, std::int32_t length)
{
    buffer.write(bytes, offset, length);
    core::Log::debug(*this, "ADDED : " + std::to_string(length));
    return length;
}

std::int64_t RawSound::getPos()
{
    auto current = line();
    const auto f = getFormat();
    if (!current || !f)
        return 0;
    // 22050 frames played at 44100 Hz give 500 ms.
    return static_cast<std::int64_t>(static_cast<double>(current->getLongFramePosition()) * 1000.0 /
                                     static_cast<double>(f->frameRate));
}

std::int64_t RawSound::getSegmentPos()
{
    auto current = line();
    if (!current)
        return -1;
    const bool queueEmpty = buffer.count() == 0;
    // A paused sound passes this test although its line stands still; it still gets -1 below when
    // line and queue are both empty.
    if (!paused() && !current->isRunning() && queueEmpty)
        return -1;
    if (current->available() >= current->getBufferSize() && queueEmpty)
        return -1;
    const std::int64_t pos = getPos();
    if (pos <= 0)
        return -1;
    return pos - lastSegmentPos;
}

std::int64_t RawSound::getBufferedLength()
{
    auto current = line();
    const std::int64_t inLine = current ? current->getBufferSize() - current->available() : 0;
    double secondsPerByte;
    {
        std::lock_guard guard(formatLock);
        secondsPerByte = bbps;
    }
    // With 4096 bytes in the line and 4096 queued at 176400 bytes per second this is 46 ms, the
    // fraction cut off. Until a format has been set the factor is 0, and so is the result.
    return static_cast<std::int64_t>(static_cast<double>(inLine + buffer.count()) * 1000.0 * secondsPerByte);
}

bool RawSound::needFeed()
{
    if (!canPlay())
        return false;
    auto current = line();
    // With 1024 bytes free in the line, a queue of 1000 bytes asks for more and one of 1024 does
    // not.
    return buffer.count() < (current ? current->available() : LINE_BUFFER);
}

bool RawSound::canPlay() const
{
    std::lock_guard guard(workerLock);
    return workerAlive && !stopped.load();
}

bool RawSound::isRunning()
{
    auto current = line();
    return current && current->isRunning();
}

bool RawSound::isPlaying()
{
    auto current = line();
    return current && current->isOpen();
}

bool RawSound::process(const Cmd::Ref& command)
{
    switch (command->id) {
    case Cmd::START: {
        std::lock_guard guard(workerLock);
        if (workerAlive) {
            // A stopped worker is on its way out: it plays again once it has given its line back. The queue is
            // emptied now, not then, so that bytes written right after this START are kept; the old worker reads
            // it no more, since it is stopped.
            if (stopped.load()) {
                restart = true;
                std::lock_guard feeding(feedLock);
                buffer.reset();
            }
            return true;
        }
        // A line taken through prepare(format) counts as playing even without a worker, so START
        // then leaves it alone.
        if (isPlaying())
            return true;
        // The rewind happens while no worker exists, so nothing reads the data at the same time.
        beforeStart();
        stopped.store(false);
        // Emptied here, before the worker exists, so that bytes written right after START are kept.
        buffer.reset();
        startWorker();
        return true;
    }
    case Cmd::STOP: {
        bool playing;
        {
            std::lock_guard guard(workerLock);
            stopped.store(true);
            // A STOP also cancels a START that is still waiting for the old worker to leave.
            restart = false;
            playing = workerAlive || line() != nullptr;
        }
        wakeWorker();
        return playing;
    }
    case Cmd::PAUSE:
        setPaused(true);
        return true;
    case Cmd::RESUME:
        setPaused(false);
        wakeWorker();
        return true;
    default:
        return false;
    }
}

void RawSound::startWorker()
{
    workerAlive = true; // the new thread waits for workerLock, which the caller holds
    try {
        auto self = std::static_pointer_cast<RawSound>(shared_from_this());
        // The thread is detached, so its copy of the shared pointer is what keeps the sound alive
        // until the worker has finished.
        std::thread([self] {
            {
                std::lock_guard guard(self->workerLock);
                self->workerId = std::this_thread::get_id();
            }
            for (;;) {
                self->run();
                // Checking restart and clearing workerAlive under one lock leaves no gap: a START
                // either finds the worker alive and is picked up here, or finds it gone and starts
                // a new one.
                std::lock_guard guard(self->workerLock);
                if (self->restart && self->stopped.load()) {
                    self->restart = false;
                    self->beforeStart();
                    self->stopped.store(false);
                    continue;
                }
                self->workerAlive = false;
                self->workerId = {};
                self->workerDone.notify_all();
                return;
            }
        }).detach();
    } catch (const std::exception& e) { // no thread to be had, or a sound not owned by a shared_ptr
        workerAlive = false;
        stopped.store(true);
        core::Log::warning(*this, std::string("no worker thread: ") + e.what());
    }
}

void RawSound::beforeStart()
{
    if (reachedEnd.exchange(false))
        rewind();
}

void RawSound::run()
{
    // When prepare throws, the listener gets FINISH without a START before it.
    try {
        prepare();
        report(Status::START);
        rawplay();
    } catch (const std::exception&) {
        lumo::core::Failure::log(*this, std::current_exception());
    }
    try {
        report(Status::FINISH);
    } catch (const std::exception&) { // whatever the listener does, the line must go back
        lumo::core::Failure::log(*this, std::current_exception());
    }
    release();
}

void RawSound::rawplay()
{
    core::Log::debug(*this, "rowplay");
    const auto f = getFormat();
    if (!f)
        return;
    // Without a line the method just returns; run still reports FINISH, and reachedEnd stays
    // false.
    auto taken = lm.create(*f, LINE_BUFFER);
    if (!taken)
        return;
    taken->open(*f, LINE_BUFFER); // a pooled line is open already
    taken->start();
    swapLine(taken);
    core::Log::debug(*this, "start");
    // Gain and mute go onto the line before its first byte is written, so nothing is heard at the
    // wrong level.
    const SyncData wantedValues = wanted();
    set(wantedValues.gainDb, LineControl::Type::MASTER_GAIN);
    set(wantedValues.mute, LineControl::Type::MUTE);

    std::vector<std::uint8_t> transfer(static_cast<std::size_t>(LINE_BUFFER));
    const auto frame = static_cast<std::int32_t>(f->frameSize);
    // Taken from the same copy of the format as the line, so a setFormat during playback does not
    // disturb the timing of this loop.
    const double secondsPerByte = 1.0 / (static_cast<double>(f->frameSize) * static_cast<double>(f->frameRate));
    OutputLine& out = *taken;
    while (out.isOpen() && !stopped.load()) {
        if (!paused()) {
            if (!out.isRunning())
                out.start(); // back from a pause
            core::Log::debug(*this, "buff : " + std::to_string(buffer.count()));
            while (!stopped.load() && !paused() && out.available() > 0 && buffer.count() > 0) {
                // Whole frames only: a line takes nothing else.
                std::int32_t n = std::min({out.available(), LINE_BUFFER, buffer.count()});
                // With 4-byte frames, 1030 queued bytes give 1028, and the last 2 wait until the
                // rest of their frame arrives. When not even one frame is there, the worker goes
                // to sleep instead of spinning.
                n -= n % frame;
                if (n == 0)
                    break;
                {
                    // stopped is tested again under the lock because a STOP and a START may have
                    // come since the loop's test: the queue would then already hold bytes of the
                    // next playback.
                    std::lock_guard feeding(feedLock);
                    if (stopped.load())
                        break;
                    n = buffer.read(transfer.data(), 0, n);
                }
                core::Log::debug(*this, "feed : " + std::to_string(n));
                // Written outside feedLock, so a START never waits for the line. n is no more than
                // what was free, and only this worker writes, so the call does not have to wait
                // for space.
                out.write(transfer.data(), 0, n);
                if (!out.isRunning() && !paused())
                    out.start();
                std::this_thread::yield();
            }
            const auto held = static_cast<double>(out.getBufferSize() - out.available());
            const auto t = static_cast<std::int64_t>(held * 1000.0 * secondsPerByte);
            // 4096 bytes at 176400 bytes per second last 23 ms, so the worker sleeps 11 ms and
            // refills the line before it runs dry. The minimum of 1 ms keeps an empty line from
            // causing a busy loop.
            sleep(std::max<std::int64_t>(1, t / 2));
        } else {
            if (out.isRunning())
                out.stop();
            // RESUME cuts this short; the line keeps its queued data and its position meanwhile.
            sleep(100);
        }
    }
    // Must be set before run calls release, which sets stopped and would make every ending look
    // like a STOP.
    reachedEnd.store(!stopped.load());
    core::Log::debug(*this, "finished");
}

bool RawSound::prepare(const AudioFormat& wantedFormat)
{
    try {
        auto taken = GetLine(wantedFormat);
        if (!taken)
            return false;
        // The new line becomes current before the old one goes back. Exceptions other than
        // LineUnavailableException reach the caller.
        if (auto previous = swapLine(taken))
            KillLine(previous);
        return true;
    } catch (const LineUnavailableException& e) {
        core::Log::warning(*this, std::string("no line: ") + e.what());
        return false;
    }
}

void RawSound::release()
{
    bool here;
    {
        std::lock_guard guard(workerLock);
        stopped.store(true);
        // With no worker, the caller gives the line back itself. When the worker releases, restart
        // is kept so that its thread loop can still see a waiting START.
        here = !workerAlive || workerId == std::this_thread::get_id();
        if (!here)
            restart = false; // a release from outside ends the playback for good
    }
    if (here)
        giveBack();
    else
        wakeWorker();
}

void RawSound::giveBack()
{
    // Taking the line out first makes a second call harmless: it finds no line and does nothing.
    if (auto previous = swapLine(nullptr))
        KillLine(previous);
}

bool RawSound::hasWorker() const
{
    std::lock_guard guard(workerLock);
    return workerAlive;
}

void RawSound::awaitWorker()
{
    // Must not be called on the worker thread: only the worker clears workerAlive, so it would
    // wait for itself for ever. A waiting restart prolongs the wait, since workerAlive stays true
    // across it.
    std::unique_lock guard(workerLock);
    workerDone.wait(guard, [&] { return !workerAlive; });
}

std::int32_t RawSound::PRIORITY()
{
    return workerPriority.load();
}

void RawSound::SetPriority(std::int32_t)
{
    workerPriority.store(1);
}

std::shared_ptr<OutputLine> RawSound::GetLine(const AudioFormat& format)
{
    auto taken = lm.create(format, LINE_BUFFER);
    if (taken) {
        taken->open(format, LINE_BUFFER);
        taken->start();
    }
    return taken;
}

void RawSound::sleep(std::int64_t ms)
{
    std::unique_lock guard(sleepLock);
    // Comparing a counter needs no flag to be reset and ignores spurious wakeups. A wakeup from
    // before this point does not shorten the sleep, but a STOP does, through stopped.
    const std::uint64_t seen = wakeups;
    sleeper.wait_for(guard, std::chrono::milliseconds(ms), [&] { return wakeups != seen || stopped.load(); });
}

void RawSound::wakeWorker()
{
    {
        // Taking the lock keeps the wakeup from falling between the worker's test of its condition
        // and the start of its wait, where it would be lost.
        std::lock_guard guard(sleepLock);
        ++wakeups;
    }
    sleeper.notify_all();
}

} // namespace lumo::se::media
