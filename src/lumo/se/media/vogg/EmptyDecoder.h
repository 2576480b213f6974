#pragma once

#include "lumo/se/media/vogg/Consumer.h"

namespace lumo::se::media::vogg {

// The consumer of a stream whose codec the video does not play: its packets are dropped whenever the stream is
// served.
class EmptyDecoder : public Consumer {
public:
    std::int64_t avgDecodeTime() override { return 0; }
    void consume(const Packet&) override {}
    std::int64_t getKeyTime() override { return -1; }
    std::int64_t getTime(std::int64_t) override { return -1; }
    bool isActive() override { return false; }
    bool isKeyFrame(const Packet&) override { return false; }
    bool needFeed(std::int64_t) override { return false; }
    void release() override {}
    void setPaused(bool) override {}
    bool discards() override { return true; }
};

} // namespace lumo::se::media::vogg
