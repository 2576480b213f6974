/*
 * Turns the pages of one logical Ogg stream into packets and hands them to a decoder at their
 * media time. process feeds a page to libogg, chooses a decoder from the packet at hand if none is
 * set, and queues what the decoder accepts; updateTo later decodes, skips or leaves each queued
 * packet according to the clock. The decoder pointer is copied under consumerLock and used outside
 * it, so a slow decoder does not hold up other callers. Both process and updateTo reuse scratch
 * without a lock, so they must not run at the same time.
 */
#include "lumo/se/media/vogg/OggStream.h"

#include "lumo/core/Log.h"
#include "lumo/se/media/vogg/Consumer.h"
#include "lumo/se/media/vogg/EmptyDecoder.h"
#include "lumo/se/media/vogg/TheoraDecoder.h"
#include "lumo/se/media/vogg/VorbisDecoder.h"

#include <ogg/ogg.h>

#include <string>

namespace lumo::se::media::vogg {

// live tells whether libogg's state is initialised: process ignores pages without it, and release
// clears the state only once.
struct OggStream::State {
    ogg_stream_state stream{};
    bool live = false;
};

OggStream::OggStream(std::int32_t serial, std::string file, std::shared_ptr<Clock> clock)
    : file(std::move(file)), clock(std::move(clock)), os(std::make_unique<State>())
{
    if (ogg_stream_init(&os->stream, serial) == 0) {
        os->live = true;
        ogg_stream_reset(&os->stream);
    }
}

OggStream::~OggStream()
{
    release();
}

std::int32_t OggStream::serialOf(const Page& page)
{
    if (page.header.size() < 18)
        return 0;
    // The serial number is in bytes 14 to 17 of the page header, lowest byte first, so 1, 2, 0, 0
    // reads as 513.
    const auto b = page.header;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[14]) | static_cast<std::uint32_t>(b[15]) << 8 |
                                     static_cast<std::uint32_t>(b[16]) << 16 | static_cast<std::uint32_t>(b[17]) << 24);
}

std::shared_ptr<Consumer> OggStream::chooseFor(const Packet& first, const std::shared_ptr<ImageBuffer>& image) const
{
    // Byte 0 of a header packet is its type and the codec's name starts at byte 1; a packet
    // shorter than 2 bytes gives -1 and gets an EmptyDecoder.
    const int codec = first.size() >= 2 ? first.data[1] : -1;
    switch (codec) {
    case 'v':
        lumo::core::Log::debug("found VORBIS AUDIO");
        return std::make_shared<VorbisDecoder>(file, clock);
    case 't':
        lumo::core::Log::debug("found THEORA VIDEO");
        return std::make_shared<TheoraDecoder>(image, file, clock);
    case 's':
        lumo::core::Log::debug("found SMOKE VIDEO");
        return std::make_shared<EmptyDecoder>();
    default:
        return std::make_shared<EmptyDecoder>();
    }
}

void OggStream::process(const Page& page, const std::shared_ptr<ImageBuffer>& image)
{
    if (!os->live)
        return;
    ogg_page og{};
    // libogg reads the page bytes only; the casts are its API's.
    og.header = const_cast<unsigned char*>(page.header.data());
    og.header_len = static_cast<long>(page.header.size());
    og.body = const_cast<unsigned char*>(page.body.data());
    og.body_len = static_cast<long>(page.body.size());
    if (ogg_stream_pagein(&os->stream, &og) != 0) {
        fail("Error reading first page of Ogg bitstream data.");
        return;
    }
    const std::int64_t pageGranulepos = ogg_page_granulepos(&og);
    for (;;) {
        ogg_packet op{};
        const int result = ogg_stream_packetout(&os->stream, &op);
        if (result == 0)
            break;
        // A negative result reports a gap in the data; libogg has already moved past it, so the
        // loop can go on to the next packet.
        if (result < 0) {
            lumo::core::Log::debug(*this, "corrupted packet");
            continue;
        }
        scratch.assign(op.packet, static_cast<std::size_t>(op.bytes > 0 ? op.bytes : 0));
        scratch.bos = op.b_o_s != 0;
        scratch.eos = op.e_o_s != 0;
        scratch.granulepos = op.granulepos;
        scratch.packetno = op.packetno;
        std::shared_ptr<Consumer> decoder;
        {
            // Testing and setting happen under one lock, so a decoder given through setConsumer
            // meanwhile is not overwritten.
            std::lock_guard guard(consumerLock);
            if (!consumer)
                consumer = chooseFor(scratch, image);
            decoder = consumer;
        }
        if (decoder->discards())
            continue;
        if (decoder->intake(scratch, pageGranulepos))
            buff.push(scratch);
    }
}

