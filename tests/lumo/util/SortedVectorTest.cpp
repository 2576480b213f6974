/*
 * Pins down the behaviour of SortedVector: where ordered insertion puts equal elements, searching,
 * sorting, and two ways of walking a list that changes meanwhile. An Item is a cursor that
 * remembers an element and its index, and finds the element again before it steps; a Walk does the
 * same and also keeps removed elements alive until the outermost walk ends. Test keys carry an
 * order, which decides their place, and a name, given as A, B, C in the sequence they were made.
 * Expected results are mostly strings of names, so they show exactly which of several equal
 * elements stands where.
 */
#include "lumo/util/SortedVector.h"

#include "TestKey.h"
#include "lumo/core/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace lumo::util {
namespace {

using core::ClassCastException;
using core::IndexOutOfBoundsException;
using core::NullPointerException;
using test::Key;
using test::key;
using test::KeyRef;
using test::nameOf;
using test::names;
using Sorted = SortedVector<Key>;
using Item = Sorted::Item;

// Gives the orders without the names, for tests where the arrangement of equal elements does not
// matter. Each element is dereferenced, so the list must hold no null.
std::vector<std::int32_t> ordersOf(const std::vector<KeyRef>& list)
{
    std::vector<std::int32_t> result;
    for (const auto& k : list)
        result.push_back(k->order);
    return result;
}

// Adds through the ordered insertion one at a time, so the sequence of the orders matters: with
// equal orders it decides which probe each new element meets.
void addAll(Sorted& list, const std::vector<std::int32_t>& orders)
{
    for (const auto& k : test::keys(orders))
        list.add(k);
}

struct InsertionCase {
    std::vector<std::int32_t> orders; // of A, B, C... added in this sequence
    const char* expected;
    const char* why;
};

// Equal elements follow neither first-come nor last-come order; their place depends on which one
// the bisection probes first. Take orders 1, 0, 1, 2, 1: A, then B in front of it, C between them
// and D at the end give BCAD. E has order 1, and the first probe at position 1 meets C, so E goes
// in front of C: BECAD. A change to how the middle is computed changes these strings even though
// the list stays sorted.
const InsertionCase insertionCases[] = {
    {{}, "", "nothing added"},
    {{5}, "A", "an empty list appends"},
    {{3, 1, 2}, "BCA", "distinct orders come out ascending"},
    {{0, 0}, "BA", "an equal element goes in front of the one met"},
    {{0, 0, 0, 0}, "CDBA", "the first probe of three elements is position 1, so D goes between C and B"},
    {{0, 0, 0, 0, 0}, "CEDBA", "the first probe of four elements is position 1, which holds D"},
    {{1, 0, 1, 2, 1}, "BECAD", "E meets C at the first probe, before A"},
    {{4, 3, 2, 1}, "DCBA", "each new element goes first"},
    {{1, 2, 3, 4}, "ABCD", "each new element goes last"},
    {{1, 2, 3, 4, 4}, "ABCED", "E equals the last element: the bisection goes on and meets D at its next probe"},
    {{1, 2, 3, 4, 5, 4}, "ABCFDE", "F orders before the last element: the bisection goes on from the middle"},
};

TEST(SortedVector, OrderedInsertionPlacesEqualElementsWhereTheBisectionMeetsThem)
{
    for (const auto& c : insertionCases) {
        Sorted list;
        addAll(list, c.orders);
        EXPECT_EQ(names(list), c.expected) << c.why;
    }
}

// The position of an element by address is where a search from the front finds it, whether the list is in order
// or not: each case changes a short list and a long one (elements in runs of equal orders), then every element is
// sought.
TEST(SortedVector, PositionByAddressFindsTheElementInOrderOrNot)
{
    struct Case {
        const char* what;
        void (*change)(Sorted& list, const std::vector<KeyRef>& k);
    };
    // The cases that touch an order do so through the pointers shared with the list, so the list
    // is not told and is out of order from then on. A position search that trusts the bisection
    // alone would miss elements in those cases, in the swapped one and around the null.
    const Case cases[] = {
        {"in order", [](Sorted&, const std::vector<KeyRef>&) {}},
        {"held twice among its equals",
         [](Sorted& list, const std::vector<KeyRef>& k) {
             // Inserts the element of the middle position once more at that same position, so its
             // two places are neighbours and the lower one is the expected answer.
             const std::int32_t at = static_cast<std::int32_t>(k.size() / 2);
             list.insert(list.get(at), at);
         }},
        {"an order raised in place", [](Sorted&, const std::vector<KeyRef>& k) { k.front()->order = 99; }},
        {"an order lowered in place", [](Sorted&, const std::vector<KeyRef>& k) { k.back()->order = -1; }},
        {"two swapped", [](Sorted& list, const std::vector<KeyRef>&) { list.swap(0, list.size() - 1); }},
        {"a null among them", [](Sorted& list, const std::vector<KeyRef>&) { list.insert(nullptr, 2); }},
    };
    // With 5 elements i * 5 / length gives the distinct orders 0 to 4; with 40 it gives five runs
    // of eight equal orders, so that many neighbours compare equal to the element sought.
    for (const std::int32_t length : {5, 40}) {
        for (const Case& c : cases) {
            std::vector<std::int32_t> orders;
            for (std::int32_t i = 0; i < length; ++i)
                orders.push_back(i * 5 / length);
            Sorted list;
            const std::vector<KeyRef> k = test::keys(orders);
            for (const KeyRef& element : k)
                list.add(element);
            c.change(list, k);
            // The expected position comes from a copy of the list and not from the index in k,
            // because adding equal elements rearranges them.
            const std::vector<KeyRef> held = list.toVector();
            for (const KeyRef& element : k) {
                const auto first = std::ranges::find(held, element);
                const std::int32_t expected =
                    first == held.end() ? -1 : static_cast<std::int32_t>(first - held.begin());
                // positionHeld is called with the list's own lock held, here and below; the guard
                // ends with the loop body.
                const std::lock_guard<std::recursive_mutex> guard(list.lock());
                EXPECT_EQ(list.positionHeld(*element), expected) << c.what << ", " << length << ": " << element->name;
            }
            const std::lock_guard<std::recursive_mutex> guard(list.lock());
            // The stranger has order 2, as some elements of the list do, but is another object:
            // comparing equal must not count as being found.
            EXPECT_EQ(list.positionHeld(*key("stranger", 2)), -1) << c.what << ", " << length;
        }
    }
}

// The element type is the general Object, so the compiler lets through elements that have no
// ordering. The failure comes at run time, from the comparison with A, and before the list is
// changed.
TEST(SortedVector, InsertingANullOrUnorderedElementFailsAndChangesNothing)
{
    SortedVector<core::Object> list;
    list.add(nullptr); // an empty list appends without comparing
    EXPECT_EQ(list.size(), 1);
    // Takes the null out again, so that A is the element the two failing additions are compared
    // with.
    list.clear();
    list.add(key("A", 1));
    EXPECT_THROW(list.add(nullptr), NullPointerException);
    EXPECT_THROW(list.add(std::make_shared<core::Object>()), ClassCastException);
    EXPECT_EQ(list.size(), 1);
}

struct FindLessCase {
    std::int32_t order;
    std::int32_t from;
    std::int32_t to;
    std::int32_t expected;
};

// Over orders 10, 20, 20, 30.
const FindLessCase findLessCases[] = {
    {5, 0, 3, 0},  {10, 0, 3, 0}, {15, 0, 3, 1}, {20, 0, 3, 1}, {25, 0, 3, 3},
    {30, 0, 3, 3}, {35, 0, 3, 4}, {15, 2, 3, 2}, {35, 1, 2, 3}, {15, 2, 1, 2}, // the last: an empty range
};

TEST(SortedVector, FindLessGivesTheInsertionPlaceWithinTheRange)
{
    Sorted list;
    addAll(list, {10, 20, 20, 30});
    for (const auto& c : findLessCases)
        EXPECT_EQ(list.findLess(key("X", c.order), c.from, c.to), c.expected)
            << c.order << " in " << c.from << ".." << c.to;
}

TEST(SortedVector, AddAllAddsInOrderAndTellsWhetherAnythingCame)
{
    Vector<Key> source;
    for (const auto& k : test::keys({3, 1, 2}))
        source.add(k);
    Sorted list;
    EXPECT_FALSE(list.addAll(Vector<Key>()));
    EXPECT_TRUE(list.addAll(source));
    EXPECT_EQ(names(list), "BCA");
    // The source grows while it is being read, so the number of elements to add has to be settled
    // beforehand; otherwise the loop would chase its own additions.
    EXPECT_TRUE(list.addAll(list)); // adding a list to itself doubles it
    // Compares orders only, as the doubled elements are equal to each other and their arrangement
    // is not the point here.
    EXPECT_EQ(ordersOf(list.toVector()), (std::vector<std::int32_t>{1, 1, 2, 2, 3, 3}));
}

// The list is put out of order first, as B(1), A(2), C(0), so that the two kinds of target can be
// told apart. A plain Vector receives that sequence as it is, while a SortedVector places each
// element by its order. In both, the X from before must be gone.
TEST(SortedVector, SortIntoATargetReplacesTheTargetsContent)
{
    Sorted list;
    list.add(key("A", 2));
    list.add(key("B", 1));
    list.insert(key("C", 0), 2); // positional: breaks the order on purpose

    Vector<Key> plain;
    plain.add(key("X"));
    list.sort(plain);
    EXPECT_EQ(names(plain), "BAC") << "a plain target keeps the order it is given";

    Sorted sorted;
    sorted.add(key("X", 9));
    list.sort(sorted);
    EXPECT_EQ(names(sorted), "CBA");

    // Source and target are the same object, so clearing the target before its content is copied
    // would lose everything.
    list.sort(list);
    EXPECT_EQ(names(list), "CBA") << "sorting a list into itself keeps every element";
}

// A, B, C, D, E in order; each test gets a fresh list.
class SortedVectorCursor : public ::testing::Test {
protected:
    // Runs before each test of the fixture. The orders are distinct and ascending, so at the start
    // a name's place in the alphabet is also its index in the list.
    void SetUp() override
    {
        elements = test::keys({1, 2, 3, 4, 5});
        for (const auto& k : elements)
            list.add(k);
    }

