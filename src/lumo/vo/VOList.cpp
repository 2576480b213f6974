#include "lumo/vo/VOList.h"

#include "lumo/core/Animated.h"
#include "lumo/core/Exceptions.h"
#include "lumo/core/Log.h"
#include "lumo/core/Render.h"
#include "lumo/core/Timed.h"
#include "lumo/core/TimerAnimator.h"
#include "lumo/event/FocusEvent.h"
#include "lumo/event/KeyCodes.h"
#include "lumo/event/KeyEvent.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/event/MouseHandler.h"
#include "lumo/event/UpEvent.h"
#include "lumo/util/Numeric.h"
#include "lumo/util/Utf8.h"
#include "lumo/xml/Attributes.h"
#include "lumo/xml/VOFactory.h"

#include <algorithm>
#include <limits>

namespace lumo::vo {

using util::Numeric;

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// getByName on the holders up the parent chain, starting at start; the walk ends at the first one that is not
// a container.
std::shared_ptr<VObject> lookDownFrom(core::Object* start, std::string_view name)
{
    core::Object* current = start;
    while (auto* container = dynamic_cast<VOContainer*>(current)) {
        if (std::shared_ptr<VObject> found = container->getByName(name))
            return found;
        auto* object = dynamic_cast<VObject*>(current);
        current = object != nullptr ? object->getParent() : nullptr;
    }
    return nullptr;
}

} // namespace

[[gnu::hot]] VOList::VOList()
{
    construct();
}

VOList::VOList(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t w, std::int32_t h) : IVObject(x, y, z, w, h)
{
    construct();
}

VOList::VOList(const geom::Point& point, std::int32_t z, std::int32_t w, std::int32_t h) : IVObject(point, z, w, h)
{
    construct();
}

VOList::VOList(const ZPoint& point) : IVObject(point)
{
    construct();
}

VOList::VOList(const ZPoint& point, std::int32_t w, std::int32_t h) : IVObject(point, w, h)
{
    construct();
}

VOList::VOList(const ZPoint& point, const geom::Dimension& size) : IVObject(point, size)
{
    construct();
}

VOList::VOList(ZRect& r) : IVObject(r)
{
    construct();
}

void VOList::construct()
{
    // The focus events are made per container on first use (focusEvent): shared ones would be re-sourced by
    // every container built, racing when screens are built on worker threads.
    tasks.setParent(this);
}

VOList::~VOList() // NOLINT(bugprone-exception-escape)
{
    // Children that outlive the container must not keep pointing at it.
    List::Item cursor(list, 0);
    while (cursor.obj) {
        if (cursor.obj->getParent() == this)
            cursor.obj->setParent(nullptr);
        cursor.next();
    }
}

// --- membership ---

[[gnu::hot]] bool VOList::add(const std::shared_ptr<VObject>& object)
{
    if (!object)
        throw core::NullPointerException(std::string("no object to add"));
    for (const VObject* around = this; around != nullptr; around = around->getVisualParent()) {
        if (around == object.get())
            throw core::IllegalArgumentException("a container cannot hold itself or a container around it: " +
                                                 object->toString());
    }
    lastAdded = object.get();
    lastLeft.reset();
    object->setParent(*this);
    // What the frame walks ask of the child is worked out now, on the thread that builds the scene, rather than
    // in its first frame (an object its class's factory made knows it already).
    static_cast<void>(object->asUpdatable());
    list.add(object);
    mayHaveChildren.store(true, std::memory_order_release);
    invalidate();
    return true;
}

bool VOList::addObject(const std::shared_ptr<core::Object>& object)
{
    if (auto visual = std::dynamic_pointer_cast<VObject>(object))
        return add(visual);
    if (object && object->asUpdatable() != nullptr)
        return addTask(object);
    return false;
}

bool VOList::remove(const std::shared_ptr<VObject>& object)
{
    if (!object)
        return false;
    {
        // By address: a visual object equals only itself, so asking each child before it through a virtual call
        // would give the same answer at many times the cost in a scene of hundreds. The depth order leads the
        // search to the child's place.
        const Guard guard(list.lock());
        const std::int32_t at = list.positionHeld(*object);
        if (at < 0)
            return false;
        leaving(list.remove(at));
    }
    if (object->getParent() == this)
        object->setParent(nullptr);
    childChanged();
    return true;
}

