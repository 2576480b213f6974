#pragma once

#include "lumo/core/Object.h"
#include "lumo/core/Updatable.h"
#include "lumo/util/NameHash.h"
#include "lumo/util/Vector.h"
#include "lumo/xml/Attributes.h"

#include <array>
#include <atomic>
#include <concepts>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace lumo::engine {
class DataRes;
class Storage;
} // namespace lumo::engine

namespace lumo::game::stats {

class StatsEvent;
class StatsHandler;
class Trigger;
class Value;

// One node of the game's progress store: named float values, the values that run as timers and the one-shot
// triggers, read from at most one statistics file. A node with a storage section keeps its numbers in the
// current player's profile: they are read when a value joins the node, when a lookup falls through to the
// section (whose keys are read once per change of the storage, so that only a name the section holds is read)
// and by load(), and written only by save. The tree advances when its owner updates the root: children
// first, then, once per period ("update.dt", 100 ms), the timers grow by the elapsed seconds and the triggers
// are evaluated.
//
// A value is seen from a node when it is the node's own, stored in its section, an ancestor's (searched upward,
// never into other branches) or a descendant's; get creates a missing value with 0 in the asking node.
//
// Nodes live in std::shared_ptr (values and events name them weakly, a child its parent). The tree changes on the
// main thread; screens built on worker threads read it, so the value table and the three lists each have a lock
// for single operations (no lock spans a lookup or a cycle) and a value's number is atomic. A lookup that climbs
// holds each ancestor it reads from, so a parent that the main thread removes and drops meanwhile stays whole
// until the lookup has left it. A trigger's handler may drop the node whose trigger is firing: the cycle holds the
// node and the trigger while it runs and walks its lists by index, re-reading the count, so a child appended
// during a pass is reached in it.
class Stats : public core::Object, public core::Updatable {
public:
    static constexpr std::int32_t defaultPeriod = 100;

    // A root: no file, no section, period 100.
    Stats(std::shared_ptr<StatsHandler> handler, std::shared_ptr<engine::DataRes> res);
    ~Stats() override;
    Stats(const Stats&) = delete;
    Stats& operator=(const Stats&) = delete;

    // --- structure ---

    // A new child with this node's handler, appended to the children; it uses this node's resource context.
    std::shared_ptr<Stats> createChild();
    // Whether child was one of the children; it becomes a root.
    bool removeChild(const std::shared_ptr<Stats>& child);
    // This node's resource context, else the nearest ancestor's, else null.
    std::shared_ptr<engine::DataRes> getRes() const;

    std::optional<std::string> getStorage() const;
    void setStorage(std::optional<std::string> section);
    std::optional<std::string> getXmlFile() const;
    void setXmlFile(std::optional<std::string> file);
    bool isLoaded() const { return getXmlFile().has_value(); }

    // Applies an "init" element: "update.dt" (integer, default the current period), "storage" (absent makes the
    // node non-persistent) and "start" (names between single spaces, each started as a timer). res is not used.
    void init(const xml::Attributes& attrs, const std::shared_ptr<engine::DataRes>& res);

    // --- values ---

    std::shared_ptr<Value> lookup(std::string_view name) { return lookup(name, true, true); }
    // In order: the own table; the section's stored number (the value then joins this node); with up, the
    // ancestors (their own tables and sections); with down, each child and its descendants depth-first. Null
    // when none has it.
    std::shared_ptr<Value> lookup(std::string_view name, bool up, bool down);

    // The value seen from here, created with 0 in this node when there is none.
    std::shared_ptr<Value> get(std::string_view name);
    // The number seen from here, or defaultValue; creates nothing.
    float get(std::string_view name, float defaultValue);
    // get(name) on the node found by getStats(section); null when no node has that section.
    std::shared_ptr<Value> get(std::string_view section, std::string_view name);
    // With true get(name); with false add(name), this node only. (A template, so that two texts pick the
    // section form above rather than turning the second one into a bool.)
    template <class B>
    requires std::same_as<B, bool> std::shared_ptr<Value> get(std::string_view name, B lookupFirst)
    {
        return lookupFirst ? get(name) : add(name);
    }

    // This node's own value of that name, else a new one with 0 put in through add(value).
    std::shared_ptr<Value> add(std::string_view name);
    // Puts value into the table under its name (replacing another of that name) unless this very object is
    // there already; in a persistent node its stored number, when there is a readable one, replaces its own.
    // A trigger is appended to the triggers once. Returns value.
    std::shared_ptr<Value> add(const std::shared_ptr<Value>& value);

    // The values that are not triggers, in table order.
    std::vector<std::shared_ptr<Value>> getValues() const;
    // get(name) set to 0.
    std::shared_ptr<Value> reset(std::string_view name);
    // Take the value of that name (of value's name) out of the table; the removed value, or null.
    std::shared_ptr<Value> remove(std::string_view name);
    std::shared_ptr<Value> remove(const std::shared_ptr<Value>& value);

