/*
 * Checks the process-wide Log: the format of its lines, which levels are on, where each level
 * writes, and how it behaves under broken streams and several threads. Most tests point Log at a
 * string stream, write through it and compare the text. Since the configuration is shared by the
 * whole process, the fixture puts it back before and after each test. The threaded tests parse the
 * collected text again, to show that entries stay whole and none is lost.
 */
#include "lumo/core/Log.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Object.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <iostream>
#include <latch>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using lumo::core::Log;

class DataRes : public lumo::core::Object {};
class VOList : public lumo::core::Object {};

std::shared_ptr<std::ostringstream> text()
{
    return std::make_shared<std::ostringstream>();
}

// Splits at newlines and drops them: "a\nb\n" gives two lines, and an empty text gives none.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Every test starts from, and leaves behind, the configuration the process starts with.
class LogTest : public ::testing::Test {
protected:
    static void restore()
    {
        // The deleter does nothing because std::cout is not ours to delete; the shared pointer
        // merely refers to it.
        Log::setStream(Log::Stream(&std::cout, [](std::ostream*) {}));
        // Needed as well as the stream: a new shared stream leaves levels that are off as they
        // are, so a test that switched some off would otherwise affect the next one.
        Log::setOptions("NWED");
    }

    void SetUp() override { restore(); }
    void TearDown() override { restore(); }
};

TEST_F(LogTest, InitialConfigurationWritesToStandardOutput)
{
    ::testing::internal::CaptureStdout();
    Log::note("started");
    Log::debug("deep");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "[N] : started\n[D] : deep\n");
}

struct LineCase {
    const char* what;
    std::function<void()> write;
    const char* expected;
};

TEST_F(LogTest, PlainLinesNameTheSourceClassWhenGiven)
{
    const auto list = std::make_shared<VOList>();
    const DataRes res;
    const std::shared_ptr<VOList> noList;
    // The static type is Object here, so a line naming VOList shows that the class is looked up at
    // run time.
    const lumo::core::Object* asBase = list.get();
    // The expected texts include the newline, so each case also shows that nothing follows the
    // line. That matters for out at the error level, which adds neither a kind nor a trace, unlike
    // error.
    const LineCase cases[] = {
        {"no source", [] { Log::note("x"); }, "[N] : x\n"},
        {"shared pointer", [&] { Log::warning(list, "x"); }, "[W] : VOList : x\n"},
        {"reference", [&] { Log::debug(res, "x"); }, "[D] : DataRes : x\n"},
        {"dynamic type through a base pointer", [&] { Log::note(asBase, "x"); }, "[N] : VOList : x\n"},
        {"null shared pointer is no source", [&] { Log::note(noList, "x"); }, "[N] : x\n"},
        {"null raw pointer is no source", [] { Log::warning(static_cast<const DataRes*>(nullptr), "x"); }, "[W] : x\n"},
        {"out at the error level writes a plain line", [&] { Log::out(res, Log::ERROR, "x"); }, "[E] : DataRes : x\n"},
        {"empty message", [] { Log::debug(""); }, "[D] : \n"},
    };
    for (const auto& c : cases) {
        const auto stream = text();
        Log::setStream(stream);
        c.write();
        EXPECT_EQ(stream->str(), c.expected) << c.what;
    }
}

TEST_F(LogTest, OptionsSwitchLevelsByCaseSensitiveTagLetters)
{
    struct OptionsCase {
        const char* options;
        // Indexed by level, with DEBUG last: "xDx" turns on that one alone, the unknown letters
        // being ignored, and "nwe" turns on none because case counts.
        bool on[4];
    };
    const OptionsCase cases[] = {
        {"", {false, false, false, false}}, {"nwe", {false, false, false, false}}, {"NWE", {true, true, true, false}},
        {"DEWN", {true, true, true, true}}, {"xDx", {false, false, false, true}},
    };
    for (const auto& c : cases) {
        const auto stream = text();
        Log::setStream(stream);
        Log::setOptions(c.options);
        for (int level = Log::NOTE; level <= Log::DEBUG; ++level) {
            // Empties the text so that output from the previous level is not taken for output of
            // this one.
            stream->str("");
            Log::out(nullptr, level, "x");
            EXPECT_EQ(!stream->str().empty(), c.on[level]) << '"' << c.options << "\" level " << level;
            EXPECT_EQ(Log::isOn(level), c.on[level]) << '"' << c.options << "\" level " << level;
        }
        restore();
    }
}

