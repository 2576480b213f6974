#pragma once

#include <atomic>
#include <cstdint>
#include <type_traits>

namespace lumo::core {

// Remembers what an object's dynamic type answers to the interface questions the frame walks ask (is it
// updatable, an event handler, an up event ...), so that each is worked out once per object instead of by a
// dynamic_cast per object per frame. The record lives inside the object it describes.
//
// Two rules keep it right. A record worked out while the object is incomplete (a base-class constructor sees a
// smaller dynamic type) is answered but not kept: the owner says whether it is complete. And a copy of the
// owner resolves its own record, since the pointers in a record point into the object they were taken from.
template <class Record>
class KindCache {
public:
    KindCache() = default;
    KindCache(const KindCache&) noexcept {}
    KindCache& operator=(const KindCache&) noexcept { return *this; }

    // The kept record, or resolve()'s answer, kept when complete() holds. resolve may take complete()'s answer
    // (a complete object may be answered from tables by type). Safe from several threads: the first to finish
    // writes, the others answer from their own resolution.
    template <class Resolve, class Complete>
    Record get(Resolve&& resolve, Complete&& complete) const
    {
        if (state.load(std::memory_order_acquire) == ready)
            return record;
        const bool whole = complete();
        Record fresh;
        if constexpr (std::is_invocable_v<Resolve&, bool>)
            fresh = resolve(whole);
        else
            fresh = resolve();
        std::uint8_t expected = empty;
        if (whole && state.compare_exchange_strong(expected, writing, std::memory_order_acquire)) {
            record = fresh;
            state.store(ready, std::memory_order_release);
        }
        return fresh;
    }

private:
    static constexpr std::uint8_t empty = 0;
    static constexpr std::uint8_t writing = 1;
    static constexpr std::uint8_t ready = 2;

    mutable Record record{};
    mutable std::atomic<std::uint8_t> state{empty};
};

} // namespace lumo::core
