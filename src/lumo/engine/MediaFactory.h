#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace lumo::media {
class Media;
class Video;
} // namespace lumo::media

namespace lumo::engine {

class DataRes;
class MediaPlayer;

// What the sound host supplies to the engine: the players, sounds and videos it can make, and a tone. The host's
// player derives from MediaPlayer, which brings this interface, and is installed with MediaPlayer::Init; every
// screen then asks it for a player of its own. Besides these four the host's player starts a medium in its
// override of MediaPlayer::play(medium, loops) (after the engine's preparation) and may extend the status
// handling of MediaPlayer::update(medium, status).
class MediaFactory {
public:
    virtual ~MediaFactory() = default;

    // A new player for a screen, looking media up through resources.
    virtual std::shared_ptr<MediaPlayer> getPlayer(const std::shared_ptr<DataRes>& resources) = 0;
    // A new, untagged sound for a resource name, found through the player's own resource context, with the
    // player as its listener; null when it cannot be made.
    virtual std::shared_ptr<media::Media> getSound(const std::string& name) = 0;
    // A new video found through resources; null when it cannot be made.
    virtual std::shared_ptr<media::Video> getVideo(const std::string& name,
                                                   const std::shared_ptr<DataRes>& resources) = 0;
    // A short fixed tone; the arguments are not read.
    virtual void playTone(std::int32_t a, std::int32_t b) = 0;

protected:
    MediaFactory() = default;
    MediaFactory(const MediaFactory&) = default;
    MediaFactory& operator=(const MediaFactory&) = default;
};

} // namespace lumo::engine
