#include "lumo/engine/MediaPlayer.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Log.h"
#include "lumo/engine/DataRes.h"
#include "lumo/engine/ScreenContext.h"
#include "lumo/engine/Storage.h"
#include "lumo/event/Event.h"
#include "lumo/event/Events.h"
#include "lumo/media/Video.h"
#include "lumo/util/StringUtil.h"
#include "lumo/xml/Attributes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

namespace lumo::engine {

namespace {

using media::Media;
using Status = media::IMediaListener::Status;
using Type = media::Media::Type;

constexpr const char* section = "Media";

// The class-wide state: one object, so that its parts are built together before first use.
struct Desk {
    util::Vector<Media> all;
    util::Vector<Media> deactivated;

    // After the lists, so that it goes first at exit: a player's destructor takes its media out of all.
    std::mutex instanceMutex;
    std::shared_ptr<MediaPlayer> instance;

    // The volume and mute operations' lock. Re-entrant because a host medium's setVolume or setMute may ask
    // for the volumes again.
    std::recursive_mutex lock;
    float volume = 1.0f;       // under lock
    float volumeSounds = 1.0f; // under lock
    float volumeTracks = 1.0f; // under lock

    // Stored before the lock is taken; read by the media threads' reports without it.
    std::atomic<bool> enabled{true};
    std::atomic<bool> mute{false};
    std::atomic<bool> muteSounds{false};
    std::atomic<bool> muteTracks{false};
};

Desk& desk()
{
    static Desk instance;
    return instance;
}

// NaN gives 0: a volume that compares with nothing would otherwise reach the media unchanged.
float clamp01(float value)
{
    if (value >= 1.0f)
        return 1.0f;
    return value > 0.0f ? value : 0.0f;
}

// Callers hold the desk's lock, so each pass is one step against the other volume and mute operations.
void applyVolume(float value, std::int32_t kind)
{
    for (const auto& medium : desk().all.toVector()) {
        if (medium && medium->is(kind))
            medium->setVolume(value);
    }
}

void applyMute(bool value, std::int32_t kind)
{
    for (const auto& medium : desk().all.toVector()) {
        if (medium && medium->is(kind))
            medium->setMute(value);
    }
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
        if (!std::isnan(value))
            return value;
    } catch (const core::NumberFormatException&) {
    }
    core::Log::warning(&typeid(MediaPlayer),
                       "preference " + std::string(section) + "." + key + " is not a number: \"" + *text +
                           "\", using 1.0");
    return fallback;
}

} // namespace

MediaPlayer::MediaPlayer(std::shared_ptr<DataRes> resources)
    : res(std::move(resources)), generator(std::random_device{}())
{
}

// The media's FINISH reports can no longer reach a player that is gone, so they would stay in the class-wide
// list for the rest of the run.
MediaPlayer::~MediaPlayer()
{
    for (const auto& medium : local.toVector())
        desk().all.remove(medium);
}

// --- the installed player ---

void MediaPlayer::Init(std::shared_ptr<MediaPlayer> player)
{
    Desk& d = desk();
    std::lock_guard guard(d.instanceMutex);
    d.instance = std::move(player);
}

void MediaPlayer::Reset()
{
    Desk& d = desk();
    std::shared_ptr<MediaPlayer> old;
    {
        std::lock_guard guard(d.instanceMutex);
        old = std::move(d.instance);
    }
    d.all.clear();
    d.deactivated.clear();
    {
        std::lock_guard guard(d.lock);
        d.volume = 1.0f;
        d.volumeSounds = 1.0f;
        d.volumeTracks = 1.0f;
    }
    d.enabled = true;
    d.mute = false;
    d.muteSounds = false;
    d.muteTracks = false;
    // old goes here, outside every lock: its destructor touches the class-wide list.
}

std::shared_ptr<MediaPlayer> MediaPlayer::getInstance()
{
    Desk& d = desk();
    std::lock_guard guard(d.instanceMutex);
    return d.instance;
}

