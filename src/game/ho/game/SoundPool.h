#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lumo::engine {
class MediaPlayer;
}
namespace lumo::media {
class Media;
}

namespace game::ho::game {

// A few sounds of one name made by a player and reused: a sound that has stopped playing is started again rather
// than made anew, and no more than maxSize are ever made, so a sound asked for in quick succession overlaps at
// most that often.
class SoundPool {
public:
    SoundPool(std::string sid, std::int32_t maxSize, std::shared_ptr<lumo::engine::MediaPlayer> player);

    // The first of the pool's sounds that is not playing, rewound and started; else a new one while the pool has
    // room; else none, and nothing starts.
    std::shared_ptr<lumo::media::Media> play();

private:
    std::string sid;
    std::vector<std::shared_ptr<lumo::media::Media>> list;
    std::int32_t maxSize = 0;
    std::shared_ptr<lumo::engine::MediaPlayer> player;
};

} // namespace game::ho::game