TEST_F(LogTest, NewSharedStreamKeepsLevelsThatAreOff)
{
    const auto first = text();
    Log::setStream(first);
    Log::setOptions("NWE");
    Log::debug("hidden");
    const auto file = text();
    // DEBUG was switched off while the first stream was in place; handing over another shared
    // stream must not switch it on again.
    Log::setStream(file);
    Log::note("n");
    Log::warning("w");
    Log::error("e");
    Log::debug("still hidden");
    EXPECT_EQ(first->str(), "");
    const auto lines = linesOf(file->str());
    // At least three, because the trace of the error follows its line.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "[N] : n");
    EXPECT_EQ(lines[1], "[W] : w");
    EXPECT_EQ(lines[2], "[E] : RuntimeException : e");
    EXPECT_EQ(file->str().find("[D]"), std::string::npos);
}

TEST_F(LogTest, LevelStreamOverridesOptions)
{
    const auto shared = text();
    const auto debug = text();
    Log::setStream(shared);
    Log::setOptions("");
    // With empty options all levels are off; giving DEBUG a stream of its own turns on that level
    // and no other.
    Log::setStream(Log::DEBUG, debug);
    Log::note("n");
    Log::debug("d");
    EXPECT_EQ(shared->str(), "");
    EXPECT_EQ(debug->str(), "[D] : d\n");
    EXPECT_TRUE(Log::isOn(Log::DEBUG));
    EXPECT_FALSE(Log::isOn(Log::NOTE));

    // A null stream takes the level's own stream away and leaves the level off.
    Log::setStream(Log::DEBUG, nullptr);
    Log::debug("gone");
    EXPECT_EQ(debug->str(), "[D] : d\n");
    EXPECT_FALSE(Log::isOn(Log::DEBUG));
}

TEST_F(LogTest, LevelOutsideRangeFailsAndChangesNothing)
{
    const auto stream = text();
    const auto other = text();
    Log::setStream(stream);
    // One below and one above the valid levels 0 to 3. The note written afterwards shows that the
    // failed calls left the shared stream in place.
    for (int level : {-1, 4}) {
        EXPECT_THROW(Log::out(nullptr, level, "x"), lumo::core::IndexOutOfBoundsException) << level;
        EXPECT_THROW(Log::setStream(level, other), lumo::core::IndexOutOfBoundsException) << level;
        EXPECT_THROW(Log::isOn(level), lumo::core::IndexOutOfBoundsException) << level;
    }
    Log::note("n");
    EXPECT_EQ(stream->str(), "[N] : n\n");
    EXPECT_EQ(other->str(), "");
}

TEST_F(LogTest, ErrorFromMessageWritesLineThenCallersTrace)
{
    const auto stream = text();
    Log::setStream(stream);
    const DataRes res;
    Log::error(res, "bad");
    const auto lines = linesOf(stream->str());
    // The entry, the head of the trace and at least one frame; without this the loop below could
    // pass without checking a frame.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "[E] : DataRes : RuntimeException : bad");
    EXPECT_EQ(lines[1], "lumo::core::RuntimeException: bad");
    for (std::size_t i = 2; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].rfind("\tat ", 0), 0u) << lines[i];
}

TEST_F(LogTest, ErrorFromFailureWritesItsWholeTrace)
{
    const auto stream = text();
    Log::setStream(stream);
    const auto cause = std::make_shared<lumo::core::IllegalStateException>(std::string("inner"));
    // No message, so the entry says "null", and a cause, so the trace has a second part that must
    // be written too.
    const lumo::core::NumberFormatException failure(std::nullopt, cause);
    Log::error(failure);
    std::string expected = "[E] : NumberFormatException : null\n";
    // The expected text comes from the failure itself, so frames that differ between builds still
    // compare equal.
    for (const auto& line : failure.trace())
        expected += line + "\n";
    EXPECT_EQ(stream->str(), expected);

    stream->str("");
    Log::err(std::make_shared<VOList>(), failure);
    EXPECT_EQ(linesOf(stream->str()).front(), "[E] : VOList : NumberFormatException : null");
}

TEST_F(LogTest, ErrorsOffWriteNothing)
{
    const auto stream = text();
    Log::setStream(stream);
    Log::setOptions("NWD");
    Log::error("bad");
    // Both ways of logging an error are tried, from a message and from a failure; the empty stream
    // shows that no trace slips out either.
    Log::error(lumo::core::IllegalArgumentException(std::string("bad")));
    EXPECT_EQ(stream->str(), "");
}

