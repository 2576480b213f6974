/*
 * Checks the command queue of a medium, its reports to a listener, its kind test and its text
 * form. Posting a command appends it and reports to the listener; nothing is carried out until
 * update hands the queued commands to process, one after the other. FakeSound records what reaches
 * process and FakePlayer records the reports, each under its own mutex because the thread tests at
 * the end call them from several threads. Results are read only after update has returned or the
 * threads are joined.
 */
#include "lumo/media/Media.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Log.h"
#include "lumo/event/Event.h"
#include "lumo/media/IMediaListener.h"
#include "lumo/media/Sound.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <latch>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using lumo::core::Log;
using lumo::media::IMediaListener;
using lumo::media::Media;
using Status = lumo::media::IMediaListener::Status;
using Cmd = lumo::media::Media::Cmd;

// A medium that records the text of every command it is asked to carry out and refuses the ids in refused.
class FakeSound : public lumo::media::Sound {
public:
    std::set<std::int32_t> refused;
    // Runs inside process, after the command is recorded, so a test can act on the medium in the
    // middle of an update.
    std::function<void(FakeSound&, const Cmd::Ref&)> onProcess;

    using Media::process;
    using Media::setPaused;
    using Media::setResumed;

    bool process(const Cmd::Ref& command) override
    {
        {
            // The lock covers only the append. The mutex is not recursive, so a hook that read
            // processed() while it was held would deadlock.
            std::lock_guard guard(lock);
            seen.push_back(command);
        }
        if (onProcess)
            onProcess(*this, command);
        // False tells update that the command failed; the command is recorded all the same, so
        // refused ones appear in texts() too.
        return refused.count(command->id) == 0;
    }

    std::vector<Cmd::Ref> processed() const
    {
        // Returns a copy made under the lock, so callers can walk it while other threads still add
        // to the original.
        std::lock_guard guard(lock);
        return seen;
    }

    std::vector<std::string> texts() const
    {
        std::vector<std::string> result;
        for (const auto& command : processed())
            result.push_back(command->toString());
        return result;
    }

    bool finished() override { return false; }
    std::string getSrc() const override { return "fake.ogg"; }
    bool isFinished() override { return false; }
    bool isPlaying() override { return false; }
    void loop(std::int32_t) override {}
    std::int32_t loops() const override { return 1; }
    void prepare() override {}
    void release() override {}
    void rewind() override {}
    void setBalance(float) override {}
    void setGain(float) override {}
    void setMute(bool) override {}
    void setPan(float) override {}
    void setPitch(float) override {}
    void setPos(std::int64_t) override {}
    void setVolume(float) override {}

private:
    mutable std::mutex lock;
    std::vector<Cmd::Ref> seen;
};

// Keeps each report with its medium and status in order of arrival. A medium does not keep its
// listener alive, so a test must hold the player for as long as it expects reports.
class FakePlayer : public lumo::core::Object, public IMediaListener {
public:
    struct Report {
        std::shared_ptr<Media> medium;
        std::int32_t status;
    };

    void update(const std::shared_ptr<Media>& medium, std::int32_t status) override
    {
        std::lock_guard guard(lock);
        reports.push_back({medium, status});
    }

    std::vector<Report> received() const
    {
        std::lock_guard guard(lock);
        return reports;
    }

private:
    mutable std::mutex lock;
    std::vector<Report> reports;
};

class MediaTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeSound> medium = std::make_shared<FakeSound>();
    std::shared_ptr<FakePlayer> player = std::make_shared<FakePlayer>();
    std::shared_ptr<std::ostringstream> warnings = std::make_shared<std::ostringstream>();

    void SetUp() override
    {
        medium->setListener(player);
        // Warnings go to a buffer so that a test can compare their exact text.
        Log::setStream(Log::WARN, warnings);
    }

    void TearDown() override
    {
        // The log stream outlives the test, so it is put back, or later warnings would land in
        // this buffer. The empty deleter is needed because std::cout is not owned by the pointer
        // and must never be deleted.
        Log::setStream(Log::WARN, Log::Stream(&std::cout, [](std::ostream*) {}));
    }
};

TEST_F(MediaTest, StartThenStopBeforeUpdateRunInThatOrder)
{
    EXPECT_TRUE(medium->start());
    EXPECT_TRUE(medium->stop());
    EXPECT_TRUE(medium->texts().empty()); // nothing runs before the update

    medium->update();

    EXPECT_EQ(medium->texts(), (std::vector<std::string>{"START", "STOP"}));
}

