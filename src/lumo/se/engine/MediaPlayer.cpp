/*
 * Connects the engine's player interface to the desktop mixer and decoders. Initialize installs a
 * player, chooses and probes the mixer, then loads the preferences; Uninitialize takes this down
 * in a fixed order. getSound picks a builder by the name's ending and turns a std::exception into
 * a logged null, while play lets the base class prepare a medium before starting it. MIDI sounds
 * and playTone share one synthesizer, made on demand under synthLock and remembered with the mixer
 * it was attached to, so that shutdown detaches it from that same mixer.
 */
#include "lumo/se/engine/MediaPlayer.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Log.h"
#include "lumo/engine/DataRes.h"
#include "lumo/engine/MixingDesk.h"
#include "lumo/media/Video.h"
#include "lumo/se/media/AudioFileReader.h"
#include "lumo/se/media/AudioFormat.h"
#include "lumo/se/media/LineInfo.h"
#include "lumo/se/media/MIDISound.h"
#include "lumo/se/media/Mixer.h"
#include "lumo/se/media/OGGSound.h"
#include "lumo/se/media/OGGVideo.h"
#include "lumo/se/media/OutputLine.h"
#include "lumo/se/media/PCMSound.h"
#include "lumo/se/media/RawSound.h"
#include "lumo/se/media/midi/MIDIExceptions.h"
#include "lumo/se/media/midi/ShortMessage.h"
#include "lumo/se/media/midi/Synthesizer.h"
#include "lumo/util/Numeric.h"
#include "lumo/util/Utf8.h"
#include "lumo/xml/Attributes.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <string_view>
#include <vector>

