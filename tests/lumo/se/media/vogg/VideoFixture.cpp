/*
 * Helpers for driving the video code in tests without a real file or real time. Encoded bytes are
 * wrapped as a resource or cut into Ogg pages, and pages are routed to one stream per serial
 * number. Two clocks replace the system's: one runs ahead by itself, the other moves only as far
 * as the test allows.
 */
#include "VideoFixture.h"

#include "lumo/se/media/vogg/ImageBuffer.h"

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>

namespace lumo::test::video {

using lumo::se::media::vogg::OggStream;

std::shared_ptr<lumo::engine::DataManager::Resource> resourceOf(const std::vector<std::uint8_t>& bytes,
                                                                const std::string& path)
{
    auto in = std::make_unique<std::istringstream>(std::string(bytes.begin(), bytes.end()));
    return std::make_shared<lumo::engine::DataManager::Resource>(std::move(in), static_cast<std::int64_t>(bytes.size()),
                                                                 path);
}

// The pages are views into file, which must outlive them. Byte 26 holds the segment count and the
// table after byte 27 the segment lengths, whose sum is the body: one segment of 3 bytes gives a
// 28-byte header and a 31-byte page.
std::vector<OggStream::Page> pagesOf(const std::vector<std::uint8_t>& file)
{
    std::vector<OggStream::Page> pages;
    std::size_t at = 0;
    while (at + 27 <= file.size()) {
        const std::size_t segments = file[at + 26];
        const std::size_t header = 27 + segments;
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments; ++i)
            body += file[at + 27 + i];
        // A page cut off by the end of the data ends the walk and is not returned.
        if (at + header + body > file.size())
            break;
        pages.push_back({{file.data() + at, header}, {file.data() + at + header, body}});
        at += header + body;
    }
    return pages;
}

Demux::~Demux()
{
    for (auto& entry : streams)
        entry.second->release();
}

void Demux::take(const OggStream::Page& page)
{
    const std::int32_t serial = OggStream::serialOf(page);
    auto& stream = streams[serial];
    if (!stream)
        stream = std::make_unique<OggStream>(serial);
    stream->process(page, image);
    stream->updateTo(0, std::int64_t{1} << 40); // everything due, nothing late
}

void FakeClock::sleep(std::int64_t ms)
{
    std::this_thread::sleep_for(std::chrono::microseconds(100));
    // At least 1 ms is added, so a loop that sleeps for 0 still sees time pass.
    t.fetch_add(std::max<std::int64_t>(1, ms));
}

std::int64_t StepClock::now()
{
    std::lock_guard guard(lock);
    return t;
}

void StepClock::sleep(std::int64_t ms)
{
    std::unique_lock guard(lock);
    if (free) {
        t += std::max<std::int64_t>(1, ms);
        return;
    }
    // There is a single target, so one thread at a time may sleep on this clock.
    target = t + std::max<std::int64_t>(1, ms);
    waiting = true;
    moved.notify_all();
    moved.wait(guard, [&] { return t >= target || free; });
    waiting = false;
}

bool StepClock::runTo(std::int64_t until, std::chrono::milliseconds patience)
{
    std::unique_lock guard(lock);
    while (t < until) {
        // Checking target > t matters: a sleeper just released may not have cleared waiting yet,
        // and its old sleep must not count again.
        if (!moved.wait_for(guard, patience, [&] { return waiting && target > t; }))
            return false;
        // From 100, with a sleeper due at 140, runTo(120) stops at 120 and leaves it asleep;
        // runTo(200) stops at 140 first and waits for its next sleep.
        t = std::min(target, until);
        moved.notify_all();
    }
    return true;
}

bool StepClock::settle(std::chrono::milliseconds patience)
{
    std::unique_lock guard(lock);
    return moved.wait_for(guard, patience, [&] { return waiting && target > t; });
}

void StepClock::letGo()
{
    std::lock_guard guard(lock);
    // Wakes the current sleeper and makes later sleeps return at once, so the thread can run to
    // its end.
    free = true;
    moved.notify_all();
}

} // namespace lumo::test::video
