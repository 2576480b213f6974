/*
 * Checks the global event queue: post appends an event together with its handler, and dispatch
 * hands the items out from the front until none is left, including those added meanwhile. An item
 * whose handler is not an EventHandler goes to the fallback, or is dropped if there is none;
 * dispatch returns true if some item reached an EventHandler. Items own their handler, which
 * several tests observe through weak references. The last test has other threads post while the
 * main thread alone dispatches.
 */
#include "lumo/event/Events.h"
#include "lumo/core/EventHandler.h"
#include "lumo/core/Exceptions.h"
#include "lumo/event/LUMOEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <latch>
#include <thread>
#include <vector>

namespace {

using namespace lumo;
using event::Event;
using event::Events;
using event::LUMOEvent;

// Records what reaches it; an optional reaction runs on each event (to post more, or to fail).
class Recorder : public core::Object, public core::EventHandler {
public:
    std::vector<std::int32_t> ids;
    std::function<void(const std::shared_ptr<Event>&)> reaction;

    bool dispatch(const std::shared_ptr<Event>& event) override
    {
        // Noted before the reaction runs, so an event whose reaction throws still shows up in ids.
        ids.push_back(event->getID());
        if (reaction)
            reaction(event);
        return true;
    }

    bool process(const std::shared_ptr<Event>&) override { return false; }
};

// A receiver that is a plain proxy, like the screen manager.
class Proxy : public core::Object, public core::EventProxy {
public:
    // Ids received by this proxy. As it is no EventHandler, it gets events as the fallback, not as
    // the handler they were posted for.
    std::vector<std::int32_t> ids;

    bool dispatch(const std::shared_ptr<Event>& event) override
    {
        ids.push_back(event->getID());
        return true;
    }
};

std::shared_ptr<Event> eventWithId(std::int32_t id)
{
    // The id is given explicitly because there is no source to derive one from.
    return std::make_shared<LUMOEvent>(nullptr, id);
}

// The queue is global: every test starts and ends with it empty and without a fallback.
class EventsTest : public testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    static void reset()
    {
        Events::getList().removeAllElements();
        // A fallback left over from one test would receive the handlerless items of the next.
        Events::setFallback(nullptr);
    }
};

TEST_F(EventsTest, EmptyDrainCallsNobody)
{
    const auto fallback = std::make_shared<Proxy>();
    Events::setFallback(fallback);
    EXPECT_FALSE(Events::hasItems());
    EXPECT_FALSE(Events::dispatch());
    EXPECT_TRUE(fallback->ids.empty());
    // On an empty queue both ways of taking an item give null and do not throw.
    EXPECT_EQ(Events::next(), nullptr);
    EXPECT_EQ(Events::pop(), nullptr);
}

TEST_F(EventsTest, ItemsWithoutAnEventHandlerGoToTheFallback)
{
    const auto fallback = std::make_shared<Proxy>();
    const auto handler = std::make_shared<Recorder>();
    Events::setFallback(fallback);

    Events::post(eventWithId(1), nullptr);
    Events::post(eventWithId(2), std::make_shared<Proxy>()); // a proxy but not an EventHandler
    Events::post(eventWithId(3), std::make_shared<core::Object>());
    EXPECT_FALSE(Events::dispatch()); // nothing went to an EventHandler
    EXPECT_EQ(fallback->ids, (std::vector<std::int32_t>{1, 2, 3}));

    Events::post(eventWithId(4), handler);
    Events::post(eventWithId(5), nullptr);
    // One item that reaches an EventHandler is enough for true, even though event 5 goes to the
    // fallback in the same drain.
    EXPECT_TRUE(Events::dispatch());
    EXPECT_EQ(handler->ids, (std::vector<std::int32_t>{4}));
    EXPECT_EQ(fallback->ids, (std::vector<std::int32_t>{1, 2, 3, 5}));
}

TEST_F(EventsTest, WithoutFallbackSuchItemsAreDropped)
{
    Events::post(eventWithId(1), nullptr);
    // The return value is the same as with a fallback; dropping is not reported as an error.
    EXPECT_FALSE(Events::dispatch());
    EXPECT_FALSE(Events::hasItems());
}

