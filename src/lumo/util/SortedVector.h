#pragma once

#include "lumo/core/Exceptions.h"
#include "lumo/util/Numeric.h"
#include "lumo/util/Vector.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace lumo::util {

// A Vector kept in ascending compareTo order by its ordered insertion (add, addElement, addAll), walked by
// cursors (Item) that keep their place while elements come and go under them. The positional Vector operations
// (insert, set, swap) do not keep the order; sort or qsort restore it.
template <class T>
class SortedVector : public Vector<T> {
public:
    using Ref = typename Vector<T>::Ref;

    // A cursor over one SortedVector. It knows its place by both index and element, so the vector's stepping
    // operations find the element again when others moved or removed it. A cursor has no lock of its own: use
    // each cursor from one thread.
    class Item {
    public:
        Ref obj;                 // the element stood on, null when none
        std::int32_t index = -1; // the element's position, -1 when not positioned
        std::int32_t dir = 1;    // the walk direction the owner chose; the stepping operations ignore it

        explicit Item(SortedVector& vector) : vector(&vector) {}
        Item(SortedVector& vector, std::int32_t index) : vector(&vector) { vector.getItem(*this, index); }
        Item(SortedVector& vector, std::int32_t index, std::int32_t dir) : dir(dir), vector(&vector)
        {
            vector.getItem(*this, index);
        }
        // Positioned as given, without looking at the vector.
        Item(SortedVector& vector, Ref obj, std::int32_t index) : obj(std::move(obj)), index(index), vector(&vector) {}

        bool first() { return vector->getItem(*this, 0); }
        bool last() { return vector->getItem(*this, vector->size() - 1); }
        bool next() { return vector->getNext(*this); }
        bool prev() { return vector->getPrev(*this); }
        bool hasNext(std::int32_t step) const { return vector->isValidIndex(Numeric::wrapAdd(index, step)); }
        bool hasNext() const { return hasNext(1); }
        bool hasPrev() const { return hasNext(-1); }
        bool valid() const { return vector->isValid(*this); }

        void reset() { set(nullptr, -1); }
        void set(std::int32_t newIndex) { set(nullptr, newIndex); }
        void set(Ref newObj, std::int32_t newIndex)
        {
            obj = std::move(newObj);
            index = newIndex;
        }
        void setDir(std::int32_t newDir) { dir = newDir; }

    private:
        SortedVector* vector; // the owner, fixed at creation; it outlives its cursors
    };

    // A walk over the whole list, front to back or back to front, for the per-frame walks of a container. It
    // holds the list's lock from its start to its end (the lock is re-entrant: the walker's own calls may add
    // and remove elements) and, while it is open, the list keeps the elements that leave it alive, so the walk
    // stands on an element by its address alone: a step costs neither a lock nor a reference count. It keeps
    // its place as a cursor does: a step starts from the element it stands on, wherever that element is now,
    // and from the place where it would be inserted when it has left the list. Use a walk on one thread, and
    // end it before the list does.
    class Walk {
    public:
        // Stands on the first element (backward: the last); on none when the list is empty.
        explicit Walk(SortedVector& vector, bool backward = false) : vector(vector), held(vector)
        {
            standOn(backward ? vector.count() - 1 : 0);
        }

        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

        // The element stood on, null past either end.
        T* get() const { return current; }
        T* operator->() const { return current; }
        T& operator*() const { return *current; }
        explicit operator bool() const { return current != nullptr; }
        std::int32_t position() const { return index; }

        // A shared reference to the element stood on, null when none.
        Ref ref() const
        {
            if (current == nullptr)
                return nullptr;
            if (vector.inList(index) && vector.at(index).get() == current)
                return vector.at(index);
            for (const Ref& element : vector.retired) {
                if (element.get() == current)
                    return element;
            }
            const std::int32_t p = vector.locate(current);
            return p >= 0 ? vector.at(p) : nullptr;
        }

        void next() { step(1); }
        void prev() { step(-1); }

        // Removes the element stood on from the list and stands on the one that followed it (forward).
        // False, without a move, when it is no longer in the list.
        bool removeCurrent()
        {
            if (current == nullptr)
                return false;
            const std::int32_t p = vector.locate(current);
            if (p < 0)
                return false;
            vector.removeElementAt(p);
            standOn(p);
            return true;
        }

    private:
        void step(std::int32_t by)
        {
            if (current == nullptr)
                return;
            std::int32_t p = index;
            if (!vector.inList(p) || vector.at(p).get() != current) {
                p = vector.locate(current);
                if (p < 0) // left the list: from where it would be inserted now
                    p = vector.placeOf(*current);
            }
            standOn(Numeric::wrapAdd(p, by));
        }

