#include "lumo/locale/NameTable.h"

#include "lumo/core/Exceptions.h"
#include "lumo/util/NameHash.h"

#include <cstring>
#include <utility>

namespace lumo::locale {

namespace {

std::uint32_t checkOf(std::uint64_t hash)
{
    return static_cast<std::uint32_t>(hash >> 32);
}

} // namespace

std::size_t NameTable::probe(std::uint64_t hash, std::string_view name) const
{
    const std::size_t mask = index.size() - 1;
    const std::uint32_t check = checkOf(hash);
    for (std::size_t at = static_cast<std::size_t>(hash) & mask;; at = (at + 1) & mask) {
        const Slot slot = index[at];
        if (slot.position == 0)
            return at;
        if (slot.check == check) {
            const Record& r = record(slot.position - 1);
            if (r.hash == hash && nameOf(r) == name)
                return at;
        }
    }
}

void NameTable::grow()
{
    index.assign(index.empty() ? 16 : 2 * index.size(), Slot{});
    const std::size_t mask = index.size() - 1;
    // Names are unique here, so each record goes to the first free slot from its hash without comparing.
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t hash = record(i).hash;
        std::size_t at = static_cast<std::size_t>(hash) & mask;
        while (index[at].position != 0)
            at = (at + 1) & mask;
        index[at] = Slot{static_cast<std::uint32_t>(i + 1), checkOf(hash)};
    }
}

char* NameTable::newBlock(std::size_t size)
{
    // A long text gets a block of its own; the room left in the current block stays for the next ones.
    if (size > textBlockSize / 4) {
        textBlocks.push_back(std::make_unique_for_overwrite<char[]>(size));
        return textBlocks.back().get();
    }
    textBlocks.push_back(std::make_unique_for_overwrite<char[]>(textBlockSize));
    textEnd = textBlocks.back().get();
    textLeft = textBlockSize;
    return textEnd;
}

void NameTable::copyApart(char* room, std::string_view name, std::string_view value, std::string_view font)
{
    if (!name.empty())
        std::memcpy(room, name.data(), name.size());
    if (!value.empty())
        std::memcpy(room + name.size(), value.data(), value.size());
    if (!font.empty())
        std::memcpy(room + name.size() + value.size(), font.data(), font.size());
}

void NameTable::write(Record& r, std::string_view name, const std::optional<std::string_view>& value,
                      const std::optional<std::string_view>& font)
{
    const std::size_t valueSize = value ? value->size() : 0;
    const std::size_t fontSize = font ? font->size() : 0;
    // Bounding the sum bounds each length below the mark of an absent text.
    const std::size_t size = name.size() + valueSize + fontSize;
    if (size >= absent)
        throw core::RuntimeException("locale text too long");
    char* room = size <= textLeft && textEnd != nullptr ? textEnd : newBlock(size);
    if (room == textEnd) {
        textEnd += size;
        textLeft -= size;
    }
    // Copies from views that may point into the caller's text: nothing of theirs is released here. Texts that
    // lie one after the other already (a reader's buffer of the entry) go in one piece.
    const char* from = name.data();
    const bool adjoining = (valueSize == 0 || value->data() == from + name.size()) &&
                           (fontSize == 0 || font->data() == from + name.size() + valueSize);
    if (adjoining) {
        if (size != 0)
            std::memcpy(room, from, size);
    } else {
        copyApart(room, name, valueSize != 0 ? *value : std::string_view(), fontSize != 0 ? *font : std::string_view());
    }
    r.texts = room;
    r.nameLength = static_cast<std::uint32_t>(name.size());
    r.valueLength = value ? static_cast<std::uint32_t>(valueSize) : absent;
    r.fontLength = font ? static_cast<std::uint32_t>(fontSize) : absent;
}

std::string NameTable::currentName(const Record& r) const
{
    if (r.entry != 0 && objects[r.entry - 1])
        return objects[r.entry - 1]->getName().value_or("null");
    return std::string(nameOf(r));
}

std::optional<std::string> NameTable::put(std::string_view name, std::shared_ptr<LocaleString> entry)
{
    if (!entry)
        throw core::NullPointerException("no entry to store");
    return store(name, std::nullopt, std::nullopt, &entry);
}

std::optional<std::string> NameTable::put(std::string_view name, const std::optional<std::string_view>& value,
                                          const std::optional<std::string_view>& font)
{
    return store(name, value, font, nullptr);
}

std::optional<std::string> NameTable::store(std::string_view name, const std::optional<std::string_view>& value,
                                            const std::optional<std::string_view>& font,
                                            std::shared_ptr<LocaleString>* entry)
{
    if (count >= UINT32_MAX - 1)
        throw core::RuntimeException("string table full");
    if (4 * (count + 1) > 3 * index.size())
        grow();
    const std::uint64_t hash = util::NameHash::of(name);
    Slot& slot = index[probe(hash, name)];
    std::optional<std::string> previous;
    Record* r;
    if (slot.position != 0) {
        r = &record(slot.position - 1);
        previous = currentName(*r);
    } else {
        if (count % recordsPerBlock == 0 && count / recordsPerBlock == records.size())
            records.push_back(std::make_unique_for_overwrite<Record[]>(recordsPerBlock));
        r = &record(count);
        r->hash = hash;
        r->entry = 0;
    }
    // The texts are written anew even for a name already stored, so that they stay one after the other; the
    // old ones wait unused for the clear.
    write(*r, name, value, font);
    // Everything that may fail comes before the record is counted and indexed.
    if (entry != nullptr)
        attach(*r, std::move(*entry));
    else if (r->entry != 0)
        objects[r->entry - 1] = nullptr; // made again from the new texts when asked for
    if (slot.position == 0)
        slot = Slot{static_cast<std::uint32_t>(++count), checkOf(hash)};
    return previous;
}

const std::shared_ptr<LocaleString>& NameTable::made(Record& r)
{
    if (r.entry != 0 && objects[r.entry - 1])
        return objects[r.entry - 1];
    const char* at = r.texts + r.nameLength;
    std::optional<std::string> value;
    if (r.valueLength != absent) {
        value.emplace(at, r.valueLength);
        at += r.valueLength;
    }
    std::optional<std::string> font;
    if (r.fontLength != absent)
        font.emplace(at, r.fontLength);
    return attach(r, std::make_shared<LocaleString>(std::string(nameOf(r)), std::move(value), std::move(font)));
}

const std::shared_ptr<LocaleString>& NameTable::attach(Record& r, std::shared_ptr<LocaleString> entry)
{
    if (r.entry == 0) {
        objects.push_back(std::move(entry));
        r.entry = static_cast<std::uint32_t>(objects.size());
    } else {
        objects[r.entry - 1] = std::move(entry);
    }
    return objects[r.entry - 1];
}

std::shared_ptr<LocaleString> NameTable::find(std::string_view name)
{
    if (index.empty())
        return nullptr;
    const Slot slot = index[probe(util::NameHash::of(name), name)];
    return slot.position != 0 ? made(record(slot.position - 1)) : nullptr;
}

void NameTable::clear()
{
    records.clear();
    records.shrink_to_fit();
    count = 0;
    index = {};
    textBlocks.clear();
    textBlocks.shrink_to_fit();
    textEnd = nullptr;
    textLeft = 0;
    objects = {};
}

} // namespace lumo::locale
