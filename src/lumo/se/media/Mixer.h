#pragma once

#include "lumo/se/media/LineInfo.h"
#include "lumo/se/media/MixerInput.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lumo::se::media {

class OutputLine;

// The software mixer of one output device: it sums its inputs (output lines, the synthesizer) into interleaved
// stereo float frames. A device mixer renders on the audio device's callback thread; a manual mixer renders only
// when pump is called, so tests and benchmarks decide exactly when and how much sound is made.
//
// Threads: attach and detach from any thread but the rendering one; one thread renders at a time.
class Mixer : public std::enable_shared_from_this<Mixer> {
public:
    static constexpr std::int32_t DEFAULT_RATE = 44100;
    // Inputs mixed at once; the rendering thread walks a fixed table, so attaching never makes it allocate.
    static constexpr std::size_t MAX_INPUTS = 128;
    // The name of the device that the platform chooses itself.
    static constexpr const char* DEFAULT_NAME = "default";

    // A manual mixer: nothing renders until pump.
    static std::shared_ptr<Mixer> manual(std::string name = "manual", std::int32_t rate = DEFAULT_RATE);

    // A mixer on an audio output device, rendering on the device's callback; an empty name or DEFAULT_NAME takes
    // the default device. A device that cannot be opened is a RuntimeException.
    static std::shared_ptr<Mixer> device(const std::string& name);

    // The mixer that sounds take their output lines from: the one set last, else the default device, opened on
    // first use. A default device that cannot be opened is a LineUnavailableException.
    static std::shared_ptr<Mixer> output();
    // null: back to the default device on the next output().
    static void setOutput(std::shared_ptr<Mixer> mixer);

    // The audio output devices the platform lists, in its order (the default device is not among them).
    static std::vector<std::string> deviceNames();

    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;
    // Closes the device; inputs still attached are dropped without another mix.
    ~Mixer();

    const std::string& name() const { return mixerName; }

    // Frames per second of the mix.
    std::int32_t rate() const { return mixRate; }

    // Whether the mixer renders on a device (false: manual).
    bool isDevice() const;

    // The input is mixed from the next block on; attaching an input that is already attached does nothing.
    // More than MAX_INPUTS inputs is an IllegalStateException.
    void attach(std::shared_ptr<MixerInput> input);

    // After it returns, mix is not running for that input and will not be called again for it. Must not be
    // called from inside a mix.
    void detach(const MixerInput* input);

    // The number of attached inputs.
    std::size_t inputCount() const;

    // A new, closed output line for the description. A format no line can play is an IllegalArgumentException.
    std::shared_ptr<OutputLine> getLine(const LineInfo& info);

    // Whether a standard line (signed 16-bit stereo, 44.1 kHz, little-endian) can be opened and closed on this
    // mixer; when not, failure says why. The start-up check of the media player.
    bool canOpenLine(std::string& failure);

    // Renders frames stereo frames into out now (a manual mixer's back end; tests and benchmarks). out is
    // overwritten with the plain sum of the inputs, not clipped.
    void pump(float* out, std::size_t frames) noexcept;

private:
    struct Device;

    Mixer(std::string name, std::int32_t rate);

    const std::string mixerName;
    const std::int32_t mixRate;
    std::unique_ptr<Device> dev;

    // The rendering thread reads only slots; owners keeps the inputs alive and is guarded by lock.
    std::array<std::atomic<MixerInput*>, MAX_INPUTS> slots{};
    // Odd while a block renders; detach waits for the block it may have raced with to end.
    std::atomic<std::uint64_t> epoch{0};
    mutable std::mutex lock;
    std::vector<std::shared_ptr<MixerInput>> owners;
};

} // namespace lumo::se::media
