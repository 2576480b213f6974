#pragma once

#include "lumo/util/StringUtil.h"
#include "lumo/xml/AttributeStore.h"

#include <cstdint>
#include <string_view>

namespace lumo::xml {

// Where the value of one listed name lies in an attribute set after a gather (Attributes::gather): nowhere when
// the set lacks the name, else a field or an entry of the set. Good while the set is unchanged; the readings are
// those of the set's typed getters.
class Setting {
public:
    Setting() = default;
    explicit Setting(const AttributeStore::Field& field) : at(reinterpret_cast<std::uintptr_t>(&field)) {}
    // shared: the entry lies in a store read through by others, which keeps the entry's float reading.
    Setting(const AttributeStore::Entry& entry, bool shared)
        : at(reinterpret_cast<std::uintptr_t>(&entry) | entryTag | (shared ? sharedTag : 0))
    {}

    // Whether the name is present, whatever the kind of its value.
    explicit operator bool() const noexcept { return at != 0; }

    // The text of a present name; a nested value is a ClassCastException.
    std::string_view text() const
    {
        if ((at & entryTag) == 0) {
            const std::string_view value = field().second;
            return value.data() != nullptr ? value : std::string_view("");
        }
        return AttributeStore::textOf(entry());
    }
    // The text of a present name read as a float (util::StringUtil::parseFloat); a malformed text fails.
    float number() const
    {
        if ((at & entryTag) == 0)
            return util::StringUtil::parseFloat(field().second);
        const bool shared = (at & sharedTag) != 0;
        float reading = 0.0f;
        if (shared && entry().reading.get(reading))
            return reading;
        return AttributeStore::readingOf(entry(), shared);
    }

private:
    // Fields and entries lie at even addresses of eight at least: the two low bits say which one is meant.
    static constexpr std::uintptr_t entryTag = 1;
    static constexpr std::uintptr_t sharedTag = 2;
    static_assert(alignof(AttributeStore::Field) >= 4 && alignof(AttributeStore::Entry) >= 4);

    // One word, so that an object's settings are cleared and tested as words: the address and the tags.
    std::uintptr_t at = 0;

    const AttributeStore::Field& field() const { return *reinterpret_cast<const AttributeStore::Field*>(at); }
    const AttributeStore::Entry& entry() const
    {
        return *reinterpret_cast<const AttributeStore::Entry*>(at & ~(entryTag | sharedTag));
    }
};

} // namespace lumo::xml
