#pragma once

#include "lumo/core/KindCache.h"
#include "lumo/core/KindTable.h"
#include "lumo/util/BlockPool.h"

#include <atomic>
#include <concepts>
#include <cstdint>
#include <memory>
#include <string>

namespace lumo::core {

class EventHandler;
class EventProxy;
class Timed;
class Updatable;

// The root of the engine's shared objects: identity, equality, hash and a text form for log lines. Objects
// that serve as event sources or handlers are owned by std::shared_ptr, so that events can refer to them
// without keeping them alive (weak_from_this).
class Object : public std::enable_shared_from_this<Object> {
public:
    Object() = default;
    Object(const Object&) = default;
    Object& operator=(const Object&) = default;
    virtual ~Object() = default;

    // Identity unless a class defines value equality.
    virtual bool equals(const Object& other) const;

    // An identity hash unless a class defines one matching equals.
    virtual std::int32_t hashCode() const;

    // Class name, an at sign and the hash in lower-case hexadecimal.
    virtual std::string toString() const;

    // The text of an object that may be absent: "null" for none.
    static std::string toString(const Object* object);

    // Equality of two references that may be absent: two absent ones are equal.
    static bool equals(const Object* a, const Object* b);

    // A new T owned by a shared_ptr, its type's record kept from the start: the record is worked out for the
    // first object a call site of T makes and handed to every later one, so a registry that makes thousands of
    // objects of a few classes spares each its first lookup. The object is default-initialised, not zeroed
    // before its constructor runs (make_shared would zero a class whose default constructor is defaulted in the
    // class, which is most widgets): T must initialise every member itself, as the engine's classes do. The
    // object and its count share one block of the pool (see util::BlockPool): a screen's objects come and go
    // together, thousands of the same few sizes.
    template <class T>
    requires std::derived_from<T, Object>
    static std::shared_ptr<T> makeShared()
    {
        std::shared_ptr<T> object;
        if constexpr (alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__)
            object = std::allocate_shared_for_overwrite<T>(util::BlockPool::Allocator<T>());
        else
            object = std::make_shared_for_overwrite<T>();
        // One per T: every complete T has the same record, so threads that race here store the same pointer.
        static std::atomic<const Kinds::Entry*> known{nullptr};
        Object& root = *object;
        if (const Kinds::Entry* record = known.load(std::memory_order_acquire))
            root.kindCache.keep(record);
        else
            known.store(root.kindRecord(), std::memory_order_release);
        return object;
    }

    // The interfaces the task lists and the event queue ask about, null when the object has none. Answered from
    // the record of the object's type (see KindCache), so the frame walks need no dynamic_cast.
    Updatable* asUpdatable() { return kind<0>(); }
    const Timed* asTimed() { return kind<1>(); }
    EventHandler* asEventHandler() { return kind<2>(); }
    EventProxy* asEventProxy() { return kind<3>(); }

protected:
    using Kinds = KindTable<Object, Updatable, const Timed, EventHandler, EventProxy>;

    // The record of the object's type, null while the object is not known to be complete. A subclass with
    // questions of its own keeps its table's record for the type in the record's attached slot.
    const Kinds::Entry* kindRecord();
    // The record if it is already kept, null otherwise; never works anything out.
    const Kinds::Entry* keptKindRecord() const { return kindCache.kept(); }

private:
    // The kept record answers inline (the frame walks ask per object per frame); the first question, and every
    // question of an object not known to be complete, goes through kinds().
    template <std::size_t I>
    std::tuple_element_t<I, Kinds::Found> kind()
    {
        if (const Kinds::Entry* record = kindCache.kept())
            return Kinds::part<I>(this, *record);
        return std::get<I>(kinds());
    }

    Kinds::Found kinds();

    KindCache<Kinds> kindCache;
};

} // namespace lumo::core