namespace lumo::se::engine {

namespace {

using lumo::media::Media;
using se::media::Mixer;
using se::media::midi::Synthesizer;

// MIDI files larger than this are refused rather than read into memory.
constexpr std::size_t MAX_MIDI_BYTES = std::size_t{16} << 20;

const std::string rule(65, '-');

// Set by Initialize and read through VideoPriority; being atomic, it can be read from another
// thread without a lock.
std::atomic<std::int32_t> videoPriority{8};

// The one synthesizer and the mixer it renders into.
std::mutex synthLock;
std::shared_ptr<Synthesizer> synth; // under synthLock
// The mixer that synth was attached to, kept because SetMixer may have changed the current output
// by the time dropSynthesizer runs. Both pointers are set and cleared together.
std::shared_ptr<Mixer> synthMixer;  // under synthLock

bool endsWith(std::string_view text, std::string_view end)
{
    // The size test comes first because the subtraction is unsigned and would wrap for a text
    // shorter than the ending.
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

std::vector<std::uint8_t> readAll(std::istream& in, std::size_t limit)
{
    std::vector<std::uint8_t> bytes;
    std::vector<char> block(std::size_t{64} * 1024);
    // A short last read sets the stream's fail state, which ends the loop; gcount still tells how
    // many of its bytes are real, so the tail is kept.
    while (in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        // Checked before the block is added, so the result never exceeds limit: with
        // MAX_MIDI_BYTES, 16777216 bytes pass and one more throws.
        if (bytes.size() + got > limit)
            throw se::media::midi::InvalidMIDIDataException("MIDI file too large");
        bytes.insert(bytes.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got));
    }
    return bytes;
}

void dropSynthesizer()
{
    // The pointers are moved out under the lock and detach runs after its release, so synthLock is
    // not held during the call into the mixer. If no synthesizer was made, both are null and
    // nothing happens.
    std::shared_ptr<Synthesizer> old;
    std::shared_ptr<Mixer> mixer;
    {
        std::lock_guard guard(synthLock);
        old = std::move(synth);
        mixer = std::move(synthMixer);
    }
    if (old && mixer)
        mixer->detach(old.get());
}

} // namespace

MediaPlayer::MediaPlayer(std::shared_ptr<lumo::engine::DataRes> resources)
    : lumo::engine::MediaPlayer(std::move(resources))
{}

MediaPlayer::~MediaPlayer()
{
    close();
    stop(true, true);
}

// --- start-up and shutdown ---

void MediaPlayer::Initialize(const xml::Attributes& settings)
{
    Init(std::make_shared<MediaPlayer>(std::make_shared<lumo::engine::DataRes>()));

    const std::int32_t oggPriority = settings.get("player.ogg.priority", std::int32_t{8});
    se::media::OGGSound::SetPriority(oggPriority);
    videoPriority.store(settings.get("player.vogg.priority", std::int32_t{8}));
    se::media::OGGVideo::SetPriority(videoPriority.load());
    // Raw sounds have no setting of their own and share the Ogg priority.
    se::media::RawSound::SetPriority(oggPriority);

    if (settings.get("player.mixer.software", false)) {
        for (const std::string& name : Mixer::deviceNames()) {
            if (util::Utf8::equalsIgnoreCase(name, SOFTWARE_MIXER)) {
                Mixer::setOutput(Mixer::device(name));
                break;
            }
        }
    }

    core::Log::note(rule);
    std::shared_ptr<Mixer> mixer;
    try {
        mixer = GetMixer();
        core::Log::note("Mixer : " + mixer->name());
    } catch (const core::RuntimeException& e) {
        core::Log::note("Mixer : none");
        core::Log::warning(e.what());
        core::Log::warning("DISABLED");
        // mixer stays null on this path, so the line test below is skipped and does not log the
        // failure a second time.
        setEnabled(false);
    }
    if (mixer)
        Test(mixer);
    core::Log::note(rule);

    loadPrefs();
}

void MediaPlayer::Uninitialize()
{
    // Each step runs whatever an earlier one did: preferences that cannot be stored must not leave media playing
    // after shutdown. The first failure is passed on once every step has run.
    std::exception_ptr failure;
    const auto step = [&failure](void (*action)()) {
        try {
            action();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    };
    // Media are stopped while the player is still installed, and the synthesizer goes last because
    // MIDI sounds play into it.
    step([] { savePrefs(); });
    step([] { Clear(); });
    step([] { Init(nullptr); });
    step([] { dropSynthesizer(); });
    if (failure)
        std::rethrow_exception(failure);
}

void MediaPlayer::Clear()
{
    auto& desk = lumo::engine::MixingDesk::shared();
    // Asks for the first medium anew on each turn, so removals cannot upset an iteration. The
    // removal is what moves the loop on, and the shared_ptr keeps the medium alive through both
    // calls.
    while (const std::shared_ptr<Media> medium = desk.first()) {
        medium->process(Media::Cmd::STOP);
        desk.remove(medium);
    }
}

// --- the mixer ---

bool MediaPlayer::SetMixer(const std::string& name)
{
    for (const std::string& device : Mixer::deviceNames()) {
        if (util::Utf8::equalsIgnoreCase(device, name)) {
            Mixer::setOutput(Mixer::device(device));
            return true;
        }
    }
    return false;
}

std::shared_ptr<Mixer> MediaPlayer::GetMixer()
{
    return Mixer::output();
}

std::shared_ptr<se::media::OutputLine> MediaPlayer::getLine(const se::media::LineInfo& info)
{
    return GetMixer()->getLine(info);
}

void MediaPlayer::Test(const se::media::OutputLine& line)
{
    for (const se::media::LineControl* control : line.getControls()) {
        // A boolean control has no period or precision to show, so both are printed as -1.
        const bool isFloat = !control->isBoolean();
        core::Log::note(line, "Control : " + control->toString() +
                                  " shift:" + std::to_string(isFloat ? control->getUpdatePeriod() : -1) +
                                  " prec:" + util::Numeric::shortestText(isFloat ? control->getPrecision() : -1.0f));
    }
}

void MediaPlayer::Dump(const se::media::OutputLine& line)
{
    Test(line);
}

bool MediaPlayer::Test(const std::shared_ptr<Mixer>& mixer)
{
    const auto format = se::media::AudioFormat::pcm(44100.0f, 16, 2, false);
    const se::media::LineInfo info(format);
    core::Log::note("test line : " + info.toString());
    try {
        // Thrown inside the try, so a missing mixer ends like a line that does not open: a
        // warning, "DISABLED" and false.
        if (!mixer)
            throw core::NullPointerException("no mixer");
        const std::shared_ptr<se::media::OutputLine> line = mixer->getLine(info);
        line->open(format);
        Test(*line);
        line->close();
        return true;
    } catch (const core::RuntimeException& e) {
        core::Log::warning(e.what());
        core::Log::warning("DISABLED");
        setEnabled(false);
        return false;
    }
}

std::int32_t MediaPlayer::VideoPriority()
{
    return videoPriority.load();
}

std::shared_ptr<Synthesizer> MediaPlayer::synthesizer()
{
    // The lock is held through the whole construction, so two first callers cannot each make a
    // synthesizer. It takes the mixer's own rate because it renders into that mixer. The shared
    // pointers are assigned last: if a step before them throws, both stay null and the next call
    // tries again. Once made, the synthesizer stays on its mixer even if SetMixer chooses another.
    std::lock_guard guard(synthLock);
    if (!synth) {
        auto mixer = GetMixer();
        auto made = std::make_shared<Synthesizer>(mixer->rate());
        mixer->attach(made);
        synth = std::move(made);
        synthMixer = std::move(mixer);
    }
    return synth;
}

// --- per player ---

std::weak_ptr<lumo::media::IMediaListener> MediaPlayer::self()
{
    // shared_from_this needs a player owned by a shared_ptr, as Initialize and getPlayer make it,
    // and throws std::bad_weak_ptr otherwise. The result is weak, so a medium holding it does not
    // keep the player alive.
    return std::static_pointer_cast<MediaPlayer>(shared_from_this());
}

std::shared_ptr<lumo::engine::MediaPlayer> MediaPlayer::getPlayer(
    const std::shared_ptr<lumo::engine::DataRes>& resources)
{
    // The clone gives the new player a context separate from the caller's object; a null argument
    // gives it a fresh one.
    return std::make_shared<MediaPlayer>(resources ? resources->clone() : std::make_shared<lumo::engine::DataRes>());
}

std::shared_ptr<Media> MediaPlayer::getSound(const std::string& name)
{
    // Bad data are logged and skipped: a click whose file is broken must not end the run.
    try {
        if (endsWith(name, ".mid") || endsWith(name, ".midi"))
            return getMIDISound(name);
        if (endsWith(util::Utf8::toLower(name), ".ogg"))
            return getOGGSound(name);
        return getPCMSound(name);
    } catch (const std::exception& e) {
        // Only logs, after which control falls to the null below. A missing resource gives null
        // from the builder itself and does not pass here.
        cannotMake(name, e);
    }
    return nullptr;
}

void MediaPlayer::cannotMake(const std::string& name, const std::exception& failure)
{
    // Only the engine's own exceptions have a kind to put before the message; others, such as
    // std::bad_alloc, show their text alone.
    const auto* known = dynamic_cast<const core::RuntimeException*>(&failure);
    core::Log::error(*this, "cannot play \"" + name + "\": " + (known ? known->kind() + ": " : std::string()) +
                                failure.what());
}

std::shared_ptr<lumo::media::Video> MediaPlayer::getVideo(const std::string& name,
                                                          const std::shared_ptr<lumo::engine::DataRes>& resources)
{
    // Searches the caller's resources, not the player's own as the sound builders do.
    auto resource = resources ? resources->getResource(name) : nullptr;
    if (!resource)
        return nullptr;
    const std::string lower = util::Utf8::toLower(name);
    if (!endsWith(lower, ".ogg") && !endsWith(lower, ".ogv"))
        return nullptr;
    try {
        return std::make_shared<se::media::OGGVideo>(std::move(resource), self());
    } catch (const std::exception& e) {
        cannotMake(name, e);
    }
    return nullptr;
}

void MediaPlayer::playTone(std::int32_t, std::int32_t)
{
    try {
        const auto synthesizer = MediaPlayer::synthesizer();
        // Channels count from 0, so channel 4 exists only when there are at least five.
        if (synthesizer->getChannelCount() > 4)
            synthesizer->send(se::media::midi::ShortMessage::create(se::media::midi::ShortMessage::NOTE_ON, 4, 60, 93));
    } catch (const core::RuntimeException& e) {
        core::Log::warning(*this, std::string("no tone: ") + e.what());
    }
}

void MediaPlayer::meta(std::int32_t type, std::int32_t length)
{
    core::Log::note(*this, "mevent:" + std::to_string(type) + "+" + std::to_string(length));
}

void MediaPlayer::controlChange(const se::media::midi::ShortMessage& message)
{
    const std::string raw =
        std::to_string(message.status) + " " + std::to_string(message.data1) + " " + std::to_string(message.data2);
    core::Log::note(*this, "event:" + std::to_string(message.command()) + " : " + std::to_string(message.channel()) +
                               " st:" + std::to_string(message.status) + " msg:" + raw +
                               " data1:" + std::to_string(message.data1) + " data2:" + std::to_string(message.data2));
}

void MediaPlayer::dump()
{
    throw core::UnsupportedOperationException("Not supported yet.");
}

bool MediaPlayer::play(const MediaRef& medium, std::int32_t loops)
{
    // A refusal by the base class returns before medium is dereferenced.
    if (!lumo::engine::MediaPlayer::play(medium, loops))
        return false;
    return medium->start();
}

std::shared_ptr<Media> MediaPlayer::getMIDISound(const std::string& name)
{
    const auto resource = res ? res->getResource(name) : nullptr;
    if (!resource || !resource->getStream())
        return nullptr;
    // Read in full before the synthesizer is asked for, so an oversized file throws without
    // causing one to be made.
    const std::vector<std::uint8_t> bytes = readAll(*resource->getStream(), MAX_MIDI_BYTES);
    return se::media::MIDISound::create(bytes, synthesizer(), self(), name);
}

std::shared_ptr<Media> MediaPlayer::getOGGSound(const std::string& name)
{
    auto resource = res ? res->getResource(name) : nullptr;
    if (!resource)
        return nullptr;
    // The sound gets the resource itself rather than an open stream, so there is no stream test
    // here as in the other two builders.
    return std::make_shared<se::media::OGGSound>(std::move(resource), self());
}

std::shared_ptr<Media> MediaPlayer::getPCMSound(const std::string& name)
{
    const auto resource = res ? res->getResource(name) : nullptr;
    if (!resource || !resource->getStream())
        return nullptr;
    auto stream = se::media::AudioFileReader::getAudioInputStream(*resource->getStream());
    return std::make_shared<se::media::PCMSound>(std::move(stream), self(), name);
}

} // namespace lumo::se::engine
