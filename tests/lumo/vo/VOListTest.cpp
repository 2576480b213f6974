#include "lumo/vo/VOList.h"
#include "lumo/core/Exceptions.h"
#include "lumo/core/TimerAnimator.h"
#include "lumo/event/FocusEvent.h"
#include "lumo/event/KeyCodes.h"
#include "lumo/event/KeyEvent.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/test/AttributeList.h"
#include "lumo/test/LogCapture.h"
#include "lumo/test/RecordingRender.h"
#include "lumo/util/Utf8.h"
#include "lumo/vo/VTileGrid.h"
#include "lumo/vo/ZPoint.h"
#include "lumo/xml/Attributes.h"
#include "lumo/xml/VOFactory.h"

#include "ContainerTestObjects.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <latch>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace lumo;
using ivo::IVOHandler;
using test::scene::Box;
using test::scene::FakeScreen;
using test::scene::FinishingBox;
using test::scene::Journal;
using test::scene::Plain;
using test::scene::Widget;
using vo::VObject;
using vo::VOList;

std::shared_ptr<event::MouseEvent> mouse(std::int32_t id, std::int32_t x, std::int32_t y)
{
    return std::make_shared<event::MouseEvent>(nullptr, id, 0, 0, x, y, 1);
}

std::shared_ptr<event::KeyEvent> released(std::int32_t code)
{
    return std::make_shared<event::KeyEvent>(nullptr, event::KeyEvent::KEY_RELEASED, code);
}

// A tree under a fake screen: every test builds its children into root.
class VOListFixture : public testing::Test {
protected:
    void SetUp() override { root->setParent(screen.get()); }

    std::shared_ptr<Box> box(const std::string& name, std::int32_t z, std::int32_t x = 0, std::int32_t y = 0)
    {
        return std::make_shared<Box>(name, journal, x, y, z, 10, 10);
    }
    std::shared_ptr<Widget> widget(const std::string& name, std::int32_t x, std::int32_t y, std::int32_t z = 0,
                                   std::int32_t size = 10)
    {
        return std::make_shared<Widget>(name, journal, x, y, z, size, size);
    }
    Journal drawn()
    {
        journal.clear();
        test::RecordingRender render;
        root->draw(render, 0, 0);
        EXPECT_EQ(render.stackDepth(), 0u);
        return journal;
    }

    Journal journal;
    std::shared_ptr<FakeScreen> screen = std::make_shared<FakeScreen>();
    std::shared_ptr<VOList> root = std::make_shared<VOList>();
};

// --- drawing and order ---

using VOListDrawing = VOListFixture;

TEST_F(VOListDrawing, BackToFrontByDepth)
{
    root->add(box("A", 5));
    root->add(box("B", 1));
    EXPECT_EQ(drawn(), (Journal{"draw B", "draw A"}));
}

TEST_F(VOListDrawing, EqualDepthGoesWhereTheBisectionMeetsTheSiblings)
{
    // Each new child lands in front of the equal child the bisection probes first: the middle one of three.
    for (const char* name : {"A", "B", "C", "D"})
        root->add(box(name, 0));
    EXPECT_EQ(drawn(), (Journal{"draw C", "draw D", "draw B", "draw A"}));
}

TEST_F(VOListDrawing, SkipsInvisibleAndDepartedChildren)
{
    auto hidden = box("hidden", 0);
    auto clear = box("clear", 1);
    auto deleted = box("deleted", 2);
    auto moved = box("moved", 3);
    auto kept = box("kept", 4);
    for (const auto& b : {hidden, clear, deleted, moved, kept})
        root->add(b);
    hidden->hide();
    clear->setAlpha(0.0f);
    deleted->deleteObject();
    auto other = std::make_shared<VOList>();
    other->add(moved);

    EXPECT_EQ(drawn(), Journal{"draw kept"});
    EXPECT_EQ(root->size(), 5); // dropped by the next update, not by drawing
}

// --- input ---

using VOListDispatch = VOListFixture;

TEST_F(VOListDispatch, FrontToBackFirstTakerWins)
{
    auto low = widget("low", 0, 0, 1);
    auto high = widget("high", 5, 5, 2);
    root->add(high);
    root->add(low);

    EXPECT_TRUE(root->dispatch(mouse(event::MouseEvent::MOUSE_PRESSED, 7, 7)));
    EXPECT_TRUE(root->dispatch(mouse(event::MouseEvent::MOUSE_RELEASED, 7, 7)));
    EXPECT_EQ(journal, Journal{"activate high"});
    EXPECT_EQ(low->getState(), IVOHandler::State::ACTIVE);

    // Skipped when hidden or disabled, or passed over when it does not take the pointer.
    for (int variant = 0; variant < 3; ++variant) {
        root->clear();
        journal.clear();
        auto bottom = widget("low", 0, 0, 1);
        root->add(bottom);
        if (variant == 2) {
            root->add(std::make_shared<Plain>(5, 5, 2, 10, 10));
        } else {
            auto top = widget("high", 5, 5, 2);
            root->add(top);
            if (variant == 0)
                top->hide();
            else
                top->disable();
        }
        EXPECT_TRUE(root->dispatch(mouse(event::MouseEvent::MOUSE_RELEASED, 7, 7))) << variant;
        EXPECT_EQ(journal, Journal{"activate low"}) << variant;
    }
}

TEST_F(VOListDispatch, UpperTakesTheHighlightLowerLosesItOnTheNextMove)
{
    auto low = widget("low", 0, 0, 1);
    auto high = widget("high", 5, 5, 2);
    root->add(low);
    root->add(high);

    root->dispatch(mouse(event::MouseEvent::MOUSE_MOVED, 2, 2)); // over the lower one only
    EXPECT_EQ(low->getState(), IVOHandler::State::HIGLIGHTED);
    root->dispatch(mouse(event::MouseEvent::MOUSE_MOVED, 7, 7)); // the upper one takes it and ends the offer
    EXPECT_EQ(high->getState(), IVOHandler::State::HIGLIGHTED);
    EXPECT_EQ(low->getState(), IVOHandler::State::HIGLIGHTED);
    root->dispatch(mouse(event::MouseEvent::MOUSE_MOVED, 8, 8)); // the lower one sees the consumed move
    EXPECT_EQ(high->getState(), IVOHandler::State::HIGLIGHTED);
    EXPECT_EQ(low->getState(), IVOHandler::State::ACTIVE);
}

