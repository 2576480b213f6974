#include "lumo/game/stats/Stats.h"

#include "StatsFixture.h"

#include "lumo/core/Exceptions.h"
#include "lumo/engine/Storage.h"
#include "lumo/test/MemoryStorage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lumo::game::stats {
namespace {

using test::StatsFixture;

// The game's shape: root "g" with the bag and the episode, the episode with the task "t" and a second task.
class StatsTreeTest : public StatsFixture {
protected:
    // A name asked of asker: the number it reads, and the node whose own table holds the value afterwards (null:
    // none does).
    struct ReadCase {
        const char* what;
        std::shared_ptr<Stats> asker;
        const char* name;
        std::shared_ptr<Stats> holder;
        float number;
    };

    std::shared_ptr<Stats> bag = root->createChild();
    std::shared_ptr<Stats> episode = root->createChild();
    std::shared_ptr<Stats> task = episode->createChild();
    std::shared_ptr<Stats> other = episode->createChild();

    void SetUp() override
    {
        root->setStorage("g");
        bag->setStorage("bag");
        episode->setStorage("e");
        task->setStorage("t");
        other->setStorage("t2");
        root->add("rootValue")->set(1.0f);
        task->add("taskValue")->set(2.0f);
        store("t", "saved", "3.0");
        store("bag", "inBag", "5.0");  // an ancestor's sibling (the bag) stores it
        store("t2", "inOther", "6.0"); // a sibling stores it
    }
};

TEST_F(StatsTreeTest, GetSeesOwnStoredAncestorAndDescendantValuesOnly)
{
    const ReadCase cases[] = {
        {"own", task, "taskValue", task, 2.0f},
        {"stored in the own section", task, "saved", task, 3.0f},
        {"an ancestor's, seen from below", task, "rootValue", root, 1.0f},
        {"a descendant's, seen from the root", root, "taskValue", task, 2.0f},
        {"a sibling's stored value is not seen: created here", task, "inOther", task, 0.0f},
        {"an ancestor's sibling's stored value is not seen", task, "inBag", task, 0.0f},
    };
    for (const auto& c : cases) {
        const auto value = c.asker->get(c.name);
        ASSERT_NE(value, nullptr) << c.what;
        EXPECT_EQ(value->get(), c.number) << c.what;
        EXPECT_EQ(c.holder->lookup(c.name, false, false), value) << c.what;
    }
    // What the asker did not see stays where it was.
    EXPECT_EQ(bag->get("inBag", -1.0f), 5.0f);
    EXPECT_EQ(other->get("inOther", -1.0f), 6.0f);
}

// The profile storage with the sections whose keys were read, and those a value was read from, in order.
class AskCountingStorage : public lumo::test::MemoryStorage {
public:
    std::vector<std::string> listed;
    std::vector<std::string> asked;

    std::vector<std::string> keys(const std::string& section) override
    {
        listed.push_back(section);
        return MemoryStorage::keys(section);
    }

    std::optional<std::string> read(const std::string& section, const std::string& key) override
    {
        asked.push_back(section);
        return MemoryStorage::read(section, key);
    }

