#pragma once

#include "lumo/core/KindTable.h"
#include "lumo/core/Updatable.h"
#include "lumo/core/UpdateList.h"
#include "lumo/core/WalkOwner.h"
#include "lumo/event/FocusEvent.h"
#include "lumo/ivo/IVObject.h"
#include "lumo/util/SortedVector.h"
#include "lumo/vo/VOContainer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace lumo::core {
class Animated;
class Object;
class TimerAnimator;
} // namespace lumo::core

namespace lumo::event {
class KeyEvent;
}

namespace lumo::vo {

// The container of the scene graph: holds child visual objects in ascending z, draws them back to front,
// offers input to its interactive children front to back (the first taker wins), updates them once per frame
// and drops those that left, were deleted or finished, runs a task list of its own, and keeps a keyboard focus
// among its children (Tab and the arrow keys move it). Containers are owned by std::shared_ptr: the focus, the
// tasks' parent links and the ids of lookups are made from shared_from_this.
//
// A child's parent link is a plain back link: the container clears it whenever it drops the child (remove,
// the update that finds it finished, clear, its own destruction).
class VOList : public ivo::IVObject, public VOContainer, public core::Updatable {
public:
    using List = util::SortedVector<VObject>;

    VOList();
    VOList(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t w, std::int32_t h);
    VOList(const geom::Point& point, std::int32_t z, std::int32_t w, std::int32_t h);
    explicit VOList(const ZPoint& point);
    VOList(const ZPoint& point, std::int32_t w, std::int32_t h);
    VOList(const ZPoint& point, const geom::Dimension& size);
    explicit VOList(ZRect& r);
    ~VOList() override; // NOLINT(bugprone-exception-escape): the walk locks the list, which only a broken mutex fails

    // --- membership ---

    // Inserts at the child's depth, in front of an equal-depth child the bisection meets; the child's parent
    // becomes this container. A null child is a NullPointerException; the container itself or one it stands in
    // is an IllegalArgumentException (the tree would have no end to walk).
    bool add(const std::shared_ptr<VObject>& object) override;
    // Holds the child list for a run of changes by the calling thread, until the lock is released on that same
    // thread: each add and remove meanwhile takes the list's re-entrant lock again without an atomic operation.
    // A builder that adds a container's children one by one takes it once for all of them.
    std::unique_lock<std::recursive_mutex> holdChildren() { return std::unique_lock(list.lock()); }
    // A visual object goes to add, an Updatable to addTask; anything else is refused (false). Named apart from
    // add so that a pointer to a derived class never makes the call ambiguous.
    virtual bool addObject(const std::shared_ptr<core::Object>& object);

    // Drops the child at once, clearing its parent link when it points here; whether it was there.
    bool remove(const std::shared_ptr<VObject>& object) override;
    // Drops the cursor's child, moving the cursor as List::remove does.
    virtual bool remove(List::Item& cursor, std::int32_t step);
    virtual bool remove(List::Item& cursor) { return remove(cursor, 1); }

    // Drops every child (clearing their parent links) and the focus.
    virtual void clear();

    // Child i; outside 0..size-1 an IndexOutOfBoundsException.
    virtual std::shared_ptr<VObject> get(std::int32_t i) const { return list.get(i); }
    virtual std::int32_t size() const { return list.size(); }
    // Index of the child, -1 when it is not one.
    virtual std::int32_t getIndex(const std::shared_ptr<VObject>& object) const { return list.indexOf(object); }
    std::shared_ptr<VObject> last() override;
    // Restores the depth order (stable).
    virtual void sort() { list.sort(); }

    // --- lookups ---

    // This container when its own id matches, else the first match of a depth-first walk in index order.
    std::shared_ptr<VObject> getByID(std::int32_t id) override;
    std::shared_ptr<VObject> getByName(std::string_view name) override;
    // getByID for each of ids in one walk over the tree: found[i], null on the call, becomes what getByID(ids[i])
    // gives. Spans of different sizes are an IllegalArgumentException.
    virtual void getByIDs(std::span<const std::int32_t> ids, std::span<std::shared_ptr<VObject>> found);
    // Objects by id, as indexByID fills it: the first object met for each id. The entries lie in one block in
    // the order they came, found through a table of ids (open addressing), so that indexing a scene of hundreds
    // of objects makes no allocation per object.
    class Index {
    public:
        using Entry = std::pair<std::int32_t, std::shared_ptr<VObject>>;

