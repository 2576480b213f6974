/*
 * Redirects the static log into a shared string buffer and reads the captured text back from it.
 */
#include "lumo/test/LogCapture.h"

#include "lumo/core/Log.h"

#include <iostream>

namespace lumo::test {

using core::Log;

LogCapture::LogCapture() : buffer(std::make_shared<std::ostringstream>())
{
    Log::setStream(buffer);
    Log::setOptions("NWED");
}

LogCapture::~LogCapture()
{
    // The empty deleter keeps the shared pointer from deleting std::cout, which it does not own.
    Log::setStream(Log::Stream(&std::cout, [](std::ostream*) {}));
    Log::setOptions("NWED");
}

std::string LogCapture::text() const
{
    return buffer->str();
}

std::vector<std::string> LogCapture::lines() const
{
    std::vector<std::string> result;
    std::istringstream in(buffer->str());
    for (std::string line; std::getline(in, line);) {
        // Trace lines are recognised by not starting with a bracket.
        if (line.starts_with("["))
            result.push_back(line);
    }
    return result;
}

void LogCapture::clear()
{
    buffer->str("");
}

} // namespace lumo::test
