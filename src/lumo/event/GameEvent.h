#pragma once

#include "lumo/event/LUMOEvent.h"

#include <cstdint>
#include <memory>
#include <string>

namespace lumo::event {

// An engine event raised by the game's own logic, optionally carrying a payload.
class GameEvent : public LUMOEvent {
public:
    static constexpr std::int32_t GAME_EVENT = 2000;

    GameEvent(const std::shared_ptr<core::Object>& source, std::int32_t id);
    GameEvent(const std::shared_ptr<core::Object>& source, std::int32_t id, std::int32_t voID);
    GameEvent(const std::shared_ptr<core::Object>& source, std::int32_t id, std::shared_ptr<core::Object> data);

    // "GAME_EVENT " + id + voString.
    std::string paramString() const override;
};

} // namespace lumo::event
