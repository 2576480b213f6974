/*
 * Records where a failure was made and turns it into lines of text. The shorter constructors
 * delegate to the longest one, which stores raw frame addresses; looking up their symbols waits
 * until trace is called, so a failure that is caught and dropped does not pay for it.
 */
#include "lumo/core/RuntimeException.h"

#include "lumo/core/ClassName.h"

#include <cstdlib>
#include <execinfo.h>

namespace lumo::core {

namespace {

constexpr int maxFrames = 32;

std::vector<void*> captureFrames()
{
    void* buffer[maxFrames];
    // A deeper stack is cut to its innermost 32 frames; without the first, at most 31 are kept.
    const int count = ::backtrace(buffer, maxFrames);
    // The first frame is the capture itself.
    return count > 1 ? std::vector<void*>(buffer + 1, buffer + count) : std::vector<void*>{};
}

} // namespace

RuntimeException::RuntimeException() : RuntimeException(std::nullopt, nullptr) {}

RuntimeException::RuntimeException(std::optional<std::string> message) : RuntimeException(std::move(message), nullptr)
{}

RuntimeException::RuntimeException(std::optional<std::string> message, std::shared_ptr<const RuntimeException> cause)
    // NOLINTNEXTLINE(bugprone-throw-keyword-missing): the cause is kept, not thrown
    : message(std::move(message)), cause(std::move(cause)), frames(captureFrames())
{}

const char* RuntimeException::what() const noexcept
{
    return message ? message->c_str() : "null";
}

std::string RuntimeException::kind() const
{
    return ClassName::shortName(*this);
}

std::vector<std::string> RuntimeException::trace() const
{
    std::vector<std::string> lines;
    for (const RuntimeException* failure = this; failure != nullptr; failure = failure->cause.get()) {
        std::string head = failure == this ? "" : "Caused by: ";
        head += ClassName::full(*failure);
        if (failure->message)
            head += ": " + *failure->message;
        lines.push_back(std::move(head));
        const auto& frames = failure->frames;
        // backtrace_symbols returns one malloc'd block for the array and its strings, so a single
        // free releases it; on failure it is null and each frame prints as "?".
        std::unique_ptr<char*, void (*)(void*)> symbols(
            ::backtrace_symbols(frames.data(), static_cast<int>(frames.size())), std::free);
        for (std::size_t i = 0; i < frames.size(); ++i)
            lines.push_back(std::string("\tat ") + (symbols ? symbols.get()[i] : "?"));
    }
    return lines;
}

} // namespace lumo::core
