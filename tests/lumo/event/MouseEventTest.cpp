/*
 * Checks mouse events for the rectangle around the pointer, coordinate arithmetic, modifier masks,
 * the text form and use from two threads. The rectangle is lent out by reference, so a caller's
 * reference shows later changes. The last test shares one event between a writer and a reader and
 * checks that x and y stay paired.
 */
#include "lumo/event/MouseEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <limits>
#include <thread>

namespace {

using namespace lumo;
using event::MouseEvent;

TEST(MouseEvent, SpotIsOneReusedRectangleAroundThePosition)
{
    MouseEvent ev(nullptr, MouseEvent::MOUSE_MOVED, 0, 0, 10, 20, 0);
    geom::Rectangle& spot = ev.getSpot();
    // The spot of a new event reaches 1 to each side: the corner is (10 - 1, 20 - 1) and the sides
    // are 2.
    EXPECT_EQ(spot.x, 9);
    EXPECT_EQ(spot.y, 19);
    EXPECT_EQ(spot.width, 2);
    EXPECT_EQ(spot.height, 2);

    ev.setPoint(100, 50);
    // Reaching 5 to each side of the new point gives (95, 45) with sides of 10. The earlier
    // reference must show these numbers too.
    ev.setSpot(5);
    geom::Rectangle& again = ev.getSpot();
    EXPECT_EQ(&again, &spot);
    EXPECT_EQ(spot.x, 95);
    EXPECT_EQ(spot.y, 45);
    EXPECT_EQ(spot.width, 10);
    EXPECT_EQ(spot.height, 10);
}

TEST(MouseEvent, PointMovesWrapAround)
{
    constexpr std::int32_t max = std::numeric_limits<std::int32_t>::max();
    MouseEvent ev(nullptr, MouseEvent::MOUSE_DRAGGED, 0, 0, max, -3, 0);
    // 2147483647 + 1 must give the lowest 32-bit value. Plain signed addition would be undefined
    // behaviour here, so the wrapping has to be explicit.
    ev.translatePoint(1, 5);
    const geom::Point point = ev.getPoint();
    EXPECT_EQ(point.x, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(point.y, 2);
    EXPECT_EQ(ev.getX(), point.x);
    EXPECT_EQ(ev.getY(), 2);
}

TEST(MouseEvent, ModifiersAreStoredAsGiven)
{
    const MouseEvent ev(nullptr, MouseEvent::MOUSE_PRESSED, 0, 0x10, 0, 0, 1, 1);
    EXPECT_EQ(ev.getModifiers(), 0x10);
    EXPECT_EQ(ev.getModifiersEx(), 0); // unlike a key event, no extended bit is derived
}

struct ParamCase {
    std::int32_t id;
    std::int32_t modifiers;
    std::int32_t button;
    const char* text;
};

// Bits 0x08 and 0x04 each carry two names, so 0x15 (0x10 + 0x04 + 0x01) prints META, SHIFT,
// BUTTON1 and BUTTON3. The button field is the constructor argument, not worked out from the mask.
const ParamCase paramCases[] = {
    {500, 0, 1, "MOUSE_CLICKED,(3,-4),button=1,clickCount=2"},
    {507, 0, 0, "MOUSE_WHEEL,(3,-4),button=0,clickCount=2"},
    {501, 0x08, 2, "MOUSE_PRESSED,(3,-4),button=2,modifiers=+ALT+BUTTON2,clickCount=2"},
    {502, 0x15, 0, "MOUSE_RELEASED,(3,-4),button=0,modifiers=+META+SHIFT+BUTTON1+BUTTON3,clickCount=2"},
    {506, 0x0400, 1, "MOUSE_DRAGGED,(3,-4),button=1,extModifiers=+BUTTON1_DOWN,clickCount=2"},
    {503, 0x0041, 0, "MOUSE_MOVED,(3,-4),button=0,modifiers=+SHIFT,extModifiers=+SHIFT_DOWN,clickCount=2"},
    {499, 0, 0, "unknown type,(3,-4),button=0,clickCount=2"},
    {508, 0, 0, "unknown type,(3,-4),button=0,clickCount=2"},
};

TEST(MouseEvent, ParamString)
{
    for (const auto& c : paramCases) {
        const MouseEvent ev(nullptr, c.id, 0, c.modifiers, 3, -4, 2, c.button);
        EXPECT_EQ(ev.paramString(), c.text);
    }
}

TEST(MouseEvent, ModifiersTextNamesSharedBitsTwice)
{
    EXPECT_EQ(MouseEvent::getMouseModifiersText(0), "");
    EXPECT_EQ(MouseEvent::getMouseModifiersText(0x3F), "+ALT+META+CTRL+SHIFT+ALT_GRAPH+BUTTON1+BUTTON2+BUTTON3");
}

// The host's reused move event: one thread sets whole positions on the diagonal and moves them along it, another
// reads them. A read that mixed the x of one position with the y of another would leave the diagonal.
TEST(MouseEventThreads, PositionsAreReadAndMovedWhole)
{
    MouseEvent move(nullptr, MouseEvent::MOUSE_MOVED, 0, 0, 0, 0, 0);
    std::latch start(2);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        start.arrive_and_wait();
        for (std::int32_t i = 0; i < 20000; ++i) {
            move.setPoint(i, i);
            move.translatePoint(7, 7);
        }
        done = true;
    });
    start.arrive_and_wait();
    std::int32_t offDiagonal = 0;
    while (!done) {
        const geom::Point p = move.getPoint();
        // The writer calls neither getSpot nor setSpot, so only this thread asks for the reused
        // rectangle. Its corner is offset equally on both axes and stays on the diagonal.
        const geom::Rectangle& spot = move.getSpot();
        if (p.x != p.y || spot.x != spot.y)
            ++offDiagonal;
    }
    // Nothing may return before this join: destroying a joinable std::thread ends the process.
    writer.join();
    EXPECT_EQ(offDiagonal, 0);
    EXPECT_EQ(move.getX(), 19999 + 7);
    EXPECT_EQ(move.getY(), 19999 + 7);
}

} // namespace
