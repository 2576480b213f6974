/*
 * Checks that Failure::log turns whatever was caught into one entry of level, source class if
 * given, kind and message. Each test throws, catches everything and hands over
 * std::current_exception() while a LogCapture collects the lines.
 */
#include "lumo/core/Failure.h"

#include "lumo/core/Exceptions.h"
#include "lumo/engine/DataRes.h"
#include "lumo/test/LogCapture.h"

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using lumo::core::Failure;

namespace {

struct CaughtCase {
    const char* what;
    std::function<void()> fail;
    const char* expected; // the entry's line, without its trace
};

} // namespace

// Every kind of exception a boundary may catch comes out as one error line of the same shape.
TEST(Failure, EveryCaughtExceptionIsOneErrorLineNamingTheSource)
{
    const lumo::engine::DataRes source;
    const CaughtCase cases[] = {
        {"the engine's own kind keeps its kind", [] { throw lumo::core::IOException(std::string("gone")); },
         "[E] : DataRes : IOException : gone"},
        {"a standard exception shows as a runtime exception with its text", [] { throw std::out_of_range("index 7"); },
         "[E] : DataRes : RuntimeException : index 7"},
        {"anything else still leaves a line", [] { throw 42; }, "[E] : DataRes : RuntimeException : unknown failure"},
    };
    for (const auto& c : cases) {
        // A new capture for each case, in place before the throw, so the comparison below sees the
        // line of this case alone.
        const lumo::test::LogCapture log;
        try {
            c.fail();
        } catch (...) {
            // The exception must be fetched inside the handler: outside it current_exception() is
            // null, and a null pointer logs nothing.
            Failure::log(source, std::current_exception());
        }
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.expected}) << c.what;
    }
}

TEST(Failure, NoSourceLeavesTheClassOutAndNoFailureLogsNothing)
{
    const lumo::test::LogCapture log;
    try {
        throw lumo::core::IllegalStateException(std::string("late"));
    } catch (...) {
        Failure::log(std::current_exception());
    }
    // Shares the capture with the entry above, so the single expected line also proves that the
    // null pointer added none.
    Failure::log(std::exception_ptr());
    EXPECT_EQ(log.lines(), std::vector<std::string>{"[E] : IllegalStateException : late"});
}
