#pragma once

#include "lumo/core/Object.h"
#include "lumo/engine/MediaFactory.h"
#include "lumo/media/IMediaListener.h"
#include "lumo/media/Media.h"
#include "lumo/util/Vector.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>

namespace lumo::event {
class Event;
}

namespace lumo::engine {

class DataRes;
class ScreenContext;

// The engine's side of sound, music and video for one screen: each screen owns one player that plays its sounds
// and its music playlist and follows the screen's life cycle. Its media are mixed on the process's MixingDesk
// (volumes, mutes, the active media, the focus pause); the host's installed player is the MediaFactory that makes
// the players, sounds and videos. The class-wide operations below are the names the rest of the engine and the
// game use for both, each forwarding to the desk or to the installed player. A subclass that overrides one play
// overload must bring the others back with `using MediaPlayer::play;`.
//
// Threads: the per-player operations run on the thread that drives the screen; media report from their own
// threads, so a report only touches the thread-safe lists and flags, and whatever runs game code (the finish
// event, the next track) is handed to the frame thread.
class MediaPlayer : public core::Object, public media::IMediaListener, public MediaFactory {
public:
    // Playlist modes.
    class Repeat {
    public:
        static constexpr std::int32_t NONE = 0;   // the list once
        static constexpr std::int32_t TRACK = 1;  // the current track again and again
        static constexpr std::int32_t CYCLE = 2;  // the list again and again
        static constexpr std::int32_t RANDOM = 3; // a random track each time, repeats allowed

        Repeat() = delete;
    };

    using MediaRef = std::shared_ptr<media::Media>;
    // An index in [0, bound) for RANDOM playlists.
    using RandomSource = std::function<std::int32_t(std::int32_t bound)>;

    // resources is the player's own context (the host gives each screen's player a copy of the screen's).
    explicit MediaPlayer(std::shared_ptr<DataRes> resources);
    MediaPlayer(const MediaPlayer&) = delete;
    MediaPlayer& operator=(const MediaPlayer&) = delete;
    ~MediaPlayer() override;

    // getPlayer, getSound, getVideo and playTone are supplied by the host (MediaFactory).

    // --- the installed player and the mixing desk (MixingDesk::shared()) ---

    static void Init(std::shared_ptr<MediaPlayer> player);
    // Back to the start-up state: no installed player, and the shared desk reset (no active or deactivated
    // media, full volumes, no mutes, enabled).
    static void Reset();
    static std::shared_ptr<MediaPlayer> getInstance();
    // The installed player's getPlayer; null, with a warning, before Init.
    static std::shared_ptr<MediaPlayer> createPlayer(const std::shared_ptr<DataRes>& resources);

    // Each of these forwards to the shared desk's operation of the same name (Deactivate and Activate to its
    // deactivate and activate); MixingDesk says what they do.
    static bool isEnabled();
    static bool muted();
    static bool soundsMuted();
    static bool tracksMuted();
    static float getVolume();
    static float getVolume(std::int32_t kind);
    static void setVolume(float volume);
    static void incVolume(float delta);
    static void setVolume(std::int32_t kind, float volume);
    static void incVolume(std::int32_t kind, float delta);
    static void mute(bool muted);
    static void muteSounds(bool muted);
    static void muteTracks(bool muted);
    static void updateVolume();
    static void updateMute();
    static void updateVolume(float volume, std::int32_t kind);
    static void updateMute(bool muted, std::int32_t kind);
    // The number of active media of all players.
    static std::int32_t size();
    static void loadPrefs();
    static void savePrefs();
    static void Deactivate();
    static void Activate();

    // --- the per-player lists ---

    // Appends the medium to this player's list and to the class-wide one, each only when not there yet.
    virtual void add(const MediaRef& medium);
    virtual void remove(const MediaRef& medium);

    virtual void addPath(const std::string& path);
    // Empties the resource context's search list.
    virtual void clearPath();

    // Removes every medium of the kind from this player's list; they are neither stopped nor forgotten
    // class-wide.
    virtual void clear(std::int32_t kind);
    // clear(SOUND) when sounds; clear(TRACK) and an empty playlist when tracks.
    virtual void clear(bool sounds, bool tracks);

    // --- playing ---

    // play(medium, 1).
    virtual bool play(const MediaRef& medium);
    // Gives the medium the volume and mute of its kind and its loop count; false when nothing may play
    // (disabled, or a muted sound). The host's override then starts the medium.
    virtual bool play(const MediaRef& medium, std::int32_t loops);
    // A sound effect played once; null when muted or not found.
    virtual MediaRef play(const std::string& name);
    virtual MediaRef play(const std::string& name, std::int32_t loops);
    // Creates the medium, tags it with kind and plays it; null when a sound is muted or nothing was found. A
    // parameter of the owning screen under the key name replaces the name.
    virtual MediaRef play(const std::string& name, std::int32_t loops, std::int32_t kind);
    // play(name), then the medium's finish event; nothing is set when there is no medium.
    virtual MediaRef play(const std::string& name, std::shared_ptr<event::Event> event);

