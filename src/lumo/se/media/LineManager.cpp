#include "lumo/se/media/LineManager.h"

#include "lumo/core/Log.h"
#include "lumo/se/media/LineInfo.h"
#include "lumo/se/media/Mixer.h"
#include "lumo/se/media/OutputLine.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <iterator>
#include <mutex>
#include <thread>

namespace lumo::se::media {

namespace {

// The pool's process-wide state. Never destroyed: a Pooler still running when the process ends must not find
// it gone.
struct Shared {
    std::mutex poolLock; // create's scan, release's choice
    std::mutex listLock; // lines
    std::deque<std::shared_ptr<OutputLine>> lines;

    std::mutex helpersLock;
    std::condition_variable helpersDone;
    std::size_t helpers = 0; // Poolers and Killers started and not yet finished
};

Shared& shared()
{
    static Shared* state = new Shared;
    return *state;
}

std::shared_ptr<OutputLine> newLine(const std::optional<AudioFormat>& format, std::int32_t bufferSize)
{
    return Mixer::output()->getLine(LineInfo(format, bufferSize, bufferSize));
}

// Runs body on a detached thread, counted so that Settle can wait for it. Without a thread to be had, runs it
// here: late is better than a line that never comes back.
template <class Body>
void spawn(Body body)
{
    Shared& s = shared();
    {
        std::lock_guard guard(s.helpersLock);
        ++s.helpers;
    }
    auto counted = [body = std::move(body)]() mutable {
        try {
            body();
        } catch (const std::exception& e) {
            core::Log::warning(std::string("line thread: ") + e.what());
        }
        Shared& state = shared();
        std::lock_guard guard(state.helpersLock);
        --state.helpers;
        state.helpersDone.notify_all();
    };
    try {
        std::thread(counted).detach();
    } catch (const std::system_error& e) {
        core::Log::warning(std::string("no line thread: ") + e.what());
        counted();
    }
}

} // namespace

// --- Pool ---

std::shared_ptr<OutputLine> LineManager::Pool::create(const std::optional<AudioFormat>& format, std::int32_t bufferSize)
{
    Shared& s = shared();
    const std::shared_ptr<Mixer> output = Mixer::output();
    std::shared_ptr<OutputLine> taken;
    std::vector<std::shared_ptr<OutputLine>> foreign;
    {
        std::lock_guard pool(s.poolLock);
        if (format) {
            std::lock_guard list(s.listLock);
            // Lines pooled before the output mixer changed play where nobody listens: they are closed, not reused.
            const auto stays = std::stable_partition(s.lines.begin(), s.lines.end(),
                                                     [&](const auto& line) { return line->belongsTo(output); });
            std::move(stays, s.lines.end(), std::back_inserter(foreign));
            s.lines.erase(stays, s.lines.end());
            auto fits = std::find_if(s.lines.begin(), s.lines.end(), [&](const std::shared_ptr<OutputLine>& line) {
                return line->getFormat().matches(*format) && line->getBufferSize() >= bufferSize;
            });
            if (fits != s.lines.end()) {
                taken = std::move(*fits);
                s.lines.erase(fits);
            }
        }
    }
    for (const auto& line : foreign)
        line->close();
    if (!taken)
        return newLine(format, bufferSize);
    taken->flush(); // the frame position starts again at 0
    return taken;
}

bool LineManager::Pool::release(const std::shared_ptr<OutputLine>& line)
{
    if (!line)
        return false;
    Shared& s = shared();
    std::lock_guard pool(s.poolLock);
    std::size_t count;
    {
        std::lock_guard list(s.listLock);
        count = s.lines.size();
    }
    if (count >= LIMIT)
        spawn([killer = Direct::Killer(line)]() mutable { killer.run(); });
    else
        spawn([pooler = Pooler(line)]() mutable { pooler.run(); });
    return true;
}

void LineManager::Pool::Pooler::run()
{
    line->flush();
    line->stop();
    // The next sound must not inherit this one's pan, balance, pitch or mute.
    line->resetControls();
    Shared& s = shared();
    std::lock_guard list(s.listLock);
    if (std::find(s.lines.begin(), s.lines.end(), line) == s.lines.end())
        s.lines.push_back(line);
}

std::vector<std::shared_ptr<OutputLine>> LineManager::Pool::pooled()
{
    Shared& s = shared();
    std::lock_guard list(s.listLock);
    return {s.lines.begin(), s.lines.end()};
}

void LineManager::Pool::Settle()
{
    Shared& s = shared();
    std::unique_lock guard(s.helpersLock);
    s.helpersDone.wait(guard, [&] { return s.helpers == 0; });
}

void LineManager::Pool::Clear()
{
    Settle();
    std::deque<std::shared_ptr<OutputLine>> lines;
    {
        Shared& s = shared();
        std::lock_guard list(s.listLock);
        lines.swap(s.lines);
    }
    for (const auto& line : lines)
        line->close();
}

// --- Direct ---

std::shared_ptr<OutputLine> LineManager::Direct::create(const std::optional<AudioFormat>& format,
                                                        std::int32_t bufferSize)
{
    return newLine(format, bufferSize);
}

bool LineManager::Direct::release(const std::shared_ptr<OutputLine>& line)
{
    if (!line)
        return false;
    spawn([killer = Killer(line)]() mutable { killer.run(); });
    return true;
}

void LineManager::Direct::Killer::run()
{
    line->flush();
    if (line->isActive())
        line->stop();
    line->close();
}

} // namespace lumo::se::media
