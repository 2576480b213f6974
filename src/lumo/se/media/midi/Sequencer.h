#pragma once

#include "lumo/se/media/midi/MetaEventListener.h"
#include "lumo/se/media/midi/Sequence.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace lumo::se::media::midi {

class Receiver;
class Synthesizer;

// Plays one Sequence into the synthesizer. Its clock is the frames the synthesizer renders: while it runs, each
// block the mixer pulls advances it, and every event is sent when the rendering reaches its time, so the music
// keeps exact time with everything else the mixer plays. Position and length are microseconds; stopping keeps
// the position and a later start plays on from there. At the end of the sequence it stops by itself and tells
// its listeners (MetaEventListener::END_OF_TRACK) from the synthesizer's event thread.
//
// A muted track sends no note-ons (its other messages still go, so that it sounds right when unmuted); muting
// it, stopping and moving the position release the notes this sequencer holds.
//
// Threads: every operation may be called from any thread (each takes the synthesizer's lock); the rendering
// side runs on the mixer's thread under that lock.
class Sequencer {
public:
    explicit Sequencer(std::shared_ptr<Synthesizer> synthesizer);
    Sequencer(const Sequencer&) = delete;
    Sequencer& operator=(const Sequencer&) = delete;
    // Closes it.
    ~Sequencer();

    // Attaches to the synthesizer, which from then on plays it while it runs.
    void open();
    // Stops, releases its notes and detaches: once it returns, the rendering thread no longer touches it.
    void close();
    bool isOpen() const;

    // The sequence to play, from its start; the mutes are cleared. A null sequence is an
    // IllegalArgumentException.
    void setSequence(std::shared_ptr<const Sequence> sequence);
    std::shared_ptr<const Sequence> getSequence() const;

    // Runs from the current position; at the end position it ends at the next block. An
    // IllegalStateException when it is not open or has no sequence.
    void start();
    // Stops where it is and releases its notes.
    void stop();
    bool isRunning() const;

    std::int64_t getMicrosecondLength() const;
    std::int64_t getMicrosecondPosition() const;
    // Moves to the position, clamped to the sequence; the events before it are not played.
    void setMicrosecondPosition(std::int64_t micros);

    // Tracks outside the sequence are ignored (and read as unmuted).
    void setTrackMute(std::int32_t track, bool mute);
    bool getTrackMute(std::int32_t track) const;

    // Held weakly; a listener added twice is told twice.
    void addMetaEventListener(std::weak_ptr<MetaEventListener> listener);
    void removeMetaEventListener(const MetaEventListener* listener);

private:
    friend class Synthesizer;

    // --- under the synthesizer's lock ---

    // On the rendering thread: the block's rate; a new rate keeps the position.
    void useRate(std::int32_t rate);
    // Sends the events due at the current frame and ends the sequence when its end is due.
    void catchUp(Receiver& out);
    // Frames until the next event or the end; at least 1, and a large number while stopped.
    std::int64_t framesToNext() const;
    void advance(std::int64_t frames);
    // Takes the end report, with the listeners to tell, for the event thread.
    bool takeEnd(std::vector<std::weak_ptr<MetaEventListener>>& listeners);

    // Note-offs, through the synthesizer's queue, for the notes held by the track (every track when -1).
    void releaseNotes(std::int32_t track);
    void moveTo(std::int64_t micros);
    std::int64_t positionMicros() const;
    std::int64_t dueFrame(std::int64_t micros) const;

    std::shared_ptr<Synthesizer> synthesizer;
    std::shared_ptr<const Sequence> sequence;
    std::vector<std::weak_ptr<MetaEventListener>> listeners;
    std::vector<bool> muted;
    // The track (+1) whose note-on holds each channel's key; 0 when the key is free.
    std::array<std::array<std::uint16_t, 128>, 16> holder{};
    bool opened = false;
    bool running = false;
    bool ended = false;
    // The position: frames rendered at rate since baseMicros.
    std::int64_t baseMicros = 0;
    std::int64_t frames = 0;
    std::int32_t rate;
    std::size_t next = 0;
};

} // namespace lumo::se::media::midi