// Returns the time of the first packet that is not due yet, or -1 when the queue has been emptied
// or there is nothing to decode with.
std::int64_t OggStream::updateTo(std::int64_t time, std::int64_t avgtime)
{
    std::shared_ptr<Consumer> decoder = getConsumer();
    if (!decoder)
        return -1;
    if (decoder->discards()) {
        buff.clear();
        return -1;
    }
    while (const Packet* p = buff.next()) {
        const std::int64_t t = decoder->getTime(p->granulepos);
        const std::int64_t d = t - time;
        // Packets with a time of 0 or less are not counted as late, so they are always decoded
        // below.
        if (t > 0 && d < -LATE && !decoder->isKeyFrame(*p)) {
            lumo::core::Log::debug(*decoder, "SKIP#" + std::to_string(p->packetno) + " pt=" + std::to_string(t) +
                                                 " wt=" + std::to_string(d) + " avg=" + std::to_string(avgtime) +
                                                 " Psz:" + std::to_string(buff.size()));
            buff.pop(scratch);
            decoder->skip(scratch);
            continue;
        }
        // Packets are taken up to avgtime early to make up for decoding: at time 1000 with avgtime
        // 20, one due at 1015 is decoded now, while one due at 1040 stays queued and 1040 is
        // returned.
        if (d <= avgtime || t <= 0) {
            buff.pop(scratch);
            decoder->consume(scratch);
            continue;
        }
        return t;
    }
    return -1;
}

// Without a decoder a live stream asks for data, since a packet is needed to choose one. Once two
// packets wait, the answer is no whatever the decoder wants.
bool OggStream::needFeed(std::int64_t avgtime)
{
    std::shared_ptr<Consumer> decoder = getConsumer();
    if (!decoder)
        return os->live;
    if (buff.size() >= 2)
        return false;
    return decoder->needFeed(avgtime);
}

void OggStream::fail(const char* failure) const
{
    lumo::core::Log::error(*this, file.empty() ? std::string(failure) : file + ": " + failure);
}

bool OggStream::failed()
{
    std::shared_ptr<Consumer> decoder = getConsumer();
    // An EmptyDecoder discards by design, so only a decoder of another kind that discards counts
    // as failed.
    return decoder && decoder->discards() && !std::dynamic_pointer_cast<EmptyDecoder>(decoder);
}

bool OggStream::discards()
{
    std::shared_ptr<Consumer> decoder = getConsumer();
    return decoder && decoder->discards();
}

std::int64_t OggStream::getKeyTime()
{
    std::shared_ptr<Consumer> decoder = getConsumer();
    return decoder ? decoder->getKeyTime() : -1;
}

std::int64_t OggStream::getAvgDecodeTime()
{
    std::shared_ptr<Consumer> decoder = getConsumer();
    return decoder ? decoder->avgDecodeTime() : 0;
}

std::shared_ptr<Consumer> OggStream::getConsumer() const
{
    std::lock_guard guard(consumerLock);
    return consumer;
}

void OggStream::setConsumer(std::shared_ptr<Consumer> value)
{
    std::lock_guard guard(consumerLock);
    consumer = std::move(value);
}

void OggStream::setPaused(bool paused)
{
    std::shared_ptr<Consumer> decoder = getConsumer();
    if (decoder)
        decoder->setPaused(paused);
}

// Can be called again, as the destructor does after an explicit release: live is then false and
// the consumer is gone. The pointer is swapped out under the lock and the decoder released outside
// it.
void OggStream::release()
{
    if (os->live) {
        ogg_stream_clear(&os->stream);
        os->live = false;
    }
    buff.clear();
    std::shared_ptr<Consumer> decoder;
    {
        std::lock_guard guard(consumerLock);
        decoder.swap(consumer);
    }
    if (decoder)
        decoder->release();
}

} // namespace lumo::se::media::vogg
