#pragma once

#include "lumo/se/media/vogg/Clock.h"
#include "lumo/se/media/vogg/Packet.h"
#include "lumo/se/media/vogg/PacketBuffer.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>

namespace lumo::se::media::vogg {

class Consumer;
class ImageBuffer;

// One logical stream (one serial number) of an Ogg video: takes in the stream's pages, queues their packets,
// chooses the decoder from the first packet (Theora pictures, the Vorbis soundtrack, or nothing for any other
// codec) and hands the decoder every packet that the media clock says is due.
//
// Threads: the video's worker does everything but setPaused, which the command thread calls.
class OggStream {
public:
    // One page as the synchronisation layer found it: its header and body bytes.
    struct Page {
        std::span<const std::uint8_t> header;
        std::span<const std::uint8_t> body;
    };

    // Packets later than this (ms) are dropped unless their decoder must see them.
    static constexpr std::int64_t LATE = 100;

    // file names the video in the log lines of the stream and its decoder; clock is the video's, on which the
    // decoder times its work.
    explicit OggStream(std::int32_t serial, std::string file = {}, std::shared_ptr<Clock> clock = Clock::system());
    ~OggStream();
    OggStream(const OggStream&) = delete;
    OggStream& operator=(const OggStream&) = delete;

    // The serial number of a page (bytes 14 to 17 of its header, little-endian); 0 for a header too short.
    static std::int32_t serialOf(const Page& page);

    // Takes in one page and queues its packets; image is the frame image a picture decoder made here fills.
    void process(const Page& page, const std::shared_ptr<ImageBuffer>& image);

    // Gives the decoder every packet due at time (decoding avgtime ms early); a late packet that is not a key
    // frame is logged "SKIP#…" and dropped. Returns the time of the first packet not yet due, or -1.
    std::int64_t updateTo(std::int64_t time, std::int64_t avgtime);

    // Whether this stream wants more data: it has fewer than two packets queued and a decoder that wants data,
    // or it has no decoder yet (its first packet is still to come).
    bool needFeed(std::int64_t avgtime);
    // Whether the packets are thrown away unread (a codec we do not play, or failed headers).
    bool discards();
    // Whether the stream is of a codec we play but its decoder failed (and said so in the log).
    bool failed();
    bool isEmpty() const { return buff.isEmpty(); }
    std::size_t available() const { return buff.size(); }

    std::int64_t getKeyTime();
    std::int64_t getAvgDecodeTime();
    // The decoder; null before the first packet.
    std::shared_ptr<Consumer> getConsumer() const;
    // Sets the decoder (a stream chooses its own from its first packet; tests give it one).
    void setConsumer(std::shared_ptr<Consumer> consumer);
    // The queue (for tests that queue packets themselves).
    PacketBuffer& packets() { return buff; }

    void setPaused(bool paused);
    // Frees the stream state and releases the decoder.
    void release();

private:
    struct State;

    std::shared_ptr<Consumer> chooseFor(const Packet& first, const std::shared_ptr<ImageBuffer>& image) const;
    // An error of this stream, naming the file.
    void fail(const char* failure) const;

    const std::string file;
    const std::shared_ptr<Clock> clock;
    std::unique_ptr<State> os;
    mutable std::mutex consumerLock; // the command thread reaches the decoder through setPaused
    std::shared_ptr<Consumer> consumer;
    PacketBuffer buff;
    Packet scratch;
};

} // namespace lumo::se::media::vogg
