/*
 * Encodes synthetic clips one stream after another, collecting finished pages in a shared list
 * that join() sorts into file order. Each encoder derives a page's start time from the granule
 * positions of the pages before it, so pictures and sound interleave by media time although the
 * streams are made separately. The video, audio and foreign streams carry different fixed serial
 * numbers, which keep their pages apart once mixed. The functions at the end skip the codecs: they
 * page given packets, or overwrite or cut a finished file.
 */
#include "lumo/writers/OggClip.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace lumo::writers {

namespace {

// sourcePixel takes its index modulo the number of entries, so adding or removing a colour changes
// the tiles of every default clip.
constexpr std::array<std::uint32_t, 9> palette = {0xFF000000, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                                  0xFF808080, 0xFFFFFF00, 0xFF20A0C0, 0xFFC04010};

struct YCbCrSample {
    std::uint8_t y, cb, cr;
};

// BT.601 video range, rounded.
YCbCrSample forward(std::uint32_t argb)
{
    // The shift binds tighter than the mask, so each term is one colour byte; alpha is ignored.
    const double r = argb >> 16 & 0xFF, g = argb >> 8 & 0xFF, b = argb & 0xFF;
    const auto round = [](double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))); };
    // White gives 16 + 219 = 235 for luma and 128 for both chroma values; pure red gives 81, 90,
    // 240.
    return {round(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255),
            round(128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255),
            round(128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255)};
}

// A page with the media time (s) at which its data start; header pages sort first. Sorting by start time is what
// muxers do, so that a player finds the sound for a moment near the pictures for it.
struct TimedPage {
    double time;
    int order; // BOS pages, then other headers, then data
    std::vector<std::uint8_t> bytes;
};

void addPage(std::vector<TimedPage>& pages, const ogg_page& page, double time, int order)
{
    TimedPage p{time, order, {}};
    // The page points into buffers of the libogg stream, which later calls on that stream reuse,
    // so header and body are copied at once.
    p.bytes.insert(p.bytes.end(), page.header, page.header + page.header_len);
    p.bytes.insert(p.bytes.end(), page.body, page.body + page.body_len);
    pages.push_back(std::move(p));
}