    void clear()
    {
        listed.clear();
        asked.clear();
    }
};

// A lookup from the episode climbs to the root and then goes down into the tasks: each section on the way has its
// keys read once, in that order, and a value is read only from the section that holds the name, which then joins
// that node. Nothing is read again until the storage changes. Names met before in a reused buffer, and names that
// begin like them, are told apart.
TEST_F(StatsTreeTest, LookupReadsEachSectionsKeysOnceInTreeOrder)
{
    const auto storage = std::make_shared<AskCountingStorage>();
    engine::Storage::Reset();
    engine::Storage::Init(storage);
    struct Case {
        const char* name;
        const char* section; // where it is stored; null: nowhere
        std::shared_ptr<Stats> holder;
    };
    const Case cases[] = {
        {"nowhere", nullptr, nullptr}, {"inRoot", "g", root},    {"inEpisode", "e", episode},
        {"inTask", "t", task},         {"inOther", "t2", other}, {"in", "t2", other},
    };
    for (const auto& c : cases) {
        if (c.section != nullptr)
            storage->write(c.section, c.name, std::string("7"));
    }
    // A section no node has yet (a write after the lookups would make every node read its keys again).
    storage->write("t3", "nowhere", std::string("9"));
    std::string buffer;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        buffer.assign(c.name);
        storage->clear();
        const auto value = episode->lookup(buffer);
        const std::vector<std::string> firstListing{"e", "g", "t", "t2"};
        EXPECT_EQ(storage->listed, i == 0 ? firstListing : std::vector<std::string>()) << c.name;
        if (c.holder == nullptr) {
            EXPECT_TRUE(storage->asked.empty()) << c.name;
            EXPECT_EQ(value, nullptr) << c.name;
            continue;
        }
        EXPECT_EQ(storage->asked, std::vector<std::string>{c.section}) << c.name;
        ASSERT_NE(value, nullptr) << c.name;
        EXPECT_EQ(value->get(), 7.0f) << c.name;
        EXPECT_EQ(c.holder->lookup(c.name, false, false), value) << c.name;
    }
    storage->clear();
    for (const auto& c : cases)
        episode->lookup(c.name);
    EXPECT_TRUE(storage->listed.empty()) << "keys read again: " << storage->listed.size();
    EXPECT_TRUE(storage->asked.empty()) << "read again: " << storage->asked.size();

    // Another section holds the name that none held: the node that takes it reads that section's keys, then the
    // value.
    other->setStorage("t3");
    storage->clear();
    const auto moved = episode->lookup("nowhere");
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->get(), 9.0f);
    EXPECT_EQ(storage->listed, std::vector<std::string>{"t3"});
    EXPECT_EQ(storage->asked, std::vector<std::string>{"t3"});
}

// A path gathered once answers every name as a lookup from its first node does, from every node of the tree: the
// own table and section first, the ancestors before the descendants, a child's descendants before its next sibling,
// never another branch; a stored number joins its node as the lookup makes it join.
TEST_F(StatsTreeTest, ALookupPathAnswersAsTheLookupFromItsNode)
{
    const std::shared_ptr<Stats> deep = task->createChild();
    root->add("rootAndTask")->set(1.0f);
    task->add("rootAndTask")->set(2.0f);
    deep->add("deepAndOther")->set(3.0f);
    other->add("deepAndOther")->set(4.0f);
    other->add("inOtherTable")->set(5.0f);
    bag->add("inBagTable")->set(6.0f);
    const char* names[] = {"taskValue",   "rootValue",    "saved",        "inBag",      "inOther",
                           "rootAndTask", "deepAndOther", "inOtherTable", "inBagTable", "missing"};
    const std::pair<const char*, std::shared_ptr<Stats>> askers[] = {
        {"root", root}, {"bag", bag}, {"episode", episode}, {"task", task}, {"other", other}, {"deep", deep}};
    for (const auto& [what, asker] : askers) {
        const Stats::LookupPath path(asker);
        EXPECT_EQ(path.from(), asker);
        for (const char* name : names) {
            const std::shared_ptr<Value> seen = path.lookup(name);
            EXPECT_EQ(seen, asker->lookup(name)) << what << " " << name;
            EXPECT_EQ(path.get(name, -1.0f), asker->get(name, -1.0f)) << what << " " << name;
        }
    }
    EXPECT_EQ(Stats::LookupPath(episode).lookup("rootAndTask")->get(), 1.0f);
    EXPECT_EQ(Stats::LookupPath(episode).lookup("deepAndOther")->get(), 3.0f);
    const Stats::LookupPath none(nullptr);
    EXPECT_EQ(none.lookup("rootValue"), nullptr);
    EXPECT_EQ(none.get("rootValue", -1.0f), -1.0f);
}

TEST_F(StatsTreeTest, StoredValueJoinsTheNodeOnce)
{
    const auto value = task->get("saved");
    services.storage->deleteValue("t", "saved");
    EXPECT_EQ(task->get("saved"), value);
    EXPECT_EQ(value->get(), 3.0f);
}

