#pragma once

#include "lumo/core/Exceptions.h"
#include "lumo/core/Object.h"
#include "lumo/util/SortedVector.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace lumo::util {

// One entry of a HashVector: a 32-bit key and its value. Entries made from a value alone are keyed by the
// value's hashCode.
template <class V>
class HashVectorElement {
public:
    std::int32_t key;
    std::shared_ptr<V> obj;

    HashVectorElement(std::int32_t key, std::shared_ptr<V> obj) : key(key), obj(std::move(obj)) {}
    explicit HashVectorElement(std::shared_ptr<V> obj) : key(hashOf(obj)), obj(std::move(obj)) {}

    // Takes obj and its hashCode as the new key; returns that key.
    std::int32_t set(std::shared_ptr<V> newObj)
    {
        key = hashOf(newObj);
        obj = std::move(newObj);
        return key;
    }

private:
    static std::int32_t hashOf(const std::shared_ptr<V>& value)
    {
        if (!value)
            throw core::NullPointerException("null value keyed by its hash code");
        return value->hashCode();
    }
};

// A map from 32-bit keys to values kept as a SortedVector of entries in ascending key order, searched by
// bisection. get, put and remove take a key, not a position; the positional elementAt and getValue remain.
// Keys order by plain signed comparison, so every key of the 32-bit range is found wherever it lies.
template <class V = core::Object>
class HashVector : public SortedVector<HashVectorElement<V>> {
public:
    using Element = HashVectorElement<V>;
    using Ref = std::shared_ptr<Element>;
    using Value = std::shared_ptr<V>;
    using KeyObject = std::shared_ptr<const core::Object>;

    HashVector() = default;

    using SortedVector<Element>::remove;

    // The position of an entry with key within from..to, -1 when there is none; an empty range gives from,
    // which lies past to.
    std::int32_t findEq(std::int32_t key, std::int32_t from, std::int32_t to) const
    {
        if (to < from)
            return from;
        const auto probe = this->search(from, to, [&](const Ref& entry) { return order(keyOf(entry), key); });
        return probe.equal ? probe.position : -1;
    }

    Value get(std::int32_t key) const
    {
        // One step under the lock, so that a removal by another thread cannot fall between search and read.
        Guard guard(this->lock());
        const std::int32_t p = find(key);
        return p < 0 ? nullptr : valueAt(p);
    }

    Value get(const KeyObject& key) const { return get(hashOf(key)); }

    Value getValue(std::int32_t index) const { return valueAt(index); }

    // Replaces the value of an entry with key in place and returns the old value, or inserts a new entry in
    // key order and returns null.
    Value put(std::int32_t key, Value value)
    {
        // One step under the lock, so that two threads putting the same new key make one entry, not two.
        Guard guard(this->lock());
        const std::int32_t p = find(key);
        if (p < 0) {
            this->addElement(std::make_shared<Element>(key, std::move(value)));
            return nullptr;
        }
        Value previous = valueAt(p);
        this->setElementAt(std::make_shared<Element>(key, std::move(value)), p);
        return previous;
    }

    Value put(const KeyObject& key, Value value) { return put(hashOf(key), std::move(value)); }

    // Removes the entry with key and returns its value; null when there is none.
    Value remove(std::int32_t key)
    {
        Guard guard(this->lock());
        const std::int32_t p = find(key);
        if (p < 0)
            return nullptr;
        Value previous = valueAt(p);
        this->removeElementAt(p);
        return previous;
    }

    bool remove(const KeyObject& key)
    {
        Guard guard(this->lock());
        return remove(hashOf(key)) != nullptr;
    }

    // The entry at index takes value, keyed by its hashCode, without moving: keeping the key order is the
    // caller's duty.
    void setValue(std::int32_t index, Value value)
    {
        Guard guard(this->lock());
        entryAt(index)->set(std::move(value));
    }

protected:
    using Guard = typename SortedVector<Element>::Guard;

    // The insertion place of element by key; the inherited findLess and ordered insertion use it.
    std::int32_t findLessHeld(const Ref& element, std::int32_t from, std::int32_t to) const override
    {
        const std::int32_t key = keyOf(element);
        return this->bisectHeld(from, to, [&](const Ref& entry) { return order(keyOf(entry), key); });
    }

    std::shared_ptr<Vector<Element>> newEmpty() const override { return std::make_shared<HashVector>(); }

private:
    static std::int32_t order(std::int32_t entryKey, std::int32_t key)
    {
        return entryKey < key ? -1 : (entryKey > key ? 1 : 0);
    }

    static std::int32_t keyOf(const Ref& entry)
    {
        if (!entry)
            throw core::NullPointerException("null entry in a HashVector");
        return entry->key;
    }

    static std::int32_t hashOf(const KeyObject& key)
    {
        if (!key)
            throw core::NullPointerException("null key");
        return key->hashCode();
    }

    // The position of key over the whole list, or -1.
    std::int32_t find(std::int32_t key) const
    {
        const std::int32_t n = this->size();
        const std::int32_t p = findEq(key, 0, n - 1);
        return p > n - 1 ? -1 : p;
    }

    Ref entryAt(std::int32_t index) const
    {
        Ref entry = this->elementAt(index);
        if (!entry)
            throw core::NullPointerException("null entry in a HashVector");
        return entry;
    }

    Value valueAt(std::int32_t index) const { return entryAt(index)->obj; }
};

} // namespace lumo::util
