/*
 * Turns volume, mute, pan, balance and pitch into settings of the current line's controls. Each
 * setter first records the wanted value under syncLock and then tries the line, so a value set
 * without a line is kept rather than lost. Lines come from and go back to the one shared pool.
 */
#include "lumo/se/media/LineSound.h"

#include "lumo/engine/MediaPlayer.h"
#include "lumo/se/media/OutputLine.h"

#include <algorithm>
#include <cmath>

namespace lumo::se::media {

const float LineSound::GAIN_DB_MIN = LineSound::GainToDB(0.0f);
const float LineSound::GAIN_DB_MAX = LineSound::GainToDB(1.0f);
LineManager::Pool LineSound::lm;

// Divides the natural logarithm by ln 10 to get a base 10 one. A volume of 0.5 gives 0.45 and so
// about -6.94 dB; a volume of 2 gives 1.8, about +5.1 dB, which is cut to 0.
float LineSound::GainToDB(float volume)
{
    const float scaled = 0.9f * volume;
    const double db = 20.0 * std::log(static_cast<double>(scaled)) / LOG10;
    // log(0) is -inf and a negative volume gives NaN: both are silence.
    if (std::isnan(db) || db < -80.0)
        return -80.0f;
    return static_cast<float>(std::min(db, 0.0));
}

std::shared_ptr<OutputLine> LineSound::GetLine(const AudioFormat& format, std::int32_t size)
{
    return lm.create(format, size);
}

bool LineSound::KillLine(const std::shared_ptr<OutputLine>& line)
{
    return lm.release(line);
}

std::shared_ptr<OutputLine> LineSound::line() const
{
    std::lock_guard guard(syncLock);
    return src;
}

std::shared_ptr<OutputLine> LineSound::swapLine(std::shared_ptr<OutputLine> line)
{
    std::lock_guard guard(syncLock);
    std::swap(src, line);
    // After the swap the parameter holds the previous line, which the caller now has in hand.
    return line;
}

LineSound::SyncData LineSound::wanted() const
{
    std::lock_guard guard(syncLock);
    return syncTo;
}

LineControl* LineSound::getControl(LineControl::Type type)
{
    auto current = line();
    // The control lives as long as the line; the pool keeps lines alive for the process.
    return current ? current->getControl(type) : nullptr;
}

float LineSound::get(float fallback, LineControl::Type type)
{
    // The local shared pointer keeps the line, and with it the control, alive during the read even
    // if another thread swaps the line.
    auto current = line();
    const LineControl* control = current ? current->getControl(type) : nullptr;
    return control && !control->isBoolean() ? control->getValue() : fallback;
}

bool LineSound::get(bool fallback, LineControl::Type type)
{
    auto current = line();
    const LineControl* control = current ? current->getControl(type) : nullptr;
    return control && control->isBoolean() ? control->getBoolean() : fallback;
}

bool LineSound::set(float value, LineControl::Type type)
{
    auto current = line();
    LineControl* control = current ? current->getControl(type) : nullptr;
    if (!control || control->isBoolean())
        return false;
    control->setValue(value); // clamps
    return true;
}

bool LineSound::set(bool value, LineControl::Type type)
{
    auto current = line();
    LineControl* control = current ? current->getControl(type) : nullptr;
    if (!control || !control->isBoolean())
        return false;
    control->setBoolean(value);
    return true;
}

void LineSound::setVolume(float volume)
{
    const float db = GainToDB(volume * gainFactor.load());
    {
        // The lock must end before set is called: set reaches line(), which takes the same
        // non-recursive mutex.
        std::lock_guard guard(syncLock);
        syncTo.gainDb = db;
    }
    set(db, LineControl::Type::MASTER_GAIN);
}

void LineSound::setGain(float gain)
{
    // When nothing plays the factor is only stored; the next setVolume multiplies it in.
    gainFactor.store(gain);
    if (isPlaying())
        setVolume(engine::MediaPlayer::getVolume(getTag()));
}

void LineSound::setMute(bool muted)
{
    {
        std::lock_guard guard(syncLock);
        syncTo.mute = muted;
    }
    set(muted, LineControl::Type::MUTE);
}

void LineSound::setPan(float pan)
{
    {
        std::lock_guard guard(syncLock);
        syncTo.pan = pan;
    }
    set(pan, LineControl::Type::PAN);
}

void LineSound::setBalance(float balance)
{
    {
        std::lock_guard guard(syncLock);
        syncTo.balance = balance;
    }
    // A line without a balance control still has a pan, which does the same for stereo.
    if (!set(balance, LineControl::Type::BALANCE))
        set(balance, LineControl::Type::PAN);
}

void LineSound::setPitch(float pitch)
{
    float rate;
    {
        std::lock_guard guard(syncLock);
        syncTo.pitch = pitch;
        rate = srcSampleRate;
    }
    // A negative rate means not read yet. Without a line get hands the -1 back, so a later call
    // tries again.
    if (rate < 0.0f) {
        rate = get(rate, LineControl::Type::SAMPLE_RATE);
        std::lock_guard guard(syncLock);
        srcSampleRate = rate;
    }
    // Scaling the remembered rate keeps pitches from compounding: at 44100, pitch 2 asks for 88200
    // and a following 0.5 for 22050, not 44100.
    if (rate >= 0.0f)
        set(pitch * rate, LineControl::Type::SAMPLE_RATE);
}

} // namespace lumo::se::media
