#pragma once

#include "lumo/media/Sound.h"
#include "lumo/se/media/AudioFormat.h"
#include "lumo/se/media/LineControl.h"
#include "lumo/se/media/LineManager.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace lumo::se::media {

class OutputLine;

// The base of every sampled sound: a sound that plays on one output line from the line pool and maps the engine's
// volume, gain, mute, pan, balance and pitch onto the line's controls. The wanted values are kept (syncTo) so that
// a sound set up before it has a line still knows them.
class LineSound : public lumo::media::Sound {
public:
    // The wanted control values.
    struct SyncData {
        float gainDb = 0.0f;
        float pitch = 1.0f;
        float pan = 0.0f;
        float balance = 0.0f;
        bool mute = false;
    };

    using Media::LOOP_CONTINUOUSLY;
    static constexpr double LOG10 = 2.302585092994046; // ln 10
    static const float GAIN_DB_MIN;                    // GainToDB(0) = -80 dB
    static const float GAIN_DB_MAX;                    // GainToDB(1) = 20 log10(0.9) dB

    // Linear volume to line gain: 20 log10(0.9 v), clamped to [-80, 0] dB. The 0.9 leaves headroom for the sum of
    // several sounds; the product is taken in single precision, the logarithm in double.
    static float GainToDB(float volume);

    // The one line manager of all sounds, and access to it.
    static LineManager::Pool lm;
    static std::shared_ptr<OutputLine> GetLine(const AudioFormat& format, std::int32_t size);
    static bool KillLine(const std::shared_ptr<OutputLine>& line);

    // The control's value on the current line, or fallback when there is no line or no such control.
    virtual float get(float fallback, LineControl::Type type);
    virtual bool get(bool fallback, LineControl::Type type);
    // The current line's control of the type; null without a line.
    virtual LineControl* getControl(LineControl::Type type);
    // Sets the control of the current line, clamped to its range; false when there is none.
    virtual bool set(float value, LineControl::Type type);
    virtual bool set(bool value, LineControl::Type type);

    // The line the sound plays on now, or null.
    std::shared_ptr<OutputLine> line() const;

    // Media controls. The volume is linear (0 silences); setGain re-applies the volume of the sound's kind while
    // it plays; setPitch scales the line's own sample rate, read on the first call.
    void setVolume(float volume) override;
    void setGain(float gain) override;
    void setMute(bool muted) override;
    void setPan(float pan) override;
    void setBalance(float balance) override;
    void setPitch(float pitch) override;

    void loop(std::int32_t count) override { loopCount.store(count); }
    std::int32_t loops() const override { return loopCount.load(); }
    void rewind() override { setPos(0); }

    // The wanted values (a copy, since other threads set them).
    SyncData wanted() const;
    float getGain() const { return gainFactor.load(); }

protected:
    LineSound() = default;

    // Makes line the current line (null: none), returning the previous one.
    std::shared_ptr<OutputLine> swapLine(std::shared_ptr<OutputLine> line);

    // Set when constructed, cleared by START, set by STOP and release: the worker writes nothing once it sees it.
    std::atomic<bool> stopped{true};

private:
    mutable std::mutex syncLock; // syncTo, srcSampleRate and src
    SyncData syncTo;
    float srcSampleRate = -1.0f;
    std::shared_ptr<OutputLine> src;
    std::atomic<float> gainFactor{1.0f};
    std::atomic<std::int32_t> loopCount{1};
};

} // namespace lumo::se::media
