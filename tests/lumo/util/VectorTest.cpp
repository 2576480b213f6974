/*
 * Checks how Vector adds, searches, sorts, copies and rejects bad indexes. Most tests build a
 * short list, act on it and compare the element names joined into one string, such as "ADBC".
 * Elements come from the shared key helpers, whose number drives sorting, or from two local
 * classes that are equal by name. A fixture holding three elements serves the edge test and a
 * table of failing calls; that table runs against a single list, so every call in it must leave
 * the list untouched.
 */
#include "lumo/util/Vector.h"

#include "TestKey.h"
#include "lumo/core/Exceptions.h"
#include "lumo/util/SortedVector.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace lumo::util {
namespace {

using core::ClassCastException;
using core::IndexOutOfBoundsException;
using core::NoSuchElementException;
using core::NullPointerException;
using test::Key;
using test::key;
using test::KeyRef;
using test::names;

// A list holding A, B, C; each test gets a fresh one.
class VectorOfThree : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The index table below relies on exactly three elements: its 3 stands for size and its 4
        // for size + 1.
        for (const auto& k : test::keys({0, 0, 0}))
            list.add(k);
    }

    Vector<Key> list;
};

TEST(Vector, EmptyListGivesNullForLastAndPopButFailsLastElement)
{
    Vector<Key> list;
    EXPECT_EQ(list.last(), nullptr);
    EXPECT_EQ(list.pop(), nullptr);
    // The failed pop must not take the size below zero.
    EXPECT_EQ(list.size(), 0);
    EXPECT_THROW(list.lastElement(), NoSuchElementException);
}

TEST(Vector, SortOfNoneOrOneElementComparesNothing)
{
    // Elements that cannot be compared show that nothing was compared.
    Vector<core::Object> list;
    list.sort();
    list.add(std::make_shared<core::Object>());
    EXPECT_NO_THROW(list.sort());
    list.add(std::make_shared<core::Object>());
    EXPECT_THROW(list.sort(), ClassCastException);
}

TEST(Vector, SortIsStable)
{
    Vector<Key> list;
    // The orders are 1, 0, 1, 0: A and D tie at 0, B and C at 1, and each pair must keep its
    // insertion order, giving A, D, B, C.
    for (const auto& k : {key("B", 1), key("A", 0), key("C", 1), key("D", 0)})
        list.add(k);
    list.sort();
    EXPECT_EQ(names(list), "ADBC");
}

TEST(Vector, SortFailureLeavesTheSwapsAlreadyMade)
{
    Vector<Key> list;
    list.add(key("B", 1));
    list.add(key("A", 0));
    list.add(nullptr);
    // B and A trade places before the null is compared and the sort throws. A sort that worked on
    // a copy and stored it only on success would leave "BA-" instead.
    EXPECT_THROW(list.sort(), NullPointerException);
    EXPECT_EQ(names(list), "AB-");
}

TEST(Vector, ElementsWithoutAnOrderAreAClassCastFailure)
{
    Vector<int> numbers;
    numbers.add(std::make_shared<int>(2));
    numbers.add(std::make_shared<int>(1));
    EXPECT_THROW(numbers.sort(), ClassCastException);

    // One comparable element is not enough: the Key has an order, but the plain Object beside it
    // has none.
    Vector<core::Object> objects;
    objects.add(key("A"));
    objects.add(std::make_shared<core::Object>());
    EXPECT_THROW(objects.sort(), ClassCastException);
}

TEST_F(VectorOfThree, ListOperationsAtTheEdges)
{
    // Kept from the start so that removal and lookup by reference can be tried after the list has
    // changed.
    const KeyRef a = list.get(0);
    const KeyRef c = list.get(2);
    EXPECT_EQ(list.last(), c);
    EXPECT_EQ(list.lastElement(), c);

    list.insert(key("D"), 3); // at size: appends
    EXPECT_EQ(names(list), "ABCD");
    list.insertElementAt(key("E"), 0);
    EXPECT_EQ(names(list), "EABCD");
    list.set(key("F"), 4); // object first, index second
    EXPECT_EQ(names(list), "EABCF");
    list.swap(0, 4);
    EXPECT_EQ(names(list), "FABCE");
    // An integer selects removal by index, which returns the element; a reference selects removal
    // by element, which returns whether one was found.
    EXPECT_EQ(list.remove(0)->name, "F");
    EXPECT_EQ(list.pop()->name, "E");
    EXPECT_TRUE(list.remove(c));
    EXPECT_FALSE(list.remove(c));
    EXPECT_EQ(names(list), "AB");
    list.clear();
    EXPECT_EQ(list.size(), 0);
    EXPECT_FALSE(list.contains(a));
}

struct IndexCase {
    const char* operation;
    std::function<void(Vector<Key>&)> call;
};

