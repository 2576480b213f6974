// Ogg Theora video: an 800 × 600 clip decoded and converted to ARGB through our path (streams, packet queue,
// decoder, conversion, frame image) beside the floor of libtheora decoding the same packets bare and running the
// same conversion loop into a plain array; and the CPU share of a video that plays at 25 frames a second with its
// soundtrack on a mixer pumped at the pace of a device.
#include "lumo/core/Log.h"
#include "lumo/engine/DataManager.h"
#include "lumo/se/media/LineManager.h"
#include "lumo/se/media/Mixer.h"
#include "lumo/se/media/OGGVideo.h"
#include "lumo/se/media/vogg/ImageBuffer.h"
#include "lumo/se/media/vogg/OggStream.h"
#include "lumo/se/media/vogg/YCbCr.h"
#include "lumo/writers/OggClip.h"

#include <benchmark/benchmark.h>
#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

namespace {

using lumo::se::media::vogg::ImageBuffer;
using lumo::se::media::vogg::OggStream;
using lumo::se::media::vogg::YCbCr;
using lumo::writers::OggClip;

constexpr int clipFrames = 50;

OggClip::Settings clipSettings(bool audio)
{
    OggClip::Settings settings;
    settings.width = 800;
    settings.height = 600;
    settings.frames = clipFrames;
    settings.quality = 40;
    settings.grain = 3; // a light grain: a key frame, then inter frames, as a real clip has
    settings.audio = audio;
    return settings;
}

// The program's default log levels: the workers' debug lines are off, as in a release.
const bool quiet = [] {
    lumo::core::Log::setOptions("NWE");
    return true;
}();

const std::vector<std::uint8_t>& clip()
{
    static const auto file = OggClip::encode(clipSettings(false));
    return file;
}

// The clip's pages as libogg finds them, shared by both paths.
struct Pages {
    std::vector<std::vector<std::uint8_t>> headers, bodies;
};

const Pages& pages()
{
    static const Pages all = [] {
        Pages p;
        ogg_sync_state sync;
        ogg_sync_init(&sync);
        char* buffer = ogg_sync_buffer(&sync, static_cast<long>(clip().size()));
        std::memcpy(buffer, clip().data(), clip().size());
        ogg_sync_wrote(&sync, static_cast<long>(clip().size()));
        ogg_page page;
        while (ogg_sync_pageout(&sync, &page) == 1) {
            p.headers.emplace_back(page.header, page.header + page.header_len);
            p.bodies.emplace_back(page.body, page.body + page.body_len);
        }
        ogg_sync_clear(&sync);
        return p;
    }();
    return all;
}

// Our path: every page into its stream, every picture due at once.
void OurDecodeAndConvert(benchmark::State& state)
{
    const Pages& p = pages();
    std::int64_t pictures = 0;
    for (auto _ : state) {
        auto image = std::make_shared<ImageBuffer>();
        std::map<std::int32_t, std::unique_ptr<OggStream>> streams;
        for (std::size_t i = 0; i < p.headers.size(); ++i) {
            const OggStream::Page page{p.headers[i], p.bodies[i]};
            auto& stream = streams[OggStream::serialOf(page)];
            if (!stream)
                stream = std::make_unique<OggStream>(OggStream::serialOf(page));
            stream->process(page, image);
            stream->updateTo(0, std::int64_t{1} << 40);
        }
        pictures += image->frames();
        for (auto& entry : streams)
            entry.second->release();
    }
    state.counters["pictures/s"] = benchmark::Counter(static_cast<double>(pictures), benchmark::Counter::kIsRate);
}
BENCHMARK(OurDecodeAndConvert)->Unit(benchmark::kMillisecond);

// The floor: libogg and libtheora bare, and the same conversion loop into an array.
void FloorTheoraDecodeAndConvert(benchmark::State& state)
{
    const Pages& p = pages();
    std::int64_t pictures = 0;
    std::vector<std::uint32_t> rgb;
    for (auto _ : state) {
        ogg_stream_state os;
        bool opened = false;
        th_info info;
        th_comment comment;
        th_setup_info* setup = nullptr;
        th_dec_ctx* decoder = nullptr;
        th_info_init(&info);
        th_comment_init(&comment);
        for (std::size_t i = 0; i < p.headers.size(); ++i) {
            ogg_page page{};
            page.header = const_cast<unsigned char*>(p.headers[i].data());
            page.header_len = static_cast<long>(p.headers[i].size());
            page.body = const_cast<unsigned char*>(p.bodies[i].data());
            page.body_len = static_cast<long>(p.bodies[i].size());
            if (!opened) {
                ogg_stream_init(&os, ogg_page_serialno(&page));
                opened = true;
            }
            ogg_stream_pagein(&os, &page);
            ogg_packet op;
            while (ogg_stream_packetout(&os, &op) == 1) {
                if (!decoder) {
                    if (th_decode_headerin(&info, &comment, &setup, &op) == 0)
                        break;
                    if (op.packetno == 2)
                        decoder = th_decode_alloc(&info, setup);
                    continue;
                }
                if (th_decode_packetin(decoder, &op, nullptr) != 0)
                    continue;
                th_ycbcr_buffer buffer;
                th_decode_ycbcr_out(decoder, buffer);
                YCbCr::Planes planes;
                for (int k = 0; k < 3; ++k)
                    planes[static_cast<std::size_t>(k)] = {buffer[k].data, buffer[k].width, buffer[k].height,
                                                           buffer[k].stride};
                rgb.resize(static_cast<std::size_t>(buffer[0].width) * static_cast<std::size_t>(buffer[0].height));
                YCbCr::convert(planes, rgb.data());
                benchmark::DoNotOptimize(rgb.data());
                ++pictures;
            }
        }
        th_decode_free(decoder);
        th_setup_free(setup);
        th_comment_clear(&comment);
        th_info_clear(&info);
        ogg_stream_clear(&os);
    }
    state.counters["pictures/s"] = benchmark::Counter(static_cast<double>(pictures), benchmark::Counter::kIsRate);
}
BENCHMARK(FloorTheoraDecodeAndConvert)->Unit(benchmark::kMillisecond);

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Two seconds of the clip with its soundtrack played in real time; the share of one core the whole process
// spends meanwhile (the video's worker, the sound's worker and the pumping "device").
void PlayingAt25FramesPerSecond(benchmark::State& state)
{
    static const auto file = OggClip::encode(clipSettings(true));
    auto mixer = lumo::se::media::Mixer::manual();
    lumo::se::media::Mixer::setOutput(mixer);
    double share = 0;
    std::int64_t shown = 0;
    for (auto _ : state) {
        auto in = std::make_unique<std::istringstream>(std::string(file.begin(), file.end()));
        auto video = std::make_shared<lumo::se::media::OGGVideo>(
            std::make_shared<lumo::engine::DataManager::Resource>(std::move(in)));
        const double cpu0 = processCpuSeconds();
        const auto wall0 = std::chrono::steady_clock::now();
        video->process(lumo::media::Media::Cmd::START);
        std::vector<float> out(2 * 441);
        std::int64_t pumped = 0;
        while (video->hasWorker()) {
            const auto ms =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - wall0).count();
            if (ms >= pumped + 10) {
                mixer->pump(out.data(), 441);
                pumped += 10;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(10 - (ms - pumped)));
            }
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        share = (processCpuSeconds() - cpu0) / wall;
        shown = video->image()->frames();
        state.SetIterationTime(wall);
    }
    lumo::se::media::LineManager::Pool::Clear();
    lumo::se::media::Mixer::setOutput(nullptr);
    state.counters["cpu_share_%"] = share * 100.0;
    state.counters["pictures"] = static_cast<double>(shown);
}
BENCHMARK(PlayingAt25FramesPerSecond)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace
