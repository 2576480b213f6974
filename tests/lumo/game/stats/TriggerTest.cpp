/*
 * Checks a trigger from its condition text to the effects of its firing. The first tests take
 * tokens and comparison symbols alone, with no tree. The rest put values and triggers into a tree
 * of nodes, run it with update, and read the outcome from two places: the values left in the nodes
 * and the events collected by the fixture's handler. A trigger's own number carries its state, 0
 * while armed and 1 once fired, so the tests set it, store it or read it back to see whether it
 * fired. Events pile up in the handler within a test, so counts are cumulative unless the list is
 * cleared.
 */
#include "lumo/game/stats/Trigger.h"

#include "StatsFixture.h"

#include "lumo/core/Exceptions.h"
#include "lumo/game/stats/Condition.h"
#include "lumo/game/stats/Equation.h"
#include "lumo/util/Utf8.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace lumo::game::stats {
namespace {

using test::StatsFixture;

// --- conditions ---

struct TokenCase {
    const char* token;
    // No value means the token has no colon; a token that starts with a colon still has a section.
    std::optional<std::string> section;
    const char* name;
    const char* symbol;
    float target;
};

// The two-character symbols have to be tried before the one-character ones: were "a>=3" split at
// ">", the target text would be "=3", and split at "=" the name would be "a>".
const TokenCase tokenCases[] = {
    {"a>=3", std::nullopt, "a", ">=", 3.0f},
    {"a=>3", std::nullopt, "a=", ">", 3.0f}, // ">" comes before "=" among the symbols tried
    {"a<=3", std::nullopt, "a", "<=", 3.0f},
    {"a!=3", std::nullopt, "a", "!=", 3.0f},
    {"a<3", std::nullopt, "a", "<", 3.0f},
    {"a=-1.5", std::nullopt, "a", "=", -1.5f},
    {"bag:key=1", "bag", "key", "=", 1.0f},
    {"x:y:z=1", "x", "y:z", "=", 1.0f}, // split at the first colon only
    {":k>0", "", "k", ">", 0.0f},
};

TEST(Condition, TokenGivesSectionNameComparisonAndTarget)
{
    for (const auto& c : tokenCases) {
        const auto condition = Condition::parse(c.token);
        // The optional has to be checked with an assertion that ends the test, because the lines
        // below dereference it.
        ASSERT_TRUE(condition.has_value()) << c.token;
        EXPECT_EQ(condition->getStorage(), c.section) << c.token;
        EXPECT_EQ(condition->getName(), c.name) << c.token;
        EXPECT_EQ(condition->getOp().symbol(), c.symbol) << c.token;
        EXPECT_EQ(condition->getTarget(), c.target) << c.token;
    }
}

// A token with no symbol is quietly no condition, but once a symbol is found the rest must be a
// number, so "a=" throws on its missing target instead of reading it as 0.
TEST(Condition, TokenWithoutSymbolGivesNoneAndABadNumberFails)
{
    EXPECT_FALSE(Condition::parse("abc").has_value());
    EXPECT_FALSE(Condition::parse("").has_value());
    EXPECT_THROW(Condition::parse("a>=x"), core::NumberFormatException);
    EXPECT_THROW(Condition::parse("a="), core::NumberFormatException);
}

TEST(Equation, ComparisonsAndNaN)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* symbol;
        // The first three are the results for the values 1, 2 and 3 against the target 2; the last
        // two put NaN on the value's side and then on the target's.
        bool less, equal, greater, nanValue, nanTarget;
    };
    // NaN is unequal to everything and unordered, so "!=" alone holds with it. An equation written
    // as the negation of its opposite, such as ">=" as not "<", would wrongly hold for NaN.
    const Case cases[] = {
        {"=", false, true, false, false, false}, {"!=", true, false, true, true, true},
        {">", false, false, true, false, false}, {">=", false, true, true, false, false},
        {"<", true, false, false, false, false}, {"<=", true, true, false, false, false},
    };
    for (const auto& c : cases) {
        const Equation* op = Equation::getEquation(c.symbol);
        ASSERT_NE(op, nullptr) << c.symbol;
        EXPECT_EQ(op->toString(), c.symbol);
        EXPECT_EQ(op->isTrue(1.0f, 2.0f), c.less) << c.symbol;
        EXPECT_EQ(op->isTrue(2.0f, 2.0f), c.equal) << c.symbol;
        EXPECT_EQ(op->isTrue(3.0f, 2.0f), c.greater) << c.symbol;
        EXPECT_EQ(op->isTrue(nan, 2.0f), c.nanValue) << c.symbol;
        EXPECT_EQ(op->isTrue(2.0f, nan), c.nanTarget) << c.symbol;
    }
    // An unknown symbol gives null, not an exception, which is why the loop above asserts on the
    // pointer before using it.
    EXPECT_EQ(Equation::getEquation("=="), nullptr);
}