// The number read with a default is the one the lookup finds, wherever it is (the node's own number is read without
// the lookup), and a stored number joins its node as the lookup makes it join.
TEST_F(StatsTreeTest, ReadingWithADefaultCreatesNothing)
{
    const ReadCase cases[] = {
        {"absent: the default", task, "absent", nullptr, 7.5f},
        {"own", task, "taskValue", task, 2.0f},
        {"stored in the own section", task, "saved", task, 3.0f},
        {"an ancestor's", task, "rootValue", root, 1.0f},
        {"a descendant's", root, "taskValue", task, 2.0f},
        {"stored in a descendant's section", episode, "inOther", other, 6.0f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.asker->get(c.name, 7.5f), c.number) << c.what;
        const auto found = root->lookup(c.name);
        if (c.holder == nullptr) {
            EXPECT_EQ(found, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(found, nullptr) << c.what;
        EXPECT_EQ(c.holder->lookup(c.name, false, false), found) << c.what;
        EXPECT_EQ(c.asker->get(c.name, 7.5f), c.number) << c.what << ", asked again";
    }
}

TEST_F(StatsTreeTest, SectionsAreSearchedDownwardOnly)
{
    EXPECT_EQ(task->get("bag", "inBag"), nullptr);
    const auto fromRoot = root->get("bag", "inBag");
    ASSERT_NE(fromRoot, nullptr);
    EXPECT_EQ(fromRoot->get(), 5.0f);
    EXPECT_EQ(bag->lookup("inBag", false, false), fromRoot);
}

TEST_F(StatsTreeTest, AddAndGetWithoutLookupStayInTheNode)
{
    const auto mine = task->get("rootValue", false);
    EXPECT_NE(mine, root->get("rootValue"));
    EXPECT_EQ(mine->get(), 0.0f);
    EXPECT_EQ(task->add("rootValue"), mine);
    EXPECT_EQ(task->get("rootValue"), mine); // the own table comes first
}

// add looks at the node alone: its own table, then its own section; what it makes stays in the node.
TEST_F(StatsTreeTest, AddReadsOnlyTheNodesOwnTableAndSection)
{
    struct Case {
        const char* what;
        std::shared_ptr<Stats> node;
        const char* name;
        float number;
    };
    const Case cases[] = {
        {"stored in the node's section", task, "saved", 3.0f},
        {"already in the table: the stored text is not read over it", task, "taskValue", 2.0f},
        {"stored in an ancestor's sibling only", task, "inBag", 0.0f},
        {"an ancestor's value", task, "rootValue", 0.0f},
        {"stored in the section of a node without one", root->createChild(), "saved", 0.0f},
    };
    store("t", "taskValue", "9.0");
    for (const auto& c : cases) {
        const auto value = c.node->add(c.name);
        ASSERT_NE(value, nullptr) << c.what;
        EXPECT_EQ(value->get(), c.number) << c.what;
        EXPECT_EQ(c.node->lookup(c.name, false, false), value) << c.what;
        EXPECT_EQ(c.node->add(c.name), value) << c.what;
    }
    EXPECT_EQ(bag->get("inBag", -1.0f), 5.0f);
    EXPECT_TRUE(task->getTriggers().empty()) << "plain values are not triggers";
}

TEST_F(StatsTreeTest, GetStatsSearchesDepthFirstEachChildBeforeItsDescendants)
{
    other->setStorage("t"); // a second node with the task's section, later in the walk
    const auto late = root->createChild();
    late->setStorage("t");
    EXPECT_EQ(root->getStats("t"), task);
    EXPECT_EQ(root->getStats(std::nullopt, std::nullopt, true), nullptr);
    EXPECT_EQ(root->getStats("t", std::nullopt, false), late) << "without recursion only the children count";
    EXPECT_EQ(task->getStats("g"), nullptr) << "never upward";

    task->setXmlFile("task.xml");
    EXPECT_EQ(root->getStats(std::nullopt, "task.xml", true), task);
    EXPECT_EQ(root->getStats("none", "task.xml", true), task);
}

TEST_F(StatsTreeTest, ChildrenShareTheHandlerAndLeaveByRemoveChild)
{
    EXPECT_EQ(task->getHandler(), handler);
    EXPECT_EQ(task->getParent(), episode);
    EXPECT_EQ(task->toString(), "Stats [STORAGE:g XML:null] -> [STORAGE:e XML:null] -> [STORAGE:t XML:null]");

    EXPECT_FALSE(root->removeChild(task)) << "not a child of the root";
    EXPECT_TRUE(episode->removeChild(task));
    EXPECT_EQ(task->getParent(), nullptr);
    EXPECT_EQ(episode->childCount(), 1);
    EXPECT_EQ(task->get("rootValue", -1.0f), -1.0f) << "a removed node sees no ancestor";
    EXPECT_EQ(root->lookup("taskValue"), nullptr);
}

TEST_F(StatsTreeTest, ResourceContextComesFromTheNearestAncestor)
{
    EXPECT_EQ(task->getRes(), res);
    const auto own = std::make_shared<engine::DataRes>();
    const auto loaded = episode->load("missing.xml", own);
    EXPECT_EQ(loaded, episode);
    EXPECT_EQ(task->getRes(), own);
}

// --- the evaluation cycle ---

class StatsCycleTest : public StatsFixture {};

TEST_F(StatsCycleTest, PeriodOf100With30msFramesEvaluatesEveryFourthFrame)
{
    root->start("clock");
    root->add("go")->set(1.0f);
    const auto rule = trigger(root, {{"condition", "go=1"}});
    std::vector<int> fired;
    handler->react = [&](const std::shared_ptr<StatsEvent>&) { rule->reset(); };

    float expected = 0.0f;
    for (int frame = 1; frame <= 12; ++frame) {
        const auto before = handler->events.size();
        root->update(30);
        if (handler->events.size() > before)
            fired.push_back(frame);
        if (frame % 4 == 0)
            expected += 0.12f;
        // The seconds are computed in single precision (120 * 0.001f), a unit off 0.12f in the last place.
        EXPECT_FLOAT_EQ(root->get("clock")->get(), expected) << "frame " << frame;
    }
    EXPECT_EQ(fired, (std::vector<int>{4, 8, 12}));
}

TEST_F(StatsCycleTest, ForcedUpdateEvaluatesAtOnceWithTheTimeSoFar)
{
    root->start("clock");
    trigger(root, {{"condition", "clock>0"}});
    root->update(7);
    EXPECT_EQ(root->get("clock")->get(), 0.0f);
    root->update(1, true);
    EXPECT_FLOAT_EQ(root->get("clock")->get(), 0.008f);
    EXPECT_EQ(handler->events.size(), 1u);
}

TEST_F(StatsCycleTest, InitSetsPeriodSectionAndTimers)
{
    xml::Attributes attrs;
    attrs.set("update.dt", "250");
    attrs.set("storage", "s");
    attrs.set("start", "a b");
    root->init(attrs, nullptr);
    EXPECT_EQ(root->getPeriod(), 250);
    EXPECT_EQ(root->getStorage(), std::optional<std::string>("s"));
    ASSERT_EQ(root->getTimers().size(), 2u);
    root->update(249);
    EXPECT_EQ(root->get("a")->get(), 0.0f);
    root->update(1);
    EXPECT_FLOAT_EQ(root->get("a")->get(), 0.25f);
    EXPECT_FLOAT_EQ(root->get("b")->get(), 0.25f);

    root->stop("a");
    root->start("b"); // listed once
    EXPECT_EQ(root->getTimers(), (std::vector<std::shared_ptr<Value>>{root->get("b")}));

    xml::Attributes none;
    root->init(none, nullptr);
    EXPECT_EQ(root->getPeriod(), 250) << "an init without a period keeps the current one";
    EXPECT_EQ(root->getStorage(), std::nullopt) << "an init without a section makes the node non-persistent";
}

TEST_F(StatsCycleTest, ChildAppendedDuringThePassIsUpdatedInIt)
{
    const auto first = root->createChild();
    first->add("go")->set(1.0f);
    trigger(first, {{"condition", "go=1"}, {"eventid", "1"}});
    std::shared_ptr<Stats> appended;
    handler->react = [&](const std::shared_ptr<StatsEvent>& event) {
        if (event->getID() != 1)
            return;
        appended = root->createChild();
        appended->add("go")->set(1.0f);
        trigger(appended, {{"condition", "go=1"}, {"eventid", "2"}});
    };
    root->update(100);
    ASSERT_EQ(handler->events.size(), 2u);
    EXPECT_EQ(handler->events[1]->getID(), 2);
}

TEST_F(StatsCycleTest, LowThirtyTwoBitsOfTheTimeAccumulate)
{
    root->start("clock");
    root->update((std::int64_t{1} << 32) + 50); // only 50 counts
    EXPECT_EQ(root->get("clock")->get(), 0.0f);
    root->update(50);
    EXPECT_FLOAT_EQ(root->get("clock")->get(), 0.1f);
}

// --- persistence ---

class StatsStorageTest : public StatsFixture {
protected:
    void SetUp() override { root->setStorage("s"); }
};

TEST_F(StatsStorageTest, SaveWritesTheShortestFormAndLoadReadsItBack)
{
    struct Case {
        const char* name;
        float number;
        const char* text;
    };
    constexpr float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"zero", 0.0f, "0.0"},        {"one", 1.0f, "1.0"},
        {"half", 12.5f, "12.5"},      {"large", 1.0e7f, "1.0E7"},
        {"small", 2.5e-4f, "2.5E-4"}, {"nan", std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {"inf", inf, "Infinity"},     {"minusInf", -inf, "-Infinity"},
    };
    for (const auto& c : cases)
        root->add(c.name)->set(c.number);
    const auto rule = trigger(root, {{"condition", "one=1"}}, "rule");
    root->update(0, true);
    ASSERT_EQ(rule->get(), 1.0f);

    root->save(false);
    for (const auto& c : cases)
        EXPECT_EQ(stored("s", c.name), std::optional<std::string>(c.text)) << c.name;
    EXPECT_EQ(stored("s", "rule"), std::optional<std::string>("1.0")) << "triggers are saved too";

    for (const auto& c : cases)
        root->get(c.name)->set(42.0f);
    rule->reset();
    root->load();
    for (const auto& c : cases) {
        const float back = root->get(c.name)->get();
        if (std::isnan(c.number))
            EXPECT_TRUE(std::isnan(back)) << c.name;
        else
            EXPECT_EQ(back, c.number) << c.name;
    }
    EXPECT_EQ(rule->get(), 1.0f);
}

TEST_F(StatsStorageTest, SaveAndLoadFollowTheChildrenWhenAsked)
{
    const auto child = root->createChild();
    child->setStorage("c");
    child->add("x")->set(2.0f);
    root->save(false);
    EXPECT_EQ(stored("c", "x"), std::nullopt);
    root->save(true);
    EXPECT_EQ(stored("c", "x"), std::optional<std::string>("2.0"));
    store("c", "x", "9.0");
    root->load();
    EXPECT_EQ(child->get("x")->get(), 9.0f);
}

TEST_F(StatsStorageTest, EraseDeletesTheEntriesAndLeavesTheNodeNonPersistent)
{
    const auto child = root->createChild();
    child->setStorage("c");
    root->add("a")->set(1.0f);
    child->add("b")->set(2.0f);
    trigger(root, {{"condition", "a=1"}}, "rule");
    root->start("a");
    root->save(true);
    ASSERT_EQ(services.storage->table().size(), 3u);

    root->erase(true);
    EXPECT_TRUE(services.storage->table().empty());
    EXPECT_EQ(root->getStorage(), std::nullopt);
    EXPECT_EQ(child->getStorage(), std::nullopt);
    EXPECT_TRUE(root->getTriggers().empty());
    EXPECT_TRUE(root->getTimers().empty());
    EXPECT_EQ(root->lookup("a"), nullptr);

    root->get("a")->set(5.0f);
    root->save(true);
    EXPECT_TRUE(services.storage->table().empty());
}

// A player's earlier episode leaves nothing stored: the entries of names that this run never asked for go with the
// rest, while a section whose name only begins alike keeps its own.
TEST_F(StatsStorageTest, EraseDeletesTheEntriesOfTheSectionThatWereNeverRead)
{
    store("s", "found1031.complete", "1.0");
    store("s1", "loc", "2.0");
    root->add("a")->set(1.0f);
    root->save(false);

    root->erase(true);
    EXPECT_EQ(stored("s", "found1031.complete"), std::nullopt);
    EXPECT_EQ(stored("s", "a"), std::nullopt);
    EXPECT_EQ(stored("s1", "loc"), std::optional<std::string>("2.0"));
}

TEST_F(StatsStorageTest, NodeWithoutSectionNeverTouchesTheStorage)
{
    root->setStorage(std::nullopt);
    engine::Storage::Reset(); // any access would now be a NullPointerException
    file("plain.xml", R"(<stats><values a="1"/><trigger condition="a=1" start="clock" inc="n"/></stats>)");
    root->load("plain.xml");
    root->update(0, true);
    root->get("missing");
    root->load();
    root->save(true);
    root->reload(true);
    root->erase(true);
    EXPECT_EQ(handler->events.size(), 1u);
}

// A name a persistent node's section lacked is found once stored, whatever the node did between: read the stored
// numbers again, took its section again, had a value of that name join and leave.
TEST_F(StatsStorageTest, NameMissingFromTheSectionIsAskedForAgainOnceTheStoredNumbersAreReadAgain)
{
    file("empty.xml", "<stats/>");
    struct Case {
        const char* what;
        std::function<void(Stats&)> between;
    };
    const Case cases[] = {
        {"load()", [](Stats& node) { node.load(); }},
        {"the section set again", [](Stats& node) { node.setStorage("s"); }},
        {"reload of a node with a file",
         [](Stats& node) {
             node.setXmlFile("empty.xml");
             node.reload(false);
         }},
        {"a value of that name joined and left",
         [](Stats& node) {
             node.add("late");
             node.remove("late");
         }},
    };
    for (const auto& c : cases) {
        services.storage->deleteValue("s", "late");
        const auto node = root->createChild();
        node->setStorage("s");
        EXPECT_EQ(node->lookup("late"), nullptr) << c.what;
        store("s", "late", "4.0");
        c.between(*node);
        const auto value = node->lookup("late", false, false);
        ASSERT_NE(value, nullptr) << c.what;
        EXPECT_EQ(value->get(), 4.0f) << c.what;
        root->removeChild(node);
    }
}

// Many names, half of them stored: a lookup reads only those the section holds, and a name that joined the node and
// left it is read again only when the section holds it; the keys are read once, since nothing was stored meanwhile.
TEST_F(StatsStorageTest, OnlyNamesTheSectionHoldsAreRead)
{
    const auto storage = std::make_shared<AskCountingStorage>();
    engine::Storage::Reset();
    engine::Storage::Init(storage);
    constexpr int names = 100;
    const auto name = [](int i) { return "n" + std::to_string(i); };
    for (int i = 0; i < names; i += 2)
        storage->write("s", name(i), std::to_string(i));
    for (int i = 0; i < names; ++i) {
        const auto value = root->lookup(name(i));
        EXPECT_EQ(value ? value->get() : -1.0f, i % 2 == 0 ? static_cast<float>(i) : -1.0f) << name(i);
    }
    EXPECT_EQ(storage->listed.size(), 1u);
    EXPECT_EQ(storage->asked.size(), static_cast<std::size_t>(names / 2));
    for (int i = 0; i < names; i += 3) {
        root->add(name(i));
        root->remove(name(i));
    }
    for (int round = 0; round < 2; ++round) {
        storage->clear();
        for (int i = 0; i < names; ++i)
            root->lookup(name(i));
        EXPECT_TRUE(storage->listed.empty()) << round;
        // The names both stored and joined and left: 0, 6, ..., 96.
        EXPECT_EQ(storage->asked.size(), round == 0 ? 17u : 0u) << round;
    }
}

// A name a section lacked is looked for again once the storage has changed in any way, whoever changed it: a number
// stored meanwhile is seen.
TEST_F(StatsStorageTest, NameFoundMissingIsSeenOnceAnyoneStoresIt)
{
    struct Case {
        const char* what;
        std::function<void(Stats& node)> store;
    };
    const Case cases[] = {
        {"written to the storage", [](Stats&) { engine::Storage::set("s", "late", 4.0f); }},
        {"saved by another node of the section",
         [this](Stats&) {
             const auto twin = root->createChild();
             twin->setStorage("s");
             twin->add("late")->set(4.0f);
             twin->save(false);
             root->removeChild(twin);
         }},
        {"another player's, switched to",
         [this](Stats&) {
             services.storage->setProfile("other");
             services.storage->write("s", "late", std::string("4.0"));
             services.storage->setProfile("default");
             services.storage->setProfile("other");
         }},
        {"another storage installed",
         [](Stats&) {
             auto other = std::make_shared<lumo::test::MemoryStorage>();
             other->write("s", "late", std::string("4.0"));
             engine::Storage::Init(other);
         }},
    };
    for (const auto& c : cases) {
        engine::Storage::Init(services.storage);
        services.storage->setProfile("default");
        services.storage->deleteValue("s", "late");
        const auto node = root->createChild();
        node->setStorage("s");
        EXPECT_EQ(node->lookup("late"), nullptr) << c.what;
        EXPECT_EQ(node->get("late", -1.0f), -1.0f) << c.what << ": still missing";
        c.store(*node);
        EXPECT_EQ(node->get("late", -1.0f), 4.0f) << c.what;
        root->removeChild(node);
    }
    engine::Storage::Init(services.storage);
}

// A lookup that passes through a node skips it without its lock when the node surely lacks the name: whatever the
// node has gained since it was last passed (a value, a stored name, another section) is met, and what it has lost
// with its section is not.
TEST_F(StatsStorageTest, ALookupPassingThroughANodeMeetsWhatTheNodeGained)
{
    const auto passed = root->createChild();
    passed->setStorage("p");
    store("p", "d", "4.0");
    store("q", "c", "3.0");
    store("q", "e", "5.0");
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* name;
        float expected; // -1: none
    };
    const Case cases[] = {
        {"nothing yet: the node's keys are read and the name is missing", [] {}, "a", -1.0f},
        {"a value made in the node", [&] { passed->add("a")->set(1.0f); }, "a", 1.0f},
        {"a name stored after the keys were read", [&] { store("p", "b", "2.0"); }, "b", 2.0f},
        {"the value taken out of the table: read from the section again", [&] { passed->remove("b"); }, "b", 2.0f},
        {"another section that holds the name", [&] { passed->setStorage("q"); }, "c", 3.0f},
        {"a name of the former section only", [] {}, "d", -1.0f},
        {"the node's section taken away", [&] { passed->setStorage(std::nullopt); }, "e", -1.0f},
        {"the table's value stays", [] {}, "c", 3.0f},
        {"the section given back: its keys are read again", [&] { passed->setStorage("q"); }, "e", 5.0f},
        {"read again after the stored numbers are", [&] { passed->load(); }, "e", 5.0f},
    };
    for (const auto& c : cases) {
        c.change();
        EXPECT_EQ(root->get(c.name, -1.0f), c.expected) << c.what;
        EXPECT_EQ(root->lookup(c.name, false, false), nullptr) << c.what << ": nothing joins the asking node";
    }
}

