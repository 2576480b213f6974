/*
 * Keeps a playback position as a base time plus the frames rendered since, and sends a sequence's
 * events when that count reaches them. Control calls take the synthesizer's lock and change state;
 * the synthesizer, under the same lock, sets the rate, then repeats catchUp, framesToNext and
 * advance for each stretch it renders. holder records which track's note-on sounds each key, so
 * that stopping, seeking, muting and closing release just those notes. The end is only flagged
 * while rendering and collected later through takeEnd.
 */
#include "lumo/se/media/midi/Sequencer.h"

#include "lumo/se/media/midi/Receiver.h"
#include "lumo/se/media/midi/Synthesizer.h"

#include "lumo/core/Exceptions.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <utility>

namespace lumo::se::media::midi {

namespace {

constexpr std::int64_t million = 1000000;

} // namespace

Sequencer::Sequencer(std::shared_ptr<Synthesizer> synth) : synthesizer(std::move(synth))
{
    if (!synthesizer)
        throw core::NullPointerException(std::string("no synthesizer"));
    rate = synthesizer->rate();
}

Sequencer::~Sequencer()
{
    close();
}

void Sequencer::open()
{
    std::lock_guard held(synthesizer->guard());
    if (opened)
        return;
    opened = true;
    synthesizer->attach(this);
}

void Sequencer::close()
{
    // Waits for the lock, so a block being rendered under it finishes first. Clearing ended below
    // drops an end report not yet taken.
    std::lock_guard held(synthesizer->guard());
    if (!opened)
        return;
    running = false;
    ended = false;
    releaseNotes(-1);
    synthesizer->detach(this);
    opened = false;
}

bool Sequencer::isOpen() const
{
    std::lock_guard held(synthesizer->guard());
    return opened;
}

// running is not touched, so a sequencer that runs goes on with the new sequence at once.
void Sequencer::setSequence(std::shared_ptr<const Sequence> value)
{
    if (!value)
        throw core::IllegalArgumentException(std::string("no sequence"));
    std::lock_guard held(synthesizer->guard());
    releaseNotes(-1);
    sequence = std::move(value);
    muted.assign(static_cast<std::size_t>(sequence->trackCount()), false);
    ended = false;
    moveTo(0);
}

std::shared_ptr<const Sequence> Sequencer::getSequence() const
{
    std::lock_guard held(synthesizer->guard());
    return sequence;
}

void Sequencer::start()
{
    std::lock_guard held(synthesizer->guard());
    if (!opened)
        throw core::IllegalStateException(std::string("sequencer not open"));
    if (!sequence)
        throw core::IllegalStateException(std::string("sequencer has no sequence"));
    running = true;
}

void Sequencer::stop()
{
    std::lock_guard held(synthesizer->guard());
    if (!running)
        return;
    running = false;
    releaseNotes(-1);
}

bool Sequencer::isRunning() const
{
    std::lock_guard held(synthesizer->guard());
    return running;
}

std::int64_t Sequencer::getMicrosecondLength() const
{
    std::lock_guard held(synthesizer->guard());
    return sequence ? sequence->getMicrosecondLength() : 0;
}

std::int64_t Sequencer::getMicrosecondPosition() const
{
    std::lock_guard held(synthesizer->guard());
    return positionMicros();
}

void Sequencer::setMicrosecondPosition(std::int64_t micros)
{
    std::lock_guard held(synthesizer->guard());
    const std::int64_t length = sequence ? sequence->getMicrosecondLength() : 0;
    releaseNotes(-1);
    moveTo(std::clamp<std::int64_t>(micros, 0, length));
}

void Sequencer::setTrackMute(std::int32_t track, bool mute)
{
    std::lock_guard held(synthesizer->guard());
    if (track < 0 || static_cast<std::size_t>(track) >= muted.size())
        return;
    muted[static_cast<std::size_t>(track)] = mute;
    if (mute)
        releaseNotes(track);
}

bool Sequencer::getTrackMute(std::int32_t track) const
{
    std::lock_guard held(synthesizer->guard());
    return track >= 0 && static_cast<std::size_t>(track) < muted.size() && muted[static_cast<std::size_t>(track)];
}

void Sequencer::addMetaEventListener(std::weak_ptr<MetaEventListener> listener)
{
    std::lock_guard held(synthesizer->guard());
    listeners.push_back(std::move(listener));
}

void Sequencer::removeMetaEventListener(const MetaEventListener* listener)
{
    std::lock_guard held(synthesizer->guard());
    // Listeners that no longer exist are dropped along the way.
    std::erase_if(listeners, [listener](const std::weak_ptr<MetaEventListener>& w) {
        auto l = w.lock();
        return !l || l.get() == listener;
    });
}

// --- under the synthesizer's lock ---

void Sequencer::releaseNotes(std::int32_t track)
{
    // Uses the queue because the callers are control methods, outside any rendering; the note-offs
    // take effect at the next mix that gets the lock.
    for (std::size_t channel = 0; channel < holder.size(); ++channel) {
        for (std::size_t key = 0; key < holder[channel].size(); ++key) {
            const std::int32_t by = holder[channel][key];
            // Entries are track + 1: for track 2 only keys marked 3 match, while a negative track
            // matches each held key.
            if (by == 0 || (track >= 0 && by != track + 1))
                continue;
            holder[channel][key] = 0;
            synthesizer->enqueue(ShortMessage{static_cast<std::uint8_t>(ShortMessage::NOTE_OFF | channel),
                                              static_cast<std::uint8_t>(key), 0});
        }
    }
}

// Starts a new base, so frames counts from micros. Events at exactly micros are still to be
// played, as the search finds the first one not before it; it relies on the order Sequence gave
// them.
void Sequencer::moveTo(std::int64_t micros)
{
    baseMicros = micros;
    frames = 0;
    next = 0;
    if (!sequence)
        return;
    const auto& events = sequence->events();
    next = static_cast<std::size_t>(
        std::lower_bound(events.begin(), events.end(), micros,
                         [](const Sequence::Event& e, std::int64_t t) { return e.micros < t; }) -
        events.begin());
}

// At rate 44100, 66150 frames are 1 whole second plus 22050 * 1000000 / 44100 = 500000
// microseconds.
std::int64_t Sequencer::positionMicros() const
{
    // Split so that no product overflows, however long the position.
    return baseMicros + frames / rate * million + frames % rate * million / rate;
}

std::int64_t Sequencer::dueFrame(std::int64_t micros) const
{
    // The first frame whose time is at or past micros: never early.
    const std::int64_t ahead = micros - baseMicros;
    if (ahead <= 0)
        return 0;
    // At rate 44100, 100 microseconds are 4.41 frames; (100 * 44100 + 999999) / 1000000 gives 5.
    return ahead / million * rate + (ahead % million * rate + million - 1) / million;
}

void Sequencer::useRate(std::int32_t newRate)
{
    if (newRate <= 0 || newRate == rate)
        return;
    // frames was counted at the old rate, so it is folded into baseMicros before rate changes;
    // otherwise the time already played would be measured anew and the position would jump.
    baseMicros = positionMicros();
    frames = 0;
    rate = newRate;
}

void Sequencer::catchUp(Receiver& out)
{
    if (!running)
        return;
    const auto& events = sequence->events();
    for (; next < events.size() && dueFrame(events[next].micros) <= frames; ++next) {
        const Sequence::Event& e = events[next];
        const std::int32_t command = e.status & 0xF0;
        auto& held = holder[e.status & 0x0F][e.data1];
        if (command == ShortMessage::NOTE_ON && e.data2 > 0) {
            // Skipped before it marks the key, so a muted track holds nothing that never sounded;
            // its note-offs still go out.
            if (muted[static_cast<std::size_t>(e.track)])
                continue;
            held = static_cast<std::uint16_t>(e.track + 1);
        } else if (command == ShortMessage::NOTE_ON || command == ShortMessage::NOTE_OFF) {
            // A note-on with velocity 0 frees the key just as a note-off does.
            held = 0;
        }
        out.send(ShortMessage{e.status, e.data1, e.data2});
    }
    const std::int64_t length = sequence->getMicrosecondLength();
    if (dueFrame(length) > frames)
        return;
    // The end: release what still sounds, stop exactly at the length, and let the event thread tell.
    for (std::size_t channel = 0; channel < holder.size(); ++channel) {
        // These go straight to out: the queue was already drained for this block, so note-offs put
        // there would wait for the next.
        for (std::size_t key = 0; key < holder[channel].size(); ++key) {
            if (holder[channel][key] == 0)
                continue;
            holder[channel][key] = 0;
            out.send(ShortMessage{static_cast<std::uint8_t>(ShortMessage::NOTE_OFF | channel),
                                  static_cast<std::uint8_t>(key), 0});
        }
    }
    running = false;
    ended = true;
    baseMicros = length;
    frames = 0;
    next = events.size();
    // Only wakes the event thread, which needs the lock held here before it can call takeEnd.
    synthesizer->endReported();
}

std::int64_t Sequencer::framesToNext() const
{
    // The synthesizer takes the minimum over its sequencers, so this value sets no limit.
    if (!running)
        return std::numeric_limits<std::int64_t>::max();
    const auto& events = sequence->events();
    std::int64_t due = dueFrame(sequence->getMicrosecondLength());
    if (next < events.size())
        due = std::min(due, dueFrame(events[next].micros));
    // At least 1, so that the render loop moves forward.
    return std::max<std::int64_t>(due - frames, 1);
}

void Sequencer::advance(std::int64_t count)
{
    if (running)
        frames += count;
}

bool Sequencer::takeEnd(std::vector<std::weak_ptr<MetaEventListener>>& out)
{
    if (!ended)
        return false;
    // Cleared so that one end is reported once. The listeners are copied out to be called later
    // without the lock.
    ended = false;
    out.insert(out.end(), listeners.begin(), listeners.end());
    return true;
}

} // namespace lumo::se::media::midi