// --- evaluation ---

class TriggerTest : public StatsFixture {};

TEST_F(TriggerTest, FiresAtTheFirstEvaluationNotWhileLoading)
{
    read(root, R"(<stats><values a="1"/><trigger name="rule" condition="a=1" eventid="7"/></stats>)");
    EXPECT_TRUE(handler->events.empty());
    EXPECT_EQ(root->get("rule")->get(), 0.0f);
    // No time passes here, yet with true as second argument the conditions are still evaluated.
    root->update(0, true);
    ASSERT_EQ(handler->events.size(), 1u);
    EXPECT_EQ(root->get("rule")->get(), 1.0f);
    root->update(0, true);
    EXPECT_EQ(handler->events.size(), 1u) << "a trigger fires once";
}

TEST_F(TriggerTest, OnlyAnArmedTriggerWithConditionsThatAllHoldFires)
{
    struct Case {
        const char* what;
        const char* condition;
        float number; // the trigger's number before the evaluation
        bool fires;
    };
    // The row with missing=0 tells an absent value from a zero one: it would fire if absence were
    // read as 0. The row with doubled and trailing spaces must still yield just its two
    // conditions.
    const Case cases[] = {
        {"all hold", "a=1 b<3", 0.0f, true},
        {"one false", "a=1 b>3", 0.0f, false},
        {"a missing value is false", "a=1 missing=0", 0.0f, false},
        {"no conditions", "", 0.0f, false},
        {"only tokens without a symbol", "a b", 0.0f, false},
        {"empty tokens are skipped", "a=1  b=2 ", 0.0f, true},
        {"a stored half counts as fired", "a=1", 0.5f, false},
        {"below zero is armed", "a=1", -1.0f, true},
    };
    for (const auto& c : cases) {
        const auto node = root->createChild();
        node->add("a")->set(1.0f);
        node->add("b")->set(2.0f);
        const auto rule = trigger(node, {{"condition", c.condition}});
        rule->set(c.number);
        // The handler is shared by all cases, so events of an earlier case would otherwise be
        // counted again.
        handler->events.clear();
        node->update(0, true);
        EXPECT_EQ(handler->events.size(), c.fires ? 1u : 0u) << c.what;
        // Firing overwrites the number with 1, also from -1; a trigger that does not fire keeps
        // the number it had, such as 0.5.
        EXPECT_EQ(rule->get(), c.fires ? 1.0f : c.number) << c.what;
        root->removeChild(node);
    }
}

TEST_F(TriggerTest, StoredHalfNeverFires)
{
    root->setStorage("s");
    // The number must be stored before the trigger is made, since the trigger takes its starting
    // number from the section at that point.
    store("s", "rule", "0.5");
    root->add("a")->set(1.0f);
    const auto rule = trigger(root, {{"condition", "a=1"}}, "rule");
    EXPECT_EQ(rule->get(), 0.5f);
    for (int i = 0; i < 3; ++i)
        root->update(100);
    EXPECT_TRUE(handler->events.empty());
    EXPECT_EQ(rule->get(), 0.5f);
}

TEST_F(TriggerTest, EveryConditionIsEvaluatedSoASectionedOneCreatesItsValue)
{
    const auto bag = root->createChild();
    bag->setStorage("bag");
    // The first condition already fails, so key can appear in bag only if evaluation goes on past
    // a false condition.
    trigger(root, {{"condition", "missing=1 bag:key=0"}});
    root->update(0, true);
    EXPECT_TRUE(handler->events.empty());
    EXPECT_EQ(own(bag, "key"), std::optional<float>(0.0f));
    EXPECT_EQ(root->lookup("missing"), nullptr) << "a condition without a section creates nothing";
}

