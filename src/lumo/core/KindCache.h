#pragma once

#include <atomic>

namespace lumo::core {

// Remembers, inside an object, the record of its dynamic type in a KindTable (where each interface the frame
// walks ask about sits in such an object), so that answering is a few loads instead of a dynamic_cast per
// object per frame. One pointer per object: the record itself is shared by every object of the type.
//
// Two rules keep it right. A record is only taken for a complete object: a base-class constructor sees a
// smaller dynamic type, so an answer given then comes from dynamic_cast and is not kept; the owner says
// whether it is complete. And a copy of the owner finds its own record, since its dynamic type may differ from
// the original's.
template <class Table>
class KindCache {
public:
    using Entry = typename Table::Entry;

    KindCache() = default;
    KindCache(const KindCache&) noexcept {}
    KindCache& operator=(const KindCache&) noexcept { return *this; }

    // The kept record, or the record of object's type, kept when complete() holds; null while the object is
    // incomplete (or the table cannot take its type). Safe from several threads: every one of them finds the
    // same record, so whichever writes last writes the same pointer.
    template <class Root, class Complete>
    const Entry* get(Root* object, Complete&& complete) const
    {
        const Entry* kept = entry.load(std::memory_order_acquire);
        if (kept != nullptr || !complete())
            return kept;
        kept = Table::record(object);
        entry.store(kept, std::memory_order_release);
        return kept;
    }

    // The kept record, null while none is kept; a kept record also says the owner was complete when it was taken.
    const Entry* kept() const { return entry.load(std::memory_order_acquire); }

    // Keeps a record found for another complete object of exactly the owner's type (see Object::makeShared).
    void keep(const Entry* record) const { entry.store(record, std::memory_order_release); }

    // The owner's interfaces: from the record when there is one, by dynamic_cast otherwise.
    template <class Root, class Complete>
    typename Table::Found find(Root* object, Complete&& complete) const
    {
        const Entry* kept = get(object, complete);
        return kept != nullptr ? Table::place(object, *kept) : Table::cast(object);
    }

private:
    mutable std::atomic<const Entry*> entry{nullptr};
};

} // namespace lumo::core