// --- update ---

using VOListUpdate = VOListFixture;

TEST_F(VOListUpdate, DropsDepartedAndFinishedChildrenInOnePass)
{
    auto gone = box("gone", 0);
    auto finished = std::make_shared<FinishingBox>("finished", journal, 0, 0, 1, 10, 10);
    auto after = box("after", 2);
    auto moved = box("moved", 3);
    auto kept = std::make_shared<FinishingBox>("kept", journal, 0, 0, 4, 10, 10);
    for (const std::shared_ptr<VObject>& b : std::vector<std::shared_ptr<VObject>>{gone, finished, after, moved, kept})
        root->add(b);
    auto other = std::make_shared<VOList>();
    other->add(moved);
    gone->deleteObject();
    finished->done = true;
    kept->done = true; // finished, but without autokill it stays until someone removes it
    kept->setAutokill(false);

    journal.clear();
    root->update(16);
    EXPECT_EQ(journal, (Journal{"update finished", "update after", "update kept"}));
    EXPECT_EQ(root->size(), 2);
    EXPECT_EQ(root->get(0), after);
    EXPECT_EQ(root->get(1), kept);
    EXPECT_EQ(finished->getParent(), nullptr);
    EXPECT_EQ(kept->getParent(), root.get());
    EXPECT_EQ(moved->getParent(), other.get());
}

TEST_F(VOListUpdate, ChildrenMayDropEachOtherDuringTheWalk)
{
    auto first = box("first", 0);
    auto victim = box("victim", 1);
    auto last = box("last", 2);
    first->onUpdate = [&](Box&) { root->remove(victim); };
    for (const auto& b : {first, victim, last})
        root->add(b);
    journal.clear();
    root->update(16);
    EXPECT_EQ(journal, (Journal{"update first", "update last"}));
}

// A container whose children are gone skips their walk; whatever emptied it, a child added later is updated
// in the next frame.
TEST_F(VOListUpdate, ChildAddedToAContainerThatRanEmptyIsUpdatedInTheNextFrame)
{
    struct Case {
        const char* what;
        std::function<void()> empty;
    };
    const Case cases[] = {
        {"never filled", [] {}},
        {"cleared between frames",
         [&] {
             root->add(box("X", 0));
             root->update(16);
             root->clear();
         }},
        {"its last child deleted",
         [&] {
             auto x = box("X", 0);
             root->add(x);
             root->update(16);
             x->deleteObject();
         }},
        {"its last child finished",
         [&] {
             auto x = std::make_shared<FinishingBox>("X", journal, 0, 0, 0, 10, 10);
             root->add(x);
             x->done = true;
         }},
    };
    for (const Case& c : cases) {
        root = std::make_shared<VOList>();
        root->setParent(screen.get());
        c.empty();
        root->update(16);
        ASSERT_EQ(root->size(), 0) << c.what;
        root->update(16); // an idle frame
        journal.clear();
        root->add(box("A", 0));
        root->update(16);
        EXPECT_EQ(journal, (Journal{"update A"})) << c.what;
    }
}

TEST_F(VOListUpdate, ResortsWhenADepthFalls)
{
    auto a = box("A", 1);
    auto b = box("B", 2);
    b->onUpdate = [](Box& self) { self.setZ(0); };
    root->add(a);
    root->add(b);
    EXPECT_EQ(drawn(), (Journal{"draw A", "draw B"}));
    root->update(16);
    EXPECT_EQ(drawn(), (Journal{"draw B", "draw A"}));
}

TEST_F(VOListUpdate, TasksRunAfterTheChildrenAndReportToTheContainer)
{
    auto target = box("target", 0);
    root->add(target);
    auto event = std::make_shared<event::LUMOEvent>(root, 42);
    std::shared_ptr<core::TimerAnimator> animator = root->animate(100, 50, event, nullptr);
    EXPECT_EQ(animator->getParent(), root);
    EXPECT_TRUE(animator->started());

    auto later = root->schedule(30, std::make_shared<event::LUMOEvent>(root, 43));
    root->update(40);
    ASSERT_EQ(screen->received.size(), 1u); // the container passed the event on to its screen
    EXPECT_EQ(std::dynamic_pointer_cast<event::LUMOEvent>(screen->received[0])->getID(), 43);
    root->update(120);
    ASSERT_EQ(screen->received.size(), 2u);
    EXPECT_EQ(screen->received[1], event);
    EXPECT_EQ(root->getTasks().size(), 0); // finished animators are dropped
}

// --- parent links ---

TEST(VOListParentLinks, ClearedWheneverTheContainerDropsAChild)
{
    struct Case {
        const char* how;
        void (*drop)(std::shared_ptr<VOList>&, const std::shared_ptr<VObject>&);
    };
    const Case cases[] = {
        {"remove", [](std::shared_ptr<VOList>& list, const std::shared_ptr<VObject>& child) { list->remove(child); }},
        {"clear", [](std::shared_ptr<VOList>& list, const std::shared_ptr<VObject>&) { list->clear(); }},
        {"destruction", [](std::shared_ptr<VOList>& list, const std::shared_ptr<VObject>&) { list.reset(); }},
    };
    for (const Case& c : cases) {
        Journal journal;
        auto list = std::make_shared<VOList>();
        auto child = std::make_shared<Box>("child", journal, 0, 0, 0, 10, 10);
        auto moved = std::make_shared<Box>("moved", journal, 0, 0, 0, 10, 10);
        auto other = std::make_shared<VOList>();
        list->add(child);
        list->add(moved);
        other->add(moved); // stands in both lists until the first one's next update
        c.drop(list, child);
        EXPECT_EQ(child->getParent(), nullptr) << c.how;
        EXPECT_EQ(moved->getParent(), other.get()) << c.how;
    }
}

