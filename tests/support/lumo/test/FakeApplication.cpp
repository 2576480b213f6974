/*
 * Turns the calls made on the host into text lines, keeps the last edit box and the load fractions
 * beside them, and answers from what the test has set. One mutex guards these records, and record
 * takes it itself, so a caller must have released it first. The readers return copies, which later
 * calls do not change.
 */
#include "lumo/test/FakeApplication.h"

#include "lumo/util/Numeric.h"

#include <algorithm>

namespace lumo::test {

namespace {

std::string flag(bool value)
{
    return value ? "true" : "false";
}

} // namespace

void FakeApplication::record(std::string line)
{
    std::lock_guard guard(lock);
    lines.push_back(std::move(line));
}

std::vector<std::string> FakeApplication::log() const
{
    std::lock_guard guard(lock);
    return lines;
}

void FakeApplication::clearLog()
{
    std::lock_guard guard(lock);
    lines.clear();
}

std::size_t FakeApplication::count(std::string_view line) const
{
    std::lock_guard guard(lock);
    // Whole lines are compared, so counting "quit" leaves out "quit true".
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

std::shared_ptr<ivo::VOEditBox> FakeApplication::lastBox() const
{
    std::lock_guard guard(lock);
    return box;
}

std::vector<float> FakeApplication::loadProgress() const
{
    std::lock_guard guard(lock);
    return progress;
}

bool FakeApplication::activate(const std::shared_ptr<ivo::VOEditBox>& edited)
{
    {
        // The inner block releases the lock before record takes it; one thread must not lock a
        // std::mutex twice.
        std::lock_guard guard(lock);
        box = edited;
    }
    record("activate");
    return activateResult;
}

bool FakeApplication::deactivate(const std::shared_ptr<ivo::VOEditBox>& edited, bool commit, bool fire)
{
    {
        std::lock_guard guard(lock);
        box = edited;
    }
    // A flag adds its word only when set: commit alone gives "deactivate commit", neither gives
    // "deactivate".
    record(std::string("deactivate") + (commit ? " commit" : "") + (fire ? " fire" : ""));
    return deactivateResult;
}

void FakeApplication::gc()
{
    record("gc");
}

std::optional<std::string> FakeApplication::getParam(std::string_view key)
{
    std::lock_guard guard(lock);
    // The map's transparent comparison lets find take the view without building a string.
    if (auto found = params.find(key); found != params.end())
        return found->second;
    return std::nullopt;
}

void FakeApplication::openURL(std::string_view address)
{
    record("openURL " + std::string(address));
}

void FakeApplication::quit()
{
    record("quit");
}

void FakeApplication::quit(bool confirm)
{
    record("quit " + flag(confirm));
}

void FakeApplication::save()
{
    record("save");
}

void FakeApplication::setFullScreen(bool on)
{
    record("setFullScreen " + flag(on));
}

void FakeApplication::setLoadProgress(float fraction)
{
    {
        std::lock_guard guard(lock);
        // The fraction is stored before its line is logged, so a thread that sees the line also
        // finds the fraction in loadProgress.
        progress.push_back(fraction);
    }
    record("setLoadProgress " + util::Numeric::shortestText(fraction));
}

void FakeApplication::startLoader()
{
    record("startLoader");
}

void FakeApplication::stopLoader()
{
    record("stopLoader");
}

void FakeApplication::switchFullScreenMode()
{
    record("switchFullScreenMode");
}

} // namespace lumo::test
