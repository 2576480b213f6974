// Writes the demo's sounds: lumo_gen_demo_sounds <data folder> writes <data folder>/sound/click.wav, a 60 ms
// decaying two-tone blip (16-bit mono PCM, 22050 Hz), and <data folder>/sound/music.ogg, an eight-second
// arpeggio loop of soft sines encoded with libvorbisenc (mono, 22050 Hz, low quality: the file stays small).
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int RATE = 22050;

void put16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xFFu));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFFu));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    put16(out, v & 0xFFFFu);
    put16(out, v >> 16);
}

std::vector<std::uint8_t> clickWav()
{
    const int n = RATE * 60 / 1000;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / RATE;
        const double envelope = std::exp(-t * 70.0);
        const double tone = 0.6 * std::sin(2 * std::numbers::pi * 1320.0 * t) +
                            0.4 * std::sin(2 * std::numbers::pi * 880.0 * t);
        samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(std::lround(tone * envelope * 20000.0));
    }
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    for (const char c : std::string("RIFF"))
        out.push_back(static_cast<std::uint8_t>(c));
    put32(out, 36 + dataBytes);
    for (const char c : std::string("WAVEfmt "))
        out.push_back(static_cast<std::uint8_t>(c));
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, RATE);
    put32(out, RATE * 2);
    put16(out, 2);
    put16(out, 16);
    for (const char c : std::string("data"))
        out.push_back(static_cast<std::uint8_t>(c));
    put32(out, dataBytes);
    for (const std::int16_t s : samples)
        put16(out, static_cast<std::uint16_t>(s));
    return out;
}

// Eight bars of a four-note arpeggio per bar over A minor, F, C and G, each note a sine with its octave,
// fading in and out so that the loop joins without a click.
std::vector<float> music()
{
    const double chords[4][4] = {{220.0, 261.63, 329.63, 440.0},
                                 {174.61, 220.0, 261.63, 349.23},
                                 {261.63, 329.63, 392.0, 523.25},
                                 {196.0, 246.94, 293.66, 392.0}};
    const int noteLength = RATE / 4; // a quarter second
    const int notes = 8 * 4;
    std::vector<float> pcm(static_cast<std::size_t>(notes * noteLength));
    for (int k = 0; k < notes; ++k) {
        const double f = chords[(k / 8) % 4][k % 4];
        for (int i = 0; i < noteLength; ++i) {
            const double t = static_cast<double>(i) / RATE;
            const double envelope = std::min(1.0, t * 100.0) * std::exp(-t * 6.0);
            const double v = 0.25 * std::sin(2 * std::numbers::pi * f * t) +
                             0.08 * std::sin(2 * std::numbers::pi * 2 * f * t);
            pcm[static_cast<std::size_t>(k * noteLength + i)] = static_cast<float>(v * envelope);
        }
    }
    return pcm;
}

bool writePage(std::ofstream& out, const ogg_page& page)
{
    out.write(reinterpret_cast<const char*>(page.header), page.header_len);
    out.write(reinterpret_cast<const char*>(page.body), page.body_len);
    return static_cast<bool>(out);
}

bool writeVorbis(const std::filesystem::path& path, const std::vector<float>& pcm)
{
    std::ofstream out(path, std::ios::binary);
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, RATE, 0.1f) != 0) {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "TITLE", "Lumo demo loop");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x4C756D6F);

    ogg_packet header, commentPacket, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebooks);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codebooks);
    ogg_page page;
    bool ok = true;
    while (ogg_stream_flush(&stream, &page) != 0)
        ok = writePage(out, page) && ok;

    constexpr std::size_t CHUNK = 1024;
    std::size_t done = 0;
    bool ended = false;
    while (!ended) {
        const std::size_t n = std::min(CHUNK, pcm.size() - done);
        if (n == 0) {
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            std::copy(pcm.begin() + static_cast<std::ptrdiff_t>(done),
                      pcm.begin() + static_cast<std::ptrdiff_t>(done + n), buffer[0]);
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            done += n;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    ok = writePage(out, page) && ok;
                    if (ogg_page_eos(&page) != 0)
                        ended = true;
                }
            }
        }
        if (n == 0)
            ended = true;
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        ok = writePage(out, page) && ok;

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: lumo_gen_demo_sounds <data folder>\n";
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "sound";
    std::filesystem::create_directories(folder);
    const std::vector<std::uint8_t> wav = clickWav();
    std::ofstream click(folder / "click.wav", std::ios::binary);
    click.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    if (!click) {
        std::cerr << "cannot write " << (folder / "click.wav") << "\n";
        return 1;
    }
    if (!writeVorbis(folder / "music.ogg", music())) {
        std::cerr << "cannot write " << (folder / "music.ogg") << "\n";
        return 1;
    }
    std::cout << folder.string() << ": click.wav, music.ogg\n";
    return 0;
}