// Fails every write, and throws because it was asked to.
class BrokenBuffer : public std::streambuf {
protected:
    // The buffer has no room of its own, so each character written ends up here. Returning eof
    // makes the stream set badbit, which the exception mask set in the test turns into a throw.
    int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST_F(LogTest, BrokenStreamDoesNotFailTheCaller)
{
    BrokenBuffer buffer;
    const auto stream = std::make_shared<std::ostream>(&buffer);
    stream->exceptions(std::ios::badbit);
    Log::setStream(stream);
    EXPECT_NO_THROW(Log::note("x"));
    EXPECT_NO_THROW(Log::error("x"));
}

// Same set-up and restore, under a suite name of its own, so a test filter can pick the threaded
// tests.
class LogThreads : public LogTest {};

// Long lines make a torn write likely if the lock were missing.
std::string payload(int thread, int index)
{
    return "thread " + std::to_string(thread) + " line " + std::to_string(index) + " " +
           std::string(200, static_cast<char>('a' + thread));
}

TEST_F(LogThreads, ConcurrentWritersProduceWholeLinesAndEntries)
{
    constexpr int writers = 4;
    constexpr int perWriter = 300;
    const auto stream = text();
    Log::setStream(stream);

    std::latch start(writers);
    std::vector<std::thread> threads;
    for (int t = 0; t < writers; ++t) {
        threads.emplace_back([t, &start] {
            start.arrive_and_wait();
            for (int i = 0; i < perWriter; ++i) {
                // Thread 0 writes an error at 0, 10, 20 up to 290, so 30 entries with several
                // lines stand among the single-line warnings.
                if (t == 0 && i % 10 == 0)
                    Log::error(payload(t, i));
                else
                    Log::warning(payload(t, i));
            }
        });
    }
    for (auto& thread : threads)
        thread.join();

    const auto lines = linesOf(stream->str());
    std::map<int, int> nextIndex;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::string& line = lines[k];
        const bool isError = line.rfind("[E] : RuntimeException : ", 0) == 0;
        ASSERT_TRUE(isError || line.rfind("[W] : ", 0) == 0) << line;
        // Cuts off the prefix: "[E] : RuntimeException : " has 25 characters and "[W] : " has 6.
        const std::string message = line.substr(isError ? 25 : 6);
        int t = -1;
        int i = -1;
        ASSERT_EQ(std::sscanf(message.c_str(), "thread %d line %d", &t, &i), 2) << line;
        // The two numbers read from the message are enough to rebuild it, so the whole line is
        // compared, not just its start.
        ASSERT_EQ(message, payload(t, i)) << line;
        // Each thread's lines arrive in its own order.
        EXPECT_EQ(i, nextIndex[t]++) << line;
        if (isError) {
            // The trace follows its line directly.
            ASSERT_LT(k + 1, lines.size());
            EXPECT_EQ(lines[++k], "lumo::core::RuntimeException: " + message);
            // Steps over the frames of this entry. If another thread's line stood among them, the
            // loop would stop there and a later frame would fail the prefix check above.
            while (k + 1 < lines.size() && lines[k + 1].rfind("\tat ", 0) == 0)
                ++k;
        }
    }
    for (int t = 0; t < writers; ++t)
        EXPECT_EQ(nextIndex[t], perWriter) << t;
}

TEST_F(LogThreads, ReconfigurationDuringWritesLosesNoLine)
{
    constexpr int writers = 3;
    constexpr int perWriter = 300;
    const auto a = text();
    const auto b = text();
    Log::setStream(a);

    std::atomic<bool> done{false};
    std::latch start(writers + 1); // the streams switch while the writers write
    std::thread switcher([&] {
        start.arrive_and_wait();
        for (bool toB = true; !done.load(); toB = !toB) {
            Log::setStream(toB ? b : a);
            // Names all four levels each time, so notes stay on throughout and a missing line
            // cannot be put down to a level being off.
            Log::setOptions("NWED");
        }
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < writers; ++t) {
        threads.emplace_back([t, &start] {
            start.arrive_and_wait();
            for (int i = 0; i < perWriter; ++i)
                Log::note(payload(t, i));
        });
    }
    for (auto& thread : threads)
        thread.join();
    // Set after the writers are joined, so the switching goes on for as long as they write. The
    // switcher loops until it sees this, so joining it earlier would hang.
    done = true;
    switcher.join();

    std::size_t count = 0;
    // A note may land in either stream, so order is not checked, just that each line is whole and
    // that both together hold 3 * 300 = 900.
    for (const auto& stream : {a, b}) {
        for (const auto& line : linesOf(stream->str())) {
            int t = -1;
            int i = -1;
            ASSERT_EQ(std::sscanf(line.c_str(), "[N] : thread %d line %d", &t, &i), 2) << line;
            EXPECT_EQ(line, "[N] : " + payload(t, i));
            ++count;
        }
    }
    EXPECT_EQ(count, static_cast<std::size_t>(writers * perWriter));
}

} // namespace