        void standOn(std::int32_t at)
        {
            index = at;
            current = vector.inList(at) ? vector.at(at).get() : nullptr;
        }

        SortedVector& vector;
        typename Vector<T>::Held held;
        std::int32_t index = -1;
        T* current = nullptr;
    };

    SortedVector() = default;

    using Vector<T>::remove;
    using Vector<T>::sort;

    // An empty list appends; otherwise obj goes to the place findLess gives over the whole list, in front of
    // an equal element the bisection meets. Comparing needs obj and the elements to be non-null Comparables.
    void addElement(Ref obj) override
    {
        Guard guard(this->lock());
        this->makeRoom();
        if (this->elements.empty()) {
            this->elements.push_back(std::move(obj));
            return;
        }
        const std::int32_t at = findLessHeld(obj, 0, count() - 1);
        this->elements.insert(this->elements.begin() + at, std::move(obj));
    }

    // Adds each element of collection in its order through addElement; true when there was any.
    bool addAll(const std::vector<Ref>& collection)
    {
        Guard guard(this->lock());
        for (const Ref& element : collection)
            addElement(element);
        return !collection.empty();
    }

    bool addAll(const Vector<T>& collection)
    {
        // A snapshot, so that two lists adding each other never hold both locks.
        return addAll(collection.toVector());
    }

    // The insertion place of obj within from..to by bisection: the first element that orders after obj, or an
    // equal element that the probes reach first. An empty range gives from.
    std::int32_t findLess(const Ref& obj, std::int32_t from, std::int32_t to) const
    {
        Guard guard(this->lock());
        return findLessHeld(obj, from, to);
    }

    // Position of this very element (by address), -1 when it is not in the list; under the lock its caller
    // holds. In a list that is in order the element sits among those ordering equal to it, so the search starts
    // at the first of them, found by bisection, and runs to the end; the part before is searched last, which
    // finds an element whose order changed since it was placed. In order, the position is the first one holding
    // the element, as a search from the front gives. The element must be a Comparable.
    std::int32_t positionHeld(const T& element) const
    {
        const std::int32_t n = count();
        // A short list is searched from the front alone: the comparisons of a bisection would cost more than the
        // steps they save.
        constexpr std::int32_t shortList = 16;
        std::int32_t low = 0;
        std::int32_t high = n <= shortList ? 0 : n;
        const Comparable& sought = comparableOf(element);
        while (low < high) {
            const std::int32_t m = low + (high - low) / 2;
            if (!at(m)) { // a list holding nulls has no order to go by
                low = 0;
                break;
            }
            if (Vector<T>::comparable(at(m)).compareTo(sought) < 0)
                low = m + 1;
            else
                high = m;
        }
        for (std::int32_t i = low; i < n; ++i) {
            if (at(i).get() == &element)
                return i;
        }
        for (std::int32_t i = 0; i < low; ++i) {
            if (at(i).get() == &element)
                return i;
        }
        return -1;
    }

    Item begin() { return item(0, 1); }

    Item end()
    {
        Guard guard(this->lock());
        return item(count() - 1, -1);
    }

    Item item(std::int32_t index, std::int32_t dir) { return Item(*this, index, dir); }

    // Positions cursor at index; outside the list it becomes (null, -1) and the result is false.
    bool getItem(Item& cursor, std::int32_t index) const
    {
        Guard guard(this->lock());
        if (!inList(index)) {
            cursor.set(nullptr, -1);
            return false;
        }
        cursor.set(at(index), index);
        return true;
    }

    bool getBegin(Item& cursor) const { return getItem(cursor, 0); }

    // Reads the element at the cursor's index into it; off the list obj stays null and index is kept.
    bool fetch(Item& cursor) const
    {
        Guard guard(this->lock());
        return fetchHeld(cursor);
    }

    // Moves cursor step places from its element, wherever that element is now; when it has left the list, from
    // the place where it would be inserted. A cursor without a valid index or element does not move.
    bool getNext(Item& cursor, std::int32_t step) const
    {
        Guard guard(this->lock());
        if (!inList(cursor.index) || !cursor.obj)
            return false;
        std::int32_t p = cursor.index;
        if (at(p) != cursor.obj) {
            p = this->indexOf(cursor.obj, 0);
            if (p < 0)
                p = findLessHeld(cursor.obj, 0, count() - 1);
        }
        cursor.index = Numeric::wrapAdd(p, step);
        return fetchHeld(cursor); // replaces obj, as clearing it first would
    }

