#pragma once

#include "lumo/core/Object.h"
#include "lumo/xml/SAXHandler.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lumo::engine {
class MediaPlayer;
}
namespace lumo::media {
class Media;
}

namespace game::ho::game {

// The ambient sound of a scene: the location's playlist ("sound/env/L" + loc + "/playlist.xml") played on a player
// of its own in a shuffled order that repeats unchanged, with a random pause between the end of one track and the
// start of the next. The first scene opened after a change of episode puts the episode's music at the head of the
// order. The scene calls init when it is set up (on whatever thread builds it), update every frame, and destroy
// when it closes; everything but init runs on the frame thread.
//
// The pause limits and the random source are class-wide: a playlist that gives a limit changes it for every later
// playlist of the run.
class EnvironmentSound : public lumo::core::Object, public lumo::xml::SAXHandler {
public:
    // An integer in [0, bound).
    using RandomSource = std::function<std::int32_t(std::int32_t bound)>;

    static constexpr std::string_view TAG_PLAYLIST = "playlist";
    static constexpr std::string_view TAG_TRACK = "track";
    static constexpr std::string_view ATTR_MIN_TIMEOUT = "min_timeout";
    static constexpr std::string_view ATTR_MAX_TIMEOUT = "max_timeout";
    static constexpr std::string_view ATTR_FILENAME = "src";

    static constexpr std::int32_t DEFAULT_MIN_TIMEOUT = 5000;
    static constexpr std::int32_t DEFAULT_MAX_TIMEOUT = 10000;

    EnvironmentSound() = default;
    EnvironmentSound(const EnvironmentSound&) = delete;
    EnvironmentSound& operator=(const EnvironmentSound&) = delete;

    // The playlist's elements, names compared ignoring letter case: "playlist" sets the pause limits it gives,
    // "track" adds its "src" unless that is empty. A limit that is not an integer is logged with the file and
    // the attribute and the limit stays as it was.
    void startElement(const std::string& name, lumo::xml::Attributes& attributes) override;

    // Stops the sounds and tracks of the player and lets it go; the ambient sound is inactive until the next init.
    virtual void destroy();
    // Sets up the ambient sound of location loc in episode; an earlier set-up is destroyed first. Without an
    // installed media player or without the playlist file it stays inactive (logged).
    virtual void init(std::int32_t episode, std::int32_t loc);
    virtual void pause();
    // The ambient sound's own player; null before init and after destroy.
    virtual std::shared_ptr<lumo::engine::MediaPlayer> player() const;
    virtual void resume();
    // Pauses the cycle and kills every medium of the player. The track it kills counts as ended, so after resume
    // the next one follows a pause.
    virtual void stop();
    // Once per frame: runs the player's commands, then waits for the track to end, counts the pause and starts the
    // next track of the order.
    virtual void update(std::int64_t dt);

    // The class-wide random source; null goes back to the default generator.
    static void setRandom(RandomSource source);
    // The class-wide pause limits in ms: at least min, less than max. When max is not above min every pause is
    // min.
    static void setTimeouts(std::int32_t min, std::int32_t max);
    static std::int32_t minTimeout();
    static std::int32_t maxTimeout();

private:
    // The play order: 20 rounds of swaps over the tracks; with the music first, place 0 never moves.
    void createShuffleOrder();
    // A pause in [min, max), or min when that range is empty.
    static std::int64_t generateTimeout();
    // Reads one limit of the playlist element; the current value when absent or not an integer.
    std::int32_t limit(const lumo::xml::Attributes& attributes, std::string_view attribute, std::int32_t current) const;

    std::vector<std::string> tracks;
    std::int64_t curTimeout = 0;
    std::int64_t timeout = 0;
    std::shared_ptr<lumo::media::Media> track;
    std::shared_ptr<lumo::engine::MediaPlayer> ambientPlayer;
    std::vector<std::size_t> shuffleOrder;
    std::size_t nextTrack = 0;
    bool paused = false;
    bool initialized = false;
    bool musicFirst = false;
    // The playlist being read, for the messages about its attributes.
    std::string playlistName;
};

} // namespace game::ho::game
