// Feeds arbitrary bytes to MIDI sound creation, the way the player makes a sound from a ".mid" resource, then
// plays what was read for a few blocks from the start and from just before the end: a damaged file must fail
// when the sound is made, and whatever is accepted must play without fault.
#include "lumo/core/Log.h"
#include "lumo/se/media/MIDISound.h"
#include "lumo/se/media/midi/MIDIExceptions.h"
#include "lumo/se/media/midi/Sequencer.h"
#include "lumo/se/media/midi/Synthesizer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace {

using lumo::se::media::midi::Synthesizer;

constexpr std::int32_t rate = 44100;
constexpr std::size_t frames = 256;

std::shared_ptr<Synthesizer> synthesizer()
{
    // The sound font loads once; the log of every refused file would only slow the run down.
    lumo::core::Log::setOptions("");
    return std::make_shared<Synthesizer>(rate);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const auto synth = synthesizer();
    static std::array<float, 2 * frames> out{};
    std::shared_ptr<lumo::se::media::MIDISound> sound;
    try {
        sound = lumo::se::media::MIDISound::create(std::span(data, size), synth, {}, "fuzz.mid");
    } catch (const lumo::se::media::midi::InvalidMIDIDataException&) {
        return 0;
    }
    auto sequencer = sound->sequencer();
    sound->process(lumo::media::Media::Cmd::START);
    synth->mix(out.data(), frames, rate);
    sequencer->setMicrosecondPosition(sequencer->getMicrosecondLength() - 1000);
    sequencer->start();
    synth->mix(out.data(), frames, rate);
    synth->mix(out.data(), frames, rate);
    (void)sound->isFinished();
    return 0;
}
