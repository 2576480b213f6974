#pragma once

#include <cstdint>
#include <vector>

namespace lumo::se::media::vogg {

// One packet of a logical Ogg stream, held by value so that it can wait in a queue after the page it came from
// is gone. The byte buffer is reused from packet to packet: it grows to the largest packet seen and never
// shrinks, so a steady stream allocates nothing.
class Packet {
public:
    // The packet's bytes: the first size() bytes of data.
    std::vector<std::uint8_t> data;
    bool bos = false; // first packet of its stream
    bool eos = false; // last packet of its stream
    // The media position of the packet's end in the codec's units; -1 when unknown.
    std::int64_t granulepos = -1;
    // Counted from 0 within the stream.
    std::int64_t packetno = 0;

    std::size_t size() const { return bytes; }
    // Copies n bytes in, growing the buffer when it is too small.
    void assign(const std::uint8_t* source, std::size_t n);
    // A deep copy of source (its bytes and every field).
    void copyFrom(const Packet& source);

private:
    std::size_t bytes = 0;
};

} // namespace lumo::se::media::vogg
