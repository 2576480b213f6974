/*
 * Fills a buffer that may stay larger than the packet, so the separate byte count, not
 * data.size(), tells how many bytes belong to it.
 */
#include "lumo/se/media/vogg/Packet.h"

#include <cstring>

namespace lumo::se::media::vogg {

void Packet::assign(const std::uint8_t* source, std::size_t n)
{
    if (data.size() < n)
        data.resize(n);
    if (n > 0)
        std::memcpy(data.data(), source, n);
    bytes = n;
}

void Packet::copyFrom(const Packet& source)
{
    assign(source.data.data(), source.bytes);
    bos = source.bos;
    eos = source.eos;
    granulepos = source.granulepos;
    packetno = source.packetno;
}

} // namespace lumo::se::media::vogg
