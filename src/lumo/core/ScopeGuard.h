#pragma once

#include <exception>
#include <utility>

namespace lumo::core {

// Runs an undo step when a scope ends, by return or by exception, unless dismissed: the pairs that must stay
// balanced (a render's save and restore, a visual object's prepare and release) cannot be left half done.
// An undo that fails while an exception is already on its way is dropped, so that the first failure is the one
// reported; on an ordinary exit its failure propagates as a hand-written call's would.
template <class Undo>
class ScopeGuard {
public:
    explicit ScopeGuard(Undo undo) : undo(std::move(undo)), unwinding(std::uncaught_exceptions()) {}

    ~ScopeGuard() noexcept(false)
    {
        if (dismissed)
            return;
        if (std::uncaught_exceptions() > unwinding) {
            try {
                undo();
            } catch (...) { // NOLINT(bugprone-empty-catch): the exception in flight is the one worth reporting
            }
            return;
        }
        undo();
    }

    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;

    // The undo step will not run: its counterpart has been handed on, or never happened.
    void dismiss() { dismissed = true; }

private:
    Undo undo;
    int unwinding;
    bool dismissed = false;
};

} // namespace lumo::core
