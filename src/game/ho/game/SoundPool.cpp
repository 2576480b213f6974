/*
 * Serves repeated requests for one sound from a list that grows only when every kept entry is
 * still playing.
 */
#include "game/ho/game/SoundPool.h"

#include "lumo/engine/MediaPlayer.h"
#include "lumo/media/Media.h"

#include <utility>

namespace game::ho::game {

SoundPool::SoundPool(std::string sid, std::int32_t maxSize, std::shared_ptr<lumo::engine::MediaPlayer> player)
    : sid(std::move(sid)), maxSize(maxSize), player(std::move(player))
{}

std::shared_ptr<lumo::media::Media> SoundPool::play()
{
    for (const std::shared_ptr<lumo::media::Media>& sound : list) {
        if (!sound->isPlaying()) {
            sound->rewind();
            sound->start();
            return sound;
        }
    }
    // Compared by value across signedness: a negative maxSize leaves no room instead of becoming a
    // huge unsigned limit.
    if (std::cmp_greater_equal(list.size(), maxSize) || !player)
        return nullptr;
    std::shared_ptr<lumo::media::Media> made = player->play(sid);
    // A null result is not kept, so it uses up no room and the loop can call each entry unchecked.
    if (made)
        list.push_back(made);
    return made;
}

} // namespace game::ho::game