void encodeVideo(const OggClip::Settings& settings, std::vector<TimedPage>& pages)
{
    th_info ti;
    th_info_init(&ti);
    // The offset is added before rounding up so that the shifted picture still fits: width 64 at
    // picX 0 keeps a frame of 64, at picX 5 it needs 80.
    ti.frame_width = static_cast<ogg_uint32_t>((settings.picX + settings.width + 15) & ~15);
    ti.frame_height = static_cast<ogg_uint32_t>((settings.picY + settings.height + 15) & ~15);
    ti.pic_width = static_cast<ogg_uint32_t>(settings.width);
    ti.pic_height = static_cast<ogg_uint32_t>(settings.height);
    ti.pic_x = static_cast<ogg_uint32_t>(settings.picX);
    ti.pic_y = static_cast<ogg_uint32_t>(settings.picY);
    ti.fps_numerator = static_cast<ogg_uint32_t>(settings.fpsNumerator);
    ti.fps_denominator = static_cast<ogg_uint32_t>(settings.fpsDenominator);
    ti.aspect_numerator = 1;
    ti.aspect_denominator = 1;
    ti.colorspace = TH_CS_UNSPECIFIED;
    ti.pixel_fmt = settings.chroma == OggClip::Chroma::C420   ? TH_PF_420
                   : settings.chroma == OggClip::Chroma::C422 ? TH_PF_422
                                                              : TH_PF_444;
    // With no target bitrate the encoder works at the constant quality set below.
    ti.target_bitrate = 0;
    ti.quality = settings.quality;
    // The low 6 bits of a granule position count the frames since the last key frame, which is
    // just enough for an interval of 64. A longer interval needs a larger shift.
    ti.keyframe_granule_shift = 6;
    th_enc_ctx* enc = th_encode_alloc(&ti);
    if (!enc)
        throw std::runtime_error("theora encoder refused the format");
    // The control call reads a 32-bit unsigned value through a pointer and is given its size,
    // hence the local copy.
    ogg_uint32_t interval = static_cast<ogg_uint32_t>(settings.keyFrameInterval);
    th_encode_ctl(enc, TH_ENCCTL_SET_KEYFRAME_FREQUENCY_FORCE, &interval, sizeof interval);

    ogg_stream_state os;
    ogg_stream_init(&os, 0x7E01);
    ogg_page page;
    ogg_packet op;
    th_comment tc;
    th_comment_init(&tc);
    int header = 0;
    while (th_encode_flushheader(enc, &tc, &op) > 0) {
        ogg_stream_packetin(&os, &op);
        // The identification header must be alone on the stream's first page, so it is flushed
        // before the next header packet goes in. Order 0 puts it ahead of the remaining headers of
        // all streams.
        if (header++ == 0) {
            while (ogg_stream_flush(&os, &page) > 0)
                addPage(pages, page, -1, 0);
        }
    }
    // Flushing here ends the header pages, so the first picture starts on a fresh page.
    while (ogg_stream_flush(&os, &page) > 0)
        addPage(pages, page, -1, 1);
    th_comment_clear(&tc);

    // Where the next page's data begin, which is the latest end time seen so far. At 25 frames a
    // second, a first page that ends with the tenth picture moves it to 0.4.
    double start = 0;
    const auto addData = [&](const ogg_page& data) {
        addPage(pages, data, start, 2);
        const double end = th_granule_time(enc, ogg_page_granulepos(&data));
        // A page on which no packet ends has granule position -1 and a negative time; the maximum
        // keeps start from running backwards.
        start = std::max(start, end);
    };
    // Shifts that halve the chroma planes: 4:2:0 in both directions, 4:2:2 in width, 4:4:4 in
    // neither. Frame sizes are multiples of 16, so nothing is lost in the shift.
    const int xs = settings.chroma == OggClip::Chroma::C444 ? 0 : 1;
    const int ys = settings.chroma == OggClip::Chroma::C420 ? 1 : 0;
    const auto fw = static_cast<int>(ti.frame_width), fh = static_cast<int>(ti.frame_height);
    const auto lumaSize = static_cast<std::size_t>(fw) * static_cast<std::size_t>(fh);
    const auto chromaSize = static_cast<std::size_t>(fw >> xs) * static_cast<std::size_t>(fh >> ys);
    std::vector<std::uint8_t> planes[3] = {std::vector<std::uint8_t>(lumaSize), std::vector<std::uint8_t>(chromaSize),
                                           std::vector<std::uint8_t>(chromaSize)};
    for (int n = 0; n < settings.frames; ++n) {
        // The loops cover the whole frame, including the border outside the picture, because the
        // encoder takes full frames.
        for (int y = 0; y < fh; ++y) {
            for (int x = 0; x < fw; ++x) {
                const YCbCrSample s =
                    forward(settings.picture ? settings.picture(n, x, y) : OggClip::sourcePixel(n, x, y));
                int luma = s.y;
                // With grain 4 the remainder runs from 0 to 8 and becomes -4 to 4, the same for a
                // pixel in every frame; n then adds the brightening. The clamp keeps luma within
                // video range, so long clips level off at 235.
                if (settings.grain > 0)
                    luma = std::clamp(luma + static_cast<int>((x * 7919 + y * 104729) % (2 * settings.grain + 1)) -
                                          settings.grain + n,
                                      16, 235);
                planes[0][static_cast<std::size_t>(y) * static_cast<std::size_t>(fw) + static_cast<std::size_t>(x)] =
                    static_cast<std::uint8_t>(luma);
                // Chroma is taken from the top left pixel of each group, not averaged. The default
                // tiles are 16 wide and high, so all pixels of a group have the same colour there.
                if ((x & ((1 << xs) - 1)) == 0 && (y & ((1 << ys) - 1)) == 0) {
                    const auto at = static_cast<std::size_t>(y >> ys) * static_cast<std::size_t>(fw >> xs) +
                                    static_cast<std::size_t>(x >> xs);
                    planes[1][at] = s.cb;
                    planes[2][at] = s.cr;
                }
            }
        }
        th_ycbcr_buffer buffer;
        for (int i = 0; i < 3; ++i) {
            buffer[i].width = i == 0 ? fw : fw >> xs;
            buffer[i].height = i == 0 ? fh : fh >> ys;
            buffer[i].stride = buffer[i].width;
            buffer[i].data = planes[i].data();
        }
        if (th_encode_ycbcr_in(enc, buffer) != 0)
            throw std::runtime_error("theora encoder refused a frame");
        // The flag on the last picture makes the encoder mark its packet as the end of the stream.
        // All waiting packets are taken before the next picture goes in.
        while (th_encode_packetout(enc, n + 1 == settings.frames, &op) > 0) {
            ogg_stream_packetin(&os, &op);
            // A flush closes the page after each packet, while pageout returns nothing until
            // libogg has gathered enough for a page.
            const auto flushOrOut = [&] {
                return settings.framePerPage ? ogg_stream_flush(&os, &page) : ogg_stream_pageout(&os, &page);
            };
            while (flushOrOut() > 0)
                addData(page);
        }
    }
    // Packets still waiting for a full page come out here. addData asks enc for times, so the
    // encoder is freed after this loop.
    while (ogg_stream_flush(&os, &page) > 0)
        addData(page);
    ogg_stream_clear(&os);
    th_encode_free(enc);
}

