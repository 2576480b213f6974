#include "lumo/game/stats/Stats.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/KindTable.h"
#include "lumo/core/Log.h"
#include "lumo/core/ScopeGuard.h"
#include "lumo/engine/Storage.h"
#include "lumo/game/stats/StatsEvent.h"
#include "lumo/game/stats/StatsHandler.h"
#include "lumo/game/stats/Trigger.h"
#include "lumo/game/stats/Value.h"
#include "lumo/game/stats/XMLStatsParser.h"
#include "lumo/util/Owners.h"
#include "lumo/util/StringUtil.h"

#include <algorithm>

namespace lumo::game::stats {

using core::Log;
using engine::Storage;

namespace {

// The element at index, or null past the end: the walks re-read the count at every step, since what they call
// may add to the list or take from it.
template <class T>
std::shared_ptr<T> elementAt(const util::Vector<T>& list, std::int32_t index)
{
    std::lock_guard<std::recursive_mutex> guard(list.lock());
    return index < list.sizeHeld() ? list.elementHeld(index) : nullptr;
}

// Calls step for each child of a node, walking by index as elementAt says.
template <class Step>
void eachChild(const util::Vector<Stats>& refs, Step&& step)
{
    for (std::int32_t i = 0;; ++i) {
        const std::shared_ptr<Stats> child = elementAt(refs, i);
        if (!child)
            return;
        step(child);
    }
}

// Whether a value is a trigger, through the table of kinds: every value that joins a node is asked, and a cast
// that fails (as it does for all but the triggers) walks the whole class tree.
using TriggerKinds = core::KindTable<Value, Trigger>;

bool isTrigger(Value* value)
{
    return value != nullptr && std::get<0>(TriggerKinds::find(value)) != nullptr;
}

std::string textOf(const std::shared_ptr<const std::string>& text)
{
    return text ? *text : std::string("null");
}

} // namespace

Stats::Stats(std::shared_ptr<StatsHandler> handler, std::shared_ptr<engine::DataRes> res)
    : handler(std::move(handler)), res(std::move(res))
{}

Stats::~Stats() = default;

std::shared_ptr<Stats> Stats::self()
{
    return std::static_pointer_cast<Stats>(weak_from_this().lock());
}

// --- structure ---

std::shared_ptr<Stats> Stats::createChild()
{
    auto child = std::make_shared<Stats>(handler, nullptr);
    child->parent = self();
    child->attached.store(true, std::memory_order_release);
    refs.add(child);
    childrenChanged();
    return child;
}

bool Stats::removeChild(const std::shared_ptr<Stats>& child)
{
    if (!child || !refs.removeElement(child))
        return false;
    childrenChanged();
    const std::weak_ptr<Object> me = weak_from_this();
    if (util::Owners::same(child->parent, me))
        child->attached.store(false, std::memory_order_release);
    return true;
}

void Stats::childrenChanged()
{
    // Dropped under the lock after the change: a walk that made the list before it made it without the change, and
    // the next walk makes it again.
    std::shared_ptr<const Children> stale;
    std::lock_guard<std::mutex> guard(childMutex);
    childTotal.store(refs.size(), std::memory_order_release);
    stale.swap(children);
}

std::shared_ptr<const Stats::Children> Stats::childList() const
{
    if (childTotal.load(std::memory_order_acquire) == 0)
        return nullptr;
    std::lock_guard<std::mutex> guard(childMutex);
    if (!children)
        children = std::make_shared<const Children>(refs.toVector());
    return children;
}

std::shared_ptr<Stats> Stats::getParent() const
{
    return attached.load(std::memory_order_acquire) ? parent.lock() : nullptr;
}

std::shared_ptr<Stats> Stats::childAt(std::int32_t index) const
{
    return index < 0 ? nullptr : elementAt(refs, index);
}

std::shared_ptr<engine::DataRes> Stats::ownRes() const
{
    std::lock_guard<std::mutex> guard(fieldMutex);
    return res;
}

std::shared_ptr<engine::DataRes> Stats::getRes() const
{
    if (auto own = ownRes())
        return own;
    const std::shared_ptr<Stats> up = getParent();
    return up ? up->getRes() : nullptr;
}

Stats::Text Stats::section() const
{
    if (!persistent.load(std::memory_order_acquire))
        return nullptr;
    std::lock_guard<std::mutex> guard(fieldMutex);
    return storage;
}

std::optional<std::string> Stats::getStorage() const
{
    const Text text = section();
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

void Stats::setStorage(std::optional<std::string> value)
{
    Text text = value ? std::make_shared<const std::string>(std::move(*value)) : nullptr;
    {
        std::lock_guard<std::mutex> guard(fieldMutex);
        persistent.store(text != nullptr, std::memory_order_release);
        storage = text;
    }
    forgetKeys(text);
}

std::optional<std::string> Stats::getXmlFile() const
{
    std::lock_guard<std::mutex> guard(fieldMutex);
    return xmlFile ? std::optional<std::string>(*xmlFile) : std::nullopt;
}

void Stats::setXmlFile(std::optional<std::string> file)
{
    Text text = file ? std::make_shared<const std::string>(std::move(*file)) : nullptr;
    std::lock_guard<std::mutex> guard(fieldMutex);
    xmlFile = std::move(text);
}

void Stats::init(const xml::Attributes& attrs, const std::shared_ptr<engine::DataRes>& /*res*/)
{
    updDT.store(attrs.get("update.dt", updDT.load(std::memory_order_relaxed)), std::memory_order_relaxed);
    setStorage(attrs.get("storage"));
    if (const auto names = attrs.get("start")) {
        for (const std::string& name : util::StringUtil::split(*names, " "))
            start(name);
    }
}

// --- values ---

std::shared_ptr<Value> Stats::own(const Key& key) const
{
    std::lock_guard<std::mutex> guard(valueMutex);
    const auto it = values.find(key);
    return it != values.end() ? it->second : nullptr;
}

bool Stats::holdsHeld(Walk& walk, std::uint64_t changes)
{
    if (!keysKnown || keysAt != changes) {
        // Asked first, so that a storage that fails leaves the keys unknown rather than known empty.
        const std::vector<std::string> keys = walk.storage(changes).keys(*lookupSection);
        // The slots and the buffer stay for the keys read after the next change.
        sectionKeys.clear(true);
        keysKnown = true;
        keysAt = changes;
        for (const std::string& name : keys) {
            const Key key(name);
            if (!sectionKeys.insert(key)) {
                keysKnown = false;
                break;
            }
            nameBits.add(key.hash);
        }
        // After the keys' bits: a lookup that reads this count reads them too.
        keysSeen.store(keysKnown ? changes + 1 : 0, std::memory_order_release);
    }
    return !keysKnown || sectionKeys.contains(walk.key);
}

bool Stats::surelyLacks(const Key& key) const
{
    // The section's part first: the bits of the keys it stands for were set before it was stored.
    const std::uint64_t seen = keysSeen.load(std::memory_order_acquire);
    if (seen != NO_SECTION && seen != Storage::changes() + 1)
        return false;
    return !nameBits.mayHold(key.hash);
}

void Stats::keysUnseen()
{
    keysSeen.store(lookupSection ? 0 : NO_SECTION, std::memory_order_release);
}

bool Stats::holds(Walk& walk)
{
    std::lock_guard<std::mutex> guard(valueMutex);
    return lookupSection && holdsHeld(walk, Storage::changes());
}

engine::Storage& Stats::Walk::storage(std::uint64_t changes)
{
    // Taken again when the count has moved: another storage may be installed.
    if (!taken || takenAt != changes) {
        taken = Storage::required();
        takenAt = changes;
    }
    return *taken;
}

// --- the set of names ---

const Stats::NameSet::Slot* Stats::NameSet::slotOf(const Key& key) const
{
    if (slots.empty())
        return nullptr;
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = key.hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots[i];
        if (slot.size == EMPTY)
            return nullptr;
        if (slot.hash == key.hash && slot.size == key.text.size() &&
            std::string_view(bytes).substr(slot.at, slot.size) == key.text)
            return &slot;
    }
}

bool Stats::NameSet::contains(const Key& key) const
{
    return slotOf(key) != nullptr;
}

bool Stats::NameSet::insert(const Key& key)
{
    // Offsets and lengths are 32 bits: a set that would pass them cannot be kept.
    if (key.text.size() >= GONE || bytes.size() + key.text.size() >= EMPTY) {
        clear();
        return false;
    }
    // At most half the slots in use, erased ones counted: every probe then meets an empty slot soon.
    if ((used + 1) * 2 > slots.size())
        rehash(16);
    const std::size_t mask = slots.size() - 1;
    std::size_t i = key.hash & mask;
    while (slots[i].size != EMPTY)
        i = (i + 1) & mask;
    slots[i] = Slot{key.hash, static_cast<std::uint32_t>(bytes.size()), static_cast<std::uint32_t>(key.text.size())};
    bytes.append(key.text);
    ++used;
    return true;
}

void Stats::NameSet::erase(const Key& key)
{
    // Marked, not emptied: a name placed after it on the same probe must still be reached.
    if (const Slot* slot = slotOf(key)) {
        slots[static_cast<std::size_t>(slot - slots.data())].size = GONE;
        ++gone;
    }
}

void Stats::NameSet::clear(bool keep)
{
    if (keep) {
        bytes.clear();
        std::fill(slots.begin(), slots.end(), Slot{});
    } else {
        bytes = std::string();
        slots = std::vector<Slot>();
    }
    used = 0;
    gone = 0;
}

void Stats::NameSet::rehash(std::size_t count)
{
    // At least count slots, and enough for the names still known with room for as many again before the next
    // rehash; erased names leave the slots and the bytes here, so that a table that keeps learning and forgetting
    // names does not grow. Without erased names the bytes stay where they are and only the slots are laid again.
    const std::size_t live = used - gone;
    while (count < (live + 1) * 4)
        count *= 2;
    std::vector<Slot> old(count);
    old.swap(slots);
    std::string oldBytes;
    const bool compact = gone != 0;
    if (compact)
        oldBytes.swap(bytes);
    used = 0;
    gone = 0;
    const std::size_t mask = slots.size() - 1;
    for (const Slot& slot : old) {
        if (slot.size == EMPTY || slot.size == GONE)
            continue;
        std::size_t i = slot.hash & mask;
        while (slots[i].size != EMPTY)
            i = (i + 1) & mask;
        slots[i] = slot;
        if (compact) {
            slots[i].at = static_cast<std::uint32_t>(bytes.size());
            bytes.append(oldBytes, slot.at, slot.size);
        }
        ++used;
    }
}

std::vector<std::shared_ptr<Value>> Stats::snapshot() const
{
    std::vector<std::shared_ptr<Value>> list;
    std::lock_guard<std::mutex> guard(valueMutex);
    list.reserve(values.size());
    for (const auto& entry : values)
        list.push_back(entry.second);
    return list;
}

std::optional<float> Stats::stored(const std::string& sectionName, std::string_view name) const
{
    return stored(*Storage::required(), sectionName, name);
}

std::optional<float> Stats::stored(engine::Storage& storage, const std::string& sectionName,
                                   std::string_view name) const
{
    // The storage takes the key as a string: a lookup that misses asks every persistent node on its way, so the
    // key is copied into one buffer per thread rather than into a new string each time.
    thread_local std::string key;
    key.assign(name);
    const std::optional<std::string> text = storage.read(sectionName, key);
    if (!text)
        return std::nullopt;
    try {
        return util::StringUtil::parseFloat(*text);
    } catch (const core::NumberFormatException&) {
        Log::warning(this, "unreadable stored number ignored : section '" + sectionName + "' key '" + key + "' : '" +
                               *text + "'");
        return std::nullopt;
    }
}

std::shared_ptr<Value> Stats::ownOrStored(Walk& walk)
{
    const Key& key = walk.key;
    if (surelyLacks(key))
        return nullptr;
    // The section is asked under the node's lock, so that the answer and what the node knows cannot part: the
    // storage's own lock is taken inside it, and the storage calls nothing of the trees.
    std::lock_guard<std::mutex> guard(valueMutex);
    if (const auto it = values.find(key); it != values.end())
        return it->second;
    if (!lookupSection)
        return nullptr;
    // Read before the keys: a change that their read does not see moves the count past it, and the next lookup
    // reads them again.
    const std::uint64_t changes = Storage::changes();
    if (!holdsHeld(walk, changes))
        return nullptr;
    const std::optional<float> number = stored(walk.storage(changes), *lookupSection, key.text);
    if (!number) {
        // Unreadable (and warned about), or removed since the keys were read: not read again until they are.
        sectionKeys.erase(key);
        return nullptr;
    }
    // A plain value with a name the table lacks: it joins as put would file it, without its steps for a trigger or
    // a name known missing.
    auto value = std::make_shared<Value>(std::string(key.text), *number, self());
    fileHeld(value, key);
    return value;
}

void Stats::forgetKeys()
{
    std::lock_guard<std::mutex> guard(valueMutex);
    keysKnown = false;
    keysUnseen();
    sectionKeys.clear();
}

void Stats::forgetKeys(const Text& sectionName)
{
    std::lock_guard<std::mutex> guard(valueMutex);
    lookupSection = sectionName;
    keysKnown = false;
    keysUnseen();
    sectionKeys.clear();
}

void Stats::put(const std::shared_ptr<Value>& value)
{
    put(value, Key(value->getName()));
}

void Stats::putInTable(const std::shared_ptr<Value>& value, const Key& key)
{
    std::lock_guard<std::mutex> guard(valueMutex);
    if (const auto there = values.find(key); there != values.end())
        there->second = value;
    else
        fileHeld(value, key);
}

void Stats::fileHeld(const std::shared_ptr<Value>& value, const Key& key)
{
    values.try_emplace(Named(value->getName(), key.hash), value);
    nameBits.add(key.hash);
}

void Stats::put(const std::shared_ptr<Value>& value, const Key& key)
{
    putInTable(value, key);
    if (isTrigger(value.get())) {
        auto trigger = std::static_pointer_cast<Trigger>(value);
        std::lock_guard<std::recursive_mutex> guard(triggers.lock());
        if (listed.insert(trigger.get()).second)
            triggers.add(std::move(trigger));
    }
}

std::shared_ptr<Value> Stats::lookup(std::string_view name, bool up, bool down)
{
    Walk walk(name);
    return find(walk, up, down);
}

std::shared_ptr<Value> Stats::find(Walk& walk, bool up, bool down)
{
    if (auto value = ownOrStored(walk))
        return value;
    if (up) {
        if (const std::shared_ptr<Stats> above = getParent()) {
            if (auto value = above->find(walk, true, false))
                return value;
        }
    }
    if (down) {
        if (const std::shared_ptr<const Children> list = childList()) {
            for (const std::shared_ptr<Stats>& child : *list) {
                if (auto value = child->find(walk, false, true))
                    return value;
            }
        }
    }
    return nullptr;
}

Stats::LookupPath::LookupPath(const std::shared_ptr<Stats>& from) : start(from)
{
    if (!from)
        return;
    nodes.push_back(from);
    for (std::shared_ptr<Stats> above = from->getParent(); above; above = above->getParent())
        nodes.push_back(above);
    // The descendants in find's order: a node, then its own descendants, before its next sibling.
    const auto down = [this](const auto& self, const Stats& node) -> void {
        if (const std::shared_ptr<const Children> list = node.childList()) {
            for (const std::shared_ptr<Stats>& child : *list) {
                nodes.push_back(child);
                self(self, *child);
            }
        }
    };
    down(down, *from);
}

std::shared_ptr<Value> Stats::LookupPath::lookup(std::string_view name) const
{
    Walk walk(name);
    for (const std::shared_ptr<Stats>& node : nodes) {
        if (auto value = node->ownOrStored(walk))
            return value;
    }
    return nullptr;
}

float Stats::LookupPath::get(std::string_view name, float defaultValue) const
{
    const std::shared_ptr<Value> value = lookup(name);
    return value ? value->get() : defaultValue;
}

std::shared_ptr<Value> Stats::get(std::string_view name)
{
    Walk walk(name);
    const Key& key = walk.key;
    if (auto value = find(walk, true, true))
        return value;
    // The lookup began with this node's own table and section: the value is made here without asking the table
    // again, and the section only when the lookup's answer was not kept.
    auto value = std::make_shared<Value>(std::string(name), 0.0f, self());
    if (const Text sectionName = section(); sectionName && holds(walk)) {
        if (const auto number = stored(*sectionName, name))
            value->set(*number);
    }
    put(value, key);
    return value;
}

float Stats::get(std::string_view name, float defaultValue)
{
    Walk walk(name);
    // The most common answer, a number of this node's own table, is read under the node's lock without taking the
    // value; anything else is the lookup's, which asks the own table again (a read that changes nothing).
    if (!surelyLacks(walk.key)) {
        std::lock_guard<std::mutex> guard(valueMutex);
        if (const auto it = values.find(walk.key); it != values.end())
            return it->second->get();
    }
    const std::shared_ptr<Value> value = find(walk, true, true);
    return value ? value->get() : defaultValue;
}

std::shared_ptr<Value> Stats::get(std::string_view sectionName, std::string_view name)
{
    const std::shared_ptr<Stats> node = getStats(sectionName);
    return node ? node->get(name) : nullptr;
}

std::shared_ptr<Value> Stats::add(std::string_view name)
{
    // One hold of the node's lock settles whether the value is there, whether the section is worth asking, and
    // files the new value: a find marks a copy or counts a find through here, making a value the node has never
    // held. The section is the lookups' copy, asked under the lock as ownOrStored asks it.
    Walk walk(name);
    const Key& key = walk.key;
    std::lock_guard<std::mutex> guard(valueMutex);
    if (const auto there = values.find(key); there != values.end())
        return there->second;
    auto value = std::make_shared<Value>(std::string(name), 0.0f, self());
    if (lookupSection) {
        const std::uint64_t changes = Storage::changes();
        if (holdsHeld(walk, changes)) {
            if (const auto number = stored(walk.storage(changes), *lookupSection, name))
                value->set(*number);
        }
    }
    // A plain value made here: no trigger to file.
    fileHeld(value, key);
    return value;
}

std::shared_ptr<Value> Stats::add(const std::shared_ptr<Value>& value)
{
    if (!value)
        throw core::NullPointerException(std::string("a statistics node cannot hold a null value"));
    Walk walk(value->getName());
    const Key& key = walk.key;
    if (own(key) == value)
        return value;
    if (const Text sectionName = section(); sectionName && holds(walk)) {
        if (const auto number = stored(*sectionName, value->getName()))
            value->set(*number);
    }
    put(value, key);
    return value;
}

std::vector<std::shared_ptr<Value>> Stats::getValues() const
{
    std::vector<std::shared_ptr<Value>> list = snapshot();
    std::erase_if(list, [](const std::shared_ptr<Value>& value) { return isTrigger(value.get()); });
    return list;
}

std::shared_ptr<Value> Stats::reset(std::string_view name)
{
    std::shared_ptr<Value> value = get(name);
    value->reset();
    return value;
}

std::shared_ptr<Value> Stats::remove(std::string_view name)
{
    std::lock_guard<std::mutex> guard(valueMutex);
    const auto it = values.find(name);
    if (it == values.end())
        return nullptr;
    std::shared_ptr<Value> value = std::move(it->second);
    values.erase(it);
    return value;
}

std::shared_ptr<Value> Stats::remove(const std::shared_ptr<Value>& value)
{
    return value ? remove(value->getName()) : nullptr;
}

std::shared_ptr<Value> Stats::start(std::string_view name)
{
    std::shared_ptr<Value> value = get(name);
    std::lock_guard<std::recursive_mutex> guard(timers.lock());
    if (!timers.contains(value))
        timers.add(value);
    return value;
}

std::shared_ptr<Value> Stats::stop(std::string_view name)
{
    std::shared_ptr<Value> value = get(name);
    timers.removeElement(value);
    return value;
}

// --- sub-nodes ---

std::shared_ptr<Stats> Stats::getStats(std::optional<std::string_view> sectionName,
                                       std::optional<std::string_view> file, bool recursive)
{
    const auto matches = [&](const Stats& node) {
        std::lock_guard<std::mutex> guard(node.fieldMutex);
        return (sectionName && node.storage && *node.storage == *sectionName) ||
               (file && node.xmlFile && *node.xmlFile == *file);
    };
    if (matches(*this))
        return self();
    const std::shared_ptr<const Children> list = childList();
    if (!list)
        return nullptr;
    for (const std::shared_ptr<Stats>& child : *list) {
        if (matches(*child))
            return child;
        if (recursive) {
            if (auto found = child->getStats(sectionName, file, true))
                return found;
        }
    }
    return nullptr;
}

// --- files and persistence ---

std::shared_ptr<Stats> Stats::load(const std::string& file, const std::shared_ptr<engine::DataRes>& with)
{
    const std::shared_ptr<Stats> target = isLoaded() ? createChild() : self();
    if (!target)
        throw core::IllegalStateException(std::string("a statistics node must be held by a shared pointer"));
    target->setXmlFile(file);
    {
        std::lock_guard<std::mutex> guard(target->fieldMutex);
        target->res = with;
    }
    const bool hadSection = target->section() != nullptr;
    // A section set by the file's init element applies to the values read before that element too: the parser
    // reads their stored numbers as the section comes, and those after it are read as they join.
    XMLStatsParser::load(target, !hadSection);
    if (!hadSection && target->section() == nullptr)
        target->load();
    return target;
}

void Stats::load()
{
    forgetKeys();
    if (const Text sectionName = section()) {
        for (const std::shared_ptr<Value>& value : snapshot()) {
            if (const auto number = stored(*sectionName, value->getName()))
                value->set(*number);
        }
    }
    eachChild(refs, [&](const std::shared_ptr<Stats>& child) { child->load(); });
}

void Stats::reload(bool recursive)
{
    if (isLoaded()) {
        {
            std::lock_guard<std::mutex> guard(valueMutex);
            values.clear();
            keysKnown = false;
            keysUnseen();
            sectionKeys.clear();
        }
        {
            std::lock_guard<std::recursive_mutex> guard(triggers.lock());
            triggers.clear();
            listed.clear();
        }
        if (const auto node = self())
            XMLStatsParser::load(node);
    } else {
        load();
    }
    if (!recursive)
        return;
    eachChild(refs, [&](const std::shared_ptr<Stats>& child) { child->reload(true); });
}

void Stats::save(bool recursive)
{
    Log::debug(this, "SAVE : " + std::string(recursive ? "true" : "false") + " : " + toString());
    if (const Text sectionName = section()) {
        for (const std::shared_ptr<Value>& value : snapshot())
            Storage::set(*sectionName, value->getName(), value->get());
    }
    if (!recursive)
        return;
    eachChild(refs, [&](const std::shared_ptr<Stats>& child) { child->save(true); });
}

void Stats::erase(bool recursive)
{
    Table taken;
    {
        std::lock_guard<std::mutex> guard(valueMutex);
        taken.swap(values);
    }
    const Text sectionName = section();
    for (const auto& [name, value] : taken) {
        if (isTrigger(value.get())) {
            const auto* trigger = static_cast<const Trigger*>(value.get());
            std::lock_guard<std::recursive_mutex> guard(triggers.lock());
            if (listed.erase(trigger) != 0)
                triggers.removeElement(std::static_pointer_cast<Trigger>(value));
        }
    }
    // Its whole section goes, the entries this run never read with those of its values: a node that is erased
    // leaves nothing stored. Values to remove need the storage; a node that read none asks only when it is there.
    if (sectionName && (!taken.empty() || Storage::initialized()))
        Storage::removeSection(*sectionName);
    if (recursive) {
        eachChild(refs, [&](const std::shared_ptr<Stats>& child) { child->erase(true); });
    }
    timers.clear();
    setStorage(std::nullopt);
}

// --- running ---

bool Stats::update(std::int64_t dt, bool force)
{
    // Held while the cycle runs: a handler may take this node out of its tree.
    const std::shared_ptr<Stats> keep = self();
    eachChild(refs, [&](const std::shared_ptr<Stats>& child) { child->update(dt, force); });
    // Only the low 32 bits count; the sum wraps as the unsigned one does.
    const auto low = static_cast<std::uint32_t>(static_cast<std::uint64_t>(dt));
    const auto sum = static_cast<std::int32_t>(static_cast<std::uint32_t>(updT.load(std::memory_order_relaxed)) + low);
    updT.store(sum, std::memory_order_relaxed);
    if (!force && sum < updDT.load(std::memory_order_relaxed))
        return false;
    const float seconds = static_cast<float>(sum) * 0.001f;
    updT.store(0, std::memory_order_relaxed);
    for (std::int32_t i = 0;; ++i) {
        const std::shared_ptr<Value> timer = elementAt(timers, i);
        if (!timer)
            break;
        timer->add(seconds);
    }
    for (std::int32_t i = 0;; ++i) {
        const std::shared_ptr<Trigger> trigger = elementAt(triggers, i);
        if (!trigger)
            break;
        trigger->update();
    }
    return false;
}

void Stats::fire(const std::shared_ptr<StatsEvent>& event)
{
    // The node and the trigger are held until the handler returns: it may take them out of the tree.
    const std::shared_ptr<Stats> keep = self();
    const std::shared_ptr<Trigger> trigger = event ? event->getTrigger() : nullptr;
    if (trigger) {
        const std::shared_ptr<xml::Attributes> params = trigger->params();
        processIncs(*params);
        processSets(*params);
        processStartTimers(*params);
    }
    if (handler)
        handler->process(event);
}

void Stats::processIncs(const xml::Attributes& params)
{
    if (const auto names = params.get("inc")) {
        Log::debug(this, "INC : " + *names);
        for (const std::string& name : util::StringUtil::split(*names, " "))
            get(name)->add(1.0f);
    }
    // Emptied however the step ends, so that the next step sees only its own entries.
    core::ScopeGuard empty([this] { atmp.clear(); });
    params.getItems("inc.", atmp, true);
    Log::debug(this, "INC : " + atmp.toString());
    for (const std::string& name : atmp.names())
        get(name)->add(atmp.get(name, 0.0f));
}

void Stats::processSets(const xml::Attributes& params)
{
    core::ScopeGuard empty([this] { atmp.clear(); });
    params.getItems("set.", atmp, true);
    Log::debug(this, "SET : " + atmp.toString());
    for (const std::string& name : atmp.names())
        get(name)->set(atmp.get(name, 0.0f));
}

void Stats::processStartTimers(const xml::Attributes& params)
{
    if (const auto names = params.get("start")) {
        Log::debug(this, "START : " + *names);
        for (const std::string& name : util::StringUtil::split(*names, " "))
            start(name);
    }
}

// --- diagnostics ---

void Stats::dump(bool recursive, bool positiveOnly)
{
    Log::debug(this, "---- DUMP ---------------- " + toString());
    int n = 1;
    for (const std::shared_ptr<Value>& value : snapshot()) {
        if (positiveOnly && !(value->get() > 0.0f))
            continue;
        Log::debug(this, "v[" + std::to_string(n++) + "] " + value->toString());
    }
    if (!recursive)
        return;
    eachChild(refs, [&](const std::shared_ptr<Stats>& child) { child->dump(true, positiveOnly); });
}

std::string Stats::toString() const
{
    const std::shared_ptr<Stats> up = getParent();
    Text file;
    Text sectionName;
    {
        std::lock_guard<std::mutex> guard(fieldMutex);
        file = xmlFile;
        sectionName = storage;
    }
    return (up ? up->toString() + " -> " : std::string("Stats ")) + "[STORAGE:" + textOf(sectionName) +
           " XML:" + textOf(file) + "]";
}

} // namespace lumo::game::stats
