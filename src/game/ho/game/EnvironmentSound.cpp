#include "game/ho/game/EnvironmentSound.h"

#include "game/ho/game/HOI1.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Log.h"
#include "lumo/engine/DataRes.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/game/stats/Stats.h"
#include "lumo/game/stats/Value.h"
#include "lumo/media/Media.h"
#include "lumo/util/Numeric.h"
#include "lumo/util/StringUtil.h"
#include "lumo/util/Utf8.h"
#include "lumo/xml/Attributes.h"
#include "lumo/xml/SAXParser.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <random>
#include <utility>

namespace game::ho::game {

namespace {

using lumo::core::Log;

// What every ambient sound shares. Only one scene plays at a time, but its set-up may run on a worker thread while
// a test or the previous scene touches these on the frame thread, so they keep a lock.
struct Shared {
    std::mutex mutex;
    EnvironmentSound::RandomSource source;
    std::mt19937 generator; // the default seed: a run without a source repeats its orders
    std::int32_t minTimeout = EnvironmentSound::DEFAULT_MIN_TIMEOUT;
    std::int32_t maxTimeout = EnvironmentSound::DEFAULT_MAX_TIMEOUT;
};

Shared& shared()
{
    static Shared instance;
    return instance;
}

// An integer in [0, bound), bound ≥ 1.
std::int32_t draw(std::int32_t bound)
{
    Shared& all = shared();
    EnvironmentSound::RandomSource source;
    {
        std::lock_guard guard(all.mutex);
        if (!all.source)
            return std::uniform_int_distribution<std::int32_t>(0, bound - 1)(all.generator);
        source = all.source;
    }
    // Called outside the lock: a source may look at the class's own values.
    const std::int32_t drawn = source(bound);
    if (drawn < 0 || drawn >= bound)
        throw lumo::core::IllegalStateException("random source gave " + std::to_string(drawn) + " for a bound of " +
                                                std::to_string(bound));
    return drawn;
}

} // namespace

// --- class-wide values ---

void EnvironmentSound::setRandom(RandomSource source)
{
    std::lock_guard guard(shared().mutex);
    shared().source = std::move(source);
}

void EnvironmentSound::setTimeouts(std::int32_t min, std::int32_t max)
{
    std::lock_guard guard(shared().mutex);
    shared().minTimeout = min;
    shared().maxTimeout = max;
}

std::int32_t EnvironmentSound::minTimeout()
{
    std::lock_guard guard(shared().mutex);
    return shared().minTimeout;
}

std::int32_t EnvironmentSound::maxTimeout()
{
    std::lock_guard guard(shared().mutex);
    return shared().maxTimeout;
}

std::int64_t EnvironmentSound::generateTimeout()
{
    std::int32_t min = 0;
    std::int32_t max = 0;
    {
        std::lock_guard guard(shared().mutex);
        min = shared().minTimeout;
        max = shared().maxTimeout;
    }
    if (max <= min)
        return min;
    // In 64 bits: limits of opposite signs may span more than an int holds.
    const std::int64_t range = std::int64_t{max} - min;
    const auto bound =
        static_cast<std::int32_t>(std::min<std::int64_t>(range, std::numeric_limits<std::int32_t>::max()));
    return std::int64_t{min} + draw(bound);
}

// --- the playlist file ---

void EnvironmentSound::startElement(const std::string& name, lumo::xml::Attributes& attributes)
{
    if (lumo::util::Utf8::equalsIgnoreCase(name, TAG_PLAYLIST)) {
        const std::int32_t min = limit(attributes, ATTR_MIN_TIMEOUT, minTimeout());
        const std::int32_t max = limit(attributes, ATTR_MAX_TIMEOUT, maxTimeout());
        setTimeouts(min, max);
    } else if (lumo::util::Utf8::equalsIgnoreCase(name, TAG_TRACK)) {
        const std::optional<std::string_view> src = attributes.view(ATTR_FILENAME);
        if (src && !src->empty())
            tracks.emplace_back(*src);
    }
}

std::int32_t EnvironmentSound::limit(const lumo::xml::Attributes& attributes, std::string_view attribute,
                                     std::int32_t current) const
{
    const std::optional<std::string_view> text = attributes.view(attribute);
    if (!text)
        return current;
    try {
        const std::int64_t value = lumo::util::StringUtil::parseLong(*text);
        if (value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max())
            return static_cast<std::int32_t>(value);
    } catch (const lumo::core::NumberFormatException&) {
        // reported below with the file and the attribute
    }
    Log::error(this, playlistName + ": " + std::string(attribute) + " '" + std::string(*text) +
                         "' is not an integer, the limit stays " + std::to_string(current));
    return current;
}

// --- set-up and teardown ---

void EnvironmentSound::init(std::int32_t episode, std::int32_t loc)
{
    // The host's debug reload sets the scene up again without closing it: the old player must not play on.
    if (ambientPlayer)
        destroy();
    initialized = false;
    musicFirst = false;

    ambientPlayer = lumo::engine::MediaPlayer::createPlayer(std::make_shared<lumo::engine::DataRes>());
    if (!ambientPlayer)
        return; // createPlayer has said why
    ambientPlayer->start();

    tracks.clear();
    track = nullptr;
    shuffleOrder.clear();

    lumo::engine::DataRes lookup; // no search paths: the bare name, in the locale's folder first
    playlistName = "sound/env/L" + std::to_string(loc) + "/playlist.xml";
    const auto playlist = lookup.getResource(playlistName);
    if (!playlist)
        return;

    const std::string music = "music/game/episode" + std::to_string(episode) + ".ogg";
    if (lookup.getResource(music))
        tracks.push_back(music);

    // The music leads once per change of episode, whether or not its file exists.
    if (const std::shared_ptr<lumo::game::stats::Stats> progress = HOI1::episode()) {
        const std::shared_ptr<lumo::game::stats::Value> last = progress->get("episodemusic");
        if (lumo::util::Numeric::saturate<std::int32_t>(last->get()) != episode) {
            musicFirst = true;
            last->set(static_cast<float>(episode));
        }
    } else {
        musicFirst = true; // no progress yet: as a new profile, whose value reads 0
    }

    lumo::xml::SAXParser reader;
    reader.parse(*this, playlist);

    createShuffleOrder();
    curTimeout = 0;
    timeout = 0;
    nextTrack = 0;
    initialized = true;
}

void EnvironmentSound::createShuffleOrder()
{
    shuffleOrder.clear();
    const std::size_t count = tracks.size();
    if (count == 0)
        return; // nothing to order, and nothing will play
    for (std::size_t k = 0; k < count; ++k)
        shuffleOrder.push_back(k);
    const auto bound =
        static_cast<std::int32_t>(std::min<std::size_t>(count, std::numeric_limits<std::int32_t>::max()));
    for (int round = 0; round < 20; ++round) {
        for (std::size_t j = musicFirst ? 1 : 0; j < count; ++j) {
            auto r = static_cast<std::size_t>(draw(bound));
            // The head keeps the music: a draw of it lands on the place after.
            if (musicFirst && r == 0)
                r = 1;
            std::swap(shuffleOrder[j], shuffleOrder[r]);
        }
    }
}

void EnvironmentSound::destroy()
{
    initialized = false;
    if (ambientPlayer) {
        ambientPlayer->stop(true, true);
        ambientPlayer = nullptr;
    }
    track = nullptr;
    tracks.clear();
    tracks.shrink_to_fit();
    shuffleOrder.clear();
}

// --- playing ---

void EnvironmentSound::pause()
{
    paused = true;
    if (ambientPlayer)
        ambientPlayer->pause();
}

void EnvironmentSound::resume()
{
    paused = false;
    if (ambientPlayer)
        ambientPlayer->resume();
}

void EnvironmentSound::stop()
{
    paused = true;
    if (!ambientPlayer)
        return;
    ambientPlayer->killAll();
    // A killed medium never reports that it reached its end; waiting for that would keep the ambient silent.
    if (track) {
        track = nullptr;
        timeout = generateTimeout();
        curTimeout = 0;
    }
}

std::shared_ptr<lumo::engine::MediaPlayer> EnvironmentSound::player() const
{
    return ambientPlayer;
}

void EnvironmentSound::update(std::int64_t dt)
{
    if (!initialized || paused || !ambientPlayer)
        return;
    ambientPlayer->update();
    if (track) {
        if (track->isFinished()) {
            track = nullptr;
            timeout = generateTimeout();
            curTimeout = 0;
        }
        return;
    }
    if (curTimeout < timeout) {
        curTimeout += dt;
        return;
    }
    if (shuffleOrder.empty())
        return;
    const std::string& name = tracks[shuffleOrder[nextTrack]];
    Log::debug(this, "TRACK : " + name);
    track = ambientPlayer->play(name, 1, lumo::media::Media::Type::TRACK);
    nextTrack = (nextTrack + 1) % shuffleOrder.size();
}

} // namespace game::ho::game