    // get(name), made a running timer of this node (once).
    std::shared_ptr<Value> start(std::string_view name);
    // get(name), no longer a timer of this node.
    std::shared_ptr<Value> stop(std::string_view name);

    // The nodes a lookup from one node asks, in its order: the node, its ancestors nearest first, then its
    // descendants depth first. Gathered once for a pass that asks many names, most of them missing (a scene's set-up
    // asks one per object), so that each name takes no lock for a node's children and climbs to no parent of its
    // own. Its answers are lookup's while no node joins or leaves the nodes it holds; the values themselves are read
    // when asked, as lookup reads them.
    class LookupPath {
    public:
        // Empty for a null node: nothing is found.
        explicit LookupPath(const std::shared_ptr<Stats>& from);

        // lookup(name) from the first node.
        std::shared_ptr<Value> lookup(std::string_view name) const;
        // get(name, defaultValue) from the first node: the number seen, or defaultValue; creates nothing.
        float get(std::string_view name, float defaultValue) const;
        // The node the lookups start from (null for none).
        const std::shared_ptr<Stats>& from() const { return start; }

    private:
        std::shared_ptr<Stats> start;
        std::vector<std::shared_ptr<Stats>> nodes;
    };

    // --- sub-nodes ---

    std::shared_ptr<Stats> getStats(std::string_view section) { return getStats(section, std::nullopt, true); }
    // This node when its section equals section or its file equals file (an absent argument matches nothing);
    // else each child in order, and with recursive each child's own search before the next child.
    std::shared_ptr<Stats> getStats(std::optional<std::string_view> section, std::optional<std::string_view> file,
                                    bool recursive);

    // --- files and persistence ---

    // Reads a statistics file into this node, or into a new child when this node already has a file; returns
    // the node that received it. The file is asked for through res (null res is a NullPointerException); a
    // missing file leaves the node without values. A malformed number in the file is a NumberFormatException,
    // and the read stops there.
    std::shared_ptr<Stats> load(const std::string& file, const std::shared_ptr<engine::DataRes>& res);
    std::shared_ptr<Stats> load(const std::string& file) { return load(file, getRes()); }
    // Re-reads the stored numbers of a persistent node, then of every child.
    void load();
    // Empties the table and the triggers (not the timers) and reads the file again; a node without a file does
    // load() instead. With recursive, every child follows.
    void reload(bool recursive);
    // Writes every value of a persistent node (triggers included) to its section; with recursive, every child
    // follows.
    void save(bool recursive);
    // Takes every value out of the table and the triggers and deletes every entry of the node's section, those of
    // names never read included; with recursive, every child follows; then the timers are emptied and the node is
    // no longer persistent.
    void erase(bool recursive);

    // --- running ---

    bool update() { return update(0, false); }
    // The cycle without force. Always false: a tree never finishes.
    bool update(std::int64_t dt) override { return update(dt, false); }
    // Children first; then the low 32 bits of dt are accumulated, and once they reach the period (or at once with
    // force) the timers grow by the accumulated seconds and each trigger is evaluated, a fired one applying its
    // actions before the next is evaluated. Always false.
    bool update(std::int64_t dt, bool force);

    // Applies a fired trigger's actions in this node ("inc", "inc." + name, "set." + name, "start", in that
    // order, every name resolved by get) and passes the event to the handler.
    void fire(const std::shared_ptr<StatsEvent>& event);

    // --- diagnostics ---

    void dump(bool recursive) { dump(recursive, true); }
    // At debug level: a header with this node's text, then "v[n] " + value per value (with positiveOnly only
    // those above 0), then the children's dumps when recursive.
    void dump(bool recursive, bool positiveOnly);

    // The parent's text + " -> " (or "Stats " for a root), then "[STORAGE:" + section + " XML:" + file + "]".
    std::string toString() const override;
    using core::Object::toString;

    // --- what the game and the tests read ---

    // The parent, held for the caller; null for a root, once the parent has let go of this node, and once it is
    // gone.
    std::shared_ptr<Stats> getParent() const;
    const std::shared_ptr<StatsHandler>& getHandler() const { return handler; }
    std::int32_t getPeriod() const { return updDT.load(std::memory_order_relaxed); }
    std::int32_t childCount() const { return refs.size(); }
    // The child at index, or null outside the children.
    std::shared_ptr<Stats> childAt(std::int32_t index) const;
    std::vector<std::shared_ptr<Value>> getTimers() const { return timers.toVector(); }
    std::vector<std::shared_ptr<Trigger>> getTriggers() const { return triggers.toVector(); }

private:
    // A name with its hash, worked out once for a lookup that asks the tables of several nodes along its walk.
    struct Key {
        explicit Key(std::string_view name) : text(name), hash(util::NameHash::of(name)) {}
        friend bool operator==(std::string_view stored, const Key& key) { return stored == key.text; }