// Inserting accepts one index more than the other calls, since index 3 appends; its first bad
// index is therefore 4.
const IndexCase indexCases[] = {
    {"get(-1)", [](Vector<Key>& v) { v.get(-1); }},
    {"get(size)", [](Vector<Key>& v) { v.get(3); }},
    {"elementAt(size)", [](Vector<Key>& v) { v.elementAt(3); }},
    {"remove(size)", [](Vector<Key>& v) { v.remove(3); }},
    {"remove(-1)", [](Vector<Key>& v) { v.remove(-1); }},
    {"removeElementAt(size)", [](Vector<Key>& v) { v.removeElementAt(3); }},
    {"swap(0, size)", [](Vector<Key>& v) { v.swap(0, 3); }},
    {"swap(-1, 0)", [](Vector<Key>& v) { v.swap(-1, 0); }},
    {"set(x, size)", [](Vector<Key>& v) { v.set(key("X"), 3); }},
    {"setElementAt(x, -1)", [](Vector<Key>& v) { v.setElementAt(key("X"), -1); }},
    {"insert(x, size + 1)", [](Vector<Key>& v) { v.insert(key("X"), 4); }},
    {"insertElementAt(x, -1)", [](Vector<Key>& v) { v.insertElementAt(key("X"), -1); }},
};

TEST_F(VectorOfThree, IndexOutsideTheListFailsAndChangesNothing)
{
    for (const auto& c : indexCases) {
        EXPECT_THROW(c.call(list), IndexOutOfBoundsException) << c.operation;
        EXPECT_EQ(names(list), "ABC") << c.operation;
    }
}

// Equal by name, so that two distinct objects can be equal.
class Named : public core::Object {
public:
    explicit Named(std::string name) : name(std::move(name)) {}
    bool equals(const core::Object& other) const override
    {
        // The pointer form of the cast yields null for an object of another class, so such a
        // comparison is false instead of throwing.
        const auto* named = dynamic_cast<const Named*>(&other);
        return named != nullptr && named->name == name;
    }
    std::string name;
};

TEST(Vector, SearchesUseEqualsAndMatchNullWithNull)
{
    Vector<Named> list;
    list.add(std::make_shared<Named>("a"));
    list.add(nullptr);
    list.add(std::make_shared<Named>("b"));
    list.add(std::make_shared<Named>("a"));

    // This object is not in the list itself, so only equals can find a match for it.
    const auto a = std::make_shared<Named>("a");
    EXPECT_EQ(list.indexOf(a), 0);
    EXPECT_EQ(list.indexOf(a, 1), 3);
    // A start index equal to the size finds nothing; it is not an index error.
    EXPECT_EQ(list.indexOf(a, 4), -1);
    EXPECT_EQ(list.indexOf(nullptr), 1);
    EXPECT_TRUE(list.contains(std::make_shared<Named>("b")));
    EXPECT_FALSE(list.contains(std::make_shared<Named>("c")));
    EXPECT_TRUE(list.removeElement(a));
    // Only the first match went: null, b, a remain, so the other "a" has moved from 3 to 2.
    EXPECT_EQ(list.indexOf(a), 2);
    EXPECT_EQ(list.size(), 3);
}

// An ordered Named, to be held by a list typed by the order interface alone.
class OrderedName : public Named, public Comparable {
public:
    using Named::Named;
    // Calls every pair equal, so a search that used the order instead of equals would find "b" at
    // 0, not 1.
    std::int32_t compareTo(const Comparable&) const override { return 0; }
};

TEST(Vector, ListTypedByAnInterfaceStillComparesEngineObjectsByEquals)
{
    Vector<Comparable> list;
    list.add(std::make_shared<OrderedName>("a"));
    list.add(std::make_shared<OrderedName>("b"));
    list.add(nullptr);
    EXPECT_EQ(list.indexOf(std::make_shared<OrderedName>("b")), 1);
    EXPECT_EQ(list.indexOf(nullptr), 2);
    EXPECT_EQ(list.indexOf(std::make_shared<OrderedName>("c")), -1);
}

TEST(Vector, CopyHoldsTheSameReferencesInAListOfItsOwn)
{
    Vector<Key> list;
    for (const auto& k : test::keys({2, 1}))
        list.add(k);
    const auto copy = list.copy();
    // Comparing vectors of shared pointers compares addresses, so this proves the elements were
    // not cloned.
    EXPECT_EQ(copy->toVector(), list.toVector());
    EXPECT_EQ(dynamic_cast<SortedVector<Key>*>(copy.get()), nullptr);
    copy->pop();
    EXPECT_EQ(list.size(), 2);
}

TEST(Vector, CopyOfASortedListIsSortedAndKeepsInsertingInOrder)
{
    SortedVector<Key> list;
    for (const auto& k : test::keys({2, 1}))
        list.add(k);
    const auto copy = list.copy();
    ASSERT_NE(dynamic_cast<SortedVector<Key>*>(copy.get()), nullptr);
    copy->add(key("C", 0));
    // C has order 0 and was added last, yet must come before B with 1 and A with 2.
    EXPECT_EQ(names(*copy), "CBA");
    EXPECT_EQ(names(list), "BA");
}

} // namespace
} // namespace lumo::util