// The profile storage that, once, lets another writer store a name just after a section's keys were read without
// it: the write another thread makes while a lookup asks.
class WriteDuringTheAsk : public lumo::test::MemoryStorage {
public:
    std::function<void()> during;

    std::vector<std::string> keys(const std::string& section) override
    {
        std::vector<std::string> found = MemoryStorage::keys(section);
        if (during)
            std::exchange(during, nullptr)();
        return found;
    }
};

// The answer the lookup gets is the one from before the write, but the keys are not kept: the next lookup reads
// them again, and the number.
TEST_F(StatsStorageTest, AMissingAnswerOvertakenByAWriteIsNotKept)
{
    const auto storage = std::make_shared<WriteDuringTheAsk>();
    engine::Storage::Init(storage);
    root->setStorage("s");
    storage->during = [&] { storage->write("s", "late", std::string("4.0")); };
    EXPECT_EQ(root->lookup("late"), nullptr);
    const auto value = root->lookup("late");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->get(), 4.0f);
}

TEST_F(StatsStorageTest, ReloadReadsTheFileAgainAndKeepsTheTimers)
{
    root->setStorage(std::nullopt);
    file("r.xml", R"(<stats><values a="1"/><trigger name="rule" condition="a=1"/></stats>)");
    root->load("r.xml");
    root->start("clock");
    const auto clock = root->get("clock");
    root->update(100);
    ASSERT_EQ(handler->events.size(), 1u);
    root->get("a")->set(5.0f);

    root->reload(false);
    EXPECT_EQ(root->get("a")->get(), 1.0f);
    ASSERT_EQ(root->getTriggers().size(), 1u);
    EXPECT_EQ(root->getTriggers()[0]->get(), 0.0f) << "the trigger is read again, armed";
    EXPECT_EQ(root->getTimers(), (std::vector<std::shared_ptr<Value>>{clock}));
    root->update(100);
    EXPECT_FLOAT_EQ(clock->get(), 0.2f);
    EXPECT_EQ(handler->events.size(), 2u);
}