    // Looks in elements and not in the list, so it still finds an element that a test has removed.
    // There is no range check: the name must be from 'A' to 'E'.
    KeyRef byName(char name) const { return elements[static_cast<std::size_t>(name - 'A')]; }

    Sorted list;
    // A second owner of the keys: they outlive their removal from the list, and comparisons by
    // order with a removed element stay possible.
    std::vector<KeyRef> elements;
};

// Unlike the end of a standard container, end() stands on the last element, with the direction set
// backward. On an empty list both give a cursor without an element, at index -1.
TEST_F(SortedVectorCursor, BeginAndEndStandOnTheEnds)
{
    const Item first = list.begin();
    EXPECT_EQ(nameOf(first.obj), "A");
    EXPECT_EQ(first.index, 0);
    EXPECT_EQ(first.dir, 1);
    const Item last = list.end();
    EXPECT_EQ(nameOf(last.obj), "E");
    EXPECT_EQ(last.index, 4);
    EXPECT_EQ(last.dir, -1);

    Sorted empty;
    const Item none = empty.begin();
    EXPECT_EQ(none.obj, nullptr);
    EXPECT_EQ(none.index, -1);
    EXPECT_FALSE(none.valid());
    EXPECT_FALSE(empty.end().valid());
}

TEST_F(SortedVectorCursor, WalksBothWaysAndStaysOffTheEndOnceThere)
{
    std::string forward;
    for (Item c = list.begin(); c.valid(); c.next())
        forward += nameOf(c.obj);
    EXPECT_EQ(forward, "ABCDE");

    std::string backward;
    for (Item c = list.end(); c.valid(); c.prev())
        backward += nameOf(c.obj);
    EXPECT_EQ(backward, "EDCBA");

    // Stepping off the end drops the element but keeps the index reached, 5. From then on validity
    // and stepping depend on the element and not on the index, which is why adding F at 5 does not
    // revive the cursor.
    Item c = list.end();
    EXPECT_FALSE(c.hasNext());
    EXPECT_TRUE(c.hasPrev());
    EXPECT_FALSE(c.next());
    EXPECT_EQ(c.obj, nullptr);
    EXPECT_EQ(c.index, 5) << "the place past the end is remembered";
    EXPECT_FALSE(c.valid());
    list.add(key("F", 6)); // index 5 is now in the list, but the cursor has no element to step from
    EXPECT_FALSE(c.next());
    EXPECT_EQ(c.index, 5);
    EXPECT_TRUE(c.first()) << "first positions it again";
    EXPECT_EQ(nameOf(c.obj), "A");
}

// Goes through the ways to position a cursor, one after another on the same list. From line to
// line the cursor c carries its state on, so the order of the later checks matters.
TEST_F(SortedVectorCursor, ConstructorsAndSetters)
{
    const Item unpositioned(list);
    EXPECT_EQ(unpositioned.obj, nullptr);
    EXPECT_EQ(unpositioned.index, -1);
    EXPECT_EQ(unpositioned.dir, 1);

    const Item atIndex(list, 2);
    EXPECT_EQ(nameOf(atIndex.obj), "C");
    // An index outside the list is not kept: it becomes -1, while the direction given is still
    // taken over.
    const Item outside(list, 7, -1);
    EXPECT_EQ(outside.obj, nullptr);
    EXPECT_EQ(outside.index, -1);
    EXPECT_EQ(outside.dir, -1);
    // With an element passed in, nothing is looked up: A is taken together with index 3, although
    // A stands at 0.
    const Item unchecked(list, byName('A'), 3);
    EXPECT_EQ(nameOf(unchecked.obj), "A");
    EXPECT_EQ(unchecked.index, 3);
    const Item made = list.item(1, -1);
    EXPECT_EQ(nameOf(made.obj), "B");
    EXPECT_EQ(made.dir, -1);

    Item c(list, 1);
    // From index 1, three steps reach 4, the last element, and four would reach 5, outside the
    // list.
    EXPECT_TRUE(c.hasNext(3));
    EXPECT_FALSE(c.hasNext(4));
    EXPECT_TRUE(list.getNext(c, 2));
    EXPECT_EQ(nameOf(c.obj), "D");
    EXPECT_TRUE(c.last());
    EXPECT_EQ(nameOf(c.obj), "E");
    c.setDir(-1); // the owner's walk direction: the stepping operations keep their own
    EXPECT_TRUE(c.prev());
    EXPECT_EQ(nameOf(c.obj), "D");
    EXPECT_TRUE(c.next());
    EXPECT_EQ(nameOf(c.obj), "E");
    // Setting an index only notes it and drops the element; fetch then loads the element that
    // stands there.
    c.set(2);
    EXPECT_EQ(c.obj, nullptr);
    EXPECT_FALSE(c.next()) << "no element to step from";
    EXPECT_TRUE(list.fetch(c));
    EXPECT_EQ(nameOf(c.obj), "C");
    c.set(9);
    // A fetch that fails leaves the index at 9, whereas a failing getItem, below, puts it back to
    // -1.
    EXPECT_FALSE(list.fetch(c));
    EXPECT_EQ(c.index, 9);
    c.reset();
    EXPECT_EQ(c.index, -1);
    EXPECT_TRUE(list.getBegin(c));
    EXPECT_EQ(nameOf(c.obj), "A");
    EXPECT_FALSE(list.getItem(c, 5));
    EXPECT_EQ(c.obj, nullptr);
    EXPECT_EQ(c.index, -1);
}

TEST_F(SortedVectorCursor, StepRefindsAnElementThatMoved)
{
    Item c(list, 2); // C
    // C moves from 2 to 1. Stepping on from the remembered index 2 would give E and skip D, so the
    // cursor has to look for C first.
    list.remove(byName('B'));
    EXPECT_TRUE(c.next());
    EXPECT_EQ(nameOf(c.obj), "D");

    list.add(key("A2", 1)); // C moves up again
    list.add(key("A3", 1));
    // D stood at 2 before the two insertions and stands at 4 now; one back from there is C at 3.
    // One back from the old index would give one of the new elements.
    EXPECT_TRUE(c.prev());
    EXPECT_EQ(nameOf(c.obj), "C");
}

TEST_F(SortedVectorCursor, StepFromARemovedElementStartsWhereItWouldBeInserted)
{
    Item c(list, 2); // C
    list.remove(byName('C'));
    EXPECT_TRUE(c.next());
    EXPECT_EQ(nameOf(c.obj), "E") << "C would go where D is now; one on from there";

    Item back(list, 1); // B
    list.remove(byName('B'));
    // C is gone as well, so the list is A, D, E and B would go to position 1. One back from there
    // is A.
    EXPECT_TRUE(back.prev());
    EXPECT_EQ(nameOf(back.obj), "A");
}

// The step is the argument given to remove along with the cursor; the two other values describe
// where the cursor stands after the removal.
struct RemoveCase {
    std::int32_t step;
    const char* expectedAt; // the cursor's element afterwards, "-" for none
    std::int32_t expectedIndex;
};

// Removing C (position 2) from A, B, C, D, E.
const RemoveCase removeCases[] = {
    {1, "D", 2}, {0, "D", 2}, {5, "D", 2}, {-1, "E", 3}, {-2, "-", 4},
};

TEST_F(SortedVectorCursor, RemoveThroughTheCursor)
{
    for (const auto& c : removeCases) {
        Sorted fresh;
        for (const auto& k : elements)
            fresh.add(k);
        Item cursor(fresh, 2);
        EXPECT_TRUE(fresh.remove(cursor, c.step)) << c.step;
        EXPECT_EQ(names(fresh), "ABDE") << c.step;
        EXPECT_EQ(nameOf(cursor.obj), c.expectedAt) << c.step;
        EXPECT_EQ(cursor.index, c.expectedIndex) << c.step;
    }
}

TEST_F(SortedVectorCursor, RemoveRefindsAMovedElementAndRefusesAGoneOne)
{
    Item c(list, 2); // C
    // Moves C from 2 to 1, so removing by the remembered index would take out D.
    list.remove(byName('A'));
    EXPECT_TRUE(list.remove(c, 1));
    EXPECT_EQ(names(list), "BDE");
    EXPECT_EQ(nameOf(c.obj), "D");

    // Now the cursor's own element is gone. D would be inserted at position 1 of B, E, so the
    // cursor ends up on E, and E itself must not be removed in its place.
    list.remove(byName('D'));
    EXPECT_FALSE(list.remove(c, 1));
    EXPECT_EQ(names(list), "BE") << "nothing removed";
    EXPECT_EQ(nameOf(c.obj), "E") << "re-located where D would be inserted";
}

// Removal already puts the cursor on the element that follows, so the loop steps either by
// removing or by next, never both. A is removed and B is current, next leads to C, C is removed
// and D is current, next leads to E, whose removal leaves no element and ends the loop.
TEST_F(SortedVectorCursor, RemovingEveryOtherElementDuringAWalkVisitsEachOnce)
{
    std::string visited;
    bool drop = true;
    for (Item c = list.begin(); c.valid(); drop = !drop) {
        visited += nameOf(c.obj);
        if (drop)
            list.remove(c, 1);
        else
            c.next();
    }
    EXPECT_EQ(visited, "ABCDE");
    EXPECT_EQ(names(list), "BD");
}

struct QsortCase {
    std::vector<std::int32_t> orders;
};

// Counts from n down to 1, so the table is in exactly the reverse of the wanted order; n of 0
// gives an empty table.
std::vector<std::int32_t> descending(std::int32_t n)
{
    std::vector<std::int32_t> result;
    for (std::int32_t i = n; i > 0; --i)
        result.push_back(i);
    return result;
}

// The raw output of mt19937 is fixed by the C++ standard for a given seed, so the same table comes
// out on every platform. Reducing it to 50 values leaves about six elements per order in a table
// of 300.
std::vector<std::int32_t> shuffled(std::int32_t n, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<std::int32_t> result;
    for (std::int32_t i = 0; i < n; ++i)
        result.push_back(static_cast<std::int32_t>(random() % 50)); // many equal orders
    return result;
}

const QsortCase qsortCases[] = {
    {{}},
    {{1}},
    {{2, 1}},
    {{1, 2}},
    {{3, 1, 2}},
    {{1, 1, 1}},
    {{2, 1, 2, 1, 2}},
    {{5, 4, 3, 2, 1}},
    {descending(3000)},
    {shuffled(300, 1)},
    {shuffled(301, 2)},
};

// Each table is sorted twice, as a list and as a plain array of pointers, and compared with what
// std::sort makes of the bare orders. Only orders are compared, because equal elements may end up
// in any arrangement.
TEST(SortedVector, QsortOrdersEveryTable)
{
    for (const auto& c : qsortCases) {
        std::vector<std::int32_t> expected = c.orders;
        std::sort(expected.begin(), expected.end());

        Sorted list;
        // Inserts by position at the end; add would put the elements in order before qsort gets to
        // see them.
        for (const auto& k : test::keys(c.orders))
            list.insert(k, list.size());
        list.qsort();
        EXPECT_EQ(ordersOf(list.toVector()), expected) << c.orders.size();

        std::vector<KeyRef> array = test::keys(c.orders);
        Sorted::qsort(array);
        EXPECT_EQ(ordersOf(array), expected) << c.orders.size();
    }
}

// Pins the exact arrangement that the present partition gives. A stable sort would leave the first
// array as ABC, not CAB, so another choice of pivot or another exchange rule fails here even if
// the orders come out right.
TEST(SortedVector, QsortResultsAmongEqualElements)
{
    // Not stable: the partition exchanges equal elements.
    std::vector<KeyRef> array = test::keys({1, 1, 1});
    Sorted::qsort(array);
    EXPECT_EQ(names(array), "CAB");
    array = test::keys({2, 1, 2, 1});
    Sorted::qsort(array);
    EXPECT_EQ(names(array), "BDAC");
}

// Both bounds are inclusive: 1 to 4 covers B, C, D and E with orders 4 to 1, which are reversed,
// while A with 9 stays in front although it is the largest.
TEST(SortedVector, QsortOfARangeTouchesOnlyTheRange)
{
    Vector<Key> list;
    for (const auto& k : test::keys({9, 4, 3, 2, 1, 0}))
        list.add(k);
    Sorted::qsort(list, 1, 4);
    EXPECT_EQ(names(list), "AEDCBF");

    std::vector<KeyRef> array = test::keys({9, 4, 3, 2, 1, 0});
    Sorted::qsort(array, 0, 2);
    EXPECT_EQ(names(array), "CBADEF");
}

TEST(SortedVector, QsortFailuresLeaveTheListUnchanged)
{
    Vector<Key> list;
    for (const auto& k : test::keys({3, 2, 1}))
        list.add(k);
    // The upper bound is an index and not a count, so 3 is already outside a list of three. The
    // range is checked before anything is exchanged.
    EXPECT_THROW(Sorted::qsort(list, 0, 3), IndexOutOfBoundsException);
    EXPECT_THROW(Sorted::qsort(list, -1, 2), IndexOutOfBoundsException);
    EXPECT_EQ(names(list), "ABC");
    Sorted::qsort(list, 2, 1); // an empty range is nothing to do
    EXPECT_EQ(names(list), "ABC");

    std::vector<KeyRef> array = test::keys({3, 2, 1});
    EXPECT_THROW(Sorted::qsort(array, 1, 3), IndexOutOfBoundsException);
    EXPECT_EQ(names(array), "ABC");

    list.add(nullptr);
    EXPECT_THROW(Sorted::qsort(list), NullPointerException);
    EXPECT_EQ(list.size(), 4);
}

// --- walks that hold the list ---

struct WalkCase {
    const char* name;
    // Chooses prev instead of next for stepping, and is also handed to the walk so that it starts
    // at the other end.
    bool backward;
    // Called on each element the walk stands on, before it steps; may change the list.
    std::function<void(Sorted&, Sorted::Walk&)> at;
    // Names in the sequence the walk stood on them; the field below has the names left in the list
    // at the end.
    const char* visited;
    const char* after;
};

// The list A(1) B(2) C(3) D(4); E(5) and F(0) are outside it until a case adds them.
const WalkCase walkCases[] = {
    {"an unchanged list", false, nullptr, "ABCD", "ABCD"},
    {"backward", true, nullptr, "DCBA", "ABCD"},
    {"an element added ahead is reached", false,
     [](Sorted& list, Sorted::Walk& walk) {
         // Ties the change to one element, so that it happens once during the walk and not at each
         // step.
         if (walk->name == "B")
             list.add(key("E", 5));
     },
     "ABCDE", "ABCDE"},
    {"an element added behind is not visited", false,
     [](Sorted& list, Sorted::Walk& walk) {
         if (walk->name == "B")
             list.add(key("F", 0));
     },
     "ABCD", "FABCD"},
    {"an element ahead removed by another is skipped", false,
     [](Sorted& list, Sorted::Walk& walk) {
         // While the walk stands on B, position 2 is C, the element it would go to next.
         if (walk->name == "B")
             list.remove(list.get(2));
     },
     "ABD", "ABD"},
    {"the element stood on removed by another: on from the place it would take now", false,
     [](Sorted& list, Sorted::Walk& walk) {
         // Position 1 is B itself. It would now be inserted where C has moved up, and one step on
         // from there is D, so C is not visited although it is still in the list.
         if (walk->name == "B")
             list.remove(list.get(1));
     },
     "ABD", "ACD"},
    {"an element behind removed by another: the walk finds its own element again", false,
     [](Sorted& list, Sorted::Walk& walk) {
         if (walk->name == "C")
             list.remove(list.get(0));
     },
     "ABCD", "BCD"},
};

TEST(SortedVectorWalk, KeepsItsPlaceWhileTheListChangesUnderIt)
{
    for (const WalkCase& c : walkCases) {
        Sorted list;
        addAll(list, {1, 2, 3, 4});
        std::string visited;
        // The name is noted before the case changes the list, and the step comes after the change,
        // so each step has to find its place in a list that may have shifted.
        for (Sorted::Walk walk(list, c.backward); walk; c.backward ? walk.prev() : walk.next()) {
            visited += walk->name;
            // The cases without a change have an empty function, and calling an empty
            // std::function throws.
            if (c.at)
                c.at(list, walk);
        }
        EXPECT_EQ(visited, c.visited) << c.name;
        EXPECT_EQ(names(list), c.after) << c.name;
    }
}

TEST(SortedVectorWalk, RemovingTheCurrentElementStandsOnTheNextAndKeepsTheRemovedAliveUntilTheWalkEnds)
{
    Sorted list;
    addAll(list, {1, 2, 3, 4});
    // A weak pointer watches B without owning it. The list holds the only lasting reference, as
    // the vector of keys made in addAll is gone by now.
    std::weak_ptr<Key> removed = list.get(1);
    std::string visited;
    {
        Sorted::Walk walk(list);
        while (walk) {
            visited += walk->name;
            if (walk->name == "B") {
                // The reference is taken before the removal and used after it, which works because
                // the open walk keeps the removed element alive.
                Key& b = *walk;
                // The assertion leaves the test on failure. Going on would reach the continue with
                // B still current, and the loop would not end.
                ASSERT_TRUE(walk.removeCurrent());
                // Nothing else holds B: only the open walk keeps it.
                EXPECT_FALSE(removed.expired());
                EXPECT_EQ(b.name, "B");
                EXPECT_EQ(nameOf(walk.ref()), "C");
                // The removal has already moved the walk to C; calling next as well would skip it.
                continue;
            }
            walk.next();
        }
        EXPECT_FALSE(removed.expired());
    }
    EXPECT_TRUE(removed.expired());
    EXPECT_EQ(visited, "ABCD");
    EXPECT_EQ(names(list), "ACD");
}

// The inner walk is the one open when the list is cleared, but its end must not release the
// elements, because the outer walk still stands on A. Release waits until no walk on the list is
// left.
TEST(SortedVectorWalk, NestedWalksReleaseRemovedElementsWhenTheOuterOneEnds)
{
    Sorted list;
    addAll(list, {1, 2, 3});
    std::weak_ptr<Key> removed = list.get(0);
    {
        Sorted::Walk outer(list);
        {
            Sorted::Walk inner(list);
            list.clear();
        }
        EXPECT_FALSE(removed.expired()) << "the outer walk still stands on A";
        EXPECT_EQ(outer->name, "A");
        // There is nothing to step to in the emptied list, so the walk becomes false instead of
        // finding A again.
        outer.next();
        EXPECT_FALSE(outer);
    }
    EXPECT_TRUE(removed.expired());
}

} // namespace
} // namespace lumo::util
