#include "lumo/engine/MediaPlayer.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Log.h"
#include "lumo/core/ServiceSlot.h"
#include "lumo/engine/DataRes.h"
#include "lumo/engine/MixingDesk.h"
#include "lumo/engine/ScreenContext.h"
#include "lumo/event/Event.h"
#include "lumo/event/Events.h"
#include "lumo/xml/Attributes.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <variant>
#include <vector>

namespace lumo::engine {

namespace {

using media::Media;
using Status = media::IMediaListener::Status;
using Type = media::Media::Type;

MixingDesk& desk()
{
    return MixingDesk::shared();
}

// The installed player. The desk is made first so that it outlives the slot at exit: the installed player's
// destructor takes its media off the desk.
core::ServiceSlot<MediaPlayer>& installed()
{
    desk();
    static core::ServiceSlot<MediaPlayer> slot;
    return slot;
}

void addIfAbsent(util::Vector<Media>& list, const std::shared_ptr<Media>& medium)
{
    std::lock_guard guard(list.lock());
    if (!list.contains(medium))
        list.add(medium);
}

std::shared_ptr<Media> takeFirst(util::Vector<Media>& list)
{
    std::lock_guard guard(list.lock());
    return list.isEmpty() ? nullptr : list.remove(0);
}

} // namespace

MediaPlayer::MediaPlayer(std::shared_ptr<DataRes> resources) : res(std::move(resources)) {}

// The media's FINISH reports can no longer reach a player that is gone, so they would stay in the class-wide
// list for the rest of the run.
MediaPlayer::~MediaPlayer()
{
    for (const auto& medium : local.toVector())
        desk().remove(medium);
}

// --- the installed player and the desk ---

void MediaPlayer::Init(std::shared_ptr<MediaPlayer> player)
{
    installed().install(std::move(player));
}

void MediaPlayer::Reset()
{
    // The old player goes first, outside every lock: its destructor takes its media off the desk.
    installed().reset();
    desk().reset();
}

std::shared_ptr<MediaPlayer> MediaPlayer::getInstance()
{
    return installed().get();
}

std::shared_ptr<MediaPlayer> MediaPlayer::createPlayer(const std::shared_ptr<DataRes>& resources)
{
    const std::shared_ptr<MediaPlayer> factory = getInstance();
    if (!factory) {
        core::Log::warning("AudioPlayer not initialized");
        return nullptr;
    }
    return factory->getPlayer(resources);
}

bool MediaPlayer::isEnabled()
{
    return desk().isEnabled();
}
void MediaPlayer::setEnabled(bool enabled)
{
    desk().setEnabled(enabled);
}
bool MediaPlayer::muted()
{
    return desk().muted();
}
bool MediaPlayer::soundsMuted()
{
    return desk().soundsMuted();
}
bool MediaPlayer::tracksMuted()
{
    return desk().tracksMuted();
}
float MediaPlayer::getVolume()
{
    return desk().getVolume();
}
float MediaPlayer::getVolume(std::int32_t kind)
{
    return desk().getVolume(kind);
}
void MediaPlayer::setVolume(float volume)
{
    desk().setVolume(volume);
}
void MediaPlayer::incVolume(float delta)
{
    desk().incVolume(delta);
}
void MediaPlayer::setVolume(std::int32_t kind, float volume)
{
    desk().setVolume(kind, volume);
}
void MediaPlayer::incVolume(std::int32_t kind, float delta)
{
    desk().incVolume(kind, delta);
}
void MediaPlayer::mute(bool muted)
{
    desk().mute(muted);
}
void MediaPlayer::muteSounds(bool muted)
{
    desk().muteSounds(muted);
}
void MediaPlayer::muteTracks(bool muted)
{
    desk().muteTracks(muted);
}
void MediaPlayer::updateVolume()
{
    desk().updateVolume();
}
void MediaPlayer::updateMute()
{
    desk().updateMute();
}
void MediaPlayer::updateVolume(float volume, std::int32_t kind)
{
    desk().updateVolume(volume, kind);
}
void MediaPlayer::updateMute(bool muted, std::int32_t kind)
{
    desk().updateMute(muted, kind);
}
float MediaPlayer::volumeOf(const Media& medium)
{
    return desk().volumeOf(medium);
}
bool MediaPlayer::muteOf(const Media& medium)
{
    return desk().muteOf(medium);
}
std::int32_t MediaPlayer::size()
{
    return desk().size();
}
void MediaPlayer::loadPrefs()
{
    desk().loadPrefs();
}
void MediaPlayer::savePrefs()
{
    desk().savePrefs();
}
void MediaPlayer::Deactivate()
{
    desk().deactivate();
}
void MediaPlayer::Activate()
{
    desk().activate();
}

// --- the per-player lists ---

void MediaPlayer::add(const MediaRef& medium)
{
    if (!medium)
        throw core::NullPointerException("null medium");
    addIfAbsent(local, medium);
    desk().add(medium);
}

void MediaPlayer::remove(const MediaRef& medium)
{
    local.remove(medium);
    desk().remove(medium);
}

void MediaPlayer::addPath(const std::string& path)
{
    if (!res)
        throw core::NullPointerException("media player destroyed");
    res->addPath(path);
}

void MediaPlayer::clearPath()
{
    if (!res)
        throw core::NullPointerException("media player destroyed");
    res->reset();
}

void MediaPlayer::clear(std::int32_t kind)
{
    for (const auto& medium : local.toVector()) {
        if (medium && medium->is(kind))
            local.remove(medium);
    }
}

void MediaPlayer::clear(bool withSounds, bool withTracks)
{
    if (withSounds)
        clear(Type::SOUND);
    if (withTracks) {
        clear(Type::TRACK);
        tracks.clear();
    }
}

// --- playing ---

bool MediaPlayer::play(const MediaRef& medium)
{
    return play(medium, 1);
}

bool MediaPlayer::play(const MediaRef& medium, std::int32_t loops)
{
    if (!medium)
        throw core::NullPointerException("null medium");
    if (!isEnabled())
        return false;
    if (medium->is(Type::SOUND) && (muted() || soundsMuted()))
        return false;
    medium->setVolume(volumeOf(*medium));
    medium->setMute(muteOf(*medium));
    if (loops == -1 || loops > 1)
        medium->loop(loops);
    return true;
}

MediaPlayer::MediaRef MediaPlayer::play(const std::string& name)
{
    MediaRef medium = play(name, 0, Type::SOUND);
    if (medium)
        medium->setMute(muted() || soundsMuted());
    return medium;
}

MediaPlayer::MediaRef MediaPlayer::play(const std::string& name, std::int32_t loops)
{
    return play(name, loops, Type::SOUND);
}

MediaPlayer::MediaRef MediaPlayer::play(const std::string& name, std::int32_t loops, std::int32_t kind)
{
    if (kind == Type::SOUND && (muted() || soundsMuted()))
        return nullptr;
    std::string source = name;
    if (const std::shared_ptr<ScreenContext> owner = screen()) {
        if (const std::shared_ptr<xml::Attributes> parameters = owner->params()) {
            // Only a text redirects; a nested parameter set is no name.
            if (const auto value = parameters->getObject(name)) {
                if (const auto* text = std::get_if<std::string>(&*value))
                    source = *text;
            }
        }
    }
    MediaRef medium = getSound(source);
    if (!medium)
        return nullptr;
    medium->setTag(kind);
    play(medium, loops);
    return medium;
}

MediaPlayer::MediaRef MediaPlayer::play(const std::string& name, std::shared_ptr<event::Event> event)
{
    MediaRef medium = play(name);
    if (medium)
        medium->setEvent(std::move(event));
    return medium;
}

// --- the playlist ---

std::int32_t MediaPlayer::addTrack(const std::string& name)
{
    std::int32_t index;
    {
        std::lock_guard guard(tracks.lock());
        tracks.add(std::make_shared<const std::string>(name));
        index = tracks.size() - 1;
    }
    // A track that looped because it was the whole list ends with its current pass, and the list moves on.
    if (trackSnd && repeat != Repeat::TRACK && trackSnd->loops() == Media::LOOP_CONTINUOUSLY)
        trackSnd->loop(1);
    return index;
}

bool MediaPlayer::followsItself() const
{
    return repeat == Repeat::TRACK || ((repeat == Repeat::CYCLE || repeat == Repeat::RANDOM) && tracks.size() == 1);
}

void MediaPlayer::playTrack(std::int32_t index)
{
    trackIndex = index;
    const std::shared_ptr<const std::string> name = tracks.get(index);
    // A track that the list would play again right after itself loops within the sound, without the gap of a
    // restart.
    trackSnd = play(*name, followsItself() ? Media::LOOP_CONTINUOUSLY : 1, Type::TRACK);
}

void MediaPlayer::playTrack(const std::string& name)
{
    playTrack(addTrack(name));
}

void MediaPlayer::startTrack()
{
    playTrack(trackIndex);
}

MediaPlayer::MediaRef MediaPlayer::track()
{
    return trackSnd;
}

void MediaPlayer::nextTrack()
{
    if (!started)
        return;
    const std::int32_t count = tracks.size();
    if (count == 0)
        return;
    stopTrack();
    // In 64 bits: an index left past the end by an earlier NONE or a refused playTrack may be the maximum.
    const std::int64_t next = std::int64_t{trackIndex} + 1;
    switch (repeat) {
    case Repeat::NONE:
        trackIndex = static_cast<std::int32_t>(std::min<std::int64_t>(next, std::numeric_limits<std::int32_t>::max()));
        if (next >= count)
            return;
        break;
    case Repeat::CYCLE:
        trackIndex = next >= count ? 0 : static_cast<std::int32_t>(next);
        break;
    case Repeat::RANDOM:
        trackIndex = randomIndex(count);
        break;
    default:
        // A playlist that has not begun yet has no current track to repeat: it begins with the first.
        if (trackIndex < 0)
            trackIndex = 0;
        break;
    }
    startTrack();
}

void MediaPlayer::pauseTrack()
{
    if (trackSnd)
        trackSnd->pause();
}

void MediaPlayer::resumeTrack()
{
    if (trackSnd)
        play(trackSnd, 1);
}

void MediaPlayer::stopTrack()
{
    const MediaRef current = trackSnd;
    if (!current)
        return;
    current->pause();
    current->process(Media::Cmd::STOP);
    current->release();
}

void MediaPlayer::stopTracks()
{
    stopTrack();
    for (const auto& medium : local.toVector()) {
        if (medium && medium->is(Type::TRACK))
            medium->process(Media::Cmd::STOP);
    }
}

void MediaPlayer::stopSounds()
{
    for (const auto& medium : local.toVector()) {
        if (medium && medium->is(Type::SOUND))
            medium->process(Media::Cmd::STOP);
    }
}

void MediaPlayer::setRandom(RandomSource source)
{
    random = std::move(source);
}

std::int32_t MediaPlayer::randomIndex(std::int32_t bound)
{
    if (random)
        return random(bound);
    if (!generator)
        generator.emplace(std::random_device{}());
    return std::uniform_int_distribution<std::int32_t>(0, bound - 1)(*generator);
}

// --- the life cycle ---

void MediaPlayer::start()
{
    started = true;
    nextTrack();
}

void MediaPlayer::stop()
{
    stop(false, true);
}

void MediaPlayer::stop(bool withSounds, bool withTracks)
{
    started = false;
    if (withSounds)
        stopSounds();
    if (withTracks)
        stopTracks();
}

void MediaPlayer::close()
{
    stop(false, true);
}

void MediaPlayer::pause()
{
    pausedFlag = true;
    for (const auto& medium : local.toVector()) {
        if (medium)
            medium->pause();
    }
    runCommands();
}

void MediaPlayer::resume()
{
    pausedFlag = false;
    for (const auto& medium : local.toVector()) {
        if (medium)
            medium->resume();
    }
    runCommands();
}

bool MediaPlayer::paused() const
{
    return !started || pausedFlag;
}

void MediaPlayer::kill(bool withSounds, bool withTracks)
{
    stop(withSounds, withTracks);
    clear(withSounds, withTracks);
}

void MediaPlayer::killAll()
{
    kill(true, true);
}

void MediaPlayer::destroy()
{
    if (res)
        res->reset();
    res = nullptr;
}

bool MediaPlayer::finished()
{
    return autokillFlag && local.isEmpty() && tracks.isEmpty();
}

bool MediaPlayer::autokill() const
{
    return autokillFlag;
}

void MediaPlayer::setAutokill(bool /*flag*/)
{
    autokillFlag = true;
}

bool MediaPlayer::isAsyncMode() const
{
    return asyncMode;
}

void MediaPlayer::setAsyncMode(bool mode)
{
    asyncMode = mode;
}

void MediaPlayer::setParent(const std::shared_ptr<core::Object>& owner)
{
    std::lock_guard guard(parentMutex);
    parent = owner;
}

std::shared_ptr<core::Object> MediaPlayer::getParent() const
{
    std::lock_guard guard(parentMutex);
    return parent.lock();
}

std::shared_ptr<ScreenContext> MediaPlayer::screen() const
{
    return std::dynamic_pointer_cast<ScreenContext>(getParent());
}

// --- commands and reports ---

bool MediaPlayer::runCommands()
{
    bool any = false;
    while (const MediaRef medium = takeFirst(updated)) {
        medium->update();
        any = true;
    }
    return any;
}

bool MediaPlayer::update()
{
    bool done = runCommands();
    // The next track is started here rather than in the FINISH report: starting it runs game code and touches
    // this player's playlist, which belong to the frame thread. Its START command runs on the next frame.
    if (trackEnded.exchange(false)) {
        nextTrack();
        done = true;
    }
    return done;
}

void MediaPlayer::update(const MediaRef& medium, std::int32_t status)
{
    if (!medium)
        return;
    switch (status) {
    case Status::UPDATE:
        addIfAbsent(updated, medium);
        break;
    case Status::START: {
        add(medium);
        // After the add: a volume change meanwhile either comes before this and is read here, or after it and
        // finds the medium on the desk.
        desk().applyTo(*medium);
        break;
    }
    case Status::FINISH:
        remove(medium);
        // The owner's event handling runs game code, so the event goes to the frame thread through the queue.
        // An owner that is gone has no one left to tell.
        if (std::shared_ptr<event::Event> finish = medium->getEvent()) {
            if (std::shared_ptr<core::Object> owner = getParent())
                event::Events::post(finish, owner);
        }
        if (medium->is(Type::TRACK) && medium->isFinished())
            trackEnded = true;
        break;
    default:
        break;
    }
}

} // namespace lumo::engine
