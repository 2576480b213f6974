#pragma once

#include <cstdint>

namespace lumo::se::media::vogg {

class Packet;

// The decoder of one logical stream of an Ogg video. The stream queues the packets it takes from its pages and
// hands each to its consumer when the video's media clock says it is due; the consumer tells the stream when a
// packet is due (getTime), whether a late one must still be decoded (isKeyFrame) and whether it wants more data.
// Times are milliseconds of media time.
//
// Threads: everything runs on the video's worker thread except setPaused, which comes from the thread that
// carries out the video's commands.
class Consumer {
public:
    virtual ~Consumer() = default;

    // Mean wall-clock time one decoding step takes; 0 before the first.
    virtual std::int64_t avgDecodeTime() = 0;
    // Decodes one due packet.
    virtual void consume(const Packet& packet) = 0;
    // A clock position this stream imposes on the video (the soundtrack's playback position), > 0 when it has
    // one, else -1.
    virtual std::int64_t getKeyTime() = 0;
    // The media time at which a packet with that granule position is due; -1 when it has none.
    virtual std::int64_t getTime(std::int64_t granulepos) = 0;
    // Whether the stream is playing.
    virtual bool isActive() = 0;
    // Whether a late packet must still be decoded.
    virtual bool isKeyFrame(const Packet& packet) = 0;
    // Whether the decoder wants more data; avgtime is the video's total average decode time.
    virtual bool needFeed(std::int64_t avgtime) = 0;
    // Frees the decoder's state; the decoder takes nothing afterwards.
    virtual void release() = 0;
    virtual void setPaused(bool paused) = 0;

    // Called for every packet as it is taken from its page, before it is queued: the consumer may read headers
    // here and fill in a granule position the page did not give. Returns whether the packet is queued. By
    // default a packet without a granule position takes the one of the page it ends on.
    virtual bool intake(Packet& packet, std::int64_t pageGranulepos);
    // A late packet that is dropped: a decoder whose pictures refer to earlier ones decodes it anyway, without
    // showing it, so that the pictures after it stay right.
    virtual void skip(const Packet&) {}
    // Whether the stream's packets are thrown away unread (a codec we do not play, or headers that failed); such
    // a stream never asks for data and never sets the clock.
    virtual bool discards() { return false; }

protected:
    Consumer() = default;
    Consumer(const Consumer&) = default;
    Consumer& operator=(const Consumer&) = default;
};

} // namespace lumo::se::media::vogg