// --- membership ---

using VOListMembership = VOListFixture;

// The children A (depth 1), B, C, D (2), E (3) and 20 more above them; each case may change a depth (not
// re-sorted until the next update) before one child is removed: it goes, wherever it stands, and the others keep
// their order.
TEST_F(VOListMembership, RemoveFindsTheChildWhereverItStands)
{
    struct Case {
        const char* what;
        const char* removed;
        std::int32_t newDepth; // of the removed child before the removal; -1: unchanged
    };
    const Case cases[] = {
        {"the first", "A", -1},
        {"the last", "E", -1},
        {"among equal depths", "C", -1},
        {"depth raised since it was placed", "A", 5},
        {"depth lowered since it was placed", "E", 0},
        {"depth changed to an equal one's", "B", 3},
    };
    for (const Case& c : cases) {
        root = std::make_shared<VOList>();
        std::map<std::string, std::shared_ptr<Box>> boxes;
        for (const auto& [name, z] : std::initializer_list<std::pair<const char*, std::int32_t>>{
                 {"A", 1}, {"B", 2}, {"C", 2}, {"D", 2}, {"E", 3}}) {
            boxes[name] = box(name, z);
            root->add(boxes[name]);
        }
        for (int i = 0; i < 20; ++i) // enough children that the depth order leads the search
            root->add(box("f" + std::to_string(i), 10));
        Journal expected = drawn();
        std::erase(expected, std::string("draw ") + c.removed);
        const std::shared_ptr<Box>& child = boxes[c.removed];
        if (c.newDepth >= 0)
            child->move(child->x, child->y, c.newDepth);

        EXPECT_TRUE(root->remove(child)) << c.what;
        EXPECT_EQ(drawn(), expected) << c.what;
        EXPECT_EQ(root->getIndex(child), -1) << c.what;
        EXPECT_EQ(child->getParent(), nullptr) << c.what;
        EXPECT_FALSE(root->remove(child)) << c.what << ", again";
    }
    EXPECT_FALSE(root->remove(box("stranger", 2)));
    EXPECT_EQ(root->size(), 24);
}

// last() gives the child added last, also once it has left the container (and nothing else holds it).
TEST_F(VOListMembership, LastIsTheChildAddedLastAlsoAfterItLeft)
{
    struct Case {
        const char* what;
        void (*act)(VOList& list, const std::shared_ptr<Box>& a, const std::shared_ptr<Box>& b);
        const char* last;
    };
    const Case cases[] = {
        {"nothing else", [](VOList&, const std::shared_ptr<Box>&, const std::shared_ptr<Box>&) {}, "b"},
        {"its depth changed",
         [](VOList&, const std::shared_ptr<Box>&, const std::shared_ptr<Box>& b) { b->move(0, 0, -4); }, "b"},
        {"the other removed",
         [](VOList& list, const std::shared_ptr<Box>& a, const std::shared_ptr<Box>&) { list.remove(a); }, "b"},
        {"removed", [](VOList& list, const std::shared_ptr<Box>&, const std::shared_ptr<Box>& b) { list.remove(b); },
         "b"},
        {"cleared", [](VOList& list, const std::shared_ptr<Box>&, const std::shared_ptr<Box>&) { list.clear(); }, "b"},
        {"moved to another container and dropped by the update",
         [](VOList& list, const std::shared_ptr<Box>&, const std::shared_ptr<Box>& b) {
             auto other = std::make_shared<VOList>();
             other->add(b);
             other->remove(b);
             list.update(10);
         },
         "b"},
        {"removed, then the other added again",
         [](VOList& list, const std::shared_ptr<Box>& a, const std::shared_ptr<Box>& b) {
             list.remove(b);
             list.remove(a);
             list.add(a);
         },
         "a"},
        {"the other added again, then removed",
         [](VOList& list, const std::shared_ptr<Box>& a, const std::shared_ptr<Box>&) {
             list.remove(a);
             list.add(a);
             list.remove(a);
         },
         "a"},
    };
    for (const Case& c : cases) {
        auto list = std::make_shared<VOList>();
        EXPECT_EQ(list->last(), nullptr);
        auto a = box("a", 2);
        auto b = box("b", 1);
        list->add(a);
        list->add(b);
        c.act(*list, a, b);
        a.reset();
        b.reset();
        const auto* last = dynamic_cast<Box*>(list->last().get());
        ASSERT_NE(last, nullptr) << c.what;
        EXPECT_EQ(last->name, c.last) << c.what;
    }
}

// --- lookups ---

using VOListLookup = VOListFixture;

TEST_F(VOListLookup, ByIdNameUpAndDown)
{
    auto inner = std::make_shared<VOList>();
    auto deep = box("deep", 0);
    auto twin = box("twin", 1);
    auto sibling = box("sibling", 1);
    inner->setID("inner");
    deep->setID("deep");
    twin->setID("deep");
    sibling->setID("sibling");
    root->setID("root");
    root->add(inner);
    root->add(sibling);
    inner->add(deep);
    inner->add(twin);

    EXPECT_EQ(root->getByName("root"), root);
    EXPECT_EQ(root->getByName("deep"), deep); // the first in index order wins
    EXPECT_EQ(root->getByID(util::Utf8::hash("sibling")), sibling);
    EXPECT_EQ(root->lookUp("missing"), nullptr);
    EXPECT_EQ(inner->getByName("sibling"), nullptr);
    EXPECT_EQ(inner->lookDown("sibling"), sibling); // searches the containers above
    EXPECT_EQ(VOList::lookDown("sibling", *deep), sibling);
    EXPECT_EQ(VOList::lookUp("deep", *deep), nullptr);
    EXPECT_EQ(VOList::lookUp("deep", *inner), deep);

    std::vector<std::shared_ptr<VObject>> named;
    VOList::lookUp(*root, "deep", named);
    EXPECT_EQ(named, (std::vector<std::shared_ptr<VObject>>{deep, twin}));
    std::vector<std::shared_ptr<Box>> boxes;
    VOList::lookUp<Box>(*root, boxes);
    EXPECT_EQ(boxes, (std::vector<std::shared_ptr<Box>>{deep, twin, sibling}));
}