void encodeAudio(const OggClip::Settings& settings, std::vector<TimedPage>& pages)
{
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, settings.channels, settings.audioRate, 0.2f) != 0)
        throw std::runtime_error("vorbis encoder refused the format");
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", "test clip");
    vorbis_dsp_state vd;
    vorbis_block vb;
    // The block is built on the analysis state and that state on vi, so they are cleared in the
    // reverse order at the end.
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x7E02);
    ogg_packet id, comment, code;
    vorbis_analysis_headerout(&vd, &vc, &id, &comment, &code);
    ogg_page page;
    ogg_stream_packetin(&os, &id);
    // As with the video, the identification header gets a page of its own. The other two headers
    // are flushed together so that sound starts on a new page.
    while (ogg_stream_flush(&os, &page) > 0)
        addPage(pages, page, -1, 0);
    ogg_stream_packetin(&os, &comment);
    ogg_stream_packetin(&os, &code);
    while (ogg_stream_flush(&os, &page) > 0)
        addPage(pages, page, -1, 1);

    // As much sound as there are pictures, with a partial sample dropped: 25 frames at 25/1 and
    // 44100 Hz make 44100 samples, 30 frames at 30000/1001 make 44144.
    const long total = static_cast<long>(static_cast<double>(settings.frames) * settings.fpsDenominator /
                                         settings.fpsNumerator * settings.audioRate);
    const long block = 1024;
    long written = 0;
    double start = 0;
    const auto addData = [&](const ogg_page& data) {
        addPage(pages, data, start, 2);
        // A Vorbis granule position counts samples per channel up to the end of the page, so
        // dividing by the rate gives seconds. The -1 of a page without a finished packet is
        // ignored by the maximum.
        start = std::max(start, static_cast<double>(ogg_page_granulepos(&data)) / settings.audioRate);
    };
    // Takes every block the samples so far allow, passes it through analysis and bitrate
    // management, and pages the packets. It runs after each write, and may yield nothing until
    // enough samples have come in.
    const auto drain = [&] {
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op) == 1) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &page) > 0)
                    addData(page);
            }
        }
    };
    while (written < total) {
        // The last piece is shorter: 44100 samples are 43 pieces of 1024 and one of 68.
        const long n = std::min(block, total - written);
        float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
        for (long i = 0; i < n; ++i) {
            // Time comes from the absolute sample index, so the sine runs on without a jump
            // between pieces. Channel 0 sounds at 440 Hz, channel 1 at 550.
            const double t = static_cast<double>(written + i) / settings.audioRate;
            for (int c = 0; c < settings.channels; ++c)
                buffer[c][i] = settings.sound ? settings.sound(c, written + i)
                                              : static_cast<float>(0.3 * std::sin(2 * M_PI * (440.0 + 110.0 * c) * t));
        }
        vorbis_analysis_wrote(&vd, static_cast<int>(n));
        written += n;
        drain();
    }
    // Writing zero samples tells the encoder that the input has ended. The drain after it fetches
    // the remaining blocks, the last of which closes the stream.
    vorbis_analysis_wrote(&vd, 0);
    drain();
    while (ogg_stream_flush(&os, &page) > 0)
        addData(page);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
}

// Writes an opening packet and then dataPages data packets, each flushed to its own page. Data
// pages are 0.2 s apart, so four of them fall at 0.2 to 0.8 s among the sound and pictures.
void encodeForeign(std::vector<TimedPage>& pages, int dataPages)
{
    ogg_stream_state os;
    ogg_stream_init(&os, 0x7E03);
    ogg_packet op{};
    std::vector<std::uint8_t> bytes(600);
    ogg_page page;
    for (int n = 0; n <= dataPages; ++n) {
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>(i * 7 + static_cast<std::size_t>(n));
        // The literal is split because the F would otherwise be read as another hex digit of the
        // escape. The 8 bytes are the marker and seven letters, without the final zero.
        if (n == 0)
            std::memcpy(bytes.data(),
                        "\x7F"
                        "FOREIGN",
                        8);
        op.packet = bytes.data();
        op.bytes = static_cast<long>(bytes.size());
        op.b_o_s = n == 0;
        op.e_o_s = n == dataPages;
        op.granulepos = static_cast<ogg_int64_t>(n) * 1000;
        op.packetno = n;
        // libogg copies the packet, so the same buffer can be refilled in the next round.
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_flush(&os, &page) > 0)
            addPage(pages, page, n == 0 ? -1 : n * 0.2, n == 0 ? 0 : 2);
    }
    ogg_stream_clear(&os);
}

