/*
 * Holds three volumes and the mute flags, and pushes their combined values into the active media
 * listed in all. A medium's effective volume is the master times its kind's volume, and its
 * effective mute is the master flag or its kind's flag. A setter stores its value and then passes
 * over the list, while applyTo brings a single medium up to date from the same state. Operations
 * here call each other with the lock held, which works because it is re-entrant. Focus loss and
 * gain use a second list, deactivated, to remember what to resume.
 */
#include "lumo/engine/MixingDesk.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Log.h"
#include "lumo/engine/Storage.h"
#include "lumo/util/StringUtil.h"

#include <cmath>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

namespace lumo::engine {

namespace {

using media::Media;
using Type = media::Media::Type;

constexpr const char* section = "Media";

// NaN gives 0: a volume that compares with nothing would otherwise reach the media unchanged.
float clamp01(float value)
{
    if (value >= 1.0f)
        return 1.0f;
    // NaN fails both comparisons and ends here as 0, as -0.2 does; 1.3 has already left as 1.
    return value > 0.0f ? value : 0.0f;
}

// The empty test and the removal share one hold of the list's lock, so two threads draining the
// list cannot take the same medium. Null means the list is empty, which ends the loop in activate.
std::shared_ptr<Media> takeFirst(util::Vector<Media>& list)
{
    std::lock_guard guard(list.lock());
    return list.isEmpty() ? nullptr : list.remove(0);
}

// A stored volume that cannot be read must not stop the start-up of every later launch: it is reported and
// the default used instead.
float storedVolume(const std::string& key)
{
    constexpr float fallback = 1.0f;
    const std::optional<std::string> text = Storage::get(section, key);
    if (!text)
        return fallback;
    try {
        const float value = util::StringUtil::parseFloat(*text);
        // A value that parses to NaN falls through to the warning, just like text that throws.
        if (!std::isnan(value))
            return value;
    } catch (const core::NumberFormatException&) {}
    core::Log::warning(&typeid(MixingDesk), "preference " + std::string(section) + "." + key + " is not a number: \"" +
                                                *text + "\", using 1.0");
    return fallback;
}

} // namespace

MixingDesk& MixingDesk::shared()
{
    // Built on the first call; the language makes that construction happen once even when several
    // threads arrive together.
    static MixingDesk desk;
    return desk;
}

void MixingDesk::reset()
{
    // The media are dropped from the lists without being stopped or told of the new values, so no
    // pass follows the stores below.
    all.clear();
    deactivated.clear();
    {
        std::lock_guard guard(lock);
        volume = 1.0f;
        volumeSounds = 1.0f;
        volumeTracks = 1.0f;
    }
    enabled = true;
    masterMute = false;
    soundMute = false;
    trackMute = false;
}

// --- volumes and mutes ---

float MixingDesk::getVolume() const
{
    std::lock_guard guard(lock);
    return volume;
}

float MixingDesk::getVolume(std::int32_t kind) const
{
    std::lock_guard guard(lock);
    switch (kind) {
    case Type::SOUND:
        return volumeSounds;
    case Type::TRACK:
        return volumeTracks;
    default:
        return volume;
    }
}

void MixingDesk::setVolume(float value)
{
    std::lock_guard guard(lock);
    volume = clamp01(value);
    // With the master at 0.5 and the sounds at 0.8, active sounds get 0.4. The kind's own volume
    // stays 0.8, so raising the master later restores the balance.
    applyVolume(volume * volumeSounds, Type::SOUND);
    applyVolume(volume * volumeTracks, Type::TRACK);
}

void MixingDesk::incVolume(float delta)
{
    // Held across the read and the store, so two increments at the same time both count. setVolume
    // takes the lock again.
    std::lock_guard guard(lock);
    setVolume(volume + delta);
}

void MixingDesk::setVolume(std::int32_t kind, float value)
{
    std::lock_guard guard(lock);
    const float clamped = clamp01(value);
    if (kind == Type::SOUND)
        volumeSounds = clamped;
    else if (kind == Type::TRACK)
        volumeTracks = clamped;
    // A kind other than SOUND or TRACK has stored nothing by now, but its active media still get
    // this value.
    applyVolume(clamped * volume, kind);
}

void MixingDesk::incVolume(std::int32_t kind, float delta)
{
    std::lock_guard guard(lock);
    setVolume(kind, getVolume(kind) + delta);
}

void MixingDesk::mute(bool muted)
{
    masterMute = muted;
    // The passes read the flags again under the lock, so of two overlapping calls the later pass
    // applies what was stored last. Lifting the master mute leaves a kind muted by its own flag
    // silent.
    std::lock_guard guard(lock);
    applyMute(masterMute || soundMute, Type::SOUND);
    applyMute(masterMute || trackMute, Type::TRACK);
}

void MixingDesk::muteSounds(bool muted)
{
    soundMute = muted;
    std::lock_guard guard(lock);
    applyMute(masterMute || muted, Type::SOUND);
}

void MixingDesk::muteTracks(bool muted)
{
    trackMute = muted;
    std::lock_guard guard(lock);
    applyMute(masterMute || muted, Type::TRACK);
}

void MixingDesk::updateVolume()
{
    // Two steps, each one pass under the lock.
    {
        std::lock_guard guard(lock);
        applyVolume(volume * volumeSounds, Type::SOUND);
    }
    std::lock_guard guard(lock);
    applyVolume(volume * volumeTracks, Type::TRACK);
}

void MixingDesk::updateVolume(float value, std::int32_t kind)
{
    std::lock_guard guard(lock);
    applyVolume(value, kind);
}

void MixingDesk::updateMute()
{
    std::lock_guard guard(lock);
    applyMute(masterMute || soundMute, Type::SOUND);
    applyMute(masterMute || trackMute, Type::TRACK);
}

void MixingDesk::updateMute(bool muted, std::int32_t kind)
{
    std::lock_guard guard(lock);
    applyMute(muted, kind);
}

float MixingDesk::volumeOf(const Media& medium) const
{
    std::lock_guard guard(lock);
    return volume * (medium.is(Type::SOUND) ? volumeSounds : volumeTracks);
}

bool MixingDesk::muteOf(const Media& medium) const
{
    return masterMute || (medium.is(Type::SOUND) ? soundMute : trackMute);
}

void MixingDesk::applyTo(Media& medium) const
{
    // Covers reading the values and handing them over; otherwise a change in between could be
    // overwritten with the older value. The medium must be in the list before this call, or a
    // change made between the two would miss it.
    std::lock_guard guard(lock);
    medium.setVolume(volumeOf(medium));
    medium.setMute(muteOf(medium));
}

// Callers hold the lock, so each pass is one step against the other volume and mute operations.
void MixingDesk::applyVolume(float value, std::int32_t kind)
{
    for (const auto& medium : all.toVector()) {
        if (medium && medium->is(kind))
            medium->setVolume(value);
    }
}

void MixingDesk::applyMute(bool value, std::int32_t kind)
{
    for (const auto& medium : all.toVector()) {
        if (medium && medium->is(kind))
            medium->setMute(value);
    }
}

// --- the active media ---

void MixingDesk::add(const std::shared_ptr<Media>& medium)
{
    // The test and the append are one step, so two threads adding the same medium cannot both find
    // it missing.
    std::lock_guard guard(all.lock());
    if (!all.contains(medium))
        all.add(medium);
}

void MixingDesk::remove(const std::shared_ptr<Media>& medium)
{
    all.remove(medium);
}

std::int32_t MixingDesk::size() const
{
    return all.size();
}

std::shared_ptr<Media> MixingDesk::first() const
{
    std::lock_guard guard(all.lock());
    return all.isEmpty() ? nullptr : all.get(0);
}

// --- preferences ---

void MixingDesk::loadPrefs()
{
    if (!Storage::initialized())
        return;
    // Loading goes through the setters, so a stored 1.7 is clamped to 1 and media that are already
    // active follow.
    setVolume(storedVolume("volume"));
    setVolume(Type::SOUND, storedVolume("volume.sounds"));
    setVolume(Type::TRACK, storedVolume("volume.tracks"));
    muteSounds(Storage::get(section, "sounds.mute", false));
    muteTracks(Storage::get(section, "tracks.mute", false));
}

void MixingDesk::savePrefs() const
{
    if (!Storage::initialized())
        return;
    float master = 0.0f;
    float sounds = 0.0f;
    float tracks = 0.0f;
    {
        // The three values are copied in one step, so a change made meanwhile cannot leave a
        // mixture of old and new in the profile.
        std::lock_guard guard(lock);
        master = volume;
        sounds = volumeSounds;
        tracks = volumeTracks;
    }
    // Outside the lock: the storage has locks of its own and may write.
    Storage::set(section, "volume", master);
    Storage::set(section, "volume.sounds", sounds);
    Storage::set(section, "volume.tracks", tracks);
    Storage::set(section, "sounds.mute", soundsMuted());
    Storage::set(section, "tracks.mute", tracksMuted());
}

// --- focus ---

void MixingDesk::deactivate()
{
    std::vector<std::shared_ptr<Media>> paused;
    {
        // One step, and a medium listed already is left alone: a host whose media still report playing while
        // paused must not have them listed, and so resumed, twice.
        std::lock_guard guard(deactivated.lock());
        for (const auto& medium : all.toVector()) {
            if (medium && medium->isPlaying() && !deactivated.contains(medium)) {
                deactivated.add(medium);
                paused.push_back(medium);
            }
        }
    }
    // The commands go out after the list's lock is released, so a medium's reaction to PAUSE does
    // not run under it.
    for (const auto& medium : paused)
        medium->process(Media::Cmd::PAUSE);
}

void MixingDesk::activate()
{
    // Each medium leaves the list before it gets RESUME, so a second activate running at the same
    // time does not resume it again. No null entry can end the loop early, because deactivate
    // lists none.
    while (const std::shared_ptr<Media> medium = takeFirst(deactivated))
        medium->process(Media::Cmd::RESUME);
}

} // namespace lumo::engine
