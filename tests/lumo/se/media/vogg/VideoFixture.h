#pragma once

#include "lumo/engine/DataManager.h"
#include "lumo/se/media/vogg/Clock.h"
#include "lumo/se/media/vogg/OggStream.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lumo::se::media::vogg {
class ImageBuffer;
}

namespace lumo::test::video {

// A resource over bytes in memory, as the resource source hands out.
// A resource of the bytes, named path.
std::shared_ptr<lumo::engine::DataManager::Resource> resourceOf(const std::vector<std::uint8_t>& bytes,
                                                                const std::string& path = "video/clip.ogv");

// The pages of a well-formed Ogg file, split by their headers (no checksum test): for driving streams without a
// player.
std::vector<lumo::se::media::vogg::OggStream::Page> pagesOf(const std::vector<std::uint8_t>& file);

// Streams by serial number, fed page by page with every packet consumed as soon as it is queued.
class Demux {
public:
    explicit Demux(std::shared_ptr<lumo::se::media::vogg::ImageBuffer> image) : image(std::move(image)) {}
    ~Demux();
    // Takes in every page of file, consuming what each page completes; after each page, after(page index).
    template <class After>
    void play(const std::vector<std::uint8_t>& file, After after)
    {
        const auto pages = pagesOf(file);
        for (std::size_t i = 0; i < pages.size(); ++i) {
            take(pages[i]);
            after(i);
        }
    }
    void play(const std::vector<std::uint8_t>& file)
    {
        play(file, [](std::size_t) {});
    }
    void take(const lumo::se::media::vogg::OggStream::Page& page);
    lumo::se::media::vogg::OggStream& stream(std::int32_t serial) { return *streams.at(serial); }

    std::map<std::int32_t, std::unique_ptr<lumo::se::media::vogg::OggStream>> streams;

private:
    std::shared_ptr<lumo::se::media::vogg::ImageBuffer> image;
};

// A clock that moves only when the worker sleeps: a sleep of n ms moves it by n at once (after a real pause short
// enough to let other threads run), so a whole clip or a long pause takes no real time.
class FakeClock : public lumo::se::media::vogg::Clock {
public:
    std::int64_t now() override { return t.load(); }
    void sleep(std::int64_t ms) override;
    void advance(std::int64_t ms) { t.fetch_add(ms); }

private:
    std::atomic<std::int64_t> t{1000};
};

// A clock that the test moves: the worker's sleep blocks until the test has moved the clock past its end, so the
// test knows exactly how far the video has played. Once let go, it moves on by itself as FakeClock does.
class StepClock : public lumo::se::media::vogg::Clock {
public:
    std::int64_t now() override;
    void sleep(std::int64_t ms) override;
    // Moves the clock to until, one sleep of the worker after the other; false when the worker does not sleep
    // again within patience (it ended, or hangs).
    bool runTo(std::int64_t until, std::chrono::milliseconds patience = std::chrono::seconds(10));
    // Waits until the worker sleeps again with nothing due before its wake-up: what was due by now is done. False
    // when it does not within patience.
    bool settle(std::chrono::milliseconds patience = std::chrono::seconds(10));
    // From now on every sleep moves the clock itself.
    void letGo();

private:
    std::mutex lock;
    std::condition_variable moved;
    std::int64_t t = 1000;
    std::int64_t target = 0;
    bool waiting = false;
    bool free = false;
};

} // namespace lumo::test::video