    bool getNext(Item& cursor) const { return getNext(cursor, 1); }
    bool getPrev(Item& cursor) const { return getNext(cursor, -1); }

    bool isValidIndex(std::int32_t index) const { return index >= 0 && index < this->size(); }
    bool isValid(const Item& cursor) const { return isValidIndex(cursor.index); }

    // Removes the cursor's element and leaves the cursor on the element that followed it (step >= 0) or
    // -step places further on (step < 0). When the element is no longer in the list nothing is removed, the
    // cursor is re-located where it stands and the result is false.
    bool remove(Item& cursor, std::int32_t step)
    {
        Guard guard(this->lock());
        std::int32_t p = cursor.index;
        if (!inList(p) || at(p) != cursor.obj) {
            p = this->indexOf(cursor.obj, 0);
            if (p < 0) {
                getNext(cursor, 0);
                return false;
            }
            cursor.set(nullptr, p);
        }
        this->removeElementAt(p);
        if (step < 0)
            cursor.index = Numeric::wrapSub(cursor.index, step);
        fetchHeld(cursor);
        return true;
    }

    // Clears target and adds this list's elements to it in order: a sorted target receives them ordered.
    void sort(Vector<T>& target) const
    {
        // The snapshot comes first, so that sorting a list into itself keeps its elements.
        const std::vector<Ref> snapshot = this->toVector();
        target.clear();
        for (const Ref& element : snapshot)
            target.addElement(element);
    }

    // Quicksort of the whole list in place; not stable.
    void qsort() { qsort(*this); }

    static void qsort(Vector<T>& vector)
    {
        Guard guard(vector.lock());
        qsort(vector, 0, vector.size() - 1);
    }

    // Quicksort of the positions lo..hi inclusive; a position outside the list is an IndexOutOfBoundsException
    // raised before anything moves.
    static void qsort(Vector<T>& vector, std::int32_t lo, std::int32_t hi)
    {
        // One step under the lock: a list that changed between the steps of a sort would be left scrambled.
        Guard guard(vector.lock());
        if (lo >= hi)
            return;
        vector.elementAt(lo);
        vector.elementAt(hi);
        // The sort runs on a snapshot of the references; a comparison failure still leaves the list as far as
        // the sort got, as an in-place sort would.
        std::vector<Ref> all = vector.toVector();
        const auto writeBack = [&] {
            for (std::int32_t i = lo; i <= hi; ++i)
                vector.setElementAt(all[static_cast<std::size_t>(i)], i);
        };
        try {
            quicksort(all, lo, hi);
        } catch (...) {
            writeBack();
            throw;
        }
        writeBack();
    }

    static void qsort(std::vector<Ref>& array) { qsort(array, 0, static_cast<std::int32_t>(array.size()) - 1); }

    static void qsort(std::vector<Ref>& array, std::int32_t lo, std::int32_t hi)
    {
        if (lo >= hi)
            return;
        if (lo < 0 || static_cast<std::size_t>(hi) >= array.size())
            throw core::IndexOutOfBoundsException("range " + std::to_string(lo) + ".." + std::to_string(hi) +
                                                  " outside 0.." + std::to_string(array.size()) + "-1");
        quicksort(array, lo, hi);
    }

protected:
    using Guard = typename Vector<T>::Guard;

    // findLess under the lock its caller holds, so that an ordered insertion takes the lock once rather than once
    // more for its search. A list ordered by something else than compareTo (HashVector) gives its place here.
    virtual std::int32_t findLessHeld(const Ref& obj, std::int32_t from, std::int32_t to) const
    {
        return bisectHeld(from, to, [&](const Ref& element) { return Vector<T>::compare(element, obj); });
    }

    std::shared_ptr<Vector<T>> newEmpty() const override { return std::make_shared<SortedVector>(); }

    // The helpers below run under the lock that their caller holds; the per-frame cursor steps take the lock
    // once instead of once per query.
    std::int32_t count() const { return static_cast<std::int32_t>(this->elements.size()); }
    bool inList(std::int32_t index) const { return index >= 0 && index < count(); }
    const Ref& at(std::int32_t index) const { return this->elements[static_cast<std::size_t>(index)]; }

    // Position of this very element, -1 when it is not in the list; under the lock.
    std::int32_t locate(const T* element) const
    {
        for (std::int32_t i = 0; i < count(); ++i) {
            if (at(i).get() == element)
                return i;
        }
        return -1;
    }

