// MIDI rendering: a 16-channel file played through our sequencer into the synthesizer, beside the floor of
// FluidSynth rendering the same events itself, sent at the start of the block they fall in. Both render ten
// seconds at 44.1 kHz in blocks of 512 frames with the same sound font and settings; the difference is what the
// sequencer and our synthesizer wrapper cost.
#include "lumo/se/media/midi/MIDIFileReader.h"
#include "lumo/se/media/midi/Sequencer.h"
#include "lumo/se/media/midi/Synthesizer.h"
#include "lumo/writers/MIDIBytes.h"

#include "../../../AllocationCounter.h"

#include <benchmark/benchmark.h>
#include <fluidsynth.h>

#include <array>
#include <memory>
#include <vector>

namespace {

using lumo::se::media::midi::MIDIFileReader;
using lumo::se::media::midi::Sequence;
using lumo::se::media::midi::Sequencer;
using lumo::se::media::midi::Synthesizer;

constexpr int rate = 44100;
constexpr std::size_t blockFrames = 512;
constexpr int seconds = 10;

// Sixteen tracks, one per channel, each with its own program (the drum kit on channel 9) and a note every eighth
// at 120 beats a minute, with a pan change every bar: 16 × 40 notes.
const std::shared_ptr<const Sequence>& song()
{
    static const auto sequence = [] {
        lumo::writers::MIDIBytes file(1, 96);
        file.track().tempo(0, 500000).endOfTrack(96 * 2 * seconds);
        for (int channel = 0; channel < 16; ++channel) {
            file.track().program(0, channel, channel == 9 ? 0 : channel * 8).control(0, channel, 7, 100);
            for (int note = 0; note < 4 * seconds; ++note) {
                if (note % 8 == 0)
                    file.control(0, channel, 10, (note * 5) % 128);
                const int key = 36 + (channel * 3 + note) % 48;
                file.noteOn(0, channel, key, 90).noteOff(48, channel, key);
            }
            file.endOfTrack(0);
        }
        return MIDIFileReader::read(file.bytes());
    }();
    return sequence;
}

std::int64_t songFrames()
{
    return song()->getMicrosecondLength() * rate / 1000000;
}

// The time one 10 ms period of the song takes to render.
benchmark::Counter periodTime(std::int64_t frames)
{
    return benchmark::Counter(static_cast<double>(frames) / (rate / 100.0),
                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void MIDISequencerRender(benchmark::State& state)
{
    auto synthesizer = std::make_shared<Synthesizer>(rate);
    Sequencer sequencer(synthesizer);
    sequencer.open();
    sequencer.setSequence(song());
    std::vector<float> out(2 * blockFrames);
    const std::int64_t frames = songFrames();

    const std::size_t before = lumo::bench::allocations();
    for (auto _ : state) {
        sequencer.setMicrosecondPosition(0);
        sequencer.start();
        for (std::int64_t done = 0; done < frames; done += blockFrames) {
            std::fill(out.begin(), out.end(), 0.0f);
            synthesizer->mix(out.data(), blockFrames, rate);
            benchmark::DoNotOptimize(out.data());
        }
    }
    lumo::bench::requireNoAllocations(state, before, "allocs");
    state.SetItemsProcessed(state.iterations() * frames);
    state.counters["us_per_10ms"] = periodTime(frames);
    sequencer.close();
}
BENCHMARK(MIDISequencerRender)->Unit(benchmark::kMillisecond);

// The floor: FluidSynth alone, the song's events sent straight to it at the start of their block.
void MIDIFluidSynthFloor(benchmark::State& state)
{
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", rate);
    fluid_settings_setint(settings, "synth.threadsafe-api", 0);
    fluid_settings_setint(settings, "synth.lock-memory", 0);
    fluid_synth_t* synth = new_fluid_synth(settings);
    fluid_synth_sfload(synth, Synthesizer::soundFonts().front().c_str(), 1);
    const auto& events = song()->events();
    std::vector<float> out(2 * blockFrames);
    std::array<float, 2 * blockFrames> scratch{};
    const std::int64_t frames = songFrames();

    for (auto _ : state) {
        std::size_t next = 0;
        for (std::int64_t done = 0; done < frames; done += blockFrames) {
            const std::int64_t end = done + blockFrames;
            for (; next < events.size() && events[next].micros * rate / 1000000 < end; ++next) {
                const auto& e = events[next];
                const int channel = e.status & 0x0F;
                switch (e.status & 0xF0) {
                case 0x80:
                    fluid_synth_noteoff(synth, channel, e.data1);
                    break;
                case 0x90:
                    fluid_synth_noteon(synth, channel, e.data1, e.data2);
                    break;
                case 0xB0:
                    fluid_synth_cc(synth, channel, e.data1, e.data2);
                    break;
                case 0xC0:
                    fluid_synth_program_change(synth, channel, e.data1);
                    break;
                default:
                    break;
                }
            }
            std::fill(out.begin(), out.end(), 0.0f);
            fluid_synth_write_float(synth, blockFrames, scratch.data(), 0, 2, scratch.data(), 1, 2);
            for (std::size_t i = 0; i < out.size(); ++i)
                out[i] += scratch[i];
            benchmark::DoNotOptimize(out.data());
        }
        for (int channel = 0; channel < 16; ++channel)
            fluid_synth_all_notes_off(synth, channel);
    }
    state.SetItemsProcessed(state.iterations() * frames);
    state.counters["us_per_10ms"] = periodTime(frames);
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
}
BENCHMARK(MIDIFluidSynthFloor)->Unit(benchmark::kMillisecond);

} // namespace
