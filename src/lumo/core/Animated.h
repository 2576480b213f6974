#pragma once

namespace lumo::core {

// A target that an animator drives through a progress rate, normally 0..1.
class Animated {
public:
    virtual ~Animated() = default;
    virtual void animate(float rate) = 0;
    // The animation has ended.
    virtual void finish() = 0;
};

} // namespace lumo::core
