/*
 * Passes ids and object numbers on to LUMOEvent and adds a payload and its own text prefix.
 */
#include "lumo/event/GameEvent.h"

namespace lumo::event {

GameEvent::GameEvent(const std::shared_ptr<core::Object>& source, std::int32_t id) : LUMOEvent(source, id) {}

GameEvent::GameEvent(const std::shared_ptr<core::Object>& source, std::int32_t id, std::int32_t voID)
    : LUMOEvent(source, id, voID)
{}

GameEvent::GameEvent(const std::shared_ptr<core::Object>& source, std::int32_t id, std::shared_ptr<core::Object> data)
    : LUMOEvent(source, id)
{
    // This constructor chain leaves voID at -1, so voString adds nothing to the text.
    setData(std::move(data));
}

std::string GameEvent::paramString() const
{
    return "GAME_EVENT " + std::to_string(id) + voString();
}

} // namespace lumo::event