bool VOList::remove(List::Item& cursor, std::int32_t step)
{
    const std::shared_ptr<VObject> child = cursor.obj;
    if (!list.remove(cursor, step))
        return false;
    leaving(child);
    if (child && child->getParent() == this)
        child->setParent(nullptr);
    childChanged();
    return true;
}

void VOList::clear()
{
    List::Item cursor(list, 0);
    while (cursor.obj) {
        leaving(cursor.obj);
        if (cursor.obj->getParent() == this)
            cursor.obj->setParent(nullptr);
        cursor.next();
    }
    list.clear();
    focus = nullptr;
    childChanged();
}

std::shared_ptr<VObject> VOList::last()
{
    if (lastAdded == nullptr)
        return lastLeft;
    // Found by address alone, from the end where it was placed or near it: the pointer is not followed, so a
    // child that left by a path that did not say so is not asked anything.
    const Guard guard(list.lock());
    for (std::int32_t at = list.sizeHeld() - 1; at >= 0; --at) {
        if (list.elementHeld(at).get() == lastAdded)
            return list.elementHeld(at);
    }
    return nullptr;
}

void VOList::leaving(const std::shared_ptr<VObject>& child)
{
    if (child && child.get() == lastAdded) {
        lastLeft = child;
        lastAdded = nullptr;
    }
}

// --- lookups ---

std::shared_ptr<VObject> VOList::getByID(std::int32_t id)
{
    if (getID() == id)
        return self<VObject>();
    // A walk, not a cursor: a lookup runs over whole screens, and a step of a walk costs neither a lock nor a
    // reference count.
    List::Walk walk(list);
    while (walk) {
        VObject& child = *walk;
        if (child.getID() == id)
            return walk.ref();
        if (VOContainer* container = child.asContainer()) {
            if (std::shared_ptr<VObject> found = container->getByID(id))
                return found;
        }
        walk.next();
    }
    return nullptr;
}

namespace {

// An id's bit in a search's summary of the ids it still looks for: the top bits of its Fibonacci hash, since an id
// is a string hash whose low bits follow the last characters alone.
std::uint64_t idBit(std::int32_t id)
{
    return std::uint64_t{1} << ((static_cast<std::uint32_t>(id) * 0x9E3779B1U) >> 26U);
}

} // namespace

// What getByIDs still looks for. A scene's walk meets hundreds of objects for a handful of ids: an object whose id
// has no bit among the open ids' bits is passed over without a look at them.
struct VOList::IdSearch {
    IdSearch(std::span<const std::int32_t> ids, std::span<std::shared_ptr<VObject>> found) : ids(ids), found(found)
    {
        summarise();
    }

    // Each open result of id becomes object; false when there was none.
    bool take(std::int32_t id, const std::shared_ptr<VObject>& object)
    {
        if ((open & idBit(id)) == 0)
            return false;
        bool taken = false;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (ids[i] == id && !found[i]) {
                found[i] = object;
                taken = true;
            }
        }
        if (taken)
            summarise();
        return taken;
    }

    // The open results asked of a container that is not a list, through its getByID.
    void ask(VOContainer& container)
    {
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (!found[i])
                found[i] = container.getByID(ids[i]);
        }
        summarise();
    }

    bool done() const { return left == 0; }

    void summarise()
    {
        open = 0;
        left = 0;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (!found[i]) {
                open |= idBit(ids[i]);
                ++left;
            }
        }
    }

    std::span<const std::int32_t> ids;
    std::span<std::shared_ptr<VObject>> found;
    // The bits of the ids still open, and their number.
    std::uint64_t open = 0;
    std::size_t left = 0;
};

void VOList::getByIDs(std::span<const std::int32_t> ids, std::span<std::shared_ptr<VObject>> found)
{
    if (ids.size() != found.size())
        throw core::IllegalArgumentException("ids and results differ in size");
    IdSearch search(ids, found);
    // This container's own id first, as getByID asks it.
    if (const std::int32_t own = getID(); !search.done() && std::ranges::find(ids, own) != ids.end())
        search.take(own, self<VObject>());
    if (!search.done())
        findChildren(search);
}

