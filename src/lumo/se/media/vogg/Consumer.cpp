/*
 * Supplies the default intake: a negative granule position is replaced by the page's, and no
 * packet is refused.
 */
#include "lumo/se/media/vogg/Consumer.h"

#include "lumo/se/media/vogg/Packet.h"

namespace lumo::se::media::vogg {

bool Consumer::intake(Packet& packet, std::int64_t pageGranulepos)
{
    if (packet.granulepos < 0)
        packet.granulepos = pageGranulepos;
    return true;
}

} // namespace lumo::se::media::vogg
