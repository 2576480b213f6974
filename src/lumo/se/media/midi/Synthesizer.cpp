/*
 * Renders FluidSynth's sound and adds it to the mixer's buffer. Messages from other threads wait
 * in a fixed ring under the lock until the next mix applies them, while attached sequencers send
 * theirs directly between the stretches being rendered. mix only tries the lock, so a control call
 * never makes the rendering thread wait. Ends of sequences take a separate path: the renderer sets
 * an atomic flag, and an event thread wakes, collects the listeners under the lock and calls them
 * outside it.
 */
#include "lumo/se/media/midi/Synthesizer.h"

#include "lumo/se/media/midi/MIDIExceptions.h"
#include "lumo/se/media/midi/Sequencer.h"

#include "lumo/core/Log.h"

#include <fluidsynth.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <mutex>

namespace lumo::se::media::midi {

namespace {

// FluidSynth renders at most this many frames per call; the scratch buffers hold one such chunk.
constexpr std::size_t chunkFrames = 512;

// Set while this thread renders: FluidSynth's messages are then dropped, since the log takes a lock and
// allocates.
thread_local bool rendering = false;
// Set when a synthesizer is destroyed on its own event thread (its last owner was a listener): the thread then
// leaves without touching the synthesizer again.
thread_local bool ownerGone = false;

void logFluid(int level, const char* message, void*)
{
    if (rendering || message == nullptr)
        return;
    core::Log::out(nullptr, level == FLUID_WARN ? core::Log::WARN : core::Log::ERROR,
                   std::string("FluidSynth: ") + message);
}

// FluidSynth's log functions are global to the process, so they are set once, however many
// synthesizers are made. Info and debug messages are dropped.
void routeFluidLog()
{
    static std::once_flag once;
    std::call_once(once, [] {
        fluid_set_log_function(FLUID_PANIC, logFluid, nullptr);
        fluid_set_log_function(FLUID_ERR, logFluid, nullptr);
        fluid_set_log_function(FLUID_WARN, logFluid, nullptr);
        fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
        fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    });
}

void apply(fluid_synth_t* synth, const ShortMessage& m)
{
    const int channel = m.channel();
    switch (m.command()) {
    case ShortMessage::NOTE_OFF:
        fluid_synth_noteoff(synth, channel, m.data1);
        break;
    case ShortMessage::NOTE_ON:
        // Velocity 0 is a note-off by MIDI's rule.
        if (m.data2 == 0)
            fluid_synth_noteoff(synth, channel, m.data1);
        else
            fluid_synth_noteon(synth, channel, m.data1, m.data2);
        break;
    case ShortMessage::POLY_PRESSURE:
        fluid_synth_key_pressure(synth, channel, m.data1, m.data2);
        break;
    case ShortMessage::CONTROL_CHANGE:
        fluid_synth_cc(synth, channel, m.data1, m.data2);
        break;
    case ShortMessage::PROGRAM_CHANGE:
        fluid_synth_program_change(synth, channel, m.data1);
        break;
    case ShortMessage::CHANNEL_PRESSURE:
        fluid_synth_channel_pressure(synth, channel, m.data1);
        break;
    case ShortMessage::PITCH_BEND:
        // Two 7-bit halves, low one first: data1 0 and data2 64 give 8192, the centre of the bend
        // range.
        fluid_synth_pitch_bend(synth, channel, m.data1 | m.data2 << 7);
        break;
    default:
        break;
    }
}

// The sequencers' way into FluidSynth on the rendering thread: straight through, no queue.
class Direct : public Receiver {
public:
    explicit Direct(fluid_synth_t* synth) : synth(synth) {}
    void send(const ShortMessage& message) override { apply(synth, message); }

private:
    fluid_synth_t* synth;
};

// Marks the thread for the length of a scope, so the flag is cleared however the scope is left.
class RenderingMark {
public:
    RenderingMark() { rendering = true; }
    RenderingMark(const RenderingMark&) = delete;
    RenderingMark& operator=(const RenderingMark&) = delete;
    ~RenderingMark() { rendering = false; }
};

} // namespace

struct Synthesizer::Platform {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    std::array<float, 2 * chunkFrames> scratch{};

