#pragma once

#include "lumo/core/Exceptions.h"
#include "lumo/core/Object.h"
#include "lumo/util/BlockPool.h"
#include "lumo/util/Comparable.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace lumo::util {

// A thread-safe list of shared references. Every operation runs under the list's own re-entrant lock, so a
// caller may also hold lock() around several operations to make them one step. Elements may be null except
// where an ordering operation compares them. Positions are 32-bit and checked: an index outside the list is an
// IndexOutOfBoundsException and leaves the list unchanged.
template <class T>
class Vector {
public:
    using Ref = std::shared_ptr<T>;

    // Empty, with room for initialCapacity elements made at the first insertion: many lists (a container's
    // task list, most child lists) stay empty for their whole life and need no storage.
    Vector() = default;
    Vector(const Vector&) = delete;
    Vector& operator=(const Vector&) = delete;
    virtual ~Vector() = default;

    // The list's lock, for callers that need several operations to be one step.
    std::recursive_mutex& lock() const { return mutex; }

    std::int32_t size() const
    {
        Guard guard(mutex);
        return static_cast<std::int32_t>(elements.size());
    }

    bool isEmpty() const { return size() == 0; }

    // Holds the list for a walk: its lock from start to end (re-entrant, so the walker's own calls may still
    // change the list), and the elements that leave the list meanwhile kept alive until the last open walk ends,
    // so that the walk may use elements by address without a reference count per step. Use on one thread.
    class Held {
    public:
        explicit Held(Vector& vector) : vector(vector), guard(vector.mutex) { ++vector.walks; }
        ~Held()
        {
            if (--vector.walks == 0)
                vector.retired.clear();
        }
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;

    private:
        Vector& vector;
        std::lock_guard<std::recursive_mutex> guard;
    };

    // For a walk that holds the list (Held, or lock() alone), so that it takes the lock once rather than once
    // per step: the count and the element at index (0 <= index < sizeHeld(), unchecked), read without taking
    // the lock again. Only while holding the list.
    std::int32_t sizeHeld() const { return static_cast<std::int32_t>(elements.size()); }
    const Ref& elementHeld(std::int32_t index) const { return elements[static_cast<std::size_t>(index)]; }

    // Appends; in a sorted list, inserts in order. Always true.
    bool add(Ref obj)
    {
        addElement(std::move(obj));
        return true;
    }

    virtual void addElement(Ref obj)
    {
        Guard guard(mutex);
        makeRoom();
        elements.push_back(std::move(obj));
    }

    void clear() { removeAllElements(); }

    void removeAllElements()
    {
        Guard guard(mutex);
        for (Ref& element : elements)
            retire(element);
        elements.clear();
    }

    Ref get(std::int32_t index) const { return elementAt(index); }

    Ref elementAt(std::int32_t index) const
    {
        Guard guard(mutex);
        check(index);
        return elements[static_cast<std::size_t>(index)];
    }

    // The last element, or null when the list is empty.
    Ref last() const
    {
        Guard guard(mutex);
        return elements.empty() ? nullptr : elements.back();
    }

    // The last element; an empty list is a NoSuchElementException.
    Ref lastElement() const
    {
        Guard guard(mutex);
        if (elements.empty())
            throw core::NoSuchElementException("empty list");
        return elements.back();
    }

    // Removes and returns the last element; null and no change when the list is empty.
    Ref pop()
    {
        Guard guard(mutex);
        if (elements.empty())
            return nullptr;
        Ref result = std::move(elements.back());
        elements.pop_back();
        if (walks > 0)
            retired.push_back(result);
        return result;
    }

    void insert(Ref obj, std::int32_t index) { insertElementAt(std::move(obj), index); }

    // index == size() appends.
    void insertElementAt(Ref obj, std::int32_t index)
    {
        Guard guard(mutex);
        if (index < 0 || static_cast<std::size_t>(index) > elements.size())
            throw core::IndexOutOfBoundsException(std::to_string(index) + " > " + std::to_string(elements.size()));
        makeRoom();
        elements.insert(elements.begin() + index, std::move(obj));
    }

    // Object first, index second.
    void set(Ref obj, std::int32_t index) { setElementAt(std::move(obj), index); }

    void setElementAt(Ref obj, std::int32_t index)
    {
        Guard guard(mutex);
        check(index);
        retire(elements[static_cast<std::size_t>(index)]);
        elements[static_cast<std::size_t>(index)] = std::move(obj);
    }

    Ref remove(std::int32_t index)
    {
        Guard guard(mutex);
        check(index);
        Ref result = std::move(elements[static_cast<std::size_t>(index)]);
        elements.erase(elements.begin() + index);
        if (walks > 0)
            retired.push_back(result);
        return result;
    }

    void removeElementAt(std::int32_t index) { remove(index); }

    bool remove(const Ref& obj) { return removeElement(obj); }

    // Removes the first element equal to obj.
    bool removeElement(const Ref& obj)
    {
        Guard guard(mutex);
        const std::int32_t index = indexOf(obj, 0);
        if (index < 0)
            return false;
        retire(elements[static_cast<std::size_t>(index)]);
        elements.erase(elements.begin() + index);
        return true;
    }

    // First position at or after from whose element equals obj (equals for engine objects, identity
    // otherwise; null matches null), -1 when none.
    std::int32_t indexOf(const Ref& obj, std::int32_t from = 0) const
    {
        Guard guard(mutex);
        for (std::size_t i = from < 0 ? 0 : static_cast<std::size_t>(from); i < elements.size(); ++i) {
            if (same(elements[i], obj))
                return static_cast<std::int32_t>(i);
        }
        return -1;
    }

