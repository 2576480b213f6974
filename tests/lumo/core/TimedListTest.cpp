/*
 * One update over timers in mixed states and a null entry shows that finished items leave while
 * the rest keep their order.
 */
#include "lumo/core/TimedList.h"

#include "lumo/core/Timer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using lumo::core::TimedList;
using lumo::core::Timer;

TEST(TimedList, DropsFinishedItemsWithoutAdvancingTheOthers)
{
    TimedList list;
    // Started on purpose: had the list driven its items, this clock would read 50 and not 0.
    const auto running = std::make_shared<Timer>(100, true);
    const auto first = std::make_shared<Timer>(100, 100, false);
    const auto second = std::make_shared<Timer>(200, 100, false); // right after another finished one
    const auto last = std::make_shared<Timer>(0, false);
    list.add(first);
    list.add(second);
    list.add(running);
    list.add(nullptr);
    list.add(last);
    list.update(50);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.get(0), running);
    EXPECT_EQ(list.get(1), nullptr);
    EXPECT_EQ(running->getTime(), 0) << "the list advances nothing";
}

} // namespace