// One row: posts[i] must return results[i], so both lists need the same length, and processed
// holds the command texts expected after one update. It is shorter than posts when a duplicate was
// turned away.
struct QueueCase {
    const char* name;
    std::vector<std::function<bool(Media&)>> posts;
    std::vector<bool> results;
    std::vector<std::string> processed;
};

const auto start = [](Media& m) { return m.start(); };
const auto stop = [](Media& m) { return m.stop(); };
const auto pause = [](Media& m) { return m.pause(); };
const auto post3 = [](Media& m) { return m.post(3); };
const auto post7 = [](Media& m) { return m.post(7); };
const auto postPause = [](Media& m) { return m.post(Cmd::cmdPause); };

// Dedupe is by identity against the last queued command only.
const QueueCase queueCases[] = {
    {"pause twice queues the shared command once", {pause, pause}, {true, false}, {"PAUSE"}},
    {"the shared command posted directly is the same object", {pause, postPause}, {true, false}, {"PAUSE"}},
    {"post(3) twice makes two distinct commands", {post3, post3}, {true, true}, {"CMD[3]", "CMD[3]"}},
    {"start, stop, start: only neighbours are compared",
     {start, stop, start},
     {true, true, true},
     {"START", "STOP", "START"}},
    {"a command made from an id has the numeric text", {post7}, {true}, {"CMD[7]"}},
};

TEST_F(MediaTest, PostQueuesAndReportsUpdateOncePerQueuedCommand)
{
    // Each row gets its own medium and listener, so that no queued command or report carries over
    // to the next.
    for (const auto& c : queueCases) {
        auto fresh = std::make_shared<FakeSound>();
        auto listener = std::make_shared<FakePlayer>();
        fresh->setListener(listener);

        for (std::size_t i = 0; i < c.posts.size(); ++i)
            EXPECT_EQ(c.posts[i](*fresh), c.results[i]) << c.name << ", post " << i;
        fresh->update();

        EXPECT_EQ(fresh->texts(), c.processed) << c.name;
        const auto reports = listener->received();
        // Reports are counted against the queued commands, not the calls: pausing twice makes two
        // calls, one queued command and one report. The check comes before the loop so that a
        // wrong count ends the test at once.
        ASSERT_EQ(reports.size(), c.processed.size()) << c.name;
        for (const auto& report : reports) {
            EXPECT_EQ(report.status, Status::UPDATE) << c.name;
            EXPECT_EQ(report.medium, fresh) << c.name; // the medium itself, so the player can list it
        }
    }
}

TEST_F(MediaTest, SharedCommandMayBeQueuedAgainOnceTheQueueHasRun)
{
    medium->start();
    medium->update();
    // The first update emptied the queue, so there is no last command left to compare with and the
    // same shared object is accepted again.
    EXPECT_TRUE(medium->start());
    medium->update();

    EXPECT_EQ(medium->texts(), (std::vector<std::string>{"START", "START"}));
}

TEST_F(MediaTest, CommandsQueuedDuringUpdateRunInTheSameCall)
{
    // Posts from within process, as a medium may do while carrying out a command. Comparing with
    // cmdStart keeps the hook from queueing another stop when the stop itself is processed. If
    // update took only the commands present at its beginning, STOP would be missing below.
    medium->onProcess = [](FakeSound& self, const Cmd::Ref& command) {
        if (command == Cmd::cmdStart)
            self.stop();
    };
    medium->start();

    medium->update();

    EXPECT_EQ(medium->texts(), (std::vector<std::string>{"START", "STOP"}));
}

TEST_F(MediaTest, RefusedCommandIsLoggedAndDroppedAndTheRestRuns)
{
    // Refuses one shared command and one made from an id, with accepted commands before and after
    // them, so the test shows that a failure does not end the run.
    medium->refused = {Cmd::STOP, 9};
    medium->start();
    medium->stop();
    medium->post(9);
    medium->pause();

    medium->update();
    medium->update(); // a dropped command is never retried

    EXPECT_EQ(medium->texts(), (std::vector<std::string>{"START", "STOP", "CMD[9]", "PAUSE"}));
    // One line for each refusal, although update ran twice. A shared command is logged by its
    // name, one made from an id by its number.
    EXPECT_EQ(warnings->str(), "[W] : FakeSound : failed to process CMD : STOP\n"
                               "[W] : FakeSound : failed to process CMD : CMD[9]\n");
}