void VOList::findChildren(IdSearch& search)
{
    // Depth first in index order, as getByID walks: each id takes the first object of the walk that has it. A
    // child list is searched in the same way (its own id was asked here already); any other container answers
    // through its getByID. The search changes no list, so the children are read by place under the list's lock,
    // without a walk's upkeep for children that leave meanwhile; a container asked through its own getByID is
    // held while it answers, and the count is read again after it.
    const Guard guard(list.lock());
    for (std::int32_t at = 0; at < list.sizeHeld(); ++at) {
        const std::shared_ptr<VObject>& element = list.elementHeld(at);
        VObject* child = element.get();
        if (child == nullptr)
            continue;
        if (search.take(child->getID(), element) && search.done())
            return;
        if (VOContainer* sub = child->asContainer()) {
            if (VOList* subList = child->asList()) {
                subList->findChildren(search);
            } else {
                const std::shared_ptr<VObject> held = element;
                search.ask(*sub);
            }
            if (search.done())
                return;
        }
    }
}

namespace {

// Slots of an index: a power of two, at most half of them taken. The first table takes a scene of 512 objects
// without growing; clearing its 8 KiB costs less than growing into it.
constexpr std::size_t firstSlots = 1024;

// Fibonacci hashing: an id is a string hash whose low bits follow the last characters alone, and the names of a
// scene often differ only in a middle digit.
std::size_t slotHash(std::int32_t id, std::size_t slots)
{
    const std::uint32_t mixed = static_cast<std::uint32_t>(id) * 0x9E3779B1U;
    return (static_cast<std::uint64_t>(mixed) * slots) >> 32U;
}

} // namespace

std::size_t VOList::Index::slotOf(std::int32_t id) const
{
    const std::size_t mask = slots.size() - 1;
    std::size_t at = slotHash(id, slots.size());
    while (slots[at].entry != 0 && slots[at].id != id)
        at = (at + 1) & mask;
    return at;
}

const VOList::Index::Entry* VOList::Index::find(std::int32_t id) const
{
    if (entries.empty())
        return end();
    const Slot& slot = slots[slotOf(id)];
    return slot.entry != 0 ? &entries[slot.entry - 1] : end();
}

const std::shared_ptr<VObject>& VOList::Index::operator[](std::int32_t id) const
{
    static const std::shared_ptr<VObject> none;
    const Entry* entry = find(id);
    return entry != end() ? entry->second : none;
}

void VOList::Index::clear()
{
    if (entries.empty())
        return;
    entries.clear();
    std::ranges::fill(slots, Slot{});
}

std::shared_ptr<VObject>* VOList::Index::claim(std::int32_t id)
{
    if ((entries.size() + 1) * 2 > slots.size())
        grow();
    Slot& slot = slots[slotOf(id)];
    if (slot.entry != 0)
        return nullptr;
    entries.emplace_back(id, nullptr);
    slot = Slot{id, static_cast<std::uint32_t>(entries.size())};
    return &entries.back().second;
}

void VOList::Index::grow()
{
    std::vector<Slot> old(std::max(firstSlots, slots.size() * 2));
    old.swap(slots);
    // Room for every entry the table now takes: the entries move once per growth at most.
    entries.reserve(slots.size() / 2);
    for (const Slot& slot : old) {
        if (slot.entry != 0)
            slots[slotOf(slot.id)] = slot;
    }
}

bool VOList::indexByID(Index& index)
{
    if (std::shared_ptr<VObject> me = self<VObject>()) {
        if (std::shared_ptr<VObject>* place = index.claim(getID()))
            *place = std::move(me);
    }
    return indexChildren(index);
}

bool VOList::indexChildren(Index& index)
{
    for (List::Walk walk(list); walk; walk.next()) {
        VObject& child = *walk;
        // The reference is taken only for an id met first.
        if (std::shared_ptr<VObject>* place = index.claim(child.getID()))
            *place = walk.ref();
        if (child.asContainer() != nullptr) {
            VOList* sub = child.asList();
            if (sub == nullptr || !sub->indexChildren(index))
                return false;
        }
    }
    return true;
}

std::shared_ptr<VObject> VOList::getByName(std::string_view name)
{
    return getByID(util::Utf8::hash(name));
}

