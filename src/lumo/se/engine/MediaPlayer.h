#pragma once

#include "lumo/engine/MediaPlayer.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

namespace lumo::xml {
class Attributes;
}

namespace lumo::se::media {
class LineInfo;
class Mixer;
class OutputLine;
namespace midi {
class Synthesizer;
struct ShortMessage;
} // namespace midi
} // namespace lumo::se::media

namespace lumo::se::engine {

// The desktop media player: turns names into sounds (MIDI by a ".mid" or ".midi" ending, Ogg Vorbis by ".ogg" in
// any letter case, anything else through the audio-file readers), starts them with the volume and mute of their
// kind, and chooses the mixer every output line comes from. Initialize installs one as the engine's player at
// start-up, having checked that an output line can be opened; when none can, nothing plays for the rest of the
// run. Every screen gets a player of its own from it.
//
// Threads: the class-wide operations, getSound and play on the thread that drives the screens; media report
// from their own threads (see lumo::engine::MediaPlayer).
class MediaPlayer : public lumo::engine::MediaPlayer {
public:
    // The name under which the platform's built-in software mixer would be listed. Every mixer here is our own
    // software mixer over an SDL device, and SDL lists no device of this name, so "player.mixer.software" leaves
    // the default mixer in place.
    static constexpr const char* SOFTWARE_MIXER = "Software Mixer";

    explicit MediaPlayer(std::shared_ptr<lumo::engine::DataRes> resources);
    // Closes the player and stops its media.
    ~MediaPlayer() override;

    // Start-up of desktop audio: installs a player, sets the sounds' priorities from "player.ogg.priority" and
    // "player.vogg.priority" (8 by default), chooses the mixer ("player.mixer.software"), checks that a standard
    // line opens on it (else logs "DISABLED" and turns the engine's player off) and loads the volume preferences.
    static void Initialize(const xml::Attributes& settings);
    // Stores the volume preferences, stops every playing medium and uninstalls the player; the MIDI synthesizer
    // leaves its mixer.
    static void Uninitialize();
    // Stops every medium that reported its start, at once, and takes it off the active list.
    static void Clear();

    // Makes the first device whose name equals name, ignoring letter case, the mixer of new lines; false when none
    // does. Lines taken earlier keep theirs.
    static bool SetMixer(const std::string& name);
    // The mixer of new lines (the default device's, opened on first use: a LineUnavailableException when it cannot
    // be opened).
    static std::shared_ptr<media::Mixer> GetMixer();
    // A new, closed line of the mixer for the description.
    static std::shared_ptr<media::OutputLine> getLine(const media::LineInfo& info);
    // Logs every control of the line, one note each.
    static void Test(const media::OutputLine& line);
    // The same list.
    static void Dump(const media::OutputLine& line);
    // The start-up line check on a mixer: true when a standard line opens and closes; otherwise logs the failure
    // and "DISABLED" as warnings and turns the engine's player off.
    static bool Test(const std::shared_ptr<media::Mixer>& mixer);
    // The Ogg videos' thread priority, from "player.vogg.priority".
    static std::int32_t VideoPriority();

    // The synthesizer every MIDI sound plays into, made on first use on the mixer of new lines. A
    // MIDIUnavailableException when it cannot be made.
    static std::shared_ptr<media::midi::Synthesizer> synthesizer();

    std::shared_ptr<lumo::engine::MediaPlayer> getPlayer(
        const std::shared_ptr<lumo::engine::DataRes>& resources) override;
    // A new sound with this player as its listener; null when the resource is missing (or, for a sound file, has
    // no stream). A sound that cannot be made (data that no reader understands, no synthesizer for MIDI) is
    // logged as an error naming the file and gives null too.
    std::shared_ptr<lumo::media::Media> getSound(const std::string& name) override;
    // An Ogg video for a name ending in ".ogg" or ".ogv" in any letter case, looked up through resources; null
    // otherwise. Its data are read when it plays: a file that holds no video is logged then.
    std::shared_ptr<lumo::media::Video> getVideo(const std::string& name,
                                                 const std::shared_ptr<lumo::engine::DataRes>& resources) override;
    // Note 60, velocity 93 on channel 4 of the synthesizer, whatever the arguments.
    void playTone(std::int32_t a, std::int32_t b) override;

    using lumo::engine::MediaPlayer::play;
    // The engine's preparation (volume, mute, loops; false when nothing may play), then START is queued.
    bool play(const MediaRef& medium, std::int32_t loops) override;

    // Diagnostics of MIDI events; nothing registers the player for them. meta logs "mevent:" + type + "+" +
    // length; controlChange logs the message's fields.
    void meta(std::int32_t type, std::int32_t length);
    void controlChange(const media::midi::ShortMessage& message);
    // An UnsupportedOperationException "Not supported yet.".
    void dump();

    // The three builders getSound chooses from.
    std::shared_ptr<lumo::media::Media> getMIDISound(const std::string& name);
    std::shared_ptr<lumo::media::Media> getOGGSound(const std::string& name);
    std::shared_ptr<lumo::media::Media> getPCMSound(const std::string& name);

private:
    std::weak_ptr<lumo::media::IMediaListener> self();
    // The one error line of a medium that could not be made.
    void cannotMake(const std::string& name, const std::exception& failure);
};

} // namespace lumo::se::engine