std::vector<std::uint8_t> join(std::vector<TimedPage>& pages)
{
    // The sort must be stable: header pages share the time -1, and pages of one stream have to
    // keep their sequence. On a tie between streams the one encoded first wins, so video precedes
    // audio.
    std::stable_sort(pages.begin(), pages.end(), [](const TimedPage& a, const TimedPage& b) {
        return a.order != b.order ? a.order < b.order : a.time < b.time;
    });
    std::vector<std::uint8_t> file;
    for (const auto& p : pages)
        file.insert(file.end(), p.bytes.begin(), p.bytes.end());
    return file;
}

} // namespace

std::uint32_t OggClip::sourcePixel(std::int32_t frame, std::int32_t x, std::int32_t y)
{
    // A quarter of the tiles change from frame to frame: enough motion to see, little enough that the encoder
    // codes inter frames.
    const int tx = x >> 4, ty = y >> 4;
    // Tiles whose column and row add up to a multiple of 4 step by 5 entries a frame. As 5 and 9
    // share no factor, such a tile shows all nine colours before repeating: the first goes from
    // entry 0 to 5, then to 1.
    const int moving = (tx + ty) % 4 == 0 ? 5 * frame : 0;
    return palette[static_cast<std::size_t>(tx + 3 * ty + moving) % palette.size()];
}

std::vector<std::uint8_t> OggClip::encode(const Settings& settings)
{
    std::vector<TimedPage> pages;
    encodeVideo(settings, pages);
    if (settings.audio)
        encodeAudio(settings, pages);
    if (settings.foreignStream)
        encodeForeign(pages, 4);
    return join(pages);
}

std::vector<std::uint8_t> OggClip::foreignOnly()
{
    std::vector<TimedPage> pages;
    encodeForeign(pages, 40); // longer than one block of the reader
    return join(pages);
}

std::vector<std::uint8_t> OggClip::streamOf(std::int32_t serial, const std::vector<std::vector<std::uint8_t>>& packets)
{
    ogg_stream_state os;
    ogg_stream_init(&os, serial);
    std::vector<TimedPage> pages;
    ogg_page page;
    for (std::size_t n = 0; n < packets.size(); ++n) {
        // A copy, because the packet's data pointer is not const.
        std::vector<std::uint8_t> bytes = packets[n];
        ogg_packet op{};
        op.packet = bytes.data();
        op.bytes = static_cast<long>(bytes.size());
        op.b_o_s = n == 0;
        op.e_o_s = n + 1 == packets.size();
        op.granulepos = static_cast<ogg_int64_t>(n);
        op.packetno = static_cast<ogg_int64_t>(n);
        ogg_stream_packetin(&os, &op);
        // A packet too long for one page comes out as several with the same time; the stable sort
        // in join() keeps them in order. An empty packet list leaves an empty file.
        while (ogg_stream_flush(&os, &page) > 0)
            addPage(pages, page, static_cast<double>(n), 2);
    }
    ogg_stream_clear(&os);
    return join(pages);
}

std::vector<std::uint8_t> OggClip::damaged(const std::vector<std::uint8_t>& file, std::vector<double> at,
                                           std::size_t count)
{
    std::vector<std::uint8_t> copy = file;
    for (double fraction : at) {
        // Positions are rounded down, and a range past the end is cut short or skipped. With 1000
        // bytes, fraction 0.5 and count 4, bytes 500 to 503 change.
        const auto start = static_cast<std::size_t>(fraction * static_cast<double>(copy.size()));
        // The pattern depends on the offset alone, so overlapping ranges write the same values in
        // whatever order they come.
        for (std::size_t i = start; i < std::min(copy.size(), start + count); ++i)
            copy[i] = static_cast<std::uint8_t>(0xA5 ^ i);
    }
    return copy;
}

std::vector<std::uint8_t> OggClip::truncated(const std::vector<std::uint8_t>& file, double fraction)
{
    // The fraction must lie between 0 and 1, or the end iterator leaves the file. Half of 1001
    // bytes is 500.
    return {file.begin(), file.begin() + static_cast<std::ptrdiff_t>(fraction * static_cast<double>(file.size()))};
}

} // namespace lumo::writers