        std::string_view text;
        std::uint64_t hash = 0;
    };
    // A lookup's walk: the name, and the storage that the sections on the way are asked through, taken by the first
    // node that asks and kept while the storage's count of changes stands still.
    struct Walk {
        explicit Walk(std::string_view name) : key(name) {}
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;
        // The installed storage as of the count changes (read before): a NullPointerException while none is.
        engine::Storage& storage(std::uint64_t changes);

        Key key;
        std::shared_ptr<engine::Storage> taken;
        std::uint64_t takenAt = 0;
    };
    // A name as the table keeps it, with the hash its lookup worked out: a value that joins is filed by that hash,
    // not by hashing its name again.
    struct Named {
        Named(std::string name, std::uint64_t nameHash) : text(std::move(name)), hash(nameHash) {}
        friend bool operator==(const Named& a, const Named& b) { return a.hash == b.hash && a.text == b.text; }
        friend bool operator==(const Named& stored, const Key& key) { return stored.text == key.text; }
        friend bool operator==(const Named& stored, std::string_view name) { return stored.text == name; }

        std::string text;
        std::uint64_t hash = 0;
    };
    struct NameHash : util::NameHash::Hasher {
        using Hasher::operator();
        std::size_t operator()(const Key& key) const { return key.hash; }
        std::size_t operator()(const Named& named) const { return named.hash; }
    };
    using Table = std::unordered_map<Named, std::shared_ptr<Value>, NameHash, std::equal_to<>>;
    using Text = std::shared_ptr<const std::string>;

    // Set at construction; a child takes its parent's.
    const std::shared_ptr<StatsHandler> handler;

    // The file, the section and the resource context: read by workers, changed on the main thread.
    mutable std::mutex fieldMutex;
    Text xmlFile;
    Text storage;
    std::shared_ptr<engine::DataRes> res;
    // Whether storage is set, read without the lock: every lookup that misses the own table asks, and most
    // nodes a lookup passes through have no section.
    std::atomic<bool> persistent{false};

    util::Vector<Stats> refs;
    // The children as the lookups walk them down: a list kept whole from one change of the children to the next, so
    // that a walk takes one lock for a node's children rather than one per step, holds every child without a copy
    // of its pointer, and sees each child that stays even when one before it leaves meanwhile. Made again by the
    // first walk after a change (null until then), under childMutex. childTotal tells the walks of a leaf, the most
    // common node, to take no lock at all.
    using Children = std::vector<std::shared_ptr<Stats>>;
    mutable std::mutex childMutex;
    mutable std::shared_ptr<const Children> children;
    std::atomic<std::int32_t> childTotal{0};
    // Weak, since the parent owns its children. Set before the node is handed out and never changed after, so every
    // lookup that climbs reads it without a lock; removeChild clears attached instead.
    std::weak_ptr<Stats> parent;
    std::atomic<bool> attached{false};

    mutable std::mutex valueMutex;
    Table values;
    // The section as a lookup reads it, under valueMutex with the table and the section's keys, so that a lookup
    // takes each node's lock once to learn whether the node has the name, whether its section holds it, and to read
    // it. Follows storage (setStorage).
    Text lookupSection;
    // The keys this node's section holds, under valueMutex: read from the storage in one ask, so that a name the
    // section lacks (a condition on an ancestor's value passes through every persistent node between, and a lookup
    // from a node asks every node of its tree for a name none has) is answered without asking the storage, and only
    // a name the section holds is read. Read again when the storage's count of changes has moved since (a value
    // stored or removed by anyone, another player, another storage), and after the section or the stored numbers
    // are read anew (setStorage, erase, load, reload). A key whose stored text is unreadable leaves the set once
    // warned about, until the keys are read again. The set keeps each key's hash in open slots over one buffer of the
    // keys' bytes, so that reading a section's keys again makes no node per key.
    class NameSet {
    public:
        bool contains(const Key& key) const;
        // A name not in the set; false when the set cannot keep it (its length or the buffer past 32 bits), the set
        // then emptied.
        bool insert(const Key& key);
        void erase(const Key& key);
        // Forgets every name; keep: the slots and the buffer stay for the names read next.
        void clear(bool keep = false);

    private:
        static constexpr std::uint32_t EMPTY = UINT32_MAX;
        static constexpr std::uint32_t GONE = UINT32_MAX - 1;
        struct Slot {
            std::uint64_t hash = 0;
            std::uint32_t at = 0;
            // The name's length, else EMPTY (never used) or GONE (erased).
            std::uint32_t size = EMPTY;
        };
        // The slot that holds key, else null.
        const Slot* slotOf(const Key& key) const;
        void rehash(std::size_t count);