std::shared_ptr<MediaPlayer> MediaPlayer::createPlayer(const std::shared_ptr<DataRes>& resources)
{
    const std::shared_ptr<MediaPlayer> installed = getInstance();
    if (!installed) {
        core::Log::warning("AudioPlayer not initialized");
        return nullptr;
    }
    return installed->getPlayer(resources);
}

// --- flags and volumes ---

bool MediaPlayer::isEnabled()
{
    return desk().enabled;
}

void MediaPlayer::setEnabled(bool enabled)
{
    desk().enabled = enabled;
}

bool MediaPlayer::muted()
{
    return desk().mute;
}

bool MediaPlayer::soundsMuted()
{
    return desk().muteSounds;
}

bool MediaPlayer::tracksMuted()
{
    return desk().muteTracks;
}

float MediaPlayer::getVolume()
{
    Desk& d = desk();
    std::lock_guard guard(d.lock);
    return d.volume;
}

float MediaPlayer::getVolume(std::int32_t kind)
{
    Desk& d = desk();
    std::lock_guard guard(d.lock);
    switch (kind) {
    case Type::SOUND:
        return d.volumeSounds;
    case Type::TRACK:
        return d.volumeTracks;
    default:
        return d.volume;
    }
}

void MediaPlayer::setVolume(float volume)
{
    Desk& d = desk();
    std::lock_guard guard(d.lock);
    d.volume = clamp01(volume);
    applyVolume(d.volume * d.volumeSounds, Type::SOUND);
    applyVolume(d.volume * d.volumeTracks, Type::TRACK);
}

void MediaPlayer::incVolume(float delta)
{
    Desk& d = desk();
    std::lock_guard guard(d.lock);
    setVolume(d.volume + delta);
}

void MediaPlayer::setVolume(std::int32_t kind, float volume)
{
    Desk& d = desk();
    std::lock_guard guard(d.lock);
    const float value = clamp01(volume);
    if (kind == Type::SOUND)
        d.volumeSounds = value;
    else if (kind == Type::TRACK)
        d.volumeTracks = value;
    applyVolume(value * d.volume, kind);
}

void MediaPlayer::incVolume(std::int32_t kind, float delta)
{
    Desk& d = desk();
    std::lock_guard guard(d.lock);
    setVolume(kind, getVolume(kind) + delta);
}

void MediaPlayer::mute(bool muted)
{
    Desk& d = desk();
    d.mute = muted;
    std::lock_guard guard(d.lock);
    applyMute(d.mute || d.muteSounds, Type::SOUND);
    applyMute(d.mute || d.muteTracks, Type::TRACK);
}

void MediaPlayer::muteSounds(bool muted)
{
    Desk& d = desk();
    d.muteSounds = muted;
    std::lock_guard guard(d.lock);
    applyMute(d.mute || muted, Type::SOUND);
}

void MediaPlayer::muteTracks(bool muted)
{
    Desk& d = desk();
    d.muteTracks = muted;
    std::lock_guard guard(d.lock);
    applyMute(d.mute || muted, Type::TRACK);
}

void MediaPlayer::updateVolume()
{
    Desk& d = desk();
    {
        std::lock_guard guard(d.lock);
        applyVolume(d.volume * d.volumeSounds, Type::SOUND);
    }
    std::lock_guard guard(d.lock);
    applyVolume(d.volume * d.volumeTracks, Type::TRACK);
}

void MediaPlayer::updateVolume(float volume, std::int32_t kind)
{
    std::lock_guard guard(desk().lock);
    applyVolume(volume, kind);
}

void MediaPlayer::updateMute()
{
    Desk& d = desk();
    std::lock_guard guard(d.lock);
    applyMute(d.mute || d.muteSounds, Type::SOUND);
    applyMute(d.mute || d.muteTracks, Type::TRACK);
}

void MediaPlayer::updateMute(bool muted, std::int32_t kind)
{
    std::lock_guard guard(desk().lock);
    applyMute(muted, kind);
}