TEST_F(MediaTest, WithoutListenerCommandsQueueSilently)
{
    auto alone = std::make_shared<FakeSound>();
    EXPECT_TRUE(alone->start());
    EXPECT_TRUE(alone->stop());
    alone->update();
    EXPECT_EQ(alone->texts(), (std::vector<std::string>{"START", "STOP"}));
}

TEST_F(MediaTest, ListenerIsNotKeptAliveByItsMedia)
{
    std::weak_ptr<FakePlayer> gone = player;
    player.reset();
    // Resetting the fixture's pointer drops the last owner, so the weak pointer expires only if
    // the medium holds no owning reference.
    EXPECT_TRUE(gone.expired());

    EXPECT_TRUE(medium->start()); // reports to nobody
    medium->update();
    EXPECT_EQ(medium->texts(), (std::vector<std::string>{"START"}));
}

TEST_F(MediaTest, SetListenerReplacesTheOldOne)
{
    auto other = std::make_shared<FakePlayer>();
    medium->setListener(other);
    // Reports directly, without a queued command, so the one report expected below can only come
    // from this call.
    medium->report(Status::START);

    EXPECT_TRUE(player->received().empty());
    ASSERT_EQ(other->received().size(), 1U);
    EXPECT_EQ(other->received()[0].status, Status::START);
}

TEST_F(MediaTest, NullCommandIsRefusedAtPost)
{
    EXPECT_THROW(medium->post(Cmd::Ref()), lumo::core::NullPointerException);
    // The exception comes before the listener hears anything, so no report exists for a command
    // that was never queued.
    EXPECT_TRUE(player->received().empty());
}

TEST_F(MediaTest, ProcessByIdUsesTheSharedCommands)
{
    const std::int32_t ids[] = {Cmd::START, Cmd::STOP, Cmd::PAUSE, Cmd::RESUME, 7};
    // Calls the overload that takes an id, which the override in FakeSound would hide without the
    // using declaration there.
    for (std::int32_t id : ids)
        medium->process(id);

    const auto seen = medium->processed();
    ASSERT_EQ(seen.size(), 5U);
    // These compare pointers: the four known ids must yield the shared objects themselves, since
    // the queue tells duplicates apart by identity.
    EXPECT_EQ(seen[0], Cmd::cmdStart);
    EXPECT_EQ(seen[1], Cmd::cmdStop);
    EXPECT_EQ(seen[2], Cmd::cmdPause);
    EXPECT_EQ(seen[3], Cmd::cmdResume);
    EXPECT_EQ(seen[4]->toString(), "CMD[7]");
    // A command made from an unknown id has no text id, and its text is built from the number
    // instead.
    EXPECT_FALSE(seen[4]->sid.has_value());
    EXPECT_TRUE(player->received().empty()); // bypasses the queue
}

struct KindCase {
    std::int32_t tag;
    std::int32_t kind;
    bool expected;
};

// The rule is that tag & kind equals kind. Tag 1 with kind 5 gives 1, not 5, so it fails, while
// kind 0 asks for no bits and matches even an untagged medium.
constexpr KindCase kindCases[] = {
    {5, Media::Type::SOUND, true}, // a video counts as a sound
    {5, Media::Type::VIDEO, true},
    {5, Media::Type::TRACK, false},
    {1, 5, false}, // every bit of the kind is needed
    {2, Media::Type::TRACK, true},
    {2, Media::Type::SOUND, false},
    {0, Media::Type::SOUND, false}, // untagged
    {0, 0, true},
};

TEST_F(MediaTest, IsNeedsEveryBitOfTheKind)
{
    for (const auto& c : kindCases) {
        // One medium serves all rows, which works because setting a tag replaces the old one; bits
        // left from tag 5 would break the untagged rows.
        medium->setTag(c.tag);
        EXPECT_EQ(medium->is(c.kind), c.expected) << "tag " << c.tag << ", kind " << c.kind;
    }
}

TEST_F(MediaTest, ToStringListsKindsFlagsEventAndListener)
{
    // The qualified call skips the override in Media and gives the plain object text with which
    // the longer form begins.
    const std::string object = medium->lumo::core::Object::toString();

    auto alone = std::make_shared<FakeSound>();
    EXPECT_EQ(alone->toString(),
              alone->lumo::core::Object::toString() + " [ event: (no event) listener: (no listener)]");

    // The two kinds are separate bits, so their sum carries both. The text lists them in a fixed
    // order, sound first, whatever the order here.
    medium->setTag(Media::Type::VIDEO + Media::Type::SOUND);
    medium->setPaused(true);
    medium->setResumed(true);
    EXPECT_EQ(medium->toString(),
              object + " [ SOUND VIDEO paused resumed event: (no event) listener:" + player->toString() + "]");

    medium->setTag(Media::Type::TRACK);
    medium->setPaused(false);
    // With both flags cleared their words must vanish from the text, and the new tag must replace
    // both earlier kinds.
    medium->setResumed(false);
    auto event = std::make_shared<lumo::event::Event>(player, 3);
    medium->setEvent(event);
    EXPECT_EQ(medium->toString(),
              object + " [ TRACK event:" + event->toString() + " listener:" + player->toString() + "]");
}