std::shared_ptr<VObject> VOList::lookDown(std::string_view name)
{
    return lookDownFrom(parent, name);
}

std::shared_ptr<VObject> VOList::lookDown(std::string_view name, const VObject& object)
{
    return lookDownFrom(object.getParent(), name);
}

std::shared_ptr<VObject> VOList::lookUp(std::string_view name, VObject& object)
{
    VOContainer* container = object.asContainer();
    return container != nullptr ? container->getByName(name) : nullptr;
}

void VOList::lookUp(VOList& container, std::string_view name, std::vector<std::shared_ptr<VObject>>& result)
{
    const std::int32_t id = util::Utf8::hash(name);
    for (List::Walk walk(container.list); walk; walk.next()) {
        VObject& child = *walk;
        if (child.getID() == id) {
            if (std::ranges::none_of(result,
                                     [&child](const std::shared_ptr<VObject>& known) { return known.get() == &child; }))
                result.push_back(walk.ref());
        } else if (VOList* sub = child.asList()) {
            lookUp(*sub, name, result);
        }
    }
}

VOList::ObjectSet::ObjectSet(std::size_t most)
{
    if (most == 0)
        return;
    // At most half the slots taken: a probe meets an empty one soon.
    std::size_t count = 16;
    while (count < most * 2)
        count *= 2;
    slots.assign(count, nullptr);
}

bool VOList::ObjectSet::insert(const void* object)
{
    // The address's low bits are alignment: the multiply spreads the others over the top bits taken.
    const std::size_t mask = slots.size() - 1;
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(object));
    for (std::size_t i = static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ULL) >> 40) & mask;; i = (i + 1) & mask) {
        if (slots[i] == object)
            return false;
        if (slots[i] == nullptr) {
            slots[i] = object;
            return true;
        }
    }
}

// --- tasks ---

bool VOList::addTask(const std::shared_ptr<core::Object>& task)
{
    if (!task)
        throw core::NullPointerException(std::string("no task to add"));
    if (auto* animator = dynamic_cast<core::Animator*>(task.get()); animator != nullptr && !animator->getParent()) {
        if (const std::shared_ptr<VOList> me = self<VOList>())
            animator->setParent(std::weak_ptr<core::EventProxy>(std::shared_ptr<core::EventProxy>(me)));
    }
    Guard guard(tasks.lock());
    if (!tasks.contains(task))
        tasks.add(task);
    return true;
}

std::shared_ptr<core::TimerAnimator> VOList::animate(std::int64_t time, std::int64_t delay,
                                                     const std::shared_ptr<event::Event>& event, const Targets& targets)
{
    auto animator = std::make_shared<core::TimerAnimator>(time);
    animator->setDelay(delay);
    addTask(animator);
    for (const std::shared_ptr<core::Animated>& target : targets)
        animator->addTask(target);
    animator->setEvent(event);
    animator->start();
    return animator;
}

std::shared_ptr<core::TimerAnimator> VOList::animate(std::int64_t time, std::int64_t delay,
                                                     const std::shared_ptr<event::Event>& event,
                                                     const std::shared_ptr<core::Animated>& target)
{
    return animate(time, delay, event, Targets{target});
}

std::shared_ptr<core::TimerAnimator> VOList::animate(std::int64_t time, std::int64_t delay,
                                                     const std::shared_ptr<event::Event>& event,
                                                     const std::shared_ptr<core::Animated>& target1,
                                                     const std::shared_ptr<core::Animated>& target2)
{
    return animate(time, delay, event, Targets{target1, target2});
}

std::shared_ptr<core::TimerAnimator> VOList::animate(std::int64_t time, std::int64_t delay,
                                                     const std::shared_ptr<event::Event>& event,
                                                     const std::shared_ptr<core::Animated>& target1,
                                                     const std::shared_ptr<core::Animated>& target2,
                                                     const std::shared_ptr<core::Animated>& target3)
{
    return animate(time, delay, event, Targets{target1, target2, target3});
}

