#pragma once

#include <cstdint>

namespace lumo::event {

// The kinds an event answers to when the dispatch asks (see Event::isUpEvent and its neighbours). Event and the
// marker classes UpEvent and DownEvent share this one record as a virtual base, so each class adds its own kind
// in its constructor and a class that derives from an event class and a marker gets both, while the base class
// knows none of its subclasses. A copy takes its original's kinds, as it has its original's class.
class EventKinds {
protected:
    static constexpr std::uint8_t KIND_UP = 0x01;
    static constexpr std::uint8_t KIND_DOWN = 0x02;
    static constexpr std::uint8_t KIND_LUMO = 0x04;
    static constexpr std::uint8_t KIND_FOCUS = 0x08;
    static constexpr std::uint8_t KIND_KEY = 0x10;
    static constexpr std::uint8_t KIND_MOUSE = 0x20;

    EventKinds() = default;
    EventKinds(const EventKinds&) = default;
    EventKinds& operator=(const EventKinds&) = default;
    ~EventKinds() = default;

    void addKinds(std::uint8_t added) { kinds = static_cast<std::uint8_t>(kinds | added); }
    bool hasKinds(std::uint8_t wanted) const { return (kinds & wanted) == wanted; }

private:
    std::uint8_t kinds = 0;
};

} // namespace lumo::event
