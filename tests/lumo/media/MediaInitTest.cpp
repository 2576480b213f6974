/*
 * Checks how init turns the attributes of an element into control calls on a medium. ControlLog
 * overrides the controls to append their name and value to one list, so a test can compare both
 * the values and their order after a single init. The event is checked apart from the list, since
 * init sets it on the medium and not through a logged control.
 */
#include "lumo/media/Sound.h"

#include "lumo/event/LUMOEvent.h"
#include "lumo/xml/Attributes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using lumo::xml::Attributes;

// A medium that writes every control it is given, in order, so that the order of init shows.
class ControlLog : public lumo::media::Sound {
public:
    std::vector<std::string> calls;

    bool process(const Cmd::Ref&) override { return true; }
    bool finished() override { return false; }
    std::string getSrc() const override { return "x.ogg"; }
    bool isFinished() override { return false; }
    bool isPlaying() override { return false; }
    void loop(std::int32_t count) override { calls.push_back("loop " + std::to_string(count)); }
    std::int32_t loops() const override { return 1; }
    void prepare() override {}
    void release() override {}
    void rewind() override {}
    // std::to_string writes a float with six decimals, so a gain of 0.5 is logged as "gain
    // 0.500000".
    void setBalance(float v) override { calls.push_back("balance " + std::to_string(v)); }
    void setGain(float v) override { calls.push_back("gain " + std::to_string(v)); }
    void setMute(bool v) override { calls.push_back(std::string("mute ") + (v ? "true" : "false")); }
    void setPan(float v) override { calls.push_back("pan " + std::to_string(v)); }
    void setPitch(float v) override { calls.push_back("pitch " + std::to_string(v)); }
    // Position and volume leave no trace in the log, so these tests would not notice init calling
    // them.
    void setPos(std::int64_t) override {}
    void setVolume(float) override {}
    bool start() override
    {
        calls.push_back("start");
        // The base start still runs after the entry is logged, and its result is passed on.
        return Sound::start();
    }
};

TEST(MediaInit, DefaultsAreAppliedInOrderWithPanAndBalanceAtOne)
{
    auto medium = std::make_shared<ControlLog>();
    medium->init(std::make_shared<Attributes>(), nullptr);
    // There is no "start" at the end: an element without that attribute sets the controls but does
    // not start the medium.
    const std::vector<std::string> expected = {"loop 1",       "gain 1.000000",    "mute false",
                                               "pan 1.000000", "balance 1.000000", "pitch 1.000000"};
    EXPECT_EQ(medium->calls, expected);
    EXPECT_EQ(medium->getEvent(), nullptr);
}

TEST(MediaInit, EventAndStartComeFromTheElement)
{
    auto attributes = std::make_shared<Attributes>();
    attributes->set("event.id", "42");
    attributes->set("loop", "-1");
    attributes->set("gain", "0.5");
    // Upper case on purpose, since the value has to count as true whatever its case here.
    attributes->set("start", "TRUE");
    auto medium = std::make_shared<ControlLog>();
    medium->init(attributes, nullptr);

    ASSERT_EQ(medium->calls.front(), "loop -1");
    EXPECT_EQ(medium->calls.back(), "start"); // every control is set before the medium starts
    auto event = std::dynamic_pointer_cast<lumo::event::LUMOEvent>(medium->getEvent());
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->getID(), 42);
    // The element names no such id, so the event carries -1.
    EXPECT_EQ(event->getVoID(), -1);
    EXPECT_EQ(event->getSource(), medium);
}

TEST(MediaInit, AnElementWithoutEventIdKeepsTheEvent)
{
    auto medium = std::make_shared<ControlLog>();
    auto kept = std::make_shared<lumo::event::LUMOEvent>(medium, 7);
    medium->setEvent(kept);
    medium->init(std::make_shared<Attributes>(), nullptr);
    // Pointer comparison: the very same event must remain, not an equal one made anew.
    EXPECT_EQ(medium->getEvent(), kept);
}

TEST(MediaInit, MalformedNumberFails)
{
    auto attributes = std::make_shared<Attributes>();
    attributes->set("gain", "loud");
    auto medium = std::make_shared<ControlLog>();
    // The parse error has to leave init; falling back to the default gain would fail this test.
    EXPECT_THROW(medium->init(attributes, nullptr), lumo::core::NumberFormatException);
}

} // namespace
