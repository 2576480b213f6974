/*
 * Answers the window system's questions from plain members and logs the handler calls it receives.
 * One mutex covers the parameter lookup, the window and the log, while images and the cursor are
 * used without it.
 */
#include "FakeHost.h"

namespace lumo::se::app::test {

std::optional<std::string> FakeHost::getParam(std::string_view key)
{
    std::lock_guard guard(lock);
    const auto found = params.find(key);
    if (found == params.end())
        return std::nullopt;
    return found->second;
}

std::shared_ptr<Window> FakeHost::getWindow()
{
    std::lock_guard guard(lock);
    return window;
}

void FakeHost::setWindow(std::shared_ptr<Window> current)
{
    std::lock_guard guard(lock);
    window = std::move(current);
}

std::shared_ptr<lumo::core::Image> FakeHost::getImage(std::string_view name)
{
    const auto found = images.find(name);
    return found == images.end() ? nullptr : found->second;
}

void FakeHost::setCursor(const std::shared_ptr<vo::VObject>& value)
{
    cursor = value;
    record("setCursor");
}

void FakeHost::record(const std::string& call)
{
    // The flag is never cleared, so a single call from another thread keeps allOnOwnThread() false
    // from then on.
    if (std::this_thread::get_id() != owner)
        foreign = true;
    std::lock_guard guard(lock);
    recorded.push_back(call);
}

std::vector<std::string> FakeHost::calls() const
{
    std::lock_guard guard(lock);
    return recorded;
}

} // namespace lumo::se::app::test
