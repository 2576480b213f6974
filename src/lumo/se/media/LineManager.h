#pragma once

#include "lumo/se/media/AudioFormat.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace lumo::se::media {

class Mixer;
class OutputLine;

// Where sounds get their output lines from and give them back to. Opening a line costs more than a sound effect
// lasts, so sounds do not own lines: a manager hands one out when a sound's worker starts and takes it back when
// it stops, doing the slow part (stop, flush, close) on short-lived threads of its own so that neither the
// sound's thread nor the frame thread waits for it.
//
// Rule for callers: a sound gives a line back once and writes nothing to it afterwards.
class LineManager {
public:
    class Pool;
    class Direct;

    virtual ~LineManager() = default;

    // Strategy life cycle; neither strategy here needs it.
    virtual void close() = 0;
    // A line for the format (any format when none) with at least bufferSize bytes of buffer. A new line comes from
    // Mixer::output() and is not open; the mixer's failure (LineUnavailableException) reaches the caller.
    virtual std::shared_ptr<OutputLine> create(const std::optional<AudioFormat>& format, std::int32_t bufferSize) = 0;
    // Strategy life cycle; neither strategy here needs it.
    virtual void init(const std::shared_ptr<Mixer>& mixer) = 0;
    // Takes a line back; false, doing nothing, for no line. Returns before the line is stopped.
    virtual bool release(const std::shared_ptr<OutputLine>& line) = 0;

protected:
    LineManager() = default;
    LineManager(const LineManager&) = default;
    LineManager& operator=(const LineManager&) = default;
};

// The strategy in use: lines given back are kept open (stopped, flushed, controls back to neutral) in one
// process-wide list and handed to the next request of a matching format, oldest first. Once 16 or more lines are
// pooled, a line given back is closed instead.
class LineManager::Pool : public LineManager {
public:
    // Readies one given-back line for reuse on a thread of its own.
    class Pooler {
    public:
        // On the platform's scale of 1 to 10. Not mapped onto the system: on Linux an unprivileged thread
        // cannot rise above normal priority, so the line threads run at normal priority.
        static constexpr std::int32_t PRIORITY = 6;

        explicit Pooler(std::shared_ptr<OutputLine> line) : line(std::move(line)) {}

        // Flushes and stops the line, resets its controls, and adds it at the end of the pool unless it is there.
        void run();

        const std::shared_ptr<OutputLine> line;
    };

    // At this many pooled lines a line given back is closed rather than pooled.
    static constexpr std::size_t LIMIT = 16;

    void close() override {}
    // A pooled line that fits (its format matches the requested one and its buffer is at least as large; a
    // request of any format takes no pooled line), flushed, still open and stopped; else a new line.
    std::shared_ptr<OutputLine> create(const std::optional<AudioFormat>& format, std::int32_t bufferSize) override;
    void init(const std::shared_ptr<Mixer>&) override {}
    // Starts a Pooler, or a Killer when LIMIT lines are pooled at the time of the call (so a burst of releases
    // can leave a few more than LIMIT pooled).
    bool release(const std::shared_ptr<OutputLine>& line) override;

    // The pooled lines, oldest first.
    static std::vector<std::shared_ptr<OutputLine>> pooled();
    // Waits until every Pooler and Killer started so far has finished (tests, shutdown).
    static void Settle();
    // Settles, then closes and forgets every pooled line (tests, shutdown).
    static void Clear();
};

// A strategy that reuses nothing: every request opens a new line, every line given back is closed.
class LineManager::Direct : public LineManager {
public:
    // Closes one given-back line on a thread of its own.
    class Killer {
    public:
        // See Pool::Pooler::PRIORITY.
        static constexpr std::int32_t PRIORITY = 6;

        explicit Killer(std::shared_ptr<OutputLine> line) : line(std::move(line)) {}

        // Flushes the line, stops it when it is active, and closes it.
        void run();

        const std::shared_ptr<OutputLine> line;
    };

    void close() override {}
    std::shared_ptr<OutputLine> create(const std::optional<AudioFormat>& format, std::int32_t bufferSize) override;
    void init(const std::shared_ptr<Mixer>&) override {}
    bool release(const std::shared_ptr<OutputLine>& line) override;
};

} // namespace lumo::se::media