std::shared_ptr<core::TimerAnimator> VOList::animate(std::int64_t time, std::int64_t delay,
                                                     const std::shared_ptr<event::Event>& event,
                                                     const std::shared_ptr<core::Animated>& target1,
                                                     const std::shared_ptr<core::Animated>& target2,
                                                     const std::shared_ptr<core::Animated>& target3,
                                                     const std::shared_ptr<core::Animated>& target4)
{
    return animate(time, delay, event, Targets{target1, target2, target3, target4});
}

std::shared_ptr<core::TimerAnimator> VOList::animate(std::int64_t time, std::int64_t delay, const Targets& targets)
{
    return animate(time, delay, nullptr, targets);
}

std::shared_ptr<core::TimerAnimator> VOList::animate(std::int64_t time, const std::shared_ptr<event::Event>& event,
                                                     const Targets& targets)
{
    return animate(time, 0, event, targets);
}

std::shared_ptr<core::TimerAnimator> VOList::animate(std::int64_t time, const Targets& targets)
{
    return animate(time, 0, nullptr, targets);
}

std::shared_ptr<core::TimerAnimator> VOList::schedule(std::int64_t time, const std::shared_ptr<event::Event>& event)
{
    auto animator = std::make_shared<core::TimerAnimator>(time);
    addTask(animator);
    animator->setEvent(event);
    animator->start();
    return animator;
}

bool VOList::update(std::int64_t dt)
{
    const core::WalkOwner::Scope owned(walkOwner, "container update");
    std::int32_t maxZ = std::numeric_limits<std::int32_t>::min();
    bool unsorted = false;
    if (mayHaveChildren.load(std::memory_order_acquire)) {
        // The walk finds its child again when an update adds or removes children under it, so every child is
        // visited once, those after a dropped one included.
        List::Walk walk(list);
        while (walk) {
            VObject& child = *walk;
            if (child.getParent() != this) { // deleted, or moved to another container
                if (&child == lastAdded)
                    leaving(walk.ref());
                if (walk.removeCurrent())
                    childChanged();
                else
                    walk.next();
                continue;
            }
            if (core::Updatable* updatable = child.asUpdatable())
                updatable->update(dt);
            const core::Timed* timed = child.asTimed();
            if (timed != nullptr && timed->finished() && timed->autokill()) {
                if (&child == lastAdded)
                    leaving(walk.ref());
                if (walk.removeCurrent()) {
                    if (child.getParent() == this)
                        child.setParent(nullptr);
                    childChanged();
                    continue;
                }
            }
            const std::int32_t childZ = child.getZ();
            if (childZ < maxZ)
                unsorted = true;
            else
                maxZ = childZ;
            walk.next();
        }
        if (list.sizeHeld() == 0)
            mayHaveChildren.store(false, std::memory_order_release);
    }
    tasks.update(dt);
    if (unsorted)
        sort();
    return false;
}

// --- geometry and drawing ---

geom::Rectangle& VOList::getBounds()
{
    // A non-empty rectangle stays as it is, also one that a size setting made; an empty one when it is the
    // union last built.
    if (boundsKept || !bounds.isEmpty())
        return bounds;
    bounds.reshape(0, 0, 0, 0);
    bool first = true;
    List::Item cursor(list, 0);
    while (cursor.obj) {
        VObject& child = *cursor.obj;
        if (child.visible()) {
            const geom::Rectangle& r = child.getRect();
            if (first) {
                bounds.reshape(r.x, r.y, r.width, r.height);
                first = false;
            } else {
                bounds.add(r);
            }
        }
        cursor.next();
    }
    boundsKept = true;
    return bounds;
}

[[gnu::hot]] void VOList::invalidate()
{
    const bool kept = boundsKept || !bounds.isEmpty();
    boundsKept = false;
    bounds.reshape(0, 0, 0, 0);
    // The container's own rectangle may change with its union. When nothing was kept, no container above keeps
    // a union that asked for this one since it was last dropped.
    if (kept)
        changed();
}

void VOList::childChanged()
{
    if (boundsKept && bounds.isEmpty()) {
        boundsKept = false;
        changed();
    }
}

std::int32_t VOList::getAlignDX()
{
    // Without an alignment fraction the union plays no part: asking for it would rebuild it after every change
    // of the children (a child added, say) for a product of 0.
    if (alignment.x == 0.0f)
        return absalign.x;
    const auto width = static_cast<float>(getWidth());
    const auto offset = static_cast<float>(getBounds().x);
    return Numeric::wrapSub(Numeric::wrapSub(absalign.x, Numeric::toInt(width * alignment.x)),
                            Numeric::toInt(offset * alignment.x));
}

