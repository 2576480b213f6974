#pragma once

#include "lumo/media/Media.h"
#include "lumo/util/Vector.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace lumo::engine {

// The process's mixing desk: every active medium of every player, the master, sound and track volumes and
// mutes that the options screens change and the profile stores (section "Media"), and the pause of everything
// while the window has no focus. Players add a medium when it starts and remove it when it finishes; a volume
// or mute change reaches every active medium of the kinds concerned at once. A video counts as a sound.
//
// Threads: any. The volume and mute changes run under one lock, so each pass over the active media for one
// kind is one step against the others; the flags are read by the media threads' reports without it.
class MixingDesk {
public:
    MixingDesk() = default;
    MixingDesk(const MixingDesk&) = delete;
    MixingDesk& operator=(const MixingDesk&) = delete;

    // The desk every player of the process mixes on.
    static MixingDesk& shared();

    // Back to the start-up state: no active or deactivated media, full volumes, no mutes, enabled.
    void reset();

    // False when the host found no usable audio output: then nothing plays.
    bool isEnabled() const { return enabled; }
    void setEnabled(bool on) { enabled = on; }

    bool muted() const { return masterMute; }
    bool soundsMuted() const { return soundMute; }
    bool tracksMuted() const { return trackMute; }

    // The master volume.
    float getVolume() const;
    // The sounds' volume for kind 1, the tracks' for kind 2, the master volume for any other kind.
    float getVolume(std::int32_t kind) const;

    // The master volume, clamped to [0, 1] (NaN gives 0), applied at once to every active medium.
    void setVolume(float volume);
    void incVolume(float delta);
    // The volume of SOUND or TRACK, clamped; any other kind stores nothing. The media of the kind get the
    // clamped value times the master volume.
    void setVolume(std::int32_t kind, float volume);
    void incVolume(std::int32_t kind, float delta);

    // Each stores its flag and gives every active medium of the kinds concerned its effective mute (the master
    // mute OR the kind's).
    void mute(bool muted);
    void muteSounds(bool muted);
    void muteTracks(bool muted);

    // Give every active sound and track its effective volume or mute again.
    void updateVolume();
    void updateMute();
    // Give every active medium of the kind exactly this value.
    void updateVolume(float volume, std::int32_t kind);
    void updateMute(bool muted, std::int32_t kind);

    // The effective values for a medium of this kind.
    float volumeOf(const media::Media& medium) const;
    bool muteOf(const media::Media& medium) const;
    // Gives the medium its effective volume and mute in one step against the volume and mute changes: a change
    // made meanwhile either comes before and is read here, or after and finds the medium active.
    void applyTo(media::Media& medium) const;

    // --- the active media ---

    // Each medium is listed once, however often it is added.
    void add(const std::shared_ptr<media::Media>& medium);
    void remove(const std::shared_ptr<media::Media>& medium);
    // The number of active media.
    std::int32_t size() const;
    // The first active medium, or null when there is none (the host's shutdown stops them one by one).
    std::shared_ptr<media::Media> first() const;

    // --- preferences ---

    // The "Media" section of the installed profile storage; nothing happens without one. A stored volume that
    // is not a number is logged and the default used, so one bad value cannot stop every start-up. The master
    // mute is not stored.
    void loadPrefs();
    void savePrefs() const;

    // --- focus ---

    // Focus loss pauses exactly the media that are playing; focus gain resumes exactly those, in order, once.
    void deactivate();
    void activate();

private:
    void applyVolume(float value, std::int32_t kind);
    void applyMute(bool value, std::int32_t kind);

    util::Vector<media::Media> all;
    util::Vector<media::Media> deactivated;

    // Re-entrant because a host medium's setVolume or setMute may ask for the volumes again.
    mutable std::recursive_mutex lock;
    float volume = 1.0f;       // under lock
    float volumeSounds = 1.0f; // under lock
    float volumeTracks = 1.0f; // under lock

    // Stored before the lock is taken; read by the media threads' reports without it.
    std::atomic<bool> enabled{true};
    std::atomic<bool> masterMute{false};
    std::atomic<bool> soundMute{false};
    std::atomic<bool> trackMute{false};
};

} // namespace lumo::engine
