#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <tuple>
#include <typeinfo>
#include <utility>

namespace lumo::core {

// Where each of a list of interfaces sits inside a complete object of a given dynamic type, worked out by
// dynamic_cast the first time a type is seen and read for every later object of that type. Building a screen
// makes thousands of objects of a handful of classes, and each asks the same questions once: the table turns
// the ten or so casts per object into one lookup by type.
//
// An interface's place is kept as its distance from the start of the complete object (dynamic_cast to void),
// which is fixed for a complete type, virtual bases included. It is not fixed for an object still under
// construction (a base-class constructor sees a smaller dynamic type whose virtual bases may sit elsewhere),
// so callers pass only complete objects to find(); cast() answers for any object without touching the table.
//
// Lookups take no lock: the slots are atomic pointers to entries that never change once published, and a
// miss is settled under a lock. The table lives for the whole program.
template <class Root, class... Interfaces>
class KindTable {
public:
    using Found = std::tuple<Interfaces*...>;

    // The interfaces of object worked out by dynamic_cast, null where it has none.
    static Found cast(Root* object) { return Found{dynamic_cast<Interfaces*>(object)...}; }

    // The record of a type: where each interface sits in a complete object of it. Records are never changed or
    // freed once published, so a pointer to one may be kept for as long as the program runs.
    struct Entry;

    // The same answer for a complete object, from the table (filled from this object on first sight of its type).
    static Found find(Root* object)
    {
        const Entry* entry = record(object);
        if (entry == nullptr)
            return cast(object);
        return place(object, *entry);
    }

    // The record of a complete object's type, learnt from this object on first sight of the type; null when the
    // table is too full to take it.
    static const Entry* record(Root* object)
    {
        const Entry* entry = lookup(typeid(*object));
        if (entry == nullptr)
            entry = learn(object, start(object));
        return entry;
    }

    // One interface of an object whose type has the given record.
    template <std::size_t I>
    static std::tuple_element_t<I, Found> part(Root* object, const Entry& entry)
    {
        const std::ptrdiff_t offset = entry.offsets[I];
        return offset == none ? nullptr : reinterpret_cast<std::tuple_element_t<I, Found>>(start(object) + offset);
    }

    // The interfaces of an object whose type has the given record.
    static Found place(Root* object, const Entry& entry)
    {
        return place(start(object), entry.offsets, std::index_sequence_for<Interfaces...>{});
    }

private:
    static constexpr std::size_t count = sizeof...(Interfaces);
    // Not an interface of the type.
    static constexpr std::ptrdiff_t none = PTRDIFF_MIN;
    // Far more than the engine and a game define; past half full, new types are answered by cast() alone.
    static constexpr std::size_t slots = 1024;

public:
    struct Entry {
        const std::type_info* type = nullptr;
        std::array<std::ptrdiff_t, count> offsets;
        // A record of another table for the same type, kept here by a class that asks questions of its own (see
        // vo::VObject), so that its objects need no second pointer.
        mutable std::atomic<const void*> attached{nullptr};
    };

private:
    static char* start(Root* object)
    {
        return static_cast<char*>(const_cast<void*>(dynamic_cast<const void*>(object)));
    }

    struct Table {
        std::array<std::atomic<const Entry*>, slots> slot{};
        std::mutex lock;
        std::size_t used = 0;
    };

    static Table& table()
    {
        // Never destroyed: objects may still ask while static destructors run.
        static Table* const instance = new Table;
        return *instance;
    }

    static std::size_t home(const std::type_info& type)
    {
        const auto bits = reinterpret_cast<std::uintptr_t>(&type);
        return static_cast<std::size_t>((bits >> 4) * 0x9E3779B97F4A7C15ull >> 32) % slots;
    }

    // The entry published for this very type_info object, or null.
    static const Entry* lookup(const std::type_info& type)
    {
        Table& t = table();
        for (std::size_t i = home(type);; i = (i + 1) % slots) {
            const Entry* entry = t.slot[i].load(std::memory_order_acquire);
            if (entry == nullptr || entry->type == &type)
                return entry;
        }
    }

    // Measures object and publishes its type's entry; null when the table is too full to take it.
    static const Entry* learn(Root* object, char* whole)
    {
        const std::type_info& type = typeid(*object);
        Table& t = table();
        std::lock_guard<std::mutex> guard(t.lock);
        std::size_t i = home(type);
        for (;; i = (i + 1) % slots) {
            const Entry* entry = t.slot[i].load(std::memory_order_relaxed);
            if (entry == nullptr)
                break;
            if (entry->type == &type)
                return entry;
        }
        if (2 * (t.used + 1) > slots)
            return nullptr;
        auto* entry = new Entry{&type, measure(object, whole, std::index_sequence_for<Interfaces...>{}), {}};
        t.slot[i].store(entry, std::memory_order_release);
        ++t.used;
        return entry;
    }

    template <std::size_t... I>
    static std::array<std::ptrdiff_t, count> measure(Root* object, char* whole, std::index_sequence<I...>)
    {
        const Found found = cast(object);
        return {offset(whole, std::get<I>(found))...};
    }

    static std::ptrdiff_t offset(char* whole, const volatile void* part)
    {
        if (part == nullptr)
            return none;
        return static_cast<std::ptrdiff_t>(reinterpret_cast<std::uintptr_t>(part) -
                                           reinterpret_cast<std::uintptr_t>(whole));
    }

    template <std::size_t... I>
    static Found place(char* whole, const std::array<std::ptrdiff_t, count>& offsets, std::index_sequence<I...>)
    {
        return Found{
            (offsets[I] == none ? nullptr : reinterpret_cast<std::tuple_element_t<I, Found>>(whole + offsets[I]))...};
    }
};

} // namespace lumo::core
