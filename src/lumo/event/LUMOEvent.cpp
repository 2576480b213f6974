/*
 * Gives engine events their id and optional object number, where -1 means no object, and builds
 * the text that GameEvent reuses through voString.
 */
#include "lumo/event/LUMOEvent.h"

#include "lumo/core/Exceptions.h"
#include "lumo/util/BlockPool.h"

namespace lumo::event {

namespace {

std::int32_t hashOf(const std::shared_ptr<core::Object>& source)
{
    // Runs while the constructor's arguments are evaluated, so a null source throws before any
    // part of the event exists.
    if (!source)
        throw core::NullPointerException("an engine event without an id needs a source");
    return source->hashCode();
}

} // namespace

LUMOEvent::LUMOEvent(const std::shared_ptr<core::Object>& source) : LUMOEvent(source, hashOf(source), -1) {}

LUMOEvent::LUMOEvent(const std::shared_ptr<core::Object>& source, std::int32_t id) : LUMOEvent(source, id, -1) {}

LUMOEvent::LUMOEvent(const std::shared_ptr<core::Object>& source, std::int32_t id, std::int32_t voID)
    : Event(source, id), voID(voID)
{
    addKinds(KIND_LUMO);
}

std::shared_ptr<LUMOEvent> LUMOEvent::make(std::weak_ptr<core::Object> source, std::int32_t id, std::int32_t voID)
{
    // Created without a source; the weak reference is moved in afterwards and never locked.
    auto event = util::BlockPool::makeShared<LUMOEvent>(nullptr, id, voID);
    event->source = std::move(source);
    return event;
}

std::string LUMOEvent::voString() const // NOLINT(bugprone-virtual-near-miss)
{
    // Zero is a valid object number and gives " VO=0".
    return voID < 0 ? std::string() : " VO=" + std::to_string(voID);
}

std::string LUMOEvent::paramString() const
{
    return "LUMO id=" + std::to_string(id) + voString();
}

} // namespace lumo::event