    bool contains(const Ref& obj) const { return indexOf(obj, 0) >= 0; }

    // NOLINTNEXTLINE(bugprone-exception-escape): swaps two elements by index, and throws on a bad one
    void swap(std::int32_t i, std::int32_t j)
    {
        Guard guard(mutex);
        check(i);
        check(j);
        std::swap(elements[static_cast<std::size_t>(i)], elements[static_cast<std::size_t>(j)]);
    }

    // A new list of the same class holding the same references in the same order.
    std::shared_ptr<Vector> copy() const
    {
        Guard guard(mutex);
        std::shared_ptr<Vector> result = newEmpty();
        // A fresh storage sized to the count: the copy's capacity is its count, not the initial 10.
        result->elements = Storage(elements.begin(), elements.end());
        return result;
    }

    // Stable in-place sort by compareTo: equal elements keep their relative order. Every element must be a
    // non-null Comparable; elements moved before a failure stay where they are.
    void sort()
    {
        Guard guard(mutex);
        const std::size_t n = elements.size();
        if (n < 2)
            return;
        // Insertion sort: stable, in place and linear on a list that is nearly in order, which is what a
        // container re-sorted after a few depth changes is. Any stable sort gives the same order as the
        // neighbour-exchange passes; this one needs far fewer comparisons.
        for (std::size_t i = 1; i < n; ++i) {
            if (compare(elements[i - 1], elements[i]) <= 0)
                continue;
            Ref moving = std::move(elements[i]);
            std::size_t j = i;
            try {
                while (j > 0 && compare(elements[j - 1], moving) > 0) {
                    elements[j] = std::move(elements[j - 1]);
                    --j;
                }
            } catch (...) {
                elements[j] = std::move(moving); // fill the hole: a failed comparison loses no element
                throw;
            }
            elements[j] = std::move(moving);
        }
    }

    // A snapshot of the references, for walks that must not hold the lock.
    std::vector<Ref> toVector() const
    {
        Guard guard(mutex);
        return std::vector<Ref>(elements.begin(), elements.end());
    }

    // compareTo of two elements; a null element or one that is not Comparable is a failure.
    static std::int32_t compare(const Ref& a, const Ref& b) { return comparable(a).compareTo(comparable(b)); }

    static const Comparable& comparable(const Ref& element)
    {
        if (!element)
            throw core::NullPointerException("null element in an ordered list");
        if constexpr (std::is_base_of_v<Comparable, T>) {
            return *element;
        } else if constexpr (std::is_polymorphic_v<T>) {
            const auto* result = dynamic_cast<const Comparable*>(element.get());
            if (result == nullptr)
                throw core::ClassCastException("element is not Comparable");
            return *result;
        } else {
            // A class without virtual functions cannot be Comparable; the list must still compile for it.
            throw core::ClassCastException("element is not Comparable");
        }
    }

protected:
    using Guard = std::lock_guard<std::recursive_mutex>;

    static constexpr std::size_t initialCapacity = 10;

    // The references in blocks of the pool: a screen's lists come and go with its objects, hundreds at a time.
    using Storage = std::vector<Ref, BlockPool::Allocator<Ref>>;
    // The storage, for subclasses; touch it only under lock().
    Storage elements;

    // Open walks (see SortedVector::Walk) and the elements that left the list while one was open: kept alive
    // until the last walk ends, so that a walk may stand on an element without holding a reference to it. The
    // buffer keeps its capacity, so a steady frame that removes elements allocates nothing. Under the lock.
    std::int32_t walks = 0;
    std::vector<Ref> retired;

    // Before an insertion: the initial room of a list that has none yet, from which the storage doubles.
    void makeRoom()
    {
        if (elements.capacity() == 0)
            elements.reserve(initialCapacity);
    }

    // An element about to leave the list: moved to retired while a walk is open, else let go by the caller.
    void retire(Ref& element)
    {
        if (walks > 0 && element)
            retired.push_back(std::move(element));
    }

    // An empty list of the most derived class, for copy.
    virtual std::shared_ptr<Vector> newEmpty() const { return std::make_shared<Vector>(); }

    void check(std::int32_t index) const
    {
        if (index < 0 || static_cast<std::size_t>(index) >= elements.size())
            outOfBounds(index);
    }

    // Out of line, so that the test above stays small enough to inline into every access.
    [[noreturn]] void outOfBounds(std::int32_t index) const
    {
        throw core::IndexOutOfBoundsException("index " + std::to_string(index) + " outside 0.." +
                                              std::to_string(static_cast<std::int64_t>(elements.size()) - 1));
    }

    static bool same(const Ref& a, const Ref& b)
    {
        if constexpr (std::is_base_of_v<core::Object, T>) {
            return core::Object::equals(a.get(), b.get());
        } else if constexpr (std::is_polymorphic_v<T>) {
            // A list typed by an interface (Comparable, Updatable...) still holds engine objects, whose own
            // equals decides; anything else is matched by identity.
            if (a == b)
                return true;
            const auto* objectA = dynamic_cast<const core::Object*>(a.get());
            const auto* objectB = dynamic_cast<const core::Object*>(b.get());
            if (objectA != nullptr && objectB != nullptr)
                return objectA->equals(*objectB);
            return false;
        } else {
            return a == b;
        }
    }

private:
    mutable std::recursive_mutex mutex;
};

} // namespace lumo::util
