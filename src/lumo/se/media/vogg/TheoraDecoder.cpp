/*
 * Drives libtheora from header packets to finished pictures. intake passes the first three packets
 * to the header parser and gives each later one a granule position, which consume turns into the
 * picture's media time. consume decodes, converts and delivers, while skip only decodes, leaving
 * converted false so that the next consume still delivers the result. A header failure ends the
 * stream for good; an error on a later packet is only logged.
 */
#include "lumo/se/media/vogg/TheoraDecoder.h"

#include "lumo/core/Log.h"
#include "lumo/se/media/vogg/ImageBuffer.h"
#include "lumo/se/media/vogg/Packet.h"
#include "lumo/se/media/vogg/YCbCr.h"
#include "lumo/util/Numeric.h"

#include <theora/theoradec.h>

#include <string>

namespace lumo::se::media::vogg {

namespace {

ogg_packet view(const Packet& packet)
{
    // The result borrows the packet's bytes, so the packet must outlive it and keep its buffer
    // unchanged while libtheora uses it.
    ogg_packet op{};
    // libtheora reads the bytes only; the cast is its API's.
    op.packet = const_cast<unsigned char*>(packet.data.data());
    op.bytes = static_cast<long>(packet.size());
    op.b_o_s = packet.bos ? 1 : 0;
    op.e_o_s = packet.eos ? 1 : 0;
    op.granulepos = packet.granulepos;
    op.packetno = packet.packetno;
    return op;
}

} // namespace

struct TheoraDecoder::State {
    th_info info{};
    th_comment comment{};
    th_setup_info* setup = nullptr;
    th_dec_ctx* decoder = nullptr;
    int headers = 0;
    bool failed = false;
    bool released = false;

    State()
    {
        th_info_init(&info);
        th_comment_init(&comment);
    }
    ~State() { free(); }