TEST_F(EventsTest, EventsPostedDuringTheDrainComeAfterTheQueuedOnes)
{
    const auto handler = std::make_shared<Recorder>();
    handler->reaction = [&](const std::shared_ptr<Event>& ev) {
        // Only 1 and 2 post a follow-up, 11 and 12. Without the limit each follow-up would post
        // another, and the drain would not end.
        if (ev->getID() < 3)
            Events::post(eventWithId(ev->getID() + 10), handler);
    };
    Events::post(eventWithId(1), handler);
    Events::post(eventWithId(2), handler);
    Events::post(eventWithId(3), handler);
    EXPECT_TRUE(Events::dispatch());
    // 11 was posted while 2 and 3 were still waiting and comes after them; a single dispatch call
    // covers the follow-ups too.
    EXPECT_EQ(handler->ids, (std::vector<std::int32_t>{1, 2, 3, 11, 12}));
    EXPECT_FALSE(Events::hasItems());
}

TEST_F(EventsTest, AThrowingReceiverLosesOnlyItsOwnEvent)
{
    const auto handler = std::make_shared<Recorder>();
    handler->reaction = [](const std::shared_ptr<Event>& ev) {
        if (ev->getID() == 2)
            throw core::IllegalStateException(std::string("receiver failed"));
    };
    for (std::int32_t id = 1; id <= 4; ++id)
        Events::post(eventWithId(id), handler);

    // The exception passes through dispatch to the caller and stops the drain at event 2.
    EXPECT_THROW(Events::dispatch(), core::IllegalStateException);
    EXPECT_EQ(handler->ids, (std::vector<std::int32_t>{1, 2}));
    // Event 2 is already off the queue, so 3 and 4 remain. If it had stayed, the next dispatch
    // would fail on it again.
    EXPECT_EQ(Events::getList().size(), 2);

    EXPECT_TRUE(Events::dispatch());
    EXPECT_EQ(handler->ids, (std::vector<std::int32_t>{1, 2, 3, 4}));
}

TEST_F(EventsTest, AnItemKeepsItsHandlerAliveUntilDrained)
{
    auto handler = std::make_shared<Recorder>();
    const std::weak_ptr<Recorder> watch = handler;
    Events::post(eventWithId(1), handler);
    // From here on, only the queued item holds the handler.
    handler.reset();
    ASSERT_FALSE(watch.expired());
    EXPECT_TRUE(Events::dispatch());
    EXPECT_TRUE(watch.expired());
}

// Items posted one after another for one handler that nobody else holds: however the front items leave the
// queue (taken off it, or lost to a failing receiver), the items behind them keep the handler alive and reach it,
// and it goes once the last of them is drained.
TEST_F(EventsTest, ARunOfItemsForOneHandlerKeepsItAliveUntilItsLastItemIsDrained)
{
    auto handler = std::make_shared<Recorder>();
    const std::weak_ptr<Recorder> watch = handler;
    handler->reaction = [](const std::shared_ptr<Event>& ev) {
        if (ev->getID() == 3)
            throw core::IllegalStateException("receiver failed");
    };
    // A plain reference, so that the test can read ids without keeping the handler alive itself.
    // It is valid only as long as a queue item holds the handler.
    Recorder& receiver = *handler;
    for (std::int32_t id = 1; id <= 5; ++id)
        Events::post(eventWithId(id), handler);
    handler.reset();

    // Taken off without being dispatched, so id 1 does not appear in the lists below.
    std::shared_ptr<Events::Item> first = Events::pop();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->handler.get(), &receiver);
    first.reset();
    ASSERT_FALSE(watch.expired());

    // Delivers 2, then loses 3 to the exception; 4 and 5 stay queued and keep the handler alive.
    EXPECT_THROW(Events::dispatch(), core::IllegalStateException);
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(receiver.ids, (std::vector<std::int32_t>{2, 3}));
    std::shared_ptr<Events::Item> fourth = Events::pop();
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(fourth->handler.get(), &receiver);

    // Only 5 is left to deliver, since 4 was taken off by hand.
    EXPECT_TRUE(Events::dispatch());
    EXPECT_EQ(receiver.ids, (std::vector<std::int32_t>{2, 3, 5}));
    EXPECT_FALSE(watch.expired()); // the item taken off the queue still holds it
    fourth.reset();
    EXPECT_TRUE(watch.expired());
}

