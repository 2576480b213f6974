#pragma once

namespace lumo::core {

// Something that can finish; a list that owns it drops it once it has finished when autokill is set.
class Timed {
public:
    virtual ~Timed() = default;
    virtual bool autokill() const = 0;
    virtual bool finished() const = 0;
    virtual void setAutokill(bool on) = 0;
};

} // namespace lumo::core