TEST_F(TriggerTest, TriggerStorageResolvesEveryConditionInThatSection)
{
    const auto s = root->createChild();
    s->setStorage("s");
    s->add("x")->set(1.0f);
    const auto otherNode = root->createChild();
    otherNode->setStorage("other");
    otherNode->add("x")->set(0.0f);
    // The trigger's own section overrides the one in the token: x is 1 in s and 0 in other, so
    // firing proves that s was read.
    const auto rule = trigger(root, {{"condition", "other:x=1"}, {"storage", "s"}});
    root->update(0, true);
    EXPECT_EQ(handler->events.size(), 1u);

    // The reverse check: the first trigger has already fired and stays silent, so a second event
    // could come only from this one.
    const auto unsectioned = trigger(root, {{"condition", "x=1"}, {"storage", "other"}});
    root->update(0, true);
    EXPECT_EQ(handler->events.size(), 1u) << "x of the node with section other is 0";
    EXPECT_EQ(unsectioned->get(), 0.0f);
}

// --- firing ---

TEST_F(TriggerTest, ActionsApplyIncrementsThenAssignmentsThenTimers)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> actions;
        float a, b; // before
        float expectA, expectB;
    };
    // In the scratch row b goes from 4 to 5 by the increment; were the entry for b still there
    // during the assignments, b would end at 1. In the last row both forms add up: 1 + 1 + 0.5 =
    // 2.5.
    const Case cases[] = {
        {"a name twice in inc adds 2", {{"inc", "a a"}}, 0, 0, 2, 0},
        {"inc. adds the number", {{"inc.a", "-1"}}, 3, 0, 2, 0},
        {"set. assigns", {{"set.a", "5"}}, 3, 0, 5, 0},
        {"assignments come after increments", {{"inc.a", "1"}, {"set.a", "10"}}, 3, 0, 10, 0},
        {"the scratch set is emptied between the steps", {{"inc.b", "1"}, {"set.a", "10"}}, 0, 4, 10, 5},
        {"inc and inc. both apply", {{"inc", "b"}, {"inc.b", "0.5"}}, 0, 1, 0, 2.5f},
    };
    for (const auto& c : cases) {
        const auto node = root->createChild();
        node->add("a")->set(c.a);
        node->add("b")->set(c.b);
        auto attributes = c.actions;
        // The condition holds for all starting values of b used here (0, 1 and 4), so the trigger
        // fires in each case.
        attributes.emplace_back("condition", "b>=0");
        trigger(node, attributes);
        node->update(0, true);
        EXPECT_EQ(node->get("a")->get(), c.expectA) << c.what;
        EXPECT_EQ(node->get("b")->get(), c.expectB) << c.what;
        root->removeChild(node);
    }
}

TEST_F(TriggerTest, ActionNamesResolveUpTheTreeOrAreCreatedInTheFiringNode)
{
    root->add("count")->set(1.0f);
    const auto child = root->createChild();
    child->add("go")->set(1.0f);
    // The name count is found in the root and goes from 1 to 2 there; fresh is found nowhere, so
    // it starts at 0 in the child and becomes 1.
    trigger(child, {{"condition", "go=1"}, {"inc", "count fresh"}});
    child->update(0, true);
    EXPECT_EQ(root->get("count")->get(), 2.0f);
    EXPECT_EQ(own(child, "fresh"), std::optional<float>(1.0f));
    EXPECT_EQ(own(root, "fresh"), std::nullopt);
}

TEST_F(TriggerTest, StartedTimerGrowsFromTheNextEvaluation)
{
    root->add("go")->set(1.0f);
    trigger(root, {{"condition", "go=1"}, {"start", "t1"}});
    root->update(100);
    ASSERT_EQ(handler->events.size(), 1u);
    // The 100 milliseconds of the update that starts the timer are not counted; the next 100 add
    // 0.1, as timers count in seconds.
    EXPECT_EQ(root->get("t1")->get(), 0.0f);
    root->update(100);
    EXPECT_FLOAT_EQ(root->get("t1")->get(), 0.1f);
}

TEST_F(TriggerTest, HandlerGetsTheEventWithIdAndParameters)
{
    root->add("go")->set(1.0f);
    const auto named = trigger(root, {{"condition", "go=1"}, {"eventid", "8"}, {"speech", "intro"}}, "rule");
    const auto silent = trigger(root, {{"condition", "go=1"}});
    // Both triggers fire in one update, and their events arrive in the order the triggers were
    // made, which the indexes below rely on.
    root->update(0, true);
    ASSERT_EQ(handler->events.size(), 2u);

    const auto& event = handler->events[0];
    EXPECT_EQ(event->getID(), 8);
    EXPECT_EQ(event->getVoID(), -1);
    EXPECT_EQ(event->getTrigger(), named);
    ASSERT_NE(event->getParams(), nullptr);
    EXPECT_EQ(event->getParams()->get("speech"), std::optional<std::string>("intro"));

    const auto& anonymous = handler->events[1];
    EXPECT_EQ(anonymous->getID(), Trigger::noEvent);
    // A trigger without an event id still sends an event, so its id must not collide with any of
    // these numbers.
    for (const int acted : {0, -1, 5, 6, 7, 8, 9})
        EXPECT_NE(anonymous->getID(), acted);
    EXPECT_EQ(anonymous->getTrigger(), silent);
}