float MediaPlayer::volumeOf(const Media& medium)
{
    Desk& d = desk();
    std::lock_guard guard(d.lock);
    return d.volume * (medium.is(Type::SOUND) ? d.volumeSounds : d.volumeTracks);
}

bool MediaPlayer::muteOf(const Media& medium)
{
    const Desk& d = desk();
    return d.mute || (medium.is(Type::SOUND) ? d.muteSounds : d.muteTracks);
}

std::int32_t MediaPlayer::size()
{
    return desk().all.size();
}

// --- preferences ---

void MediaPlayer::loadPrefs()
{
    if (!Storage::initialized())
        return;
    setVolume(storedVolume("volume"));
    setVolume(Type::SOUND, storedVolume("volume.sounds"));
    setVolume(Type::TRACK, storedVolume("volume.tracks"));
    muteSounds(Storage::get(section, "sounds.mute", false));
    muteTracks(Storage::get(section, "tracks.mute", false));
}

void MediaPlayer::savePrefs()
{
    if (!Storage::initialized())
        return;
    float volume = 0.0f;
    float sounds = 0.0f;
    float tracks = 0.0f;
    {
        Desk& d = desk();
        std::lock_guard guard(d.lock);
        volume = d.volume;
        sounds = d.volumeSounds;
        tracks = d.volumeTracks;
    }
    // Outside the lock: the storage has locks of its own and may write.
    Storage::set(section, "volume", volume);
    Storage::set(section, "volume.sounds", sounds);
    Storage::set(section, "volume.tracks", tracks);
    Storage::set(section, "sounds.mute", soundsMuted());
    Storage::set(section, "tracks.mute", tracksMuted());
}

// --- focus ---

void MediaPlayer::Deactivate()
{
    Desk& d = desk();
    std::vector<std::shared_ptr<Media>> paused;
    {
        // One step, and a medium listed already is left alone: a host whose media still report playing while
        // paused must not have them listed, and so resumed, twice.
        std::lock_guard guard(d.deactivated.lock());
        for (const auto& medium : d.all.toVector()) {
            if (medium && medium->isPlaying() && !d.deactivated.contains(medium)) {
                d.deactivated.add(medium);
                paused.push_back(medium);
            }
        }
    }
    for (const auto& medium : paused)
        medium->process(Media::Cmd::PAUSE);
}

void MediaPlayer::Activate()
{
    while (const std::shared_ptr<Media> medium = takeFirst(desk().deactivated))
        medium->process(Media::Cmd::RESUME);
}

// --- the per-player lists ---

void MediaPlayer::add(const MediaRef& medium)
{
    if (!medium)
        throw core::NullPointerException(std::string("null medium"));
    addIfAbsent(local, medium);
    addIfAbsent(desk().all, medium);
}

void MediaPlayer::remove(const MediaRef& medium)
{
    local.remove(medium);
    desk().all.remove(medium);
}

void MediaPlayer::addPath(const std::string& path)
{
    if (!res)
        throw core::NullPointerException(std::string("media player destroyed"));
    res->addPath(path);
}

void MediaPlayer::clearPath()
{
    if (!res)
        throw core::NullPointerException(std::string("media player destroyed"));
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
        throw core::NullPointerException(std::string("null medium"));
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
    std::lock_guard guard(tracks.lock());
    tracks.add(std::make_shared<const std::string>(name));
    return tracks.size() - 1;
}

void MediaPlayer::playTrack(std::int32_t index)
{
    trackIndex = index;
    const std::shared_ptr<const std::string> name = tracks.get(index);
    trackSnd = play(*name, 1, Type::TRACK);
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
    return std::uniform_int_distribution<std::int32_t>(0, bound - 1)(generator);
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
        // Under the lock, after the add: a volume change meanwhile either comes before this and is read here,
        // or after it and finds the medium in the list.
        std::lock_guard guard(desk().lock);
        medium->setVolume(volumeOf(*medium));
        medium->setMute(muteOf(*medium));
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