std::int32_t VOList::getAlignDY()
{
    if (alignment.y == 0.0f)
        return absalign.y;
    const auto height = static_cast<float>(getHeight());
    const auto offset = static_cast<float>(getBounds().y);
    return Numeric::wrapSub(Numeric::wrapSub(absalign.y, Numeric::toInt(height * alignment.y)),
                            Numeric::toInt(offset * alignment.y));
}

void VOList::draw(core::Render& render, std::int32_t x, std::int32_t y)
{
    const core::WalkOwner::Scope owned(walkOwner, "container draw");
    const Drawing drawing(*this, render, x, y);
    if (!drawing)
        return;
    for (List::Walk walk(list); walk; walk.next()) {
        VObject& child = *walk;
        if (child.getParent() == this && child.visible())
            child.draw(render, Numeric::wrapAdd(child.x, child.getAlignDX()),
                       Numeric::wrapAdd(child.y, child.getAlignDY()));
    }
}

bool VOList::hit(std::int32_t x, std::int32_t y)
{
    for (List::Item cursor(list, 0); cursor.obj; cursor.next()) {
        if (cursor.obj->visible() && cursor.obj->hit(x, y))
            return true;
    }
    return false;
}

bool VOList::hit(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
    for (List::Item cursor(list, 0); cursor.obj; cursor.next()) {
        if (cursor.obj->visible() && cursor.obj->hit(x, y, w, h))
            return true;
    }
    return false;
}

bool VOList::hitAlpha(std::int32_t x, std::int32_t y, std::int32_t threshold)
{
    for (List::Item cursor(list, 0); cursor.obj; cursor.next()) {
        if (cursor.obj->visible() && cursor.obj->hitAlpha(x, y, threshold))
            return true;
    }
    return false;
}

bool VOList::hitAlpha(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t threshold)
{
    for (List::Item cursor(list, 0); cursor.obj; cursor.next()) {
        if (cursor.obj->visible() && cursor.obj->hitAlpha(x, y, w, h, threshold))
            return true;
    }
    return false;
}

// --- focus and input ---

const std::shared_ptr<event::FocusEvent>& VOList::focusEvent(event::FocusEvent::TYPE type)
{
    std::shared_ptr<event::FocusEvent>& slot = focusEvents.at(static_cast<std::size_t>(type));
    if (!slot)
        slot = std::make_shared<event::FocusEvent>(weak_from_this().lock(), type);
    return slot;
}

bool VOList::focusCandidate(const std::shared_ptr<VObject>& child, std::shared_ptr<ivo::IVObject>& out)
{
    ivo::IVObject* interactive = child ? child->asInteractive() : nullptr;
    out = interactive != nullptr ? std::shared_ptr<ivo::IVObject>(child, interactive) : nullptr;
    return out && out->enabled() && out->visible() && out->process(focusEvent(event::FocusEvent::CHECK));
}

bool VOList::isFocus(const IVObject* object) const
{
    return focus.get() == object;
}

void VOList::setFocus(const std::shared_ptr<ivo::IVObject>& object)
{
    if (focus == object)
        return;
    const std::shared_ptr<ivo::IVObject> old = focus;
    if (old)
        old->process(focusEvent(event::FocusEvent::LOST));
    if (object)
        object->process(focusEvent(event::FocusEvent::GET));
    const std::shared_ptr<event::FocusEvent>& changed = focusEvent(event::FocusEvent::CHANGED);
    auto change = std::make_shared<FocusChange>();
    change->oldFocus = old;
    change->newFocus = object;
    changed->setData(change);
    dispatch(changed);
    // The pair is only meaningful while the event travels; holding it longer would keep a dropped focus alive.
    changed->setData(nullptr);
    focus = object;
}

std::shared_ptr<ivo::IVObject> VOList::getFocus()
{
    std::shared_ptr<ivo::IVObject> current = focus;
    if (current && (!current->enabled() || !current->visible())) {
        current->process(focusEvent(event::FocusEvent::LOST));
        if (focus == current)
            focus = nullptr;
        current = nullptr;
    }
    if (!current) {
        switchFocusNext();
        current = focus;
    }
    return current;
}