TEST_F(VOListLookup, ClassLookupListsEachObjectOnceInWalkOrder)
{
    // Two objects also stand in a later list, so the walk reaches them twice; one object may be in the result
    // already, even twice (what was given stays as it was). Short results and long ones (hundreds of scene items)
    // alike keep the first place of each object.
    struct Case {
        const char* what;
        int boxes;
        int given;
    };
    const std::vector<Case> cases{{"a few", 5, 0}, {"a few, one given", 5, 1}, {"a few, one given twice", 5, 2},
                                  {"many", 80, 0}, {"many, one given", 80, 1}, {"many, one given twice", 80, 2}};
    for (const Case& c : cases) {
        auto top = std::make_shared<VOList>();
        auto later = std::make_shared<VOList>(0, 0, 1000, 0, 0);
        std::vector<std::shared_ptr<Box>> made;
        for (int i = 0; i < c.boxes; ++i) {
            made.push_back(box("b" + std::to_string(i), i));
            top->add(made.back());
        }
        top->add(later);
        later->add(made[1]);
        later->add(made.back());

        std::vector<std::shared_ptr<Box>> found;
        std::vector<std::shared_ptr<Box>> expected;
        for (int i = 0; i < c.given; ++i) {
            found.push_back(made[2]);
            expected.push_back(made[2]);
        }
        for (const std::shared_ptr<Box>& b : made) {
            if (c.given == 0 || b != made[2])
                expected.push_back(b);
        }
        VOList::lookUp<Box>(*top, found);
        EXPECT_EQ(found, expected) << c.what;
    }
}

// A tree where the walk's order decides: a container named like an object inside a later sibling, two of one
// name, and the root's own name.
class VOListIds : public VOListLookup {
protected:
    void SetUp() override
    {
        VOListLookup::SetUp();
        inner->setID("inner");
        later->setID("deep");
        deep->setID("deep");
        twin->setID("twin");
        last->setID("inner");
        root->setID("root");
        root->add(inner);
        root->add(later);
        inner->add(deep);
        later->add(twin);
        later->add(last);
    }

    std::shared_ptr<VOList> inner = std::make_shared<VOList>();
    std::shared_ptr<VOList> later = std::make_shared<VOList>();
    std::shared_ptr<Box> deep = box("deep", 0);
    std::shared_ptr<Box> twin = box("twin", 1);
    std::shared_ptr<Box> last = box("last", 0);
};

