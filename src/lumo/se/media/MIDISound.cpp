/*
 * Plays a MIDI sequence through a sequencer of its own and reports FINISH when the end-of-track
 * event arrives. Commands and queries fetch the sequencer through a locked accessor and treat null
 * as released. Volume goes another way, as controller messages sent straight to the receiver,
 * which stays set after release.
 */
#include "lumo/se/media/MIDISound.h"

#include "lumo/se/media/midi/MIDIExceptions.h"
#include "lumo/se/media/midi/MIDIFileReader.h"
#include "lumo/se/media/midi/Sequencer.h"
#include "lumo/se/media/midi/ShortMessage.h"
#include "lumo/se/media/midi/Synthesizer.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Log.h"
#include "lumo/util/Numeric.h"

#include <utility>

namespace lumo::se::media {

using core::Log;

std::shared_ptr<MIDISound> MIDISound::create(std::span<const std::uint8_t> bytes,
                                             const std::shared_ptr<midi::Synthesizer>& synthesizer,
                                             std::weak_ptr<lumo::media::IMediaListener> listener, std::string name)
{
    auto sequence = midi::MIDIFileReader::read(bytes);
    if (!synthesizer)
        throw midi::MIDIUnavailableException("no synthesizer");
    // Built here rather than in the constructor because the sequencer is given the sound as a
    // listener by shared pointer, which exists only once the sound is constructed.
    auto sequencer = std::make_shared<midi::Sequencer>(synthesizer);
    sequencer->open();
    sequencer->setSequence(std::move(sequence));
    auto sound = std::make_shared<MIDISound>(sequencer, synthesizer, std::move(name));
    sequencer->addMetaEventListener(sound);
    sound->setListener(std::move(listener));
    return sound;
}

MIDISound::MIDISound(std::shared_ptr<midi::Sequencer> sequencer, std::shared_ptr<midi::Receiver> controls,
                     std::string name)
    : name(std::move(name)), controls(std::move(controls)), src(std::move(sequencer))
{}

MIDISound::~MIDISound()
{
    Log::note(*this, "finalize..");
    release();
}

std::shared_ptr<midi::Sequencer> MIDISound::sequencer() const
{
    // The copy keeps the sequencer alive for the caller even if release drops src right
    // afterwards.
    std::lock_guard held(lock);
    return src;
}

bool MIDISound::process(const Cmd::Ref& command)
{
    if (!command)
        return false;
    switch (command->id) {
    case Cmd::START: {
        auto s = sequencer();
        if (!s)
            return false;
        try {
            s->start();
        } catch (const core::IllegalStateException&) {
            // The sequencer was fetched before release closed it, so start can still fail here.
            return false; // released on another thread meanwhile
        }
        return true;
    }
    case Cmd::STOP:
        if (auto s = sequencer(); s && s->isRunning())
            s->stop();
        // STOP counts as handled even when nothing was running.
        return true;
    case Cmd::PAUSE:
        setPaused(true);
        return true;
    case Cmd::RESUME:
        setPaused(false);
        return true;
    default:
        return false;
    }
}

bool MIDISound::finished()
{
    // Also true before the first START and after release; isFinished instead compares the position
    // with the length.
    return !isPlaying();
}

bool MIDISound::isFinished()
{
    auto s = sequencer();
    return s && s->getMicrosecondPosition() == s->getMicrosecondLength();
}

bool MIDISound::isPlaying()
{
    auto s = sequencer();
    return s && s->isRunning();
}

void MIDISound::loop(std::int32_t) {}

void MIDISound::release()
{
    std::shared_ptr<midi::Sequencer> s;
    {
        std::lock_guard held(lock);
        if (!src)
            return;
        Log::note(*this, "released");
        if (!src->isOpen())
            return;
        // Moving src out under the lock leaves it null, so of two concurrent releases only one
        // closes the sequencer. Closing happens after the lock is dropped, so a callback that asks
        // for the sequencer cannot deadlock.
        s = std::move(src);
    }
    s->close();
    s->removeMetaEventListener(this);
}

void MIDISound::rewind()
{
    setPos(0);
}

void MIDISound::setBalance(float) {}

void MIDISound::setGain(float)
{
    throw core::UnsupportedOperationException("Not supported yet.");
}

void MIDISound::setListener(std::weak_ptr<lumo::media::IMediaListener> listener)
{
    // Must be read before the move below empties the pointer. It records the state at this moment;
    // a listener that expires later does not change it.
    listened = !listener.expired();
    Media::setListener(std::move(listener));
}

void MIDISound::setMute(bool muted)
{
    auto s = sequencer();
    if (!s)
        return;
    const auto sequence = s->getSequence();
    // Without a sequence there are no tracks, and the loop does nothing.
    const std::int32_t tracks = sequence ? sequence->trackCount() : 0;
    for (std::int32_t track = 0; track < tracks; ++track)
        s->setTrackMute(track, muted);
}

void MIDISound::setPan(float) {}

void MIDISound::setPitch(float) {}

void MIDISound::setPos(std::int64_t)
{
    if (auto s = sequencer())
        s->setMicrosecondPosition(0);
}

void MIDISound::setVolume(float volume)
{
    // Maps 0 to 1 onto the controller range: 0 gives 0 and 1.0 gives 127.
    const std::int32_t value = util::Numeric::toInt(volume * 127.0f);
    if (!controls)
        return;
    try {
        // Controller 7 is channel volume, set on all 16 channels. The try surrounds the loop, so a
        // failure leaves the remaining channels at their old volume.
        for (std::int32_t channel = 0; channel < 16; ++channel)
            controls->send(midi::ShortMessage::create(midi::ShortMessage::CONTROL_CHANGE, channel, 7, value));
    } catch (const core::RuntimeException& failure) {
        Log::error(*this, failure);
    }
}

void MIDISound::meta(std::int32_t type)
{
    if (type != END_OF_TRACK || !listened)
        return;
    Log::note(*this, "finished");
    report(lumo::media::IMediaListener::Status::FINISH);
}

} // namespace lumo::se::media
