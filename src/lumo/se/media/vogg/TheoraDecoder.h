#pragma once

#include "lumo/se/media/vogg/Clock.h"
#include "lumo/se/media/vogg/Consumer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lumo::se::media::vogg {

class ImageBuffer;

// The consumer of a Theora stream: reads the three headers as they arrive, numbers the pictures, decodes each
// due picture with libtheora, converts it to ARGB (YCbCr) and delivers it to the frame image. Its clock is the
// pictures' granule positions in milliseconds; it keeps the mean decode time so that the video can start
// decoding a picture that much before it is due.
//
// A stream whose headers fail is logged once and from then on discards its packets, as a foreign stream does.
class TheoraDecoder : public Consumer {
public:
    // file names the video in the decoder's log lines; clock is the video's, on which decoding is timed.
    explicit TheoraDecoder(std::shared_ptr<ImageBuffer> target, std::string file = {},
                           std::shared_ptr<Clock> clock = Clock::system());
    ~TheoraDecoder() override;
    TheoraDecoder(const TheoraDecoder&) = delete;
    TheoraDecoder& operator=(const TheoraDecoder&) = delete;

    // The media time of a granule position: (key-frame number + frames since it) frames, truncated to ms; -1 for
    // a negative position or before the first header.
    std::int64_t getTime(std::int64_t granulepos) override;
    // An intra-coded picture: a non-empty data packet whose first byte has bit 0x40 clear. An empty packet
    // repeats the previous picture and is not a key frame.
    bool isKeyFrame(const Packet& packet) override;

    // Headers are read here, before the packets are queued, because numbering the pictures needs the key-frame
    // shift of the first header. Data packets get their granule position by counting pictures: a key frame
    // starts a new group and the others count on, and a packet with a position of its own sets the count. Only
    // data packets of a stream whose headers are complete are queued.
    bool intake(Packet& packet, std::int64_t pageGranulepos) override;
    void consume(const Packet& packet) override;
    // Decodes the picture without converting or delivering it, so that the pictures after it decode right.
    void skip(const Packet& packet) override;

    std::int64_t avgDecodeTime() override;
    std::int64_t getKeyTime() override { return -1; }
    bool isActive() override { return true; }
    bool needFeed(std::int64_t) override;
    void release() override;
    void setPaused(bool) override {}
    bool discards() override;

    // Whether the three headers have been read and the decoder is set up.
    bool ready() const;
    // The duration of one frame in ms (truncated); -1 before the headers are complete.
    std::int64_t frameDuration() const { return fdt; }
    // The decoded frame size (a multiple of 16, padding included); 0 before the headers are complete.
    std::int32_t frameWidth() const;
    std::int32_t frameHeight() const;

private:
    struct State;

    // Decodes a packet into the decoder; true when it gave a new picture.
    bool decode(const Packet& packet);
    void fail(const char* message);
    // An error line naming the file.
    void error(const char* message) const;

    const std::string file;
    const std::shared_ptr<Clock> clock;
    std::unique_ptr<State> state;
    const std::shared_ptr<ImageBuffer> target;
    bool converted = true; // the decoder's current picture is in the frame image already
    std::int64_t fdt = -1;
    std::int64_t last = -1;  // media time of the last picture shown
    std::int64_t lastT = -1; // wall-clock time when it was shown
    std::int64_t avgT = 0;
    std::int64_t avgCnt = 0;
    // Picture numbering: pictures so far and the number of the last key frame (granule = key << shift + rest).
    std::uint64_t pictures = 0;
    std::uint64_t keyPicture = 0;
};

} // namespace lumo::se::media::vogg
