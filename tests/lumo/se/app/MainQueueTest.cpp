/*
 * Drives MainQueue with lambdas that append letters to a string, so the string shows which tasks
 * ran and in what order.
 */
#include "lumo/se/app/MainQueue.h"

#include "lumo/core/Exceptions.h"

#include <gtest/gtest.h>

#include <string>

namespace lumo::se::app {
namespace {

TEST(MainQueue, DrainsInOrderWithTasksPostedMeanwhile)
{
    MainQueue queue;
    std::string ran;
    queue.post([&] { ran += "a"; });
    queue.post([&] {
        ran += "b";
        queue.post([&] { ran += "d"; }); // runs in the same drain, after the ones already queued
    });
    queue.post([&] { ran += "c"; });
    EXPECT_EQ(queue.drain(), 4U);
    EXPECT_EQ(ran, "abcd");
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(queue.drain(), 0U);
}

TEST(MainQueue, AFailingTaskKeepsTheRestQueued)
{
    MainQueue queue;
    std::string ran;
    queue.post([&] { ran += "a"; });
    queue.post([] { throw core::IllegalStateException(std::string("broken")); });
    queue.post([&] { ran += "c"; });
    // The exception leaves drain() with the failing task already off the queue, so the second
    // drain counts 1, the "c" task, instead of throwing again.
    EXPECT_THROW(queue.drain(), core::IllegalStateException);
    EXPECT_EQ(ran, "a");
    EXPECT_EQ(queue.drain(), 1U);
    EXPECT_EQ(ran, "ac");
}

} // namespace
} // namespace lumo::se::app