    Platform() = default;
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;
    // The synth uses the settings and so must go first. Either may still be null when the
    // constructor throws halfway.
    ~Platform()
    {
        if (synth != nullptr)
            delete_fluid_synth(synth);
        if (settings != nullptr)
            delete_fluid_settings(settings);
    }
};

// Lists the candidates in the order they are tried: the preferred font if it is there, then the
// others by name, sorted because a directory is listed in no fixed order. A folder that cannot be
// read gives an empty list rather than an exception.
std::vector<std::string> Synthesizer::soundFonts(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::vector<std::string> found;
    std::error_code error;
    const fs::path preferred = fs::path(folder) / "TimGM6mb.sf2";
    if (fs::is_regular_file(preferred, error))
        found.push_back(preferred.string());
    std::vector<std::string> others;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path& path = it->path();
        if (path.extension() == ".sf2" && path != preferred)
            others.push_back(path.string());
    }
    std::sort(others.begin(), others.end());
    found.insert(found.end(), others.begin(), others.end());
    return found;
}

Synthesizer::Synthesizer(std::int32_t rate) : Synthesizer(rate, soundFonts()) {}

// The settings must be filled in before the synth is made from them. The first font that loads is
// used and the rest are not tried. The event thread starts last, so none of the throws above it
// leaves a thread running.
Synthesizer::Synthesizer(std::int32_t rate, const std::vector<std::string>& fonts)
    : platform(std::make_unique<Platform>()), sampleRate(rate)
{
    routeFluidLog();
    platform->settings = new_fluid_settings();
    if (platform->settings == nullptr)
        throw MIDIUnavailableException(std::string("FluidSynth settings could not be made"));
    fluid_settings_setnum(platform->settings, "synth.sample-rate", static_cast<double>(rate));
    // Only the rendering thread calls FluidSynth once the synthesizer runs, so its own lock is not needed.
    fluid_settings_setint(platform->settings, "synth.threadsafe-api", 0);
    // Pinning the sound font's samples in memory is a privilege most users lack.
    fluid_settings_setint(platform->settings, "synth.lock-memory", 0);
    platform->synth = new_fluid_synth(platform->settings);
    if (platform->synth == nullptr)
        throw MIDIUnavailableException(std::string("FluidSynth could not be started"));
    for (const auto& candidate : fonts) {
        if (fluid_synth_sfload(platform->synth, candidate.c_str(), 1) != FLUID_FAILED) {
            font = candidate;
            break;
        }
        core::Log::warning(*this, "sound font not loaded : " + candidate);
    }
    if (font.empty())
        throw MIDIUnavailableException(std::string("no sound font loads"));
    // Up to 64 sequencers can then be attached without allocating while the lock is held.
    sequencers.reserve(64);
    events = std::thread([this] {
        for (;;) {
            endPending.wait(false);
            // Cleared before closing is read: a wake-up from the destructor that comes after the clear stays set
            // for the next wait, and one that came before it was preceded by closing, which is then seen here.
            endPending = false;
            if (closing)
                return;
            deliverEnds();
            if (ownerGone)
                return;
        }
    });
}

Synthesizer::~Synthesizer()
{
    closing = true;
    endPending = true;
    endPending.notify_one();
    // A listener called by deliverEnds may drop the last owner, and a thread cannot join itself.
    // It is detached instead; deliverEnds then goes on with only its local list, and ownerGone
    // makes the loop leave.
    if (events.get_id() == std::this_thread::get_id()) {
        ownerGone = true;
        events.detach();
    } else if (events.joinable()) {
        events.join();
    }
}

std::int32_t Synthesizer::getChannelCount() const
{
    // Fixed at construction; FluidSynth only reads it.
    return fluid_synth_count_midi_channels(platform->synth);
}

void Synthesizer::send(const ShortMessage& message)
{
    std::lock_guard held(lock);
    // Callers from outside learn of a full queue by exception; enqueue alone would drop the
    // message.
    if (queueCount == QUEUE_SIZE)
        throw MIDIUnavailableException(std::string("the synthesizer's queue is full"));
    enqueue(message);
}

