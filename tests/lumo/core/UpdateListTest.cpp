/*
 * Runs a list of tasks frame by frame and checks which items are visited, in what order, and which
 * are left afterwards. A walk goes from the highest index down, so an item may change the list
 * during its own update; recording tasks write their names into a trace that shows the path taken.
 * Items that can only tell whether they are over are never advanced, just dropped when they also
 * ask for it. Events take the other way, from an item to the list and on to the list's owner.
 */
#include "lumo/core/UpdateList.h"

#include "lumo/core/Timed.h"
#include "lumo/core/TimerAnimator.h"
#include "lumo/event/LUMOEvent.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using lumo::core::Object;
using lumo::core::Timed;
using lumo::core::Updatable;
using lumo::core::UpdateList;

// A named task that writes its name into a shared trace when updated and then runs its action on the list.
struct Task : Object, Updatable {
    char name;
    // Not owned: the string belongs to the test and has to outlive the updates.
    std::string* trace;
    std::function<void(UpdateList&)> action;
    // Must be set before the first update of a task with an action, since the action is handed
    // this list by reference.
    UpdateList* list = nullptr;

    Task(char name, std::string* trace) : name(name), trace(trace) {}
    bool update(std::int64_t) override
    {
        *trace += name;
        if (action)
            action(*list);
        return false;
    }
};

// Only Timed: the list asks it whether it is over but never advances it.
struct Ending : Object, Timed {
    // Fixed at construction, so the tests decide what the list finds without any time passing.
    bool over;
    bool kill;
    Ending(bool over, bool kill) : over(over), kill(kill) {}
    bool autokill() const override { return kill; }
    bool finished() const override { return over; }
    void setAutokill(bool on) override { kill = on; }
};

// Equal to every other Marker, so that only removal by identity picks the right one.
struct Marker : Ending {
    using Ending::Ending;
    bool equals(const Object& other) const override { return dynamic_cast<const Marker*>(&other) != nullptr; }
};

// Names from index 0 upwards, the reverse of the visiting order. The cast is unchecked, so the
// list may hold nothing but tasks, and no null.
std::string namesOf(const UpdateList& list)
{
    std::string names;
    for (const auto& item : list.toVector())
        names += static_cast<const Task&>(*item).name;
    return names;
}

// A change to the list made by B, with the visits and the remaining items it must lead to. An
// empty action stands for an undisturbed walk.
struct WalkCase {
    const char* what;
    std::function<void(UpdateList&, const std::shared_ptr<Task>& self)> action; // run by B
    const char* expectedTrace;
    const char* expectedList;
};

// The list holds A, B, C (C on top); B acts during its update.
const WalkCase walkCases[] = {
    {"plain walk goes from the top down", nullptr, "CBA", "ABC"},
    {"B removes A below it: B is not visited twice", [](UpdateList& l, const std::shared_ptr<Task>&) { l.remove(0); },
     "CB", "BC"},
    {"B removes itself: A is still visited",
     [](UpdateList& l, const std::shared_ptr<Task>& self) { l.remove(std::shared_ptr<Object>(self)); }, "CBA", "AC"},
    {"B removes C above it, already visited", [](UpdateList& l, const std::shared_ptr<Task>&) { l.remove(2); }, "CBA",
     "AB"},
    {"B clears the list", [](UpdateList& l, const std::shared_ptr<Task>&) { l.clear(); }, "CB", ""},
    {"B removes itself and A",
     [](UpdateList& l, const std::shared_ptr<Task>&) {
         // The higher index goes first, so that A is still at 0 for the second call.
         l.remove(1);
         l.remove(0);
     },
     "CB", "C"},
    {"B removes C and itself: A is still visited, once",
     [](UpdateList& l, const std::shared_ptr<Task>&) {
         // C leaves from index 2 and B from index 1, which puts A on top of a list of one. The
         // walk has to go on to index 0 and not take the shrunken list for finished.
         l.remove(2);
         l.remove(1);
     },
     "CBA", "A"},
};

// B sits at index 1. When it removes A, it slides to index 0 itself, and a walk that simply
// counted down would visit it again; the trace would then read CBB instead of CB.
TEST(UpdateList, WalkSurvivesChangesMadeByItems)
{
    for (const auto& c : walkCases) {
        std::string trace;
        UpdateList list;
        std::shared_ptr<Task> b;
        for (const char name : {'A', 'B', 'C'}) {
            auto task = std::make_shared<Task>(name, &trace);
            task->list = &list;
            list.add(task);
            if (name == 'B')
                b = task;
        }
        if (c.action) {
            const std::weak_ptr<Task> self = b; // the list owns B; a strong self-reference would leak
            // The lock holds B for the length of the call, even when the action takes it out of
            // the list that owned it.
            b->action = [&c, self](UpdateList& l) { c.action(l, self.lock()); };
        }
        list.update(16);
        EXPECT_EQ(trace, c.expectedTrace) << c.what;
        EXPECT_EQ(namesOf(list), c.expectedList) << c.what;
    }
}

TEST(UpdateList, ItemAddedDuringTheWalkWaitsForTheNextFrame)
{
    std::string trace;
    UpdateList list;
    auto a = std::make_shared<Task>('A', &trace);
    auto b = std::make_shared<Task>('B', &trace);
    b->list = &list;
    b->action = [&trace](UpdateList& l) {
        // Only the first frame finds two items, so D is added once and the list does not grow with
        // each update.
        if (l.size() == 2)
            l.add(std::make_shared<Task>('D', &trace));
    };
    list.add(a);
    list.add(b);
    list.update(16);
    EXPECT_EQ(trace, "BA");
    list.update(16);
    // The first frame gives BA. In the second D is on top and runs first, adding DBA.
    EXPECT_EQ(trace, "BADBA");
}