TEST_F(EventsTest, EventPostUsesItsSourceAsHandler)
{
    const auto handler = std::make_shared<Recorder>();
    const auto ev = std::make_shared<LUMOEvent>(handler, 8);
    EXPECT_TRUE(ev->post());
    const auto item = Events::pop();
    ASSERT_NE(item, nullptr);
    // The queue holds the very event that was posted, not a copy.
    EXPECT_EQ(item->event, ev);
    EXPECT_EQ(item->handler, handler);
}

TEST_F(EventsTest, NextAndPopTakeTheFirstItem)
{
    const auto first = eventWithId(1);
    Events::post(first, nullptr);
    Events::post(eventWithId(2), nullptr);
    // Both calls remove the front item: next returns just the event, pop the whole item with its
    // handler. That is why pop gives 2 here and the queue is empty after it.
    EXPECT_EQ(Events::next(), first);
    EXPECT_EQ(Events::pop()->event->getID(), 2);
    EXPECT_FALSE(Events::hasItems());
}

TEST_F(EventsTest, NullEventIsRefused)
{
    EXPECT_THROW(Events::post(nullptr, nullptr), core::NullPointerException);
    // The refusal must come before anything is queued, or a later drain would meet a null event.
    EXPECT_FALSE(Events::hasItems());
}

// Adds nothing to the fixture; it gives the threaded test a suite name of its own with the same
// set-up.
class EventsThreads : public EventsTest {};

// Producers post while the main thread drains: each event arrives once, and each producer's in order.
TEST_F(EventsThreads, ProducersPostWhileMainThreadDrains)
{
    constexpr std::int32_t producers = 4;
    constexpr std::int32_t perProducer = 1000;

    // The sequence number expected next from each producer. An event carries its producer as voID
    // and its sequence number as id. Only this thread calls dispatch, so the reaction runs here
    // alone, and the counters and ids need no lock.
    std::vector<std::int32_t> nextSeq(producers, 0);
    std::int32_t outOfOrder = 0;
    const auto handler = std::make_shared<Recorder>();
    handler->reaction = [&](const std::shared_ptr<Event>& ev) {
        const auto& lumo = static_cast<const LUMOEvent&>(*ev);
        std::int32_t& expected = nextSeq[static_cast<std::size_t>(lumo.getVoID())];
        if (lumo.getID() != expected)
            ++outOfOrder;
        // Continues from the number just received, so one gap is not counted again for all later
        // events.
        expected = lumo.getID() + 1;
    };
    handler->ids.reserve(producers * perProducer);

    std::atomic<std::int32_t> finished{0};
    // Four producers and the main thread make five arrivals; nobody passes before all are there,
    // so that posting and draining overlap.
    std::latch start(producers + 1); // the producers post while the main thread drains
    std::vector<std::thread> threads;
    for (std::int32_t p = 0; p < producers; ++p) {
        threads.emplace_back([p, &handler, &finished, &start] {
            start.arrive_and_wait();
            for (std::int32_t seq = 0; seq < perProducer; ++seq)
                Events::post(std::make_shared<LUMOEvent>(nullptr, seq, p), handler);
            // Counted after the producer's last post, so once all four are counted nothing more
            // will be added.
            finished.fetch_add(1);
        });
    }
    start.arrive_and_wait();
    while (finished.load() < producers)
        Events::dispatch();
    // Events may have been posted after the last drain in the loop and before its condition saw
    // the final count; this call picks them up.
    Events::dispatch();
    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ(outOfOrder, 0);
    EXPECT_EQ(handler->ids.size(), static_cast<std::size_t>(producers * perProducer));
    // With nothing out of order and 4000 events in total, a counter of 1000 per producer means
    // that each event came exactly once.
    for (const std::int32_t seq : nextSeq)
        EXPECT_EQ(seq, perProducer);
    EXPECT_FALSE(Events::hasItems());
}

} // namespace