// The caller holds the lock. A full queue drops the message and asks the next mix that gets the
// lock to turn off the notes of all channels.
void Synthesizer::enqueue(const ShortMessage& message)
{
    if (queueCount == QUEUE_SIZE) {
        releaseAll = true;
        return;
    }
    // The ring wraps: with the head in the last slot and one message waiting, the next goes to
    // slot 0.
    queue[(queueHead + queueCount) % QUEUE_SIZE] = message;
    ++queueCount;
}

// Called under the lock. The pointer is not owning, so a sequencer has to detach before it is
// destroyed, which its destructor does by closing.
void Synthesizer::attach(Sequencer* sequencer)
{
    if (std::find(sequencers.begin(), sequencers.end(), sequencer) == sequencers.end())
        sequencers.push_back(sequencer);
}

void Synthesizer::detach(Sequencer* sequencer)
{
    sequencers.erase(std::remove(sequencers.begin(), sequencers.end(), sequencer), sequencers.end());
}

// Called while rendering, so it touches only the atomic flag and runs no listener itself.
void Synthesizer::endReported() noexcept
{
    endPending = true;
    endPending.notify_one();
}

void Synthesizer::deliverEnds()
{
    std::vector<std::weak_ptr<MetaEventListener>> tell;
    {
        // Held only while collecting: listeners may call the sequencer, whose methods take this
        // same lock.
        std::lock_guard held(lock);
        for (Sequencer* s : sequencers)
            s->takeEnd(tell);
    }
    for (const auto& weak : tell) {
        if (auto listener = weak.lock()) {
            // An exception leaving the event thread would end the process, and one failing
            // listener must not keep the others from being told.
            try {
                listener->meta(MetaEventListener::END_OF_TRACK);
            } catch (const core::RuntimeException& failure) {
                core::Log::error(nullptr, failure);
            } catch (const std::exception& failure) {
                core::Log::error(std::string("end of sequence: ") + failure.what());
            }
        }
    }
}

// frames may be at most chunkFrames, the size of scratch. Left starts at 0 and right at 1, both in
// steps of 2, which interleaves them; the sum keeps what other sources already put in out.
void Synthesizer::renderChunk(float* out, std::size_t frames) noexcept
{
    float* scratch = platform->scratch.data();
    fluid_synth_write_float(platform->synth, static_cast<int>(frames), scratch, 0, 2, scratch, 1, 2);
    for (std::size_t i = 0; i < 2 * frames; ++i)
        out[i] += scratch[i];
}

void Synthesizer::mix(float* out, std::size_t frames, std::int32_t rate) noexcept
{
    const RenderingMark mark;
    Direct direct(platform->synth);
    // When the lock is taken elsewhere, the block still renders the notes that sound, but the
    // queue waits and the sequencers' clocks stand still.
    std::unique_lock held(lock, std::try_to_lock);
    if (held) {
        if (releaseAll) {
            for (int channel = 0; channel < fluid_synth_count_midi_channels(platform->synth); ++channel)
                fluid_synth_all_notes_off(platform->synth, channel);
            releaseAll = false;
        }
        for (; queueCount > 0; --queueCount, queueHead = (queueHead + 1) % QUEUE_SIZE)
            apply(platform->synth, queue[queueHead]);
        for (Sequencer* s : sequencers)
            s->useRate(rate);
    }
    std::size_t done = 0;
    while (done < frames) {
        // Steps end where the next event is due, so it starts on its exact frame: with 1024 frames
        // and a single event 100 frames in, the steps are 100, 512 and 412.
        std::int64_t step = static_cast<std::int64_t>(std::min(frames - done, chunkFrames));
        if (held) {
            for (Sequencer* s : sequencers) {
                s->catchUp(direct);
                step = std::min(step, s->framesToNext());
            }
        }
        renderChunk(out + 2 * done, static_cast<std::size_t>(step));
        if (held) {
            for (Sequencer* s : sequencers)
                s->advance(step);
        }
        done += static_cast<std::size_t>(step);
    }
    if (held) {
        // Events and ends that fall exactly on the block's end are handled now instead of with the
        // next block.
        for (Sequencer* s : sequencers)
            s->catchUp(direct);
    }
}

} // namespace lumo::se::media::midi
