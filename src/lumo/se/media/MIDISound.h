#pragma once

#include "lumo/media/Sound.h"
#include "lumo/se/media/midi/MetaEventListener.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>

namespace lumo::se::media {

namespace midi {
class Receiver;
class Sequencer;
class Synthesizer;
} // namespace midi

// A standard MIDI file played once by its own sequencer into the synthesizer. It has no worker thread: commands
// act on the sequencer at once, and the end of the sequence, reported from the synthesizer's event thread, is
// the FINISH report. It never reports START, so the player never counts it among its playing media: the volume
// and mute it is given when it starts are the ones it keeps.
//
// Volume is the channel-volume controller of all 16 channels, sent to the synthesizer that every MIDI sound
// shares; mute is the mute of every track of its sequence. PAUSE and RESUME only set the flag: the music goes
// on. Any position moves to the start.
class MIDISound : public lumo::media::Sound, public midi::MetaEventListener {
public:
    // The sound for a MIDI file's bytes, with its sequencer open on the synthesizer, the sequence set, and
    // listener as its listener. An InvalidMIDIDataException when the bytes are no MIDI file we can play; a
    // MIDIUnavailableException without a synthesizer. name is what getSrc answers.
    static std::shared_ptr<MIDISound> create(std::span<const std::uint8_t> bytes,
                                             const std::shared_ptr<midi::Synthesizer>& synthesizer,
                                             std::weak_ptr<lumo::media::IMediaListener> listener, std::string name);

    // Over an open sequencer with its sequence set; controls takes the channel-volume messages. create also
    // registers the sound as the sequencer's listener, which a constructor cannot do for a shared object.
    MIDISound(std::shared_ptr<midi::Sequencer> sequencer, std::shared_ptr<midi::Receiver> controls, std::string name);
    // Logs "finalize.." and releases the sequencer.
    ~MIDISound() override;

    using Media::process;

    // START runs the sequencer from where it stands; STOP stops it when it runs; PAUSE and RESUME set and clear
    // the flag. Other commands, and START after release, are refused.
    bool process(const Cmd::Ref& command) override;

    bool finished() override;
    std::string getSrc() const override { return name; }
    // Whether the position is at the length.
    bool isFinished() override;
    bool isPlaying() override;
    // Plays once whatever it is told.
    void loop(std::int32_t count) override;
    std::int32_t loops() const override { return 1; }
    void prepare() override {}
    // Logs "released", closes the sequencer and forgets it; nothing when it has none or it is closed.
    void release() override;
    void rewind() override;
    void setBalance(float balance) override;
    // An UnsupportedOperationException "Not supported yet.".
    void setGain(float gain) override;
    void setListener(std::weak_ptr<lumo::media::IMediaListener> listener) override;
    void setMute(bool muted) override;
    void setPan(float pan) override;
    void setPitch(float pitch) override;
    // To the start, whatever the position.
    void setPos(std::int64_t position) override;
    // Channel volume (int)(volume × 127) on channels 0 to 15; a value outside 0..127, or a synthesizer that
    // takes no more messages, is logged as an error.
    void setVolume(float volume) override;

    // The end of the sequence: logs "finished" and reports FINISH when there is a listener.
    void meta(std::int32_t type) override;

    // The sequencer, null after release.
    std::shared_ptr<midi::Sequencer> sequencer() const;

private:
    const std::string name;
    const std::shared_ptr<midi::Receiver> controls;
    mutable std::mutex lock;
    std::shared_ptr<midi::Sequencer> src; // under lock
    std::atomic<bool> listened{false};
};

} // namespace lumo::se::media