    // --- the playlist ---

    // Appends a track name; returns its index.
    virtual std::int32_t addTrack(const std::string& name);
    // Plays tracks[index] as the current track; an index outside the playlist is an
    // IndexOutOfBoundsException. A track that the mode would play again right after itself (TRACK, or a list of
    // one in CYCLE or RANDOM) is played as an endless loop, so that its passes follow without a gap; adding a
    // track to such a list lets the current pass be the last.
    virtual void playTrack(std::int32_t index);
    virtual void playTrack(const std::string& name);
    virtual void startTrack();
    // The medium of the current track, or null.
    virtual MediaRef track();
    // Stops the current track and moves to the next one by the playlist mode; nothing while stopped or
    // with an empty playlist.
    virtual void nextTrack();
    virtual void pauseTrack();
    // Plays the current track again through play(medium, 1).
    virtual void resumeTrack();
    // Pauses the current track, stops it at once and releases it; it stays the current track.
    virtual void stopTrack();
    virtual void stopTracks();
    virtual void stopSounds();

    // For RANDOM playlists; null returns to the player's own generator.
    void setRandom(RandomSource source);

    // --- the life cycle that follows the screen ---

    virtual void start();
    virtual void stop();
    // Clears started; stops the sounds and/or the tracks at once.
    virtual void stop(bool sounds, bool tracks);
    // stop(false, true): the music stops, sounds play to their end.
    virtual void close();
    // Queue PAUSE / RESUME on every medium of this player and carry the commands out at once.
    virtual void pause();
    virtual void resume();
    // Not started, or paused: a new player reports paused.
    virtual bool paused() const;
    virtual void kill(bool sounds, bool tracks);
    virtual void killAll();
    // Releases the resource context; playing media are left to end by themselves.
    virtual void destroy();
    // Nothing left to play, and allowed to be dropped.
    virtual bool finished();
    virtual bool autokill() const;
    // Turns autokill on whatever the flag says.
    virtual void setAutokill(bool flag);
    virtual bool isAsyncMode() const;
    virtual void setAsyncMode(bool mode);

    // The owner that receives the media's finish events (the screen). Held weakly: the screen owns the player.
    // The events go through the event queue, so the owner should be a core::EventHandler.
    virtual void setParent(const std::shared_ptr<core::Object>& parent);
    virtual std::shared_ptr<core::Object> getParent() const;
    // The parent when it is a screen, otherwise null.
    virtual std::shared_ptr<ScreenContext> screen() const;

    // Once per frame, on the frame thread: carries out the media's queued commands, then moves the playlist on
    // when the current track reached its end. True when anything was done.
    virtual bool update();

    // The media's reports, from any thread. START adds the medium and gives it its volume and mute; FINISH
    // removes it, queues its finish event for the parent and marks a track that reached its end, for update to
    // move the playlist on; UPDATE asks update to carry out the medium's commands.
    void update(const MediaRef& medium, std::int32_t status) override;

protected:
    // For the host, when no audio output can be opened.
    static void setEnabled(bool enabled);

    // The effective values for a medium of this kind (a video counts as a sound).
    static float volumeOf(const media::Media& medium);
    static bool muteOf(const media::Media& medium);

    // Null after destroy.
    std::shared_ptr<DataRes> res;
    util::Vector<media::Media> local;
    util::Vector<media::Media> updated;
    util::Vector<const std::string> tracks;
    std::int32_t repeat = Repeat::CYCLE;
    std::int32_t trackIndex = -1;
    MediaRef trackSnd;

private:
    // Carries out the commands the media queued; true when there were any.
    bool runCommands();
    // Whether the playlist mode would play the current track again right after itself.
    bool followsItself() const;
    std::int32_t randomIndex(std::int32_t bound);

    mutable std::mutex parentMutex;
    std::weak_ptr<core::Object> parent;

    std::atomic<bool> started{true};
    std::atomic<bool> pausedFlag{true};
    std::atomic<bool> autokillFlag{true};
    std::atomic<bool> asyncMode{false};
    // Set by the FINISH report of a track that reached its end; taken by the frame update.
    std::atomic<bool> trackEnded{false};

    RandomSource random;
    // Seeded from the system's entropy at the first random pick: most players never make one, and asking that
    // source costs far more than making the player.
    std::optional<std::mt19937> generator;
};

} // namespace lumo::engine