TEST_F(VOListIds, ManyIdsInOneWalkFindWhatEachLookupFinds)
{
    const std::vector<std::string> names = {"twin", "deep", "root", "missing", "inner", "deep", "later"};
    std::vector<std::int32_t> ids;
    for (const std::string& name : names)
        ids.push_back(util::Utf8::hash(name));
    std::vector<std::shared_ptr<VObject>> found(ids.size());
    root->getByIDs(ids, found);
    for (std::size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(found[i], root->getByID(ids[i])) << names[i];
    EXPECT_EQ(found[0], twin);

    std::vector<std::shared_ptr<VObject>> fewer(1);
    EXPECT_THROW(root->getByIDs(ids, fewer), core::IllegalArgumentException);
}

TEST_F(VOListLookup, ManyIdsInABigTreeFindWhatEachLookupFinds)
{
    // Hundreds of objects in nested lists, names repeated across lists, asked a few at a time and many at once:
    // most objects share some bits of their ids with the ids asked, and the answers must still be each lookup's.
    constexpr int LISTS = 12;
    constexpr int PER_LIST = 25;
    for (int l = 0; l < LISTS; ++l) {
        auto list = std::make_shared<VOList>(0, 0, l, 0, 0);
        list->setID("list" + std::to_string(l));
        for (int i = 0; i < PER_LIST; ++i) {
            auto child = box("b", i);
            child->setID("item" + std::to_string((l * PER_LIST + i) % 170));
            list->add(child);
        }
        root->add(list);
    }
    struct Case {
        const char* what;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases{
        {"one late", {"item169"}},
        {"a repeated name takes its first", {"item3", "item173"}},
        {"lists, items and missing ones",
         {"list11", "missing", "item99", "list0", "item0", "item150", "nothing", "item42", "list7", "item42"}},
        {"many", {}},
    };
    for (Case c : cases) {
        if (c.names.empty()) {
            for (int i = 0; i < 60; ++i)
                c.names.push_back("item" + std::to_string(i * 7 % 200));
        }
        std::vector<std::int32_t> ids;
        for (const std::string& name : c.names)
            ids.push_back(util::Utf8::hash(name));
        std::vector<std::shared_ptr<VObject>> found(ids.size());
        root->getByIDs(ids, found);
        for (std::size_t i = 0; i < ids.size(); ++i)
            EXPECT_EQ(found[i], root->getByID(ids[i])) << c.what << ": " << c.names[i];
    }
}

TEST_F(VOListIds, IndexGivesWhatEachLookupFinds)
{
    // A child named like the root, after the rest.
    auto root2 = box("root2", 2);
    root2->setID("root");
    root->add(root2);

    VOList::Index index;
    EXPECT_TRUE(root->indexByID(index));
    EXPECT_EQ(index.size(), 4u);
    for (const char* name : {"twin", "deep", "root", "inner", "last"}) {
        const auto at = index.find(util::Utf8::hash(name));
        EXPECT_EQ(at != index.end() ? at->second : nullptr, root->getByName(name)) << name;
    }
    EXPECT_EQ(index[util::Utf8::hash("root")], root);

    // A container that is not a list keeps what it holds to its own lookup: the index says it is incomplete.
    auto grid = std::make_shared<vo::VTileGrid>(box("tile", 0), vo::ZPoint(0, 0, 0), 2, 2);
    inner->add(grid);
    VOList::Index partial;
    EXPECT_FALSE(root->indexByID(partial));
}

// More objects than the index's first table takes, indexed twice into one index cleared between: each id keeps
// its object through the table's growth and the clearing.
TEST_F(VOListIds, IndexOfManyObjectsKeepsEveryIdThroughGrowthAndClearing)
{
    constexpr int count = 1500;
    std::vector<std::shared_ptr<Box>> made;
    for (int i = 0; i < count; ++i) {
        const std::string name = "b" + std::to_string(i);
        made.push_back(box(name, i));
        made.back()->setID(name);
        later->add(made.back());
    }
    VOList::Index index;
    for (int round = 0; round < 2; ++round) {
        index.clear();
        ASSERT_TRUE(root->indexByID(index));
        EXPECT_EQ(index.size(), count + 4u) << "and root, inner, deep, twin";
        int lost = 0;
        for (int i = 0; i < count; ++i)
            lost += index[util::Utf8::hash("b" + std::to_string(i))] != made[i] ? 1 : 0;
        EXPECT_EQ(lost, 0) << round;
        EXPECT_EQ(index[util::Utf8::hash("twin")], twin);
        EXPECT_EQ(index.find(util::Utf8::hash("missing")), index.end());
    }
}

// --- bounds ---

TEST(VOListBounds, UnionOfVisibleChildrenCachedUntilInvalidate)
{
    Journal journal;
    auto list = std::make_shared<VOList>();
    EXPECT_EQ(list->getBounds().toString(), geom::Rectangle(0, 0, 0, 0).toString());

    auto a = std::make_shared<Box>("a", journal, 10, 20, 0, 30, 10);
    auto b = std::make_shared<Box>("b", journal, 50, 5, 0, 10, 10);
    auto hidden = std::make_shared<Box>("hidden", journal, -100, -100, 0, 10, 10);
    hidden->hide();
    list->add(a);
    list->add(b);
    list->add(hidden);
    EXPECT_EQ(list->getBounds().toString(), geom::Rectangle(10, 5, 50, 25).toString());
    EXPECT_EQ(list->getWidth(), 50);

    b->move(100, 5, 0);
    EXPECT_EQ(list->getBounds().toString(), geom::Rectangle(10, 5, 50, 25).toString()); // cached
    list->invalidate();
    EXPECT_EQ(list->getBounds().toString(), geom::Rectangle(10, 5, 100, 25).toString());
}

// An empty union is kept like any other, yet every change that can make it non-empty (or move it) shows at the
// next question: each case builds a container whose union is empty, asks for it, changes one thing and asks
// again.
TEST(VOListBounds, EmptyUnionFollowsEveryChangeOfTheChildren)
{
    struct Scene {
        Journal journal;
        std::shared_ptr<VOList> list = std::make_shared<VOList>();
        std::shared_ptr<VOList> inner = std::make_shared<VOList>(5, 5, 0, 0, 0);
        std::shared_ptr<Box> hidden = std::make_shared<Box>("hidden", journal, 10, 20, 0, 10, 10);
        std::shared_ptr<Box> flat = std::make_shared<Box>("flat", journal, 3, 4, 0, 0, 0); // visible, 0 x 0
        std::shared_ptr<Box> twin = std::make_shared<Box>("twin", journal, 3, 4, 0, 0, 0);
        std::shared_ptr<Box> loose = std::make_shared<Box>("loose", journal, 10, 20, 0, 10, 10);
        Scene() { hidden->hide(); }
    };
    struct Case {
        const char* change;
        void (*build)(Scene&);
        void (*act)(Scene&);
        geom::Rectangle expected;
    };
    const Case cases[] = {
        {"a hidden child shown",
         [](Scene& s) { s.list->add(s.hidden); },
         [](Scene& s) { s.hidden->show(); },
         {10, 20, 10, 10}},
        {"a transparent child made opaque",
         [](Scene& s) {
             s.loose->setAlpha(0.0f);
             s.list->add(s.loose);
         },
         [](Scene& s) { s.loose->setAlpha(1.0f); },
         {10, 20, 10, 10}},
        {"a child added", [](Scene&) {}, [](Scene& s) { s.list->add(s.loose); }, {10, 20, 10, 10}},
        {"a flat child resized",
         [](Scene& s) { s.list->add(s.flat); },
         [](Scene& s) { s.flat->setSize(6, 2); },
         {3, 4, 6, 2}},
        {"one of two flat children moved",
         [](Scene& s) {
             s.list->add(s.flat);
             s.list->add(s.twin);
         },
         [](Scene& s) { s.twin->move(9, 10, 0); },
         {3, 4, 6, 6}},
        {"a flat child moved by fractions",
         [](Scene& s) {
             s.list->add(s.flat);
             s.list->add(s.twin);
         },
         [](Scene& s) { s.twin->translate(2.5f, 1.5f, 0.0f); },
         {3, 4, 2, 1}},
        {"a flat child aligned",
         [](Scene& s) {
             s.flat->setWidth(4);
             s.list->add(s.flat);
         },
         [](Scene& s) { s.flat->setAlign(0.5f, 0.0f); },
         {1, 4, 4, 0}},
        {"a flat child scaled",
         [](Scene& s) {
             s.flat->setWidth(4);
             s.flat->setAlign(0.5f, 0.0f);
             s.list->add(s.flat);
         },
         [](Scene& s) { s.flat->scaleTo(2.0f, 1.0f); },
         {-1, 4, 4, 0}},
        {"a flat child removed",
         [](Scene& s) { s.list->add(s.flat); },
         [](Scene& s) { s.list->remove(s.flat); },
         {0, 0, 0, 0}},
        {"the children cleared",
         [](Scene& s) { s.list->add(s.flat); },
         [](Scene& s) { s.list->clear(); },
         {0, 0, 0, 0}},
        {"a child added to an empty inner container",
         [](Scene& s) { s.list->add(s.inner); },
         [](Scene& s) { s.inner->add(s.loose); },
         {15, 25, 10, 10}},
        {"a hidden grandchild shown",
         [](Scene& s) {
             s.list->add(s.inner);
             s.inner->add(s.hidden);
         },
         [](Scene& s) { s.hidden->show(); },
         {15, 25, 10, 10}},
        {"a grandchild moved",
         [](Scene& s) {
             s.list->add(s.inner);
             s.inner->add(s.flat);
             s.inner->add(s.twin);
         },
         [](Scene& s) { s.twin->move(9, 10); },
         {8, 9, 6, 6}},
        {"a hidden inner container shown",
         [](Scene& s) {
             s.inner->add(s.loose);
             s.inner->hide();
             s.list->add(s.inner);
         },
         [](Scene& s) { s.inner->show(); },
         {15, 25, 10, 10}},
    };
    for (const Case& c : cases) {
        Scene scene;
        c.build(scene);
        EXPECT_TRUE(scene.list->getBounds().isEmpty()) << c.change;
        c.act(scene);
        EXPECT_EQ(scene.list->getBounds().toString(), c.expected.toString()) << c.change;
        EXPECT_EQ(scene.list->getBounds().toString(), c.expected.toString()) << c.change << ", asked again";
    }
}

// Counts the questions for its size: its container asks them when it builds its union.
class CountedBox : public Box {
public:
    using Box::Box;
    geom::Rectangle& getBounds() override
    {
        ++asked;
        return Box::getBounds();
    }
    using Box::getBounds;
    std::int32_t asked = 0;
};

// A chain of empty containers is built once, not once per question of each level above (which grew the cost
// of a question about five times per level), and is built again once after a change at its bottom.
TEST(VOListBounds, NestedEmptyContainersBuildTheirUnionOnce)
{
    Journal journal;
    auto leaf = std::make_shared<CountedBox>("leaf", journal, 2, 3, 0, 0, 0);
    auto outer = std::make_shared<VOList>();
    std::shared_ptr<VOList> bottom = outer;
    for (int level = 0; level < 8; ++level) {
        auto next = std::make_shared<VOList>(1, 1, 0, 0, 0);
        bottom->add(next);
        bottom = next;
    }
    bottom->add(leaf);

    EXPECT_TRUE(outer->getBounds().isEmpty());
    EXPECT_LE(leaf->asked, 3);
    leaf->asked = 0;
    EXPECT_TRUE(outer->getBounds().isEmpty());
    EXPECT_EQ(leaf->asked, 0) << "kept";

    leaf->setSize(4, 4);
    leaf->asked = 0;
    EXPECT_EQ(outer->getBounds().toString(), geom::Rectangle(10, 11, 4, 4).toString());
    EXPECT_LE(leaf->asked, 3);
}

// --- hit tests ---

using VOListHit = VOListFixture;

// The four hit tests of a container ask its visible children only; its own rectangle does not count.
TEST_F(VOListHit, TestsAskOnlyTheVisibleChildren)
{
    // Visible children at 0..10 and 50..60 make the container's box 0..60; a hidden one sits at 30..40.
    auto hidden = box("hidden", 1, 30, 0);
    root->add(box("shown", 0, 0, 0));
    root->add(hidden);
    root->add(box("far", 2, 50, 0));
    hidden->hide();

    struct Probe {
        const char* test;
        bool (*hit)(VOList&, std::int32_t x, std::int32_t y);
    };
    const Probe probes[] = {
        {"hit (x, y)", [](VOList& l, std::int32_t x, std::int32_t y) { return l.hit(x, y); }},
        {"hit (x, y, w, h)", [](VOList& l, std::int32_t x, std::int32_t y) { return l.hit(x, y, 2, 2); }},
        {"hitAlpha (x, y)", [](VOList& l, std::int32_t x, std::int32_t y) { return l.hitAlpha(x, y, 0); }},
        {"hitAlpha (x, y, w, h)", [](VOList& l, std::int32_t x, std::int32_t y) { return l.hitAlpha(x, y, 2, 2, 0); }},
    };
    for (const Probe& p : probes) {
        EXPECT_TRUE(p.hit(*root, 5, 5)) << p.test << ": on the visible child";
        EXPECT_FALSE(p.hit(*root, 35, 5)) << p.test << ": on the hidden child";
        EXPECT_FALSE(p.hit(*root, 20, 5)) << p.test << ": in the container's box, on no child";
    }
    hidden->show();
    for (const Probe& p : probes)
        EXPECT_TRUE(p.hit(*root, 35, 5)) << p.test << ": shown again";
    EXPECT_FALSE(VOList().hit(0, 0)) << "an empty container is never hit";
}

// "hit.childs" makes a container's mouse spot the area its visible children cover, not its whole box.
TEST_F(VOListHit, HitChildsNarrowsTheSpotToTheChildren)
{
    struct Case {
        const char* hitChilds;
        std::int32_t x;
        bool hit;
        const char* why;
    };
    // Children at 0..10 and 30..40 make the container's box 0..40; a hidden child sits at 15..25.
    const Case cases[] = {
        {"false", 5, true, "on a child"},
        {"false", 27, true, "in the gap: the container's box counts"},
        {"false", 20, true, "on the hidden child, inside the box"},
        {"true", 5, true, "on a child"},
        {"true", 35, true, "on the other child"},
        {"true", 27, false, "in the gap between the children"},
        {"true", 20, false, "on the hidden child"},
    };
    for (const Case& c : cases) {
        auto list = std::make_shared<VOList>();
        list->init(test::attributes({{"hit.childs", c.hitChilds}}), nullptr);
        list->add(box("left", 0, 0, 0));
        list->add(box("right", 1, 30, 0));
        auto hidden = box("hidden", 2, 15, 0);
        hidden->hide();
        list->add(hidden);
        const auto move = mouse(event::MouseEvent::MOUSE_MOVED, c.x, 5);
        move->setSpot(1);
        EXPECT_EQ(list->getHandler().hitSpot(*move, *list), c.hit) << "hit.childs " << c.hitChilds << ", " << c.why;
    }
}

// --- focus ---

using VOListFocus = VOListFixture;

TEST_F(VOListFocus, TabMovesOnThenToTheNearestBelow)
{
    auto a = widget("a", 0, 0, 0);
    auto b = widget("b", 20, 0, 1);
    auto c = widget("c", 40, 0, 2);
    auto d = widget("d", 60, 0, 3);
    for (const auto& w : {a, b, c, d})
        root->add(w);
    c->disable();

    EXPECT_EQ(root->getFocus(), a); // the first that can take it
    EXPECT_TRUE(root->dispatch(released(event::VK_TAB)));
    EXPECT_TRUE(root->isFocus(b.get()));
    EXPECT_TRUE(root->dispatch(released(event::VK_TAB))); // c is disabled
    EXPECT_TRUE(root->isFocus(d.get()));
    EXPECT_TRUE(root->dispatch(released(event::VK_TAB))); // not around to the first: the nearest below
    EXPECT_TRUE(root->isFocus(b.get()));
    EXPECT_EQ(b->getState(), IVOHandler::State::SELECTED);
    EXPECT_EQ(d->getState(), IVOHandler::State::ACTIVE);
}

TEST_F(VOListFocus, ArrowsChooseTheNearestInTheirDirection)
{
    // F at the centre; two candidates to the right at the same horizontal gap, one vertically closer; one to
    // the left; one below.
    auto f = widget("f", 100, 100);
    auto rightFar = widget("rightFar", 130, 160);
    auto rightNear = widget("rightNear", 130, 110);
    auto left = widget("left", 60, 100);
    auto down = widget("down", 100, 150);
    for (const auto& w : {f, rightFar, rightNear, left, down})
        root->add(w);
    root->setFocus(f);

    struct Step {
        std::int32_t key;
        std::shared_ptr<Widget> expected;
    };
    const Step steps[] = {{event::VK_RIGHT, rightNear}, {event::VK_LEFT, f},    {event::VK_LEFT, left},
                          {event::VK_RIGHT, f},         {event::VK_DOWN, down}, {event::VK_UP, f}};
    for (const Step& step : steps) {
        EXPECT_TRUE(root->dispatch(released(step.key))) << step.key;
        EXPECT_TRUE(root->isFocus(step.expected.get())) << step.key << " -> " << step.expected->name;
    }
    root->setFocus(left);
    EXPECT_FALSE(root->dispatch(released(event::VK_LEFT))); // nothing further left
    EXPECT_FALSE(root->dispatch(released(event::VK_A)));    // not a focus key
}

// A candidate exactly in line on the other axis is in no arrow's direction: Right never jumps to the widget
// straight below, however near it is.
TEST_F(VOListFocus, ArrowsNeverTakeAWidgetInLineOnTheOtherAxis)
{
    struct Case {
        std::int32_t key;
        std::int32_t x, y; // the only other widget; the focus is at (100, 100)
        const char* where;
    };
    const Case cases[] = {
        {event::VK_RIGHT, 100, 120, "right, with one straight below"},
        {event::VK_RIGHT, 100, 80, "right, with one straight above"},
        {event::VK_LEFT, 100, 120, "left, with one straight below"},
        {event::VK_DOWN, 120, 100, "down, with one straight to the right"},
        {event::VK_UP, 80, 100, "up, with one straight to the left"},
    };
    for (const Case& c : cases) {
        root->clear();
        auto f = widget("f", 100, 100);
        auto other = widget("other", c.x, c.y);
        root->add(f);
        root->add(other);
        root->setFocus(f);
        EXPECT_FALSE(root->dispatch(released(c.key))) << c.where;
        EXPECT_TRUE(root->isFocus(f.get())) << c.where;
    }
}

TEST_F(VOListFocus, ChangeTellsBothAndClimbsToTheScreen)
{
    auto a = widget("a", 0, 0);
    auto b = widget("b", 20, 0);
    root->add(a);
    root->add(b);
    root->setFocus(a);
    screen->received.clear();
    a->states.clear();

    root->setFocus(b);
    EXPECT_EQ(a->states, std::vector<std::int32_t>{IVOHandler::State::ACTIVE});
    EXPECT_EQ(b->states, std::vector<std::int32_t>{IVOHandler::State::SELECTED});
    ASSERT_EQ(screen->received.size(), 1u);
    const auto& changed = screen->received[0];
    EXPECT_EQ(changed->getID(), event::FocusEvent::CHANGED);
    EXPECT_EQ(changed->getSource(), root);
    EXPECT_EQ(changed->getData(), nullptr); // the pair is held only while the event travels

    // Key events go to the focus; Enter on it activates it.
    journal.clear();
    EXPECT_TRUE(root->dispatch(released(10)));
    EXPECT_EQ(journal, Journal{"activate b"});
}

TEST_F(VOListFocus, FocusThatBecomesUnavailableIsDropped)
{
    auto a = widget("a", 0, 0);
    auto b = widget("b", 20, 0);
    root->add(a);
    root->add(b);
    root->setFocus(b);
    b->hide();
    EXPECT_EQ(root->getFocus(), a);
    EXPECT_EQ(b->getState(), IVOHandler::State::ACTIVE);
    a->disable();
    EXPECT_EQ(root->getFocus(), nullptr);
    EXPECT_FALSE(root->canFocus());
}

// --- init ---

// The element that the init tests create by "class".
class Part : public Box {
public:
    Part() : Box("part", sink(), 0, 0, 0, 10, 10) {}
    void init(const std::shared_ptr<xml::Attributes>& attributes,
              const std::shared_ptr<engine::DataRes>& resources) override
    {
        ++inits;
        Box::init(attributes, resources);
    }
    static Journal& sink()
    {
        static Journal journal;
        return journal;
    }
    int inits = 0;
};

TEST(VOListInit, ChildrenMadeTwiceThenFoundAgain)
{
    xml::VOFactory::add<Part>("test.part");
    auto attributes = std::make_shared<xml::Attributes>();
    attributes->addChild(test::attributes({{"class", "Test.Part"}, {"id", "p"}, {"rotate", "0.5"}}));
    attributes->addChild(test::attributes({{"class", "test.part"}, {"ax", "7"}}));

    auto list = std::make_shared<VOList>();
    list->init(attributes, nullptr);
    ASSERT_EQ(list->size(), 2);
    auto named = std::dynamic_pointer_cast<Part>(list->getByName("p"));
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->inits, 2);
    EXPECT_FLOAT_EQ(named->angle(), 1.0f);
    // An unnamed definition is known by its text.
    auto unnamed = std::dynamic_pointer_cast<Part>(list->getByName(attributes->getChilds()->get(1)->toString()));
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(unnamed->x, 7);

    list->init(attributes, nullptr); // found again: initialised once more, not made again
    EXPECT_EQ(list->size(), 2);
    EXPECT_EQ(named->inits, 3);
    EXPECT_FLOAT_EQ(named->angle(), 1.5f);

    auto removal = std::make_shared<xml::Attributes>();
    removal->addChild(test::attributes({{"id", "p"}, {"init.remove", "true"}, {"init.add", "false"}, {"ax", "3"}}));
    list->init(removal, nullptr);
    EXPECT_EQ(list->size(), 1);
    EXPECT_EQ(named->x, 3);
    EXPECT_EQ(named->getParent(), nullptr);
}

TEST(VOListInit, UnknownClassEndsTheInitKeepingEarlierChildren)
{
    xml::VOFactory::add<Part>("test.part");
    auto attributes = std::make_shared<xml::Attributes>();
    attributes->addChild(test::attributes({{"class", "test.part"}, {"id", "ok"}}));
    attributes->addChild(test::attributes({{"class", "test.nothing"}, {"id", "bad"}}));
    auto list = std::make_shared<VOList>();
    EXPECT_THROW(list->init(attributes, nullptr), core::NullPointerException);
    EXPECT_EQ(list->size(), 1);
}

// A container never holds itself or one it stands in, added directly or by a definition whose child names the
// container being initialised (its own id is found first) and asks for it to be added again: every walk of such
// a tree would go round for ever.
TEST(VOListInit, AContainerNeverHoldsItselfOrOneAroundIt)
{
    auto outer = std::make_shared<VOList>();
    auto middle = std::make_shared<VOList>();
    auto inner = std::make_shared<VOList>();
    outer->add(middle);
    middle->add(inner);
    for (const std::shared_ptr<VOList>& around : {inner, middle, outer}) {
        EXPECT_THROW(inner->add(around), core::IllegalArgumentException);
        EXPECT_EQ(inner->size(), 0);
    }
    EXPECT_EQ(inner->getParent(), middle.get());
    EXPECT_EQ(middle->getParent(), outer.get());

    auto attributes = test::attributes({{"id", "self"}});
    attributes->addChild(test::attributes({{"id", "self"}, {"init.remove", "true"}}));
    auto list = std::make_shared<VOList>();
    EXPECT_THROW(list->init(attributes, nullptr), core::IllegalArgumentException);
    EXPECT_EQ(list->size(), 0);
    test::RecordingRender render;
    list->draw(render, 0, 0);
    EXPECT_TRUE(list->getBounds().isEmpty());
}

TEST(VOListDump, OneNoteLinePerChildNested)
{
    Journal journal;
    auto list = std::make_shared<VOList>();
    auto inner = std::make_shared<VOList>();
    auto leaf = std::make_shared<Box>("leaf", journal, 1, 2, 0, 3, 4);
    leaf->setID(7);
    list->add(inner);
    inner->add(leaf);
    test::LogCapture log;
    VOList::dumpTree("T", *list);
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("T [0] : "), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("T -->  [0] : "), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("[x=1,y=2,z=0,w=3,h=4] ID=7"), std::string::npos) << lines[1];
}

// --- threads ---

// Screens are built on worker threads: each container's focus events are its own, so building and focusing
// containers at the same time neither races nor mixes up their sources.
TEST(VOListThreads, ContainersBuiltConcurrentlySendTheirOwnFocusEvents)
{
    constexpr int threads = 4;
    constexpr int rounds = 50;
    std::vector<int> wrongSource(threads, 0);
    std::latch start(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t, &wrongSource, &start] {
            start.arrive_and_wait();
            for (int r = 0; r < rounds; ++r) {
                Journal journal;
                auto screen = std::make_shared<FakeScreen>();
                auto list = std::make_shared<VOList>();
                list->setParent(screen.get());
                auto w = std::make_shared<Widget>("w", journal, 0, 0, 0, 10, 10);
                list->add(w);
                list->setFocus(w);
                if (screen->received.size() != 1 || screen->received[0]->getSource() != list)
                    ++wrongSource[static_cast<std::size_t>(t)];
            }
        });
    }
    for (auto& worker : workers)
        worker.join();
    EXPECT_EQ(wrongSource, std::vector<int>(threads, 0));
}

} // namespace