TEST_F(TriggerTest, MalformedActionNumberFailsAtFiring)
{
    root->add("go")->set(1.0f);
    trigger(root, {{"condition", "go=1"}, {"inc.a", "x"}});
    // Making the trigger above does not throw: the text of an action's number is converted only
    // when the trigger fires.
    EXPECT_THROW(root->update(0, true), core::NumberFormatException);
    // The next firing starts from an empty scratch set.
    const auto next = root->createChild();
    next->add("go")->set(1.0f);
    trigger(next, {{"condition", "go=1"}, {"set.b", "2"}});
    next->update(0, true);
    EXPECT_EQ(own(next, "x"), std::nullopt);
    EXPECT_EQ(next->get("b")->get(), 2.0f);
    EXPECT_EQ(own(next, "a"), std::nullopt);
}

TEST_F(TriggerTest, AutomaticNameIsTheHashOfTheParameterText)
{
    const auto node = root->createChild();
    const auto rule = trigger(node, {{"eventid", "5"}, {"condition", "a=1"}});
    EXPECT_TRUE(rule->isAutoname());
    // The parameters are written in key order, condition before eventid, though they were given
    // the other way round, so the name does not depend on attribute order.
    EXPECT_EQ(rule->getName(), "t" + std::to_string(util::Utf8::hash("{condition=a=1, eventid=5}")));
    EXPECT_EQ(node->lookup(rule->getName(), false, false), rule);
}

TEST_F(TriggerTest, TextFormShowsConditionsAndTheValuesTheyRead)
{
    root->add("a")->set(2.0f);
    const auto rule = trigger(root, {{"condition", "a>=1 bag:key=0 gone<1"}}, "rule");
    // The conditions are shown without their section, while the list of values shows it as
    // bag/key. A value that does not exist is printed as NULL with its name.
    EXPECT_EQ(rule->toString(), "rule=0.0 [ a>=1.0  key=0.0  gone<1.0 ] VALUES (a=2.0 NULL : bag/key NULL : gone)");
    EXPECT_EQ(root->lookup("key"), nullptr) << "the text form creates nothing";
}

// The game's task switch: the handler erases and removes the node whose trigger is firing and loads the next
// task in its place, all inside fire.
TEST_F(TriggerTest, HandlerMayReplaceTheFiringNode)
{
    file("task1.xml", R"(<stats><values go="1"/><trigger name="done" condition="go=1" eventid="5" inc="n"/></stats>)");
    file("task2.xml", R"(<stats><values go="1"/><trigger name="next" condition="go=1" eventid="6"/></stats>)");
    const auto episode = root->createChild();
    episode->setXmlFile("episode.xml");
    // The test holds the first task weakly, so that the check for expiry below sees whether
    // anything else still owns it.
    std::weak_ptr<Stats> first = episode->load("task1.xml", res);
    std::shared_ptr<Stats> second;
    handler->react = [&](const std::shared_ptr<StatsEvent>& event) {
        // The second task's event with id 6 must stop here: by then the first node is gone, and
        // the pointer locked below would be null.
        if (event->getID() != 5)
            return;
        // This pointer keeps the node alive through erase and removeChild, until the handler
        // returns.
        const auto old = first.lock();
        old->erase(true);
        episode->removeChild(old);
        second = episode->load("task2.xml");
    };

    root->update(0, true);
    ASSERT_EQ(handler->events.size(), 1u);
    EXPECT_TRUE(first.expired()) << "nothing keeps the replaced node once the cycle is done";
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(episode->childCount(), 1);
    EXPECT_EQ(second->get("next")->get(), 0.0f) << "the new node evaluates from the next cycle";

    root->update(0, true);
    ASSERT_EQ(handler->events.size(), 2u);
    EXPECT_EQ(handler->events[1]->getID(), 6);
    EXPECT_EQ(handler->events[0]->getTrigger(), nullptr) << "the event does not keep its trigger alive";
}

} // namespace
} // namespace lumo::game::stats