// A finish event made from XML names its medium as the source, and an event prints its source.
TEST_F(MediaTest, ToStringOfAMediumThatIsItsEventsSource)
{
    // Medium and event now refer to each other, so printing either one in full inside the other
    // would never end.
    auto event = std::make_shared<lumo::event::Event>(medium, 3);
    medium->setEvent(event);

    // Inside its own event the medium is printed as the plain object text, once.
    const std::string object = medium->lumo::core::Object::toString();
    const std::string text = medium->toString();
    const std::string tail = " listener:" + player->toString() + "]";
    // rfind from position 0 can match only at the start, so this is a prefix test: the outer
    // medium is printed in its long form.
    EXPECT_EQ(text.rfind(object + " [ event:", 0), 0U) << text;
    // The search begins at index 1 to skip that first match. Finding nothing more means the long
    // form was not entered a second time.
    EXPECT_EQ(text.find(object + " [", 1), std::string::npos) << text;
    // The event text ends with its source, so the plain object text must stand directly before the
    // listener part.
    EXPECT_NE(text.find(object + tail), std::string::npos) << text;
}

// Two threads update the same medium, as the frame loop and a focus change can, while a third posts.
TEST(MediaThreads, EveryQueuedCommandRunsExactlyOnce)
{
    constexpr std::int32_t count = 2000;
    auto medium = std::make_shared<FakeSound>();
    // Tells the updaters when to stop looping; atomic because they read it while the poster may be
    // writing it.
    std::atomic<bool> posting{true};
    std::latch start(3);

    std::thread poster([&] {
        start.arrive_and_wait();
        // Each id is posted once and makes a command of its own, so the duplicate check turns none
        // away and all 2000 must run.
        for (std::int32_t id = 100; id < 100 + count; ++id)
            medium->post(id);
        posting = false;
    });
    auto updater = [&] {
        start.arrive_and_wait();
        while (posting)
            medium->update();
        // The flag may fall after the last command was queued but after this thread's latest
        // update too; this further call picks up what was left.
        medium->update();
    };
    std::thread first(updater);
    std::thread second(updater);
    poster.join();
    first.join();
    second.join();

    std::vector<std::int32_t> runs(count, 0);
    // Ids start at 100, so command 100 counts in slot 0 and command 2099 in slot 1999. A lost
    // command leaves 0 there, one run by both updaters leaves 2.
    for (const auto& command : medium->processed())
        ++runs[static_cast<std::size_t>(command->id - 100)];
    for (std::int32_t i = 0; i < count; ++i)
        ASSERT_EQ(runs[static_cast<std::size_t>(i)], 1) << "command " << 100 + i;
}

// The last-element test and the append are one step: racing posts of one shared command queue it once.
TEST(MediaThreads, RacingPostsOfOneCommandQueueItOnce)
{
    constexpr int rounds = 100;
    constexpr int threads = 4;
    // A race may not show in a single try, so it is repeated with a fresh medium each time.
    for (int round = 0; round < rounds; ++round) {
        auto medium = std::make_shared<FakeSound>();
        auto player = std::make_shared<FakePlayer>();
        medium->setListener(player);

        std::latch start(threads); // all post at the same moment
        std::atomic<int> queued{0};
        std::vector<std::thread> posters;
        for (int t = 0; t < threads; ++t)
            posters.emplace_back([&] {
                start.arrive_and_wait();
                // pause returns true only to the thread whose command was queued. If the test and
                // the append were separate, two threads could both see an empty queue and the sum
                // would be 2.
                queued += medium->pause() ? 1 : 0;
            });
        for (auto& thread : posters)
            thread.join();
        // Must wait until all posters are joined: an update in between would empty the queue, and
        // a later pause would rightly be queued again.
        medium->update();

        ASSERT_EQ(queued, 1) << "round " << round;
        ASSERT_EQ(player->received().size(), 1U) << "round " << round;
        ASSERT_EQ(medium->texts(), (std::vector<std::string>{"PAUSE"})) << "round " << round;
    }
}

} // namespace
