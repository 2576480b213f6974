#pragma once

#include "lumo/core/EventProxy.h"
#include "lumo/core/Object.h"
#include "lumo/core/Updatable.h"
#include "lumo/core/WalkOwner.h"
#include "lumo/util/Vector.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace lumo::core {

// The per-frame task list of a screen, a container or the screen manager: advances its Updatable items, newest
// first, and drops the Timed ones that have finished and are set to autokill. Items may add or remove items
// (themselves included) while they are updated: the walk visits, once each, the items present at its start
// that are still present when their turn comes. Events sent to the list go on to its owner. The walk holds the
// list's (re-entrant) lock from start to end, so the items' own changes go through and another thread's wait.
class UpdateList : public util::Vector<Object>, public Updatable, public EventProxy {
public:
    UpdateList() = default;

    // The owner holds the list as a member, so the link is plain.
    EventProxy* getParent() const { return parent; }
    void setParent(EventProxy* value) { parent = value; }

    // Appends; what the walk asks of the item is worked out now, on the adding thread, not in its first frame.
    void addElement(std::shared_ptr<Object> item) override;

    // The result is always false: a list never finishes.
    bool update(std::int64_t dt) override;

    // The owner's dispatch; false without an owner.
    bool dispatch(const std::shared_ptr<event::Event>& event) override;

protected:
    std::shared_ptr<util::Vector<Object>> newEmpty() const override { return std::make_shared<UpdateList>(); }

private:
    // Position of this very item (not of one that merely equals it), trying guess first; -1 when absent. Call
    // under the lock.
    std::int32_t positionOf(const Object* item, std::int32_t guess) const;

    EventProxy* parent = nullptr;
    std::vector<Object*> walkBuffer;
    std::atomic<bool> walking{false};
    // False only while the list is known to be empty: set by every addition, cleared by a walk that ends on an
    // empty list (both under the lock), so that the frames of an idle list take no lock at all. A list made
    // otherwise (a copy) starts as possibly filled.
    std::atomic<bool> filled{true};
    WalkOwner walkOwner;
};

} // namespace lumo::core