        std::string bytes;
        std::vector<Slot> slots;
        // Slots not EMPTY, and of those the GONE ones.
        std::size_t used = 0;
        std::size_t gone = 0;
    };
    NameSet sectionKeys;
    // Whether sectionKeys holds the section's keys as of the storage's count keysAt; under valueMutex.
    bool keysKnown = false;
    std::uint64_t keysAt = 0;
    // The names this node may have, for the lookups that pass through it without the name (most of the nodes a
    // lookup climbs or descends through): a bit per name's hash, set under valueMutex once the name is in the table
    // or among the section's keys that were read, and never cleared, so that a clear bit is a sure miss read without
    // the lock. The section's keys count only as of keysSeen: the storage's count of changes + 1 once they are in,
    // NO_SECTION for a node without a section, 0 while they are not known. Stored after the keys' bits, read before
    // them.
    class NameBits {
    public:
        void add(std::uint64_t hash)
        {
            words[(hash >> 6) % words.size()].fetch_or(std::uint64_t{1} << (hash & 63), std::memory_order_release);
        }
        bool mayHold(std::uint64_t hash) const
        {
            return (words[(hash >> 6) % words.size()].load(std::memory_order_acquire) &
                    (std::uint64_t{1} << (hash & 63))) != 0;
        }

    private:
        std::array<std::atomic<std::uint64_t>, 64> words{};
    };
    static constexpr std::uint64_t NO_SECTION = UINT64_MAX;
    NameBits nameBits;
    std::atomic<std::uint64_t> keysSeen{NO_SECTION};
    util::Vector<Value> timers;
    util::Vector<Trigger> triggers;
    // The triggers listed, under the list's lock: a file adds hundreds, and each must be listed once.
    std::unordered_set<const Trigger*> listed;

    std::atomic<std::int32_t> updT{0};
    std::atomic<std::int32_t> updDT{defaultPeriod};

    // The actions' scratch set, emptied after each step.
    xml::Attributes atmp;

    std::shared_ptr<Stats> self();
    Text section() const;
    std::shared_ptr<engine::DataRes> ownRes() const;
    std::shared_ptr<Value> own(const Key& key) const;
    std::shared_ptr<Value> own(std::string_view name) const { return own(Key(name)); }
    // The children as of the last change, for a walk down; null for a node without children.
    std::shared_ptr<const Children> childList() const;
    // After each change of refs: the lookups' list is made again, and the count follows.
    void childrenChanged();
    // lookup with the name's hash worked out by the first node and the storage taken by the first that asks.
    std::shared_ptr<Value> find(Walk& walk, bool up, bool down);
    // The first two steps of a lookup in this node, under one hold of its lock: the own value, else the stored
    // number, which then joins the table as a value. The storage is read only for a name its section holds.
    std::shared_ptr<Value> ownOrStored(Walk& walk);
    // Whether this node's section holds walk's name, by the section's keys as the storage held them at its count
    // changes (read before), reading them first when they are not known as of that count. True also when the keys
    // cannot be kept: the storage is then asked for the name. Under valueMutex, in a persistent node.
    bool holdsHeld(Walk& walk, std::uint64_t changes);
    // holdsHeld under the lock, with the count read now; false in a node without a section.
    bool holds(Walk& walk);
    std::vector<std::shared_ptr<Value>> snapshot() const;
    // The readable stored number of name in section, or none. Unreadable text is logged and counts as none: a
    // damaged profile must not stop the game from loading the player's trees.
    std::optional<float> stored(const std::string& section, std::string_view name) const;
    // The same through a storage already taken.
    std::optional<float> stored(engine::Storage& storage, const std::string& section, std::string_view name) const;
    // Whether a lookup passing through may skip this node, by nameBits alone: the name is in neither its table nor
    // its section's keys as of now.
    bool surelyLacks(const Key& key) const;
    // After the section or its keys are forgotten (under valueMutex): the section's part of nameBits no longer
    // counts.
    void keysUnseen();
    // Forgets the section's keys, to be read again at the next lookup; with section set, the lookups' copy of the
    // section follows it.
    void forgetKeys();
    void forgetKeys(const Text& section);
    // Puts value into the table under its name (key: the same name with its hash) and files a trigger; no storage
    // read.
    void put(const std::shared_ptr<Value>& value);
    void put(const std::shared_ptr<Value>& value, const Key& key);
    // The table's part of put: all of it for a plain value, which files no trigger.
    void putInTable(const std::shared_ptr<Value>& value, const Key& key);
    // Files value, new to the table, under key and marks its name in nameBits; under valueMutex.
    void fileHeld(const std::shared_ptr<Value>& value, const Key& key);

    void processIncs(const xml::Attributes& params);
    void processSets(const xml::Attributes& params);
    void processStartTimers(const xml::Attributes& params);
};

} // namespace lumo::game::stats