        // The entry of id, end() when there is none.
        const Entry* find(std::int32_t id) const;
        const Entry* end() const { return nullptr; }
        // The object of id, null when there is none.
        const std::shared_ptr<VObject>& operator[](std::int32_t id) const;
        std::size_t size() const { return entries.size(); }
        // Empty again; the blocks are kept for the next index.
        void clear();
        // Where id's object goes when id has none yet, else null: the object is only made for a new id.
        std::shared_ptr<VObject>* claim(std::int32_t id);

    private:
        // An id and 1 + the place of its entry; 0 marks a free slot.
        struct Slot {
            std::int32_t id = 0;
            std::uint32_t entry = 0;
        };

        // The slot of id, or the free slot where it would go.
        std::size_t slotOf(std::int32_t id) const;
        void grow();

        std::vector<Slot> slots;
        std::vector<Entry> entries;
    };
    // Every object of the tree under its id, this container's own included: for each id the object getByID gives
    // for it, found in one walk. False when the tree holds a container that is not a list (only its own getByID
    // knows what it holds): the index is then incomplete. It holds while no object joins or leaves the tree.
    bool indexByID(Index& index);
    // getByName.
    virtual std::shared_ptr<VObject> lookUp(std::string_view name) { return getByName(name); }
    // getByName on the containers up the parent chain, nearest first.
    virtual std::shared_ptr<VObject> lookDown(std::string_view name);

    // lookDown from the object's parent.
    static std::shared_ptr<VObject> lookDown(std::string_view name, const VObject& object);
    // The object's getByName when it is a container, else null.
    static std::shared_ptr<VObject> lookUp(std::string_view name, VObject& object);
    // Appends to result every object of the container's tree (depth first, index order) whose id is the name's
    // hash and that is not yet in result; a match is not searched further.
    static void lookUp(VOList& container, std::string_view name, std::vector<std::shared_ptr<VObject>>& result);
    // The same for the objects of class T.
    template <class T>
    static void lookUp(VOList& container, std::vector<std::shared_ptr<T>>& result);

    // --- tasks ---

    // An animator without a parent gets this container as its parent; the task joins the task list unless it
    // is there already. True.
    virtual bool addTask(const std::shared_ptr<core::Object>& task);

    // A started TimerAnimator of time ms driving the targets after delay ms, whose finish event goes to this
    // container; it is in the task list already.
    using Targets = std::vector<std::shared_ptr<core::Animated>>;
    virtual std::shared_ptr<core::TimerAnimator> animate(std::int64_t time, std::int64_t delay,
                                                         const std::shared_ptr<event::Event>& event,
                                                         const std::shared_ptr<core::Animated>& target);
    virtual std::shared_ptr<core::TimerAnimator> animate(std::int64_t time, std::int64_t delay,
                                                         const std::shared_ptr<event::Event>& event,
                                                         const std::shared_ptr<core::Animated>& target1,
                                                         const std::shared_ptr<core::Animated>& target2);
    virtual std::shared_ptr<core::TimerAnimator> animate(std::int64_t time, std::int64_t delay,
                                                         const std::shared_ptr<event::Event>& event,
                                                         const std::shared_ptr<core::Animated>& target1,
                                                         const std::shared_ptr<core::Animated>& target2,
                                                         const std::shared_ptr<core::Animated>& target3);
    virtual std::shared_ptr<core::TimerAnimator> animate(std::int64_t time, std::int64_t delay,
                                                         const std::shared_ptr<event::Event>& event,
                                                         const std::shared_ptr<core::Animated>& target1,
                                                         const std::shared_ptr<core::Animated>& target2,
                                                         const std::shared_ptr<core::Animated>& target3,
                                                         const std::shared_ptr<core::Animated>& target4);
    virtual std::shared_ptr<core::TimerAnimator> animate(std::int64_t time, std::int64_t delay,
                                                         const std::shared_ptr<event::Event>& event,
                                                         const Targets& targets);
    virtual std::shared_ptr<core::TimerAnimator> animate(std::int64_t time, std::int64_t delay, const Targets& targets);
    virtual std::shared_ptr<core::TimerAnimator> animate(std::int64_t time, const std::shared_ptr<event::Event>& event,
                                                         const Targets& targets);
    virtual std::shared_ptr<core::TimerAnimator> animate(std::int64_t time, const Targets& targets);
    // A target-less animator that delivers the event to this container after time ms.
    virtual std::shared_ptr<core::TimerAnimator> schedule(std::int64_t time,
                                                          const std::shared_ptr<event::Event>& event);

