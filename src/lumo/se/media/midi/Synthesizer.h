#pragma once

#include "lumo/se/media/MixerInput.h"
#include "lumo/se/media/midi/Receiver.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lumo::se::media::midi {

class Sequencer;

// The software synthesizer that MIDI plays through: FluidSynth with a General MIDI sound font, rendered into a
// mixer as one of its inputs, so that MIDI and sampled sound share one clock. The sequencers attached to it are
// advanced while it renders and their events are sent at their frames within the block (FluidSynth applies
// them at its next 64-frame step, so they sound up to 1.5 ms late but never early). Messages sent from other
// threads wait in a queue and are applied at the start of the next block. A thread of its own tells the
// sequencers' listeners that a sequence ended, so no listener ever runs on the rendering thread.
//
// Threads: send, the sequencers' operations and getChannelCount from any thread; mix on the one rendering
// thread. Only the rendering thread calls FluidSynth after construction, which is why FluidSynth's own locking
// is off. The rendering thread only tries the lock: in a block where another thread holds it, the synthesizer
// renders what sounds and the sequencers wait for the next block. FluidSynth itself neither locks nor allocates
// while it renders and takes notes: its voices come from a pool made with it (polyphony 256), the sound font's
// samples are loaded whole at construction, and the messages it logs on the rendering thread are dropped.
class Synthesizer : public MixerInput, public Receiver {
public:
    // Where the system keeps its sound fonts.
    static constexpr const char* SOUND_FONT_FOLDER = "/usr/share/sounds/sf2";
    // Messages that can wait for the next block.
    static constexpr std::size_t QUEUE_SIZE = 4096;

    // The sound fonts to try, in order: "TimGM6mb.sf2" in the folder first, then any other ".sf2" there by
    // name. Empty when the folder has none.
    static std::vector<std::string> soundFonts(const std::string& folder = SOUND_FONT_FOLDER);

    // A synthesizer rendering at rate frames per second with the first of the sound fonts that loads. A
    // MIDIUnavailableException when FluidSynth does not start or none loads.
    Synthesizer(std::int32_t rate, const std::vector<std::string>& soundFonts);
    explicit Synthesizer(std::int32_t rate);
    Synthesizer(const Synthesizer&) = delete;
    Synthesizer& operator=(const Synthesizer&) = delete;
    // Must be detached from its mixer, with no sequencer attached.
    ~Synthesizer() override;

    // The sound font that loaded.
    const std::string& soundFont() const { return font; }
    std::int32_t rate() const { return sampleRate; }
    // The number of MIDI channels: 16.
    std::int32_t getChannelCount() const;

    // Queues the message for the next block. A MIDIUnavailableException when the queue is full (nothing
    // renders, and QUEUE_SIZE messages are waiting).
    void send(const ShortMessage& message) override;

    void mix(float* out, std::size_t frames, std::int32_t rate) noexcept override;

private:
    friend class Sequencer;
    struct Platform;

    // --- for the sequencers, under lock ---
    void attach(Sequencer* sequencer);
    void detach(Sequencer* sequencer);
    // Queues a message; when the queue is full, every note of every channel is released at the next block.
    void enqueue(const ShortMessage& message);
    // From the rendering thread: a sequence ended.
    void endReported() noexcept;
    std::mutex& guard() { return lock; }

    void deliverEnds();
    void renderChunk(float* out, std::size_t frames) noexcept;

    std::unique_ptr<Platform> platform;
    std::string font;
    std::int32_t sampleRate;

    std::mutex lock;
    // Guarded by lock. Reserved up front so that attaching rarely allocates.
    std::vector<Sequencer*> sequencers;
    std::array<ShortMessage, QUEUE_SIZE> queue{};
    std::size_t queueHead = 0;
    std::size_t queueCount = 0;
    bool releaseAll = false;

    std::atomic<bool> endPending{false};
    std::atomic<bool> closing{false};
    std::thread events;
};

} // namespace lumo::se::media::midi
