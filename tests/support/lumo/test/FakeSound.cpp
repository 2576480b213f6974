/*
 * Turns commands into changes of the playing flag and into status reports. The mutex guards only
 * the command texts and is released before a report goes out, so a listener may read them or send
 * another command from within its report.
 */
#include "lumo/test/FakeSound.h"

#include "lumo/media/IMediaListener.h"

#include <algorithm>
#include <utility>

namespace lumo::test {

using Status = media::IMediaListener::Status;

FakeSound::FakeSound(std::string src) : src(std::move(src)) {}

bool FakeSound::process(const Cmd::Ref& command)
{
    {
        std::lock_guard guard(mutex);
        seen.push_back(command->toString());
    }
    switch (command->id) {
    case Cmd::START:
        // exchange gives the old value, so a second START while playing reports nothing and leaves
        // reachedEnd alone.
        if (!playing.exchange(true)) {
            reachedEnd = false;
            report(Status::START);
        }
        return true;
    case Cmd::STOP:
        // After end() the flag is already false, so a later STOP sends no second FINISH.
        if (playing.exchange(false))
            report(Status::FINISH);
        return true;
    case Cmd::PAUSE:
        setPaused(true);
        return true;
    case Cmd::RESUME:
        setPaused(false);
        return true;
    default:
        return false;
    }
}

void FakeSound::end()
{
    // Set before the report, so a listener that asks isFinished during it gets true.
    reachedEnd = true;
    playing = false;
    report(Status::FINISH);
}

std::vector<std::string> FakeSound::commands() const
{
    std::lock_guard guard(mutex);
    return seen;
}

int FakeSound::count(const std::string& command) const
{
    std::lock_guard guard(mutex);
    return static_cast<int>(std::count(seen.begin(), seen.end(), command));
}

} // namespace lumo::test