// A damaged or hand-edited profile: the text is treated as not stored, with a warning naming section and key.
TEST_F(StatsStorageTest, UnreadableStoredNumberIsLoggedAndIgnored)
{
    store("s", "bad", "not a number");
    const auto parent = std::make_shared<Stats>(handler, res);
    parent->add("bad")->set(4.0f);

    struct Case {
        const char* what;
        std::function<float(Stats&)> read;
        float expected;
    };
    const Case cases[] = {
        {"add keeps the value's number",
         [](Stats& node) { return node.add(std::make_shared<Value>("bad", 7.0f, nullptr))->get(); }, 7.0f},
        // The node's own table and section only: the parent's 4 is not met, and what is made stays made.
        {"add by name makes the value with 0",
         [](Stats& node) {
             const auto made = node.add("bad");
             return node.add("bad") == made && node.lookup("bad", false, false) == made ? made->get() : -1.0f;
         },
         0.0f},
        {"load() keeps the value's number",
         [](Stats& node) {
             node.setStorage(std::nullopt);
             node.add("bad")->set(8.0f);
             node.setStorage("s");
             node.load();
             return node.get("bad")->get();
         },
         8.0f},
        {"lookup goes on to the ancestors", [](Stats& node) { return node.get("bad")->get(); }, 4.0f},
    };
    for (const auto& c : cases) {
        log.clear();
        const auto node = parent->createChild();
        node->setStorage("s");
        EXPECT_EQ(c.read(*node), c.expected) << c.what;
        const std::string text = log.text();
        EXPECT_NE(text.find("[W]"), std::string::npos) << c.what;
        EXPECT_NE(text.find("'s'"), std::string::npos) << c.what;
        EXPECT_NE(text.find("'bad'"), std::string::npos) << c.what;
        parent->removeChild(node);
    }
}

TEST_F(StatsStorageTest, LoadingAFileIntoANodeWithDamagedStoredNumbersStillLoads)
{
    store("s", "a", "1,5");
    root->setStorage(std::nullopt);
    EXPECT_NO_THROW(read(root, R"(<stats><values a="2"/><init storage="s"/></stats>)"));
    EXPECT_EQ(root->get("a")->get(), 2.0f);
}

// --- diagnostics ---

TEST_F(StatsStorageTest, DumpPrintsPositiveValuesUnderOneHeaderPerNode)
{
    const auto child = root->createChild();
    root->add("zero");
    child->add("alsoZero");
    log.clear();
    root->dump(true);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "[D] : Stats : ---- DUMP ---------------- Stats [STORAGE:s XML:null]",
                               "[D] : Stats : ---- DUMP ---------------- Stats [STORAGE:s XML:null] -> "
                               "[STORAGE:null XML:null]",
                           }));

    child->get("alsoZero")->set(2.0f);
    log.clear();
    root->dump(true, false);
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "[D] : Stats : v[1] zero=0.0");
    EXPECT_EQ(lines[3], "[D] : Stats : v[1] alsoZero=2.0");
}

} // namespace
} // namespace lumo::game::stats
