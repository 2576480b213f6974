/*
 * Sums the attached inputs into blocks of stereo float frames, either from SDL's audio callback or
 * from a direct call of pump. Other threads change the input table under a mutex, while pump reads
 * atomic slots and takes no lock. An epoch counter, raised before and after each block, lets
 * detach wait for a block that may still hold the removed pointer. One process-wide mixer, opened
 * on first use, serves whoever asks for output.
 */
#include "lumo/se/media/Mixer.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/RuntimeException.h"
#include "lumo/se/core/Handles.h"
#include "lumo/se/media/LineUnavailableException.h"
#include "lumo/se/media/OutputLine.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>

namespace lumo::se::media {

namespace {

// Frames per device callback: about 11.6 ms at 44.1 kHz, short enough for sound effects to start promptly.
constexpr Uint16 DEVICE_FRAMES = 512;

std::mutex outputLock;
std::shared_ptr<Mixer> outputMixer; // guarded by outputLock

} // namespace

// The SDL side of a device mixer. SDL's callback carries no C++ exception out: pump is noexcept.
struct Mixer::Device {
    se::core::SdlSubsystem audio{SDL_INIT_AUDIO};
    std::optional<se::core::SdlAudioDevice> opened; // closed before the subsystem shuts down

    static void SDLCALL callback(void* user, Uint8* stream, int len)
    {
        auto* mixer = static_cast<Mixer*>(user);
        // Two floats make a frame of 8 bytes, so a buffer of 4096 bytes is 512 frames; a negative
        // length counts as zero.
        const std::size_t frames = static_cast<std::size_t>(std::max(len, 0)) / (2 * sizeof(float));
        mixer->pump(reinterpret_cast<float*>(stream), frames);
    }
};

Mixer::Mixer(std::string name, std::int32_t rate) : mixerName(std::move(name)), mixRate(rate) {}

Mixer::~Mixer()
{
    dev.reset(); // no callback runs after this
}

std::shared_ptr<Mixer> Mixer::manual(std::string name, std::int32_t rate)
{
    if (rate <= 0)
        throw lumo::core::IllegalArgumentException("mixer rate " + std::to_string(rate));
    return std::shared_ptr<Mixer>(new Mixer(std::move(name), rate));
}

std::shared_ptr<Mixer> Mixer::device(const std::string& name)
{
    const bool byDefault = name.empty() || name == DEFAULT_NAME;
    std::shared_ptr<Mixer> mixer(new Mixer(byDefault ? std::string(DEFAULT_NAME) : name, DEFAULT_RATE));
    auto device = std::make_unique<Device>();
    if (!device->audio.started())
        throw lumo::core::RuntimeException(std::string("audio: ") + SDL_GetError());

    SDL_AudioSpec want{};
    want.freq = DEFAULT_RATE;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = DEVICE_FRAMES;
    want.callback = &Device::callback;
    // SDL gets a bare pointer that keeps nothing alive, which is why the destructor closes the
    // device before the other members go.
    want.userdata = mixer.get();
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware takes, so the mix keeps its own format and rate.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(byDefault ? nullptr : name.c_str(), 0, &want, &have, 0);
    if (id == 0)
        throw lumo::core::RuntimeException("audio device \"" + mixer->name() + "\": " + SDL_GetError());
    device->opened.emplace(id);
    mixer->dev = std::move(device);
    // SDL opens a device paused, so the callback first runs here, when the mixer already owns its
    // device.
    SDL_PauseAudioDevice(id, 0);
    return mixer;
}

std::vector<std::string> Mixer::deviceNames()
{
    std::vector<std::string> names;
    const se::core::SdlSubsystem audio(SDL_INIT_AUDIO);
    if (!audio.started())
        return names;
    // SDL answers -1 when it cannot give an explicit list; the loop then adds nothing and the
    // result is empty.
    const int count = SDL_GetNumAudioDevices(0);
    for (int i = 0; i < count; ++i) {
        if (const char* name = SDL_GetAudioDeviceName(i, 0))
            names.emplace_back(name);
    }
    return names;
}

std::shared_ptr<Mixer> Mixer::output()
{
    // Held while the device opens too, so two first callers cannot both open it. After a failure
    // outputMixer is still null, and the next call tries again.
    std::lock_guard guard(outputLock);
    if (!outputMixer) {
        try {
            outputMixer = device(DEFAULT_NAME);
        } catch (const lumo::core::RuntimeException& failure) {
            throw LineUnavailableException(failure.getMessage());
        }
    }
    return outputMixer;
}

void Mixer::setOutput(std::shared_ptr<Mixer> mixer)
{
    // Declared before the guard so that it is destroyed after the unlock: dropping the last share
    // of the old mixer closes its device, which would otherwise happen with outputLock held.
    std::shared_ptr<Mixer> previous;
    std::lock_guard guard(outputLock);
    previous = std::exchange(outputMixer, std::move(mixer));
}

std::shared_ptr<OutputLine> Mixer::getLine(const LineInfo& info)
{
    // A missing format passes, and so does an unplayable one whose sample rate or frame rate is
    // unspecified; an unplayable format with both rates given is refused.
    if (info.format && !info.format->isPlayable() &&
        !(info.format->sampleRate == AudioFormat::NOT_SPECIFIED ||
          info.format->frameRate == AudioFormat::NOT_SPECIFIED))
        throw lumo::core::IllegalArgumentException("no output line plays " + info.format->toString());
    return std::make_shared<OutputLine>(weak_from_this(), info);
}

bool Mixer::canOpenLine(std::string& failure)
{
    const AudioFormat standard = AudioFormat::pcm(44100.0f, 16, 2, false);
    try {
        // The check goes through a real open and close, so it also finds failures that getLine
        // alone cannot show. failure is written only when the answer is false.
        auto line = getLine(LineInfo(standard));
        line->open(standard);
        line->close();
        return true;
    } catch (const lumo::core::RuntimeException& e) {
        failure = e.what();
        return false;
    }
}

bool Mixer::isDevice() const
{
    return dev != nullptr;
}

void Mixer::attach(std::shared_ptr<MixerInput> input)
{
    if (!input)
        throw lumo::core::NullPointerException("mixer input");
    std::lock_guard guard(lock);
    if (std::find(owners.begin(), owners.end(), input) != owners.end())
        return;
    for (auto& slot : slots) {
        if (slot.load(std::memory_order_relaxed) == nullptr) {
            owners.push_back(input); // before the slot: a failed allocation leaves nothing half attached
            slot.store(input.get(), std::memory_order_seq_cst);
            return;
        }
    }
    throw lumo::core::IllegalStateException("mixer \"" + mixerName + "\" has no room for another input");
}

void Mixer::detach(const MixerInput* input)
{
    if (input == nullptr)
        return;
    std::shared_ptr<MixerInput> dropped; // released after the lock, in case it is the last owner
    {
        std::lock_guard guard(lock);
        auto owner = std::find_if(owners.begin(), owners.end(),
                                  [input](const std::shared_ptr<MixerInput>& o) { return o.get() == input; });
        if (owner == owners.end())
            return;
        for (auto& slot : slots) {
            if (slot.load(std::memory_order_relaxed) == input)
                slot.store(nullptr, std::memory_order_seq_cst);
        }
        // The share leaves the table but lives until this function returns, so an input that is
        // still being mixed is not destroyed before the wait below has ended.
        dropped = std::move(*owner);
        owners.erase(owner);
    }
    // A block that began before the slot was cleared may still be mixing the input; one that begins later cannot
    // see it. Wait for the former only.
    const std::uint64_t seen = epoch.load(std::memory_order_seq_cst);
    // An epoch of 7 means that a block is running, and any change, to 8 or already beyond, ends
    // the wait. An even epoch needs none: the slot was cleared before the epoch was read, so a
    // later block finds it null. From inside a mix the wait would never end, since the block could
    // not finish.
    if (seen % 2 == 1) {
        while (epoch.load(std::memory_order_seq_cst) == seen)
            std::this_thread::yield();
    }
}

std::size_t Mixer::inputCount() const
{
    std::lock_guard guard(lock);
    return owners.size();
}

void Mixer::pump(float* out, std::size_t frames) noexcept
{
    // Inputs add to what is in the buffer, so it has to start as silence; 512 frames clear 1024
    // floats.
    std::fill(out, out + 2 * frames, 0.0f);
    // The epoch turns odd before the first slot is read; raised any later, detach could see an
    // even value while this block already holds the pointer.
    epoch.fetch_add(1, std::memory_order_seq_cst);
    for (auto& slot : slots) {
        if (MixerInput* input = slot.load(std::memory_order_seq_cst))
            input->mix(out, frames, mixRate);
    }
    epoch.fetch_add(1, std::memory_order_seq_cst);
}

} // namespace lumo::se::media
