#include "lumo/core/Log.h"

#include "lumo/core/ClassName.h"
#include "lumo/core/Exceptions.h"

#include <array>
#include <atomic>
#include <iostream>
#include <mutex>
#include <string>

namespace lumo::core {

namespace {

// The class-wide configuration and the lock that every writer and every reconfiguration holds.
struct LogState {
    std::mutex lock;
    // The shared stream; the standard output is not ours, so it is held without owning it.
    Log::Stream OUT{&std::cout, [](std::ostream*) {}};
    // One stream per level; null switches the level off.
    std::array<Log::Stream, 4> TOUT{OUT, OUT, OUT, OUT};
    // Whether each level has a stream, set under the lock whenever the table changes and read without it: callers
    // ask before making a message, some once per object of a screen.
    std::array<std::atomic<bool>, 4> on{true, true, true, true};

    // After a change of TOUT, under the lock.
    void publish()
    {
        for (std::size_t level = 0; level < TOUT.size(); ++level)
            on[level].store(TOUT[level] != nullptr, std::memory_order_release);
    }
};

// Never destroyed: objects torn down during static destruction may still log, whatever the order in which
// translation units are finalised.
LogState& state()
{
    static LogState* const instance = new LogState();
    return *instance;
}

void checkLevel(int level)
{
    if (level < 0 || level > Log::DEBUG)
        throw IndexOutOfBoundsException("Log level " + std::to_string(level) + " is outside 0..3");
}

std::string head(int level, const std::type_info* type)
{
    std::string line = "[";
    line += Log::TAGS[level];
    line += "] : ";
    if (type != nullptr) {
        line += ClassName::shortName(*type);
        line += " : ";
    }
    return line;
}

// A broken stream is its own affair: a stream that throws on failure must not turn logging into a failure.
void write(std::ostream& stream, const std::string& text)
{
    try {
        stream.write(text.data(), static_cast<std::streamsize>(text.size()));
        stream.flush();
    } catch (...) {}
}

} // namespace

void Log::out(const std::type_info* type, int level, std::string_view message)
{
    checkLevel(level);
    LogState& s = state();
    std::lock_guard guard(s.lock);
    const Stream& stream = s.TOUT[level];
    if (!stream)
        return;
    std::string line = head(level, type);
    line += message;
    line += '\n';
    write(*stream, line);
}

void Log::error(const std::type_info* type, const RuntimeException& failure)
{
    LogState& s = state();
    std::lock_guard guard(s.lock);
    const Stream& stream = s.TOUT[ERROR];
    if (!stream)
        return;
    // The line and the trace go out in one write and one flush, so they stay together even on a stream that
    // other code shares without our lock.
    std::string entry = head(ERROR, type);
    entry += failure.kind();
    entry += " : ";
    entry += failure.getMessage() ? *failure.getMessage() : std::string("null");
    entry += '\n';
    for (const std::string& line : failure.trace()) {
        entry += line;
        entry += '\n';
    }
    write(*stream, entry);
}

void Log::setOptions(std::string_view options)
{
    LogState& s = state();
    // Under the writers' lock: a writer must never see a stream table half replaced.
    std::lock_guard guard(s.lock);
    for (int level = NOTE; level <= DEBUG; ++level)
        s.TOUT[level] = options.find(TAGS[level]) != std::string_view::npos ? s.OUT : nullptr;
    s.publish();
}

bool Log::isOn(int level)
{
    checkLevel(level);
    return state().on[static_cast<std::size_t>(level)].load(std::memory_order_acquire);
}

void Log::setStream(Stream stream)
{
    LogState& s = state();
    std::lock_guard guard(s.lock);
    s.OUT = std::move(stream);
    for (Stream& entry : s.TOUT) {
        if (entry)
            entry = s.OUT;
    }
    s.publish();
}

void Log::setStream(int level, Stream stream)
{
    checkLevel(level);
    LogState& s = state();
    std::lock_guard guard(s.lock);
    s.TOUT[level] = std::move(stream);
    s.publish();
}

std::string Log::shortName(const std::type_info& type)
{
    return ClassName::shortName(type);
}

} // namespace lumo::core