std::shared_ptr<ivo::IVObject> VOList::getTopFocusObject()
{
    std::shared_ptr<ivo::IVObject> current = getFocus();
    if (VOList* container = current ? current->asList() : nullptr)
        return container->getTopFocusObject();
    return current;
}

bool VOList::canFocus()
{
    if (!enabled())
        return false;
    std::shared_ptr<ivo::IVObject> candidate;
    List::Item cursor(list);
    for (cursor.last(); cursor.obj; cursor.prev()) {
        if (focusCandidate(cursor.obj, candidate))
            return true;
    }
    return false;
}

bool VOList::switchFocusNext()
{
    const std::shared_ptr<ivo::IVObject> current = focus;
    const std::int32_t at = current ? list.indexOf(current) : -1;
    std::shared_ptr<ivo::IVObject> candidate;
    for (List::Item cursor(list, at + 1); cursor.obj; cursor.next()) {
        if (cursor.obj != current && focusCandidate(cursor.obj, candidate)) {
            setFocus(candidate);
            return true;
        }
    }
    for (List::Item cursor(list, at - 1); cursor.obj; cursor.prev()) {
        if (cursor.obj != current && focusCandidate(cursor.obj, candidate)) {
            setFocus(candidate);
            return true;
        }
    }
    return false;
}

bool VOList::switchFocusNext(std::int32_t dx, std::int32_t dy)
{
    const std::shared_ptr<ivo::IVObject> current = getFocus();
    if (!current)
        return false;
    const geom::Rectangle f = current->getAbsRect();
    // 64-bit, so that the sums of far-apart rectangles cannot overflow.
    const std::int64_t fx = f.x;
    const std::int64_t fy = f.y;
    const std::int64_t fw = f.width;
    const std::int64_t fh = f.height;

    std::shared_ptr<ivo::IVObject> best;
    float bestScore = 0.0f;
    std::shared_ptr<ivo::IVObject> candidate;
    for (List::Item cursor(list, 0); cursor.obj; cursor.next()) {
        if (cursor.obj == current || !focusCandidate(cursor.obj, candidate))
            continue;
        const geom::Rectangle c = candidate->getAbsRect();
        const std::int64_t cx = c.x;
        const std::int64_t cy = c.y;
        const std::int64_t cw = c.width;
        const std::int64_t ch = c.height;
        const std::int64_t ux = std::min(cx, fx);
        const std::int64_t uw = std::max(cx + cw, fx + fw) - ux;
        const std::int64_t ox = dx * (ux + uw / 2 - fx - fw / 2);
        const std::int64_t uy = std::min(cy, fy);
        const std::int64_t uh = std::max(cy + ch, fy + fh) - uy;
        const std::int64_t oy = dy * (uy + uh / 2 - fy - fh / 2);
        if (!((ox >= 0 || oy >= 0) && ox + oy > 0))
            continue;
        // The gaps between the two rectangles, at least 1; the gap across the move counts squared.
        const auto gx = static_cast<float>(std::max<std::int64_t>(uw - cw - fw, 1));
        const auto gy = static_cast<float>(std::max<std::int64_t>(uh - ch - fh, 1));
        const float score = (dx != 0 ? gx : gx * gx) * (dy != 0 ? gy : gy * gy);
        if (!best || score < bestScore) {
            best = candidate;
            bestScore = score;
        }
    }
    if (!best)
        return false;
    setFocus(best);
    return true;
}

bool VOList::process(const std::shared_ptr<event::FocusEvent>& event)
{
    if (!event)
        return false;
    handler.process(event, this);
    switch (event->getID()) {
    case event::FocusEvent::CHECK:
        return canFocus();
    case event::FocusEvent::GET: {
        const std::shared_ptr<ivo::IVObject> current = getFocus();
        return current && current->process(event);
    }
    case event::FocusEvent::LOST: {
        const std::shared_ptr<ivo::IVObject> current = focus;
        return current && current->process(event);
    }
    default:
        return false;
    }
}

bool VOList::process(const std::shared_ptr<event::KeyEvent>& event)
{
    const std::shared_ptr<ivo::IVObject> current = getFocus();
    if (current && current.get() != this)
        return current->dispatch(event);
    return handler.process(event, this);
}