    core::UpdateList& getTasks() { return tasks; }

    // Updates the children back to front (dropping those whose parent is no longer this container and the
    // finished ones set to autokill), then the tasks; re-sorts when a child's z fell below an earlier one's.
    // The result is false.
    bool update(std::int64_t dt) override;

    // --- geometry and drawing ---

    // The union of the visible children's content rectangles, kept once built. A non-empty union stays until
    // invalidate (add and init invalidate); an empty one stays only until a child moves, is resized, shown,
    // hidden, added or dropped, so that it never shows a change late and nested empty containers are not
    // rebuilt on every question.
    using IVObject::getBounds;
    geom::Rectangle& getBounds() override;
    void invalidate() override;
    void childChanged() override;
    // The alignment fractions scale the content offset too.
    std::int32_t getAlignDX() override;
    std::int32_t getAlignDY() override;

    // The visible children that are still this container's, back to front.
    void draw(core::Render& render, std::int32_t x, std::int32_t y) override;

    // Whether a visible child is hit; the container's own box does not count.
    bool hit(std::int32_t x, std::int32_t y) override;
    bool hit(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override;
    bool hitAlpha(std::int32_t x, std::int32_t y, std::int32_t threshold) override;
    bool hitAlpha(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t threshold) override;

    // --- focus and input ---

    using IVObject::setFocus;
    virtual bool isFocus(const IVObject* object) const;
    // The old focus is told it lost the focus, the new one that it gained it, and a changed event with the
    // pair (old, new) climbs to the screen; only then does the focus change.
    void setFocus(const std::shared_ptr<ivo::IVObject>& object) override;
    // Drops a focus that is no longer enabled and visible, and looks for a new one when there is none.
    std::shared_ptr<ivo::IVObject> getFocus() override;
    // The focus of the innermost focused container.
    virtual std::shared_ptr<ivo::IVObject> getTopFocusObject();
    // Whether any child can take the focus.
    virtual bool canFocus();
    // The next focusable child after the focus in index order, else the nearest one before it.
    virtual bool switchFocusNext();
    // The nearest focusable child in the direction (dx, dy).
    virtual bool switchFocusNext(std::int32_t dx, std::int32_t dy);

    using IVObject::process;
    // The handler's focus form, then: check answers canFocus; gained and lost go on to the focused child.
    bool process(const std::shared_ptr<event::FocusEvent>& event) override;
    // To the focus's dispatch, or the container's own handler when there is no focus.
    virtual bool process(const std::shared_ptr<event::KeyEvent>& event);
    // False: a container never consumes its children's engine events; they travel on to its parent.
    bool process(const std::shared_ptr<event::Event>& event) override;

    // Key events to the focus, then Tab and the arrows move the focus; input events to the enabled, visible
    // interactive children from the top down; then as IVObject::dispatch.
    bool dispatch(const std::shared_ptr<event::Event>& event) override;

    // Every interactive child, then the container's handler, back to ACTIVE; true only when all succeeded.
    bool deactivate() override;
    // The focused child is told it lost the focus (the focus stays), then the container is disabled.
    bool disable() override;

    // Tab and the arrow keys on release move the container's focus; anything else is false.
    static bool processFocusKeys(VOList& container, const event::KeyEvent& event);

    // One note line per child: prefix + " [" + i + "] : " + its text + " ID=" + its id; a child container
    // follows at once with prefix + " --> ".
    static void dumpTree(const std::string& prefix, VOList& container);

    // The object settings, then "init.clear"; then each child attribute set re-initialises the child of its
    // "id" (or of the set's text when it has none) or, when there is none and "init.add" holds, makes one of
    // its "class" through the element registry, initialised twice. "init.remove" and "init.add" are read from
    // the child set.
    void init(const std::shared_ptr<xml::Attributes>& attributes,
              const std::shared_ptr<engine::DataRes>& resources) override;

    // The data of the CHANGED focus event while it is dispatched: the old focus and the new one.
    class FocusChange : public core::Object {
    public:
        std::shared_ptr<ivo::IVObject> oldFocus;
        std::shared_ptr<ivo::IVObject> newFocus;
    };

protected:
    // The focus event of that type that this container sends, made on first use with the container as its
    // source.
    const std::shared_ptr<event::FocusEvent>& focusEvent(event::FocusEvent::TYPE type);

    // Whether the child can take this container's focus: interactive, enabled, visible and saying so.
    bool focusCandidate(const std::shared_ptr<VObject>& child, std::shared_ptr<ivo::IVObject>& out);

    // This container as a shared reference, null when it is not owned by one.
    template <class T>
    std::shared_ptr<T> self()
    {
        return std::dynamic_pointer_cast<T>(weak_from_this().lock());
    }

    // The children. The container belongs to one thread at a time (the one building its screen, then the main
    // thread, which receives the screen through the event queue), so it needs no lock of its own; the frame
    // walks take the list's lock once per walk, and in debug builds check that no second thread walks it.
    List list;
    // False only while the children are known to be none: set by every add, cleared by an update whose walk
    // ends on an empty list (under the list's lock), so that the frames of a container without children (most
    // buttons) take no lock for them.
    std::atomic<bool> mayHaveChildren{true};
    core::WalkOwner walkOwner;
    // The child added last (last()), not owned while the list holds it: held by reference only once it leaves.
    VObject* lastAdded = nullptr;
    std::shared_ptr<VObject> lastLeft;
    // A child leaves the list: when it is the one added last, last() keeps it from now on. A subclass that takes
    // children out of the list itself says so here.
    void leaving(const std::shared_ptr<VObject>& child);
    core::UpdateList tasks;
    std::shared_ptr<ivo::IVObject> focus;
    // Owned, not read by the container.
    geom::Rectangle clip;
    // Whether bounds holds the union of the children: an empty rectangle is a union too.
    bool boundsKept = false;

private:
    std::array<std::shared_ptr<event::FocusEvent>, event::FocusEvent::CHANGED + 1> focusEvents;

    // The addresses a class lookUp has listed, in open slots of one block.
    class ObjectSet {
    public:
        // Room for most addresses (none: nothing is inserted).
        explicit ObjectSet(std::size_t most);
        // False when the address is there already.
        bool insert(const void* object);

    private:
        std::vector<const void*> slots;
    };

    // indexByID for the children, depth first in index order, as getByID walks.
    bool indexChildren(Index& index);
    // getByIDs for the children; the search ends once no result is open.
    struct IdSearch;
    void findChildren(IdSearch& search);

    void construct();
};

template <class T>
void VOList::lookUp(VOList& container, std::vector<std::shared_ptr<T>>& result)
{
    // The class is asked through the table of kinds, not by a cast per object: a scene asks this of its hundreds
    // of objects at every set-up.
    using Kinds = core::KindTable<VObject, T>;
    const std::size_t given = result.size();
    const auto walkIn = [&](const auto& self, VOList& list) -> void {
        for (List::Walk walk(list.list); walk; walk.next()) {
            VObject& child = *walk;
            if (T* match = std::get<0>(Kinds::find(&child)))
                result.push_back(std::shared_ptr<T>(walk.ref(), match));
            else if (VOList* sub = child.asList())
                self(self, *sub);
        }
    };
    walkIn(walkIn, container);
    // An object the walk met again (it stands in two lists), or one given in the result, is dropped after the walk
    // in one pass: a walk of hundreds of matches mostly meets each once. A short result is searched, a long one
    // kept in a set of addresses.
    if (result.size() - given < 2 && given == 0)
        return;
    constexpr std::size_t shortResult = 32;
    const bool few = result.size() <= shortResult;
    ObjectSet seen(few ? 0 : result.size());
    if (!few) {
        for (std::size_t i = 0; i < given; ++i)
            seen.insert(result[i].get());
    }
    std::size_t kept = given;
    for (std::size_t i = given; i < result.size(); ++i) {
        const T* object = result[i].get();
        const bool again = few ? std::any_of(result.begin(), result.begin() + static_cast<std::ptrdiff_t>(kept),
                                             [object](const std::shared_ptr<T>& r) { return r.get() == object; })
                               : !seen.insert(object);
        if (again)
            continue;
        if (kept != i)
            result[kept] = std::move(result[i]);
        ++kept;
    }
    result.erase(result.begin() + static_cast<std::ptrdiff_t>(kept), result.end());
}

} // namespace lumo::vo