    // findLess over the whole list for an element known by address; under the lock.
    std::int32_t placeOf(const T& element) const
    {
        const Comparable& sought = comparableOf(element);
        return bisect(0, count() - 1, [&](const Ref& other) { return Vector<T>::comparable(other).compareTo(sought); });
    }

    static const Comparable& comparableOf(const T& element)
    {
        if constexpr (std::is_base_of_v<Comparable, T>) {
            return element;
        } else if constexpr (std::is_polymorphic_v<T>) {
            const auto* result = dynamic_cast<const Comparable*>(&element);
            if (result == nullptr)
                throw core::ClassCastException("element is not Comparable");
            return *result;
        } else {
            throw core::ClassCastException("element is not Comparable");
        }
    }

    bool fetchHeld(Item& cursor) const
    {
        if (!inList(cursor.index)) {
            cursor.obj = nullptr;
            return false;
        }
        cursor.obj = at(cursor.index);
        return true;
    }

    // Where a bisection stopped: on an element equal to the sought one, or else at the first element ordering
    // after it.
    struct Probe {
        std::int32_t position;
        bool equal;
    };

    // Bisection on the open interval (from - 1, to + 1): order(element) is the element's order relative to the
    // sought one. Equal gives its position; otherwise the position of the first element ordering after. An
    // empty range gives from.
    //
    // A list is mostly built in its order (a screen file's objects by rising depth): when the sought element orders
    // after the middle one, the last one is asked next, and an element after it needs no further probe. Where the
    // bisection would go on, it goes on as if the last one had not been asked.
    template <class Order>
    Probe search(std::int32_t from, std::int32_t to, Order order) const
    {
        Guard guard(this->lock());
        return searchHeld(from, to, order);
    }

    // The same under the lock its caller holds.
    template <class Order>
    Probe searchHeld(std::int32_t from, std::int32_t to, Order order) const
    {
        if (to < from)
            return {from, false};
        std::int64_t low = std::int64_t{from} - 1;
        std::int64_t high = std::int64_t{to} + 1;
        bool lastAsked = false;
        while (high != low + 1) {
            const std::int64_t m = (low + high) >> 1;
            this->check(static_cast<std::int32_t>(m));
            const std::int32_t c = order(at(static_cast<std::int32_t>(m)));
            if (c == 0)
                return {static_cast<std::int32_t>(m), true};
            if (c > 0) {
                high = m;
            } else {
                low = m;
                if (!lastAsked && m < to) {
                    lastAsked = true;
                    this->check(to);
                    if (order(at(to)) < 0)
                        return {to + 1, false};
                }
            }
        }
        return {static_cast<std::int32_t>(high), false};
    }

    template <class Order>
    std::int32_t bisect(std::int32_t from, std::int32_t to, Order order) const
    {
        return search(from, to, order).position;
    }

    template <class Order>
    std::int32_t bisectHeld(std::int32_t from, std::int32_t to, Order order) const
    {
        return searchHeld(from, to, order).position;
    }

private:
    // Partition around the first element: i scans up for an element not less than the pivot (never looking at
    // hi), j scans down for one not greater; the pivot lands where j stops.
    static void quicksort(std::vector<Ref>& a, std::int32_t lo, std::int32_t hi)
    {
        while (lo < hi) {
            const Ref pivot = a[static_cast<std::size_t>(lo)];
            std::int32_t i = lo;
            std::int32_t j = hi + 1;
            for (;;) {
                while (i + 1 < hi && Vector<T>::compare(a[static_cast<std::size_t>(i + 1)], pivot) < 0)
                    ++i;
                while (j - 1 > lo && Vector<T>::compare(a[static_cast<std::size_t>(j - 1)], pivot) > 0)
                    --j;
                if (i + 1 >= j - 1)
                    break;
                ++i;
                --j;
                std::swap(a[static_cast<std::size_t>(i)], a[static_cast<std::size_t>(j)]);
            }
            const std::int32_t split = j - 1;
            a[static_cast<std::size_t>(lo)] = a[static_cast<std::size_t>(split)];
            a[static_cast<std::size_t>(split)] = pivot;
            // The parts are disjoint, so their order does not change the result; recursing into the smaller one
            // keeps the stack logarithmic on sorted or reversed input.
            if (split - lo < hi - split) {
                quicksort(a, lo, split - 1);
                lo = split + 1;
            } else {
                quicksort(a, split + 1, hi);
                hi = split - 1;
            }
        }
    }
};

} // namespace lumo::util