bool VOList::process(const std::shared_ptr<event::Event>& /*event*/)
{
    return false;
}

bool VOList::dispatch(const std::shared_ptr<event::Event>& event)
{
    if (!enabled())
        return false;
    if (event->isKeyEvent()) {
        const auto key = std::static_pointer_cast<event::KeyEvent>(event);
        if (process(key))
            return true;
        return processFocusKeys(*this, *key);
    }
    if (event->isMouseEvent()) {
        if (event::MouseHandler* mouseHandler = asMouseHandler();
            mouseHandler != nullptr && mouseHandler->process(std::static_pointer_cast<event::MouseEvent>(event)))
            return true;
    }
    if (event->isUpEvent()) {
        const core::WalkOwner::Scope owned(walkOwner, "container dispatch");
        // Front to back: the first child that takes the event ends the offer.
        for (List::Walk walk(list, true); walk; walk.prev()) {
            ivo::IVObject* child = walk->asInteractive();
            if (child != nullptr && child->enabled() && child->visible() && child->dispatch(event))
                return true;
        }
    }
    return IVObject::dispatch(event);
}

bool VOList::deactivate()
{
    bool all = true;
    for (List::Item cursor(list, 0); cursor.obj; cursor.next()) {
        if (auto* interactive = dynamic_cast<ivo::Interactive*>(cursor.obj.get()))
            all = interactive->deactivate() && all;
    }
    return handler.set(ivo::IVOHandler::State::ACTIVE, this) && all;
}

bool VOList::disable()
{
    const std::shared_ptr<ivo::IVObject> current = focus;
    if (current)
        current->process(focusEvent(event::FocusEvent::LOST));
    return setEnabled(false);
}

bool VOList::processFocusKeys(VOList& container, const event::KeyEvent& event)
{
    if (event.getID() != event::KeyEvent::KEY_RELEASED)
        return false;
    switch (event.getKeyCode()) {
    case event::VK_TAB:
        return container.switchFocusNext();
    case event::VK_LEFT:
        return container.switchFocusNext(-1, 0);
    case event::VK_UP:
        return container.switchFocusNext(0, -1);
    case event::VK_RIGHT:
        return container.switchFocusNext(1, 0);
    case event::VK_DOWN:
        return container.switchFocusNext(0, 1);
    default:
        return false;
    }
}

void VOList::dumpTree(const std::string& prefix, VOList& container)
{
    for (List::Item cursor(container.list, 0); cursor.obj; cursor.next()) {
        const std::shared_ptr<VObject> child = cursor.obj;
        core::Log::note(prefix + " [" + std::to_string(cursor.index) + "] : " + child->toString() +
                        " ID=" + std::to_string(child->getID()));
        if (VOList* sub = child->asList())
            dumpTree(prefix + " --> ", *sub);
    }
}

[[gnu::hot]] void VOList::init(const std::shared_ptr<xml::Attributes>& attributes,
                               const std::shared_ptr<engine::DataRes>& resources)
{
    IVObject::init(attributes, resources);
    if (attributes->get("init.clear", false))
        clear();
    if (const std::shared_ptr<xml::Attributes::Childs> childs = attributes->getChilds()) {
        for (std::int32_t i = 0; i < childs->size(); ++i) {
            const std::shared_ptr<xml::Attributes> child = childs->get(i);
            if (!child)
                continue;
            // An unnamed definition is known by its whole text, so a second init finds the object it made.
            const std::optional<std::string> id = child->get("id");
            const std::string idString = id ? *id : child->toString();
            const bool removeIt = child->get("init.remove", false);
            const bool addIt = child->get("init.add", true);
            if (const std::shared_ptr<VObject> found = getByName(idString)) {
                if (removeIt)
                    remove(found);
                found->init(child, resources);
                if (removeIt && addIt)
                    add(found);
            } else if (addIt) {
                // Initialised twice, as the element registry does for objects named by "class".
                const std::shared_ptr<VObject> made = xml::VOFactory::Create(child, resources);
                made->setID(idString);
                add(made);
            }
        }
    }
    invalidate();
}

} // namespace lumo::vo
