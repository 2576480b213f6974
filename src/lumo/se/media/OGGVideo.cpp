/*
 * Plays the picture and sound streams of an Ogg file on one detached worker thread, with the
 * soundtrack setting the time. rawplay alternates between doSync, which advances the time and
 * updates the streams, and feedBlock, which reads a block of the file and passes each page to the
 * stream with its serial number. After the last block it goes on synchronising until the streams
 * are empty or a stop comes; then run reports FINISH and releases them. streamsLock guards the
 * stream list against other threads, and workerLock guards the worker's life.
 */
#include "lumo/se/media/OGGVideo.h"

#include "lumo/core/Failure.h"
#include "lumo/core/Log.h"
#include "lumo/media/IMediaListener.h"
#include "lumo/se/media/vogg/Clock.h"
#include "lumo/se/media/vogg/ImageBuffer.h"
#include "lumo/se/media/vogg/OggStream.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <exception>
#include <istream>
#include <thread>

namespace lumo::se::media {

namespace {

std::atomic<std::int32_t> videoPriority{10};

using Status = lumo::media::IMediaListener::Status;

} // namespace

// The synchronisation state of libogg over the file's bytes.
struct OGGVideo::Reader {
    ogg_sync_state sync{};
    ogg_page page{};

    Reader() { ogg_sync_init(&sync); }
    ~Reader() { ogg_sync_clear(&sync); }
    // The sync state owns the buffer that its pages point into; a copy would free that buffer a
    // second time.
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
};

std::string OGGVideo::Sync::toString() const
{
    std::string text = "T:" + std::to_string(time) + " W:" + std::to_string(wait) + " Nxt:" + std::to_string(next) +
                       " Avg:" + std::to_string(avgtime);
    if (empty)
        text += " EMPTY";
    if (feed)
        text += " FEED";
    return text;
}

OGGVideo::OGGVideo(std::shared_ptr<Resource> resource)
    : rs(std::move(resource)), img(std::make_shared<vogg::ImageBuffer>()), clock(vogg::Clock::system())
{}

OGGVideo::OGGVideo(std::shared_ptr<Resource> resource, std::weak_ptr<lumo::media::IMediaListener> listener)
    : OGGVideo(std::move(resource))
{
    setTag(Type::VIDEO | Type::SOUND);
    setListener(std::move(listener));
}

OGGVideo::~OGGVideo() = default;

void OGGVideo::setClock(std::shared_ptr<vogg::Clock> value)
{
    // The worker reads this pointer without a lock, so a clock has to be set before START. Null
    // brings back the system clock.
    clock = value ? std::move(value) : vogg::Clock::system();
}

bool OGGVideo::process(const Cmd::Ref& command)
{
    switch (command->id) {
    case Cmd::START: {
        std::lock_guard guard(workerLock);
        // Both are tested because playing turns false before the worker has released its streams;
        // a START in that gap is refused while workerAlive is still true.
        if (playing.load() || workerAlive)
            return false;
        stopped.store(false);
        done.store(false);
        playing.store(true);
        // Set before the thread exists, so that an awaitWorker called right after START waits for
        // it.
        workerAlive = true;
        try {
            auto self = std::static_pointer_cast<OGGVideo>(shared_from_this());
            std::thread([self] {
                {
                    // START still holds this lock while it creates the thread, so the id is
                    // written after START has finished. release needs the id to tell the worker
                    // from other callers.
                    std::lock_guard started(self->workerLock);
                    self->workerId = std::this_thread::get_id();
                }
                self->run();
                // The captured share outlives this guard, so the mutex still exists at the unlock
                // even when the worker is the video's last owner.
                std::lock_guard done(self->workerLock);
                self->workerAlive = false;
                self->workerId = {};
                self->workerDone.notify_all();
            }).detach();
        } catch (const std::exception& e) { // no thread to be had, or a video not owned by a shared_ptr
            workerAlive = false;
            playing.store(false);
            lumo::core::Log::warning(*this, std::string("no worker thread: ") + e.what());
            return false;
        }
        return true;
    }
    case Cmd::STOP:
        // Only raises the flag, which the worker's loops look at between steps; the worker may
        // still be running when this returns, and awaitWorker waits for its end.
        stopped.store(true);
        return true;
    case Cmd::PAUSE:
    case Cmd::RESUME: {
        const bool pause = command->id == Cmd::PAUSE;
        setPaused(pause);
        std::lock_guard guard(streamsLock);
        for (auto& entry : streams)
            entry.second->setPaused(pause);
        return true;
    }
    default:
        return false;
    }
}

void OGGVideo::run()
{
    try {
        prepare();
        report(Status::START);
        rawplay();
    } catch (const lumo::core::RuntimeException& e) {
        fail(e.kind() + ": " + e.what());
    } catch (const std::exception& e) {
        fail(e.what());
    }
    // rawplay has already done this when it ran to its end; a failure in prepare or in the START
    // report skips it, so it is repeated here.
    playing.store(false);
    done.store(true);
    try {
        report(Status::FINISH);
    } catch (const std::exception&) { // whatever the listener does, the streams are released
        lumo::core::Failure::log(*this, std::current_exception());
    }
    release();
}

void OGGVideo::rawplay()
{
    playing.store(true);
    Sync sync;
    lumo::core::Log::debug(*this, "started");
    Reader reader;
    try {
        while (!stopped.load()) {
            if (paused()) {
                sleep(PAUSE_STEP);
                // Makes the next doSync take the current clock reading as its base, so a pause of
                // five seconds adds nothing to the time.
                sync.timeLast = -1;
                continue;
            }
            std::this_thread::yield();
            // Streams with a key time are served first: when one of them asks for data, a block is
            // read at once and the other streams wait for a later round.
            doSync(sync, true, false);
            if (!sync.feed) {
                doSync(sync, true, true);
                if (sync.wait > 0)
                    sleep(std::min(sync.wait, PAUSE_STEP));
                else if (!sync.feed && sync.next < 0)
                    sleep(IDLE_STEP); // nothing due and nothing wanted: a full soundtrack, say
            }
            // False means that no more bytes can be had, and the loop below plays out what the
            // streams still hold.
            if (sync.feed && !feedBlock(reader))
                break;
        }
    } catch (const lumo::core::RuntimeException& e) {
        fail(e.kind() + ": " + e.what());
        // A failure while feeding counts as a stop, so both the check for playable streams and the
        // playing out below are skipped.
        stopped.store(true);
    } catch (const std::exception& e) {
        fail(e.what());
        stopped.store(true);
    }
    // A stream whose decoder failed has said so, naming the file; one line per failure is enough.
    if (!stopped.load() && !anyPlayable() && !anyFailed())
        fail("no picture or sound stream in the file");
    lumo::core::Log::debug(*this, "feed done T=" + std::to_string(sync.time));
    while (!stopped.load()) {
        if (paused()) {
            sleep(PAUSE_STEP);
            sync.timeLast = -1;
            continue;
        }
        std::this_thread::yield();
        if (!doSync(sync, true, true))
            break;
        sleep(sync.wait > 0 ? std::min(sync.wait, PAUSE_STEP) : IDLE_STEP);
    }
    lumo::core::Log::debug(*this, "play done");
    playing.store(false);
    done.store(true);
    lumo::core::Log::debug(*this, "done & stopped");
}

bool OGGVideo::feedBlock(Reader& reader)
{
    std::istream* in = rs ? rs->getStream() : nullptr;
    if (!in)
        return false;
    char* buffer = ogg_sync_buffer(&reader.sync, static_cast<long>(BUFFSIZE));
    if (!buffer)
        return false;
    in->read(buffer, static_cast<std::streamsize>(BUFFSIZE));
    // The last block is often a short one: read then sets the fail bit, but gcount still tells how
    // many bytes arrived. Only a read that brings nothing ends the feeding.
    const std::streamsize n = in->gcount();
    if (n <= 0)
        return false;
    ogg_sync_wrote(&reader.sync, static_cast<long>(n));
    while (!stopped.load()) {
        // A positive result is a page. Zero asks for more bytes, and an unfinished page stays in
        // the sync state for the next block. A negative result means that bytes were skipped in
        // search of the next page, so the loop simply asks again.
        const int result = ogg_sync_pageout(&reader.sync, &reader.page);
        if (result == 0)
            break;
        if (result < 0) {
            lumo::core::Log::debug(*this, "corrupted page");
            continue;
        }
        // These views borrow memory of the sync state that is good only until the next call on it,
        // so a stream must copy any bytes it keeps.
        const vogg::OggStream::Page page{{reader.page.header, static_cast<std::size_t>(reader.page.header_len)},
                                         {reader.page.body, static_cast<std::size_t>(reader.page.body_len)}};
        const std::int32_t serial = vogg::OggStream::serialOf(page);
        // The list is kept sorted by serial number for this search. With streams 3 and 9, a page
        // of serial 5 lands on 9, and its new stream is inserted in front of it.
        auto at = std::lower_bound(streams.begin(), streams.end(), serial,
                                   [](const auto& entry, std::int32_t key) { return entry.first < key; });
        if (at == streams.end() || at->first != serial) {
            auto stream = std::make_shared<vogg::OggStream>(serial, fileName(), clock);
            if (paused())
                stream->setPaused(true);
            // The worker alone adds streams, so its own searches need no lock; the insertion does,
            // because it moves entries that another thread may be walking over.
            std::lock_guard guard(streamsLock);
            at = streams.emplace(at, serial, std::move(stream));
        }
        at->second->process(page, img);
    }
    return true;
}

bool OGGVideo::doSync(Sync& sync, bool keyed, bool all)
{
    const std::int64_t now = clock->now();
    // On the first pass and after a pause the elapsed time comes out as zero.
    if (sync.timeLast < 0)
        sync.timeLast = now;
    sync.time += now - sync.timeLast;
    sync.timeLast = now;
    // A file whose streams are all of codecs we do not play (or none yet) is read on to its end: no stream will
    // ever ask for data.
    // The decode times of every stream, served in this pass or not: a pass that serves only the soundtrack
    // must not make the pictures' head start vanish for the next pass.
    bool live = false;
    std::int64_t sum = 0;
    for (const auto& entry : streams) {
        live = live || !entry.second->discards();
        sum += entry.second->getAvgDecodeTime();
    }
    sync.feed = !live;
    sync.next = -1;
    // Each served stream that still holds something turns this false. When none is served it stays
    // true, and the answer is false, which ends the playing out.
    sync.empty = true;
    for (const auto& entry : streams) {
        vogg::OggStream& stream = *entry.second;
        const std::int64_t k = stream.getKeyTime();
        bool served = all;
        if (k > 0) {
            // Re-based whenever the soundtrack has moved, not only when sound was just read: otherwise the
            // clock runs free on the wall clock once the sound is queued, and pictures drift from a sound that
            // ran dry for a moment.
            if (k != sync.keyLast) {
                // A key time of 1200 pulls a running time of 1230 back to 1200. While the key time
                // stays at 1200, the clock alone carries the time on from there.
                sync.time = k;
                sync.keyLast = k;
            }
            served = keyed || all;
        }
        if (!served)
            continue;
        // avgtime is still the sum from the previous pass, as it is replaced only after the loop,
        // so all streams served in one pass work with the same figure.
        const std::int64_t u = stream.updateTo(sync.time, sync.avgtime);
        // Keeps the earliest due time: answers of 1240 and 1220 leave 1220, and one of zero or
        // less leaves next unchanged.
        if (u > 0)
            sync.next = sync.next < 0 ? u : std::min(sync.next, u);
        // needFeed stands first so that it is called for each served stream, even when an earlier
        // one has already asked for data.
        sync.feed = stream.needFeed(sync.avgtime) || sync.feed;
        sync.empty = sync.empty && stream.isEmpty();
    }
    sync.avgtime = sum;
    // With next at 1240, a time of 1200 and 15 of decoding, the wait is 25. With nothing due, next
    // is -1 and the wait -1216, which callers do not take for a delay.
    sync.wait = sync.next - sync.time - sum;
    return !sync.empty;
}

std::string OGGVideo::fileName() const
{
    return rs && rs->getPath() ? *rs->getPath() : std::string("video");
}

void OGGVideo::fail(const std::string& failure) const
{
    lumo::core::Log::error(*this, fileName() + ": " + failure);
}

bool OGGVideo::anyPlayable() const
{
    std::lock_guard guard(streamsLock);
    return std::any_of(streams.begin(), streams.end(), [](const auto& entry) { return !entry.second->discards(); });
}

bool OGGVideo::anyFailed() const
{
    std::lock_guard guard(streamsLock);
    return std::any_of(streams.begin(), streams.end(), [](const auto& entry) { return entry.second->failed(); });
}

void OGGVideo::sleep(std::int64_t ms)
{
    // Sleeps on the same clock that doSync reads, so a replaced clock governs both the time and
    // the waiting.
    clock->sleep(ms);
}

void OGGVideo::draw(lumo::core::Render& render, std::int32_t x, std::int32_t y)
{
    img->draw(render, x, y);
}

std::int32_t OGGVideo::getWidth()
{
    return img->getWidth();
}

std::int32_t OGGVideo::getHeight()
{
    return img->getHeight();
}

void OGGVideo::release()
{
    {
        std::lock_guard guard(workerLock);
        // The id comparison lets the worker's own call from run go on to the streams; without it
        // the worker would only raise the flag and release nothing.
        if (workerAlive && workerId != std::this_thread::get_id()) {
            // The worker owns the streams while it plays: it stops and releases them itself on its way out.
            stopped.store(true);
            return;
        }
    }
    for (;;) {
        std::shared_ptr<vogg::OggStream> stream;
        {
            std::lock_guard guard(streamsLock);
            if (streams.empty())
                break;
            // Each stream is taken out under the lock but released outside it, so a slow release
            // does not hold up a thread that wants the list.
            stream = std::move(streams.front().second);
            streams.erase(streams.begin());
        }
        stream->release();
    }
    img->release();
    lumo::core::Log::debug(*this, "released");
}

std::int64_t OGGVideo::getKeyTime() const
{
    std::lock_guard guard(streamsLock);
    for (const auto& entry : streams) {
        const std::int64_t k = entry.second->getKeyTime();
        // As in doSync, zero or less counts as no key time. Among several streams with one, the
        // lowest serial number wins.
        if (k > 0)
            return k;
    }
    return -1;
}

bool OGGVideo::hasWorker() const
{
    std::lock_guard guard(workerLock);
    return workerAlive;
}

void OGGVideo::awaitWorker()
{
    std::unique_lock guard(workerLock);
    // workerAlive turns false only after run has returned, so the streams are released by then.
    // Called on the worker itself, this would wait forever.
    workerDone.wait(guard, [&] { return !workerAlive; });
}

std::int32_t OGGVideo::PRIORITY()
{
    return videoPriority.load();
}

void OGGVideo::SetPriority(std::int32_t priority)
{
    videoPriority.store(priority);
}

} // namespace lumo::se::media