// A list that has run empty skips its frames without a look at its items; whatever empties it, the next item
// added runs in the next frame.
TEST(UpdateList, ItemAddedToAListThatRanEmptyRunsInTheNextFrame)
{
    // A way of getting to an empty list. Each one has to leave the list able to notice the next
    // item that is added.
    struct Case {
        const char* what;
        std::function<void(UpdateList&, std::string&)> empty;
    };
    const Case cases[] = {
        {"never filled", [](UpdateList&, std::string&) {}},
        {"emptied between frames",
         [](UpdateList& list, std::string& trace) {
             list.add(std::make_shared<Task>('X', &trace));
             list.update(16);
             list.clear();
         }},
        {"the last item removes itself",
         [](UpdateList& list, std::string& trace) {
             auto x = std::make_shared<Task>('X', &trace);
             x->list = &list;
             // Here the list becomes empty in the middle of its own walk, not between two frames.
             x->action = [](UpdateList& l) { l.removeElementAt(0); };
             list.add(x);
             list.update(16);
         }},
        {"the last item ends",
         [](UpdateList& list, std::string&) {
             // Over and set to autokill, so the update itself takes the item out.
             list.add(std::make_shared<Ending>(true, true));
             list.update(16);
         }},
    };
    for (const Case& c : cases) {
        std::string trace;
        UpdateList list;
        c.empty(list, trace);
        // The rest of the case means nothing unless the list is empty at this point.
        ASSERT_TRUE(list.isEmpty()) << c.what;
        list.update(16); // an idle frame
        // Some of the cases have already written an X, which must not be mistaken for a visit in
        // the frame under test.
        trace.clear();
        list.add(std::make_shared<Task>('A', &trace));
        list.update(16);
        EXPECT_EQ(trace, "A") << c.what;
    }
    // A copy of a filled list runs its items.
    std::string trace;
    UpdateList list;
    list.add(std::make_shared<Task>('A', &trace));
    const auto copy = list.copy();
    // Only the copy is updated, so the single A shows that the copy knows it has items to run.
    static_cast<UpdateList&>(*copy).update(16);
    EXPECT_EQ(trace, "A");
}

// Only the combination of being over and asking for autokill takes an item out; either one alone
// leaves it in.
struct AutokillCase {
    bool over;
    bool kill;
    bool kept;
};

constexpr AutokillCase autokillCases[] = {
    {true, true, false},
    {true, false, true}, // finished but kept, inert, until removed
    {false, true, true},
    {false, false, true},
};

TEST(UpdateList, DropsFinishedItemsThatAreSetToAutokill)
{
    for (const auto& c : autokillCases) {
        UpdateList list;
        list.add(std::make_shared<Ending>(c.over, c.kill));
        list.add(nullptr); // passed over
        list.update(16);
        // The null entry is counted as well: 2 when the item stays, 1 when only the null is left.
        EXPECT_EQ(list.size(), c.kept ? 2 : 1) << c.over << c.kill;
    }
}

TEST(UpdateList, RemovesTheFinishedItemItselfNotAnEqualOne)
{
    UpdateList list;
    const auto running = std::make_shared<Marker>(false, true);
    const auto over = std::make_shared<Marker>(true, true);
    list.add(running);
    // The finished marker lies above the running one. Both are equal by equals(), so a removal
    // that searched by equality could take the running marker at index 0 instead.
    list.add(over);
    list.update(16);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.get(0), running);
}

TEST(UpdateList, AnimatorThatFinishesIsDroppedInTheSameFrame)
{
    UpdateList list;
    const auto animator = std::make_shared<lumo::core::TimerAnimator>(100);
    animator->start();
    list.add(animator);
    list.update(50);
    EXPECT_EQ(list.size(), 1);
    // The clock goes from 50 to 110, past the duration of 100. The list has to ask whether the
    // animator is finished after updating it, or it would stay for one more frame.
    list.update(60);
    EXPECT_TRUE(list.isEmpty());
}

TEST(UpdateList, EventsGoOnToTheOwner)
{
    struct Owner : lumo::core::EventProxy {
        int received = 0;
        // Counts the event and answers true, so the list's own return value shows that the owner's
        // answer is passed back.
        bool dispatch(const std::shared_ptr<lumo::event::Event>&) override { return ++received > 0; }
    };
    UpdateList list;
    const auto source = std::make_shared<Object>();
    const auto event = std::make_shared<lumo::event::LUMOEvent>(source, 3);
    EXPECT_FALSE(list.dispatch(event)) << "no owner";
    Owner owner;
    list.setParent(&owner);
    EXPECT_TRUE(list.dispatch(event));
    EXPECT_EQ(owner.received, 1);
}

TEST(UpdateList, AnimatorFinishEventReachesTheListsOwner)
{
    struct Owner : lumo::core::EventProxy {
        int received = 0;
        bool dispatch(const std::shared_ptr<lumo::event::Event>&) override { return ++received > 0; }
    };
    // Declared before the list, and so destroyed after it: the list is given a plain pointer to
    // the owner.
    Owner owner;
    const auto list = std::make_shared<UpdateList>();
    list->setParent(&owner);
    const auto animator = std::make_shared<lumo::core::TimerAnimator>(10);
    // The animator reports to the list and the list to the owner, so the event takes two steps.
    // The animator does not keep its parent alive, so the test holds the list.
    animator->setParent(list);
    animator->setEvent(std::make_shared<lumo::event::LUMOEvent>(animator, 4));
    animator->start();
    list->add(animator);
    list->update(20);
    // The first update finishes the animator, sends the event and drops it from the list; the
    // second must not bring another event.
    list->update(20);
    EXPECT_EQ(owner.received, 1);
}

} // namespace
