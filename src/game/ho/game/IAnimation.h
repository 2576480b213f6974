#pragma once

#include <cstdint>

namespace game::ho::game {

// The start/finish interface of the game's animated objects: animation lists, keyframed effects, fades, scalers and
// frame animations with times. Scene triggers and interactive objects drive them through it; an implementation that
// cannot honour an operation throws lumo::core::UnsupportedOperationException, and those callers catch it and go on.
class IAnimation {
public:
    virtual ~IAnimation() = default;

    virtual void finish() = 0;
    virtual void setCurTime(std::int32_t ms) = 0;
    virtual void start() = 0;
};

} // namespace game::ho::game
