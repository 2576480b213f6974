/*
 * Writes WAV files field by field and runs libvorbisenc for Ogg files, both into byte vectors that
 * are returned whole. The WAV path works out its chunk sizes before writing, so nothing is patched
 * afterwards. The Ogg path feeds samples in small pieces and moves pages out as they fill. The
 * short forms wav16() and oggLevel() just prepare samples and pass them to wav() and ogg().
 */
#include "lumo/writers/SoundFiles.h"

#include <vorbis/vorbisenc.h>

#include <cstdlib>
#include <stdexcept>

namespace lumo::writers {

namespace {

// RIFF numbers are little-endian: 0x1234 becomes 34 12.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

void putTag(std::vector<std::uint8_t>& out, const char* tag)
{
    // One by one: GCC's overflow check misreads a range insert into an empty vector.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(tag[i]));
}

// With flush set, everything queued is written even if the last page is short; without it, only
// pages libogg considers full.
void appendPages(ogg_stream_state& os, std::vector<std::uint8_t>& out, bool flush)
{
    ogg_page page;
    while (flush ? ogg_stream_flush(&os, &page) : ogg_stream_pageout(&os, &page)) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    }
}

} // namespace

std::vector<std::uint8_t> SoundFiles::wav(std::uint16_t tag, std::uint16_t bits, std::uint16_t channels,
                                          std::uint32_t rate, const std::vector<std::uint8_t>& data,
                                          std::uint16_t blockAlign, const std::vector<std::uint8_t>& extension)
{
    // Sample bits are rounded up to whole bytes: 12-bit stereo takes 2 * 2 = 4 bytes. Formats that
    // pack samples into larger blocks have to pass blockAlign.
    const std::uint32_t block = blockAlign ? blockAlign : channels * ((bits + 7u) / 8u);
    const bool extended = tag != PCM; // non-PCM formats carry the extension's size
    // The 18 is the 16 bytes of the plain format plus the extension's size word, which is written
    // even when the extension is empty.
    const auto formatSize = static_cast<std::uint32_t>(extended ? 18 + extension.size() : 16);
    std::vector<std::uint8_t> out;
    putTag(out, "RIFF");
    // Counts everything after this field, padding included: PCM with 3 data bytes gives 4 + 8 + 16
    // + 8 + 3 + 1 = 40, in a file of 48 bytes.
    put32(out, static_cast<std::uint32_t>(4 + 8 + formatSize + 8 + data.size() + data.size() % 2));
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, formatSize);
    put16(out, tag);
    put16(out, channels);
    put32(out, rate);
    put32(out, rate * block);
    put16(out, block);
    put16(out, bits);
    if (extended) {
        put16(out, static_cast<std::uint32_t>(extension.size()));
        out.insert(out.end(), extension.begin(), extension.end());
    }
    putTag(out, "data");
    put32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    // Chunks start at even offsets, so odd data get a zero byte that the data size above leaves
    // out.
    if (data.size() % 2)
        out.push_back(0);
    return out;
}

std::vector<std::uint8_t> SoundFiles::wav16(const std::vector<std::int16_t>& samples, std::uint32_t rate)
{
    std::vector<std::uint8_t> data;
    // The cast keeps the two's complement bits: -2 is stored as FE FF.
    for (std::int16_t s : samples)
        put16(data, static_cast<std::uint16_t>(s));
    return wav(PCM, 16, 1, rate, data);
}

std::vector<std::uint8_t> SoundFiles::ogg(const std::vector<float>& interleaved, int channels, long rate)
{
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.4f) != 0)
        throw std::runtime_error("vorbis_encode_init_vbr");
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // The serial number is fixed because a random one would change the bytes from run to run.
    ogg_stream_init(&os, 0x4c554d4f);

    std::vector<std::uint8_t> out;
    ogg_packet header, comments, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &code);
    // libogg closes the opening page after its first packet, so the identification header stands
    // alone although three packets are queued. The flush also makes sound start on a new page.
    appendPages(os, out, true);

    auto drain = [&] {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                appendPages(os, out, false);
            }
        }
    };
    // A last frame that lacks a channel is dropped: 5 samples in stereo are 2 frames.
    const std::size_t frames = interleaved.size() / static_cast<std::size_t>(channels);
    for (std::size_t at = 0; at < frames;) {
        const std::size_t n = std::min<std::size_t>(1024, frames - at);
        float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
        // Splits the interleaved samples by channel, as the encoder wants them: in stereo, channel
        // 1 of frame 3 is sample 7.
        for (std::size_t i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c)
                buffer[c][i] = interleaved[(at + i) * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
        vorbis_analysis_wrote(&vd, static_cast<int>(n));
        drain();
        at += n;
    }
    // Zero samples mark the end of input, so the next drain gets the remaining blocks and the
    // packet that ends the stream.
    vorbis_analysis_wrote(&vd, 0);
    drain();
    appendPages(os, out, true);

    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

std::vector<std::uint8_t> SoundFiles::oggLevel(float level, std::size_t frames, int channels, long rate)
{
    return ogg(std::vector<float>(frames * static_cast<std::size_t>(channels), level), channels, rate);
}

} // namespace lumo::writers