    // Runs from release and again from the destructor; the released flag makes the second call do
    // nothing. setup is still set here only when the stream ended before its decoder was
    // allocated.
    void free()
    {
        if (released)
            return;
        released = true;
        if (decoder)
            th_decode_free(decoder);
        decoder = nullptr;
        if (setup)
            th_setup_free(setup);
        setup = nullptr;
        th_comment_clear(&comment);
        th_info_clear(&info);
    }
};

TheoraDecoder::TheoraDecoder(std::shared_ptr<ImageBuffer> target, std::string file, std::shared_ptr<Clock> clock)
    : file(std::move(file)), clock(std::move(clock)), state(std::make_unique<State>()), target(std::move(target))
{}

TheoraDecoder::~TheoraDecoder() = default;

bool TheoraDecoder::ready() const
{
    return state->decoder != nullptr && !state->failed && !state->released;
}

bool TheoraDecoder::discards()
{
    return state->failed || state->released;
}

bool TheoraDecoder::needFeed(std::int64_t)
{
    return !discards();
}

std::int32_t TheoraDecoder::frameWidth() const
{
    return ready() ? static_cast<std::int32_t>(state->info.frame_width) : 0;
}

std::int32_t TheoraDecoder::frameHeight() const
{
    return ready() ? static_cast<std::int32_t>(state->info.frame_height) : 0;
}

void TheoraDecoder::error(const char* message) const
{
    lumo::core::Log::error(*this, file.empty() ? std::string(message) : file + ": " + message);
}

void TheoraDecoder::fail(const char* message)
{
    error(message);
    state->failed = true;
}

std::int64_t TheoraDecoder::getTime(std::int64_t granulepos)
{
    // Before the first header the shift and frame rate are unknown, and a zero numerator would
    // divide by zero below.
    if (granulepos < 0 || state->headers == 0 || state->info.fps_numerator == 0)
        return -1;
    const int shift = state->info.keyframe_granule_shift;
    const auto g = static_cast<std::uint64_t>(granulepos);
    // The high bits hold the key frame's number and the low bits the frames since it. With a shift
    // of 6, position 645 splits into key frame 10 and 5 more, so 15 frames, or 600 ms at 25/1.
    const std::uint64_t key = g >> shift;
    const std::uint64_t frames = key + (g - (key << shift));
    // Multiplied before dividing, so that whole milliseconds come out exact (13 frames at 25/1: 520).
    return util::Numeric::toLong(static_cast<double>(frames) * state->info.fps_denominator * 1000.0 /
                                 state->info.fps_numerator);
}

bool TheoraDecoder::isKeyFrame(const Packet& packet)
{
    // The mask also covers 0x80, which marks a Theora header packet, so a header never passes as a
    // key frame.
    return packet.size() > 0 && (packet.data[0] & 0xC0) == 0;
}

bool TheoraDecoder::intake(Packet& packet, std::int64_t)
{
    if (discards())
        return false;
    if (!ready()) {
        ogg_packet op = view(packet);
        const int result = th_decode_headerin(&state->info, &state->comment, &state->setup, &op);
        if (result <= 0) { // a data packet before the headers are complete counts as a bad header too
            fail("does not contain Theora video data.");
            return false;
        }
        // The first two headers stop here; the third goes on to create the decoder.
        if (++state->headers < 3)
            return false;
        state->decoder = th_decode_alloc(&state->info, state->setup);
        // The setup data is needed only for the allocation, so it goes whether or not that
        // succeeded. Clearing the pointer keeps free from releasing it a second time.
        th_setup_free(state->setup);
        state->setup = nullptr;
        if (!state->decoder) {
            fail("does not contain Theora video data.");
            return false;
        }
        const th_info& ti = state->info;
        lumo::core::Log::debug(*this,
                               "size: " + std::to_string(ti.frame_width) + "x" + std::to_string(ti.frame_height));
        lumo::core::Log::debug(*this, "ratio: " + std::to_string(ti.aspect_numerator) + "x" +
                                          std::to_string(ti.aspect_denominator));
        lumo::core::Log::debug(*this, "framerate: " + std::to_string(ti.fps_numerator) + "x" +
                                          std::to_string(ti.fps_denominator));
        lumo::core::Log::debug(*this, "gran shift: " + std::to_string(ti.keyframe_granule_shift));
        // At 30000/1001 a frame lasts 33.37 ms, which is kept as 33.
        fdt = util::Numeric::toLong(ti.fps_denominator * 1000.0 / ti.fps_numerator);
        lumo::core::Log::debug(*this, "frame shift: " + std::to_string(fdt) + " ms");
        return false;
    }
    const int shift = state->info.keyframe_granule_shift;
    if (packet.granulepos >= 0) {
        const auto g = static_cast<std::uint64_t>(packet.granulepos);
        // A position carried by the packet replaces the running count, so earlier counting errors
        // end here. With a shift of 6, 645 sets keyPicture to 10 and pictures to 15.
        keyPicture = g >> shift;
        pictures = keyPicture + (g - (keyPicture << shift));
        return true;
    }
    // Continuing from 10 and 15 with a shift of 6: a dependent picture becomes number 16 with
    // granule 646, whereas a key frame becomes its own base and gets 16 << 6 = 1024.
    ++pictures;
    if (isKeyFrame(packet))
        keyPicture = pictures;
    const std::uint64_t granule = (keyPicture << shift) + (pictures - keyPicture);
    // Clearing the top bit keeps the position from turning negative, which would read as unknown.
    packet.granulepos = static_cast<std::int64_t>(granule & 0x7FFFFFFFFFFFFFFFu);
    return true;
}

bool TheoraDecoder::decode(const Packet& packet)
{
    ogg_packet op = view(packet);
    ogg_int64_t granule = -1;
    const int result = th_decode_packetin(state->decoder, &op, &granule);
    // converted is left alone here, so a picture that was skipped earlier still counts as
    // undelivered.
    if (result == TH_DUPFRAME) // the picture did not change
        return false;
    if (result != 0) {
        error("Error Decoding Theora.");
        return false;
    }
    converted = false;
    return true;
}

void TheoraDecoder::skip(const Packet& packet)
{
    if (ready())
        decode(packet);
}

void TheoraDecoder::consume(const Packet& packet)
{
    if (!ready())
        return;
    // The measured time runs from here through conversion and delivery; skipped pictures do not
    // enter the mean.
    const std::int64_t start = clock->now();
    decode(packet);
    if (!converted) { // a duplicate after skipped pictures still shows the picture they led to
        th_ycbcr_buffer buffer;
        // The planes point into the decoder's own memory and hold only until the next packet is
        // decoded, so they are converted straight away.
        if (th_decode_ycbcr_out(state->decoder, buffer) != 0) {
            error("Error getting the picture.");
            return;
        }
        YCbCr::Planes planes;
        for (int i = 0; i < 3; ++i)
            planes[static_cast<std::size_t>(i)] = {buffer[i].data, buffer[i].width, buffer[i].height, buffer[i].stride};
        // The lambda captures nothing; the planes reach it through the context pointer given to
        // fill.
        const auto write = [](void* context, std::uint32_t* pixels, std::size_t stride) {
            return YCbCr::convert(*static_cast<const YCbCr::Planes*>(context), pixels, stride);
        };
        if (!target->fill(buffer[0].width, buffer[0].height, write, &planes)) {
            error("Error getting the picture.");
            return;
        }
        // Set only after a successful fill, so after a failure the next consume tries again, even
        // if its packet is a duplicate.
        converted = true;
    }
    // Duplicates come here too: no pixels are written for them, but the image still learns the new
    // time.
    last = getTime(packet.granulepos);
    target->imageComplete(last);
    lastT = clock->now();
    avgT += lastT - start;
    ++avgCnt;
    if (avgCnt % 30 == 0)
        lumo::core::Log::debug(*this, "AVG: " + std::to_string(avgDecodeTime()));
}

std::int64_t TheoraDecoder::avgDecodeTime()
{
    return avgCnt == 0 ? 0 : avgT / avgCnt;
}

void TheoraDecoder::release()
{
    state->free();
}

} // namespace lumo::se::media::vogg
