#pragma once

#include <exception>
#include <utility>

namespace lumo::core {

// Runs an undo step when a scope ends, by return or by exception, unless dismissed: the pairs that must stay
// balanced (a render's save and restore, a visual object's prepare and release) cannot be left half done.
// An undo that fails while an exception is already on its way is dropped, so that the first failure is the one
// reported; on an ordinary exit its failure propagates as a hand-written call's would. The exception count is
// read only when the undo fails: guards sit on every draw, and the ordinary exit must cost no more than the
// hand-written call.
template <class Undo>
class ScopeGuard {
public:
    explicit ScopeGuard(Undo undo) : undo(std::move(undo)) {}

    ~ScopeGuard() noexcept(false)
    {
        if (dismissed)
            return;
        try {
            undo();
        } catch (...) {
            if (std::uncaught_exceptions() == 0)
                throw;
            // Unwinding already: the exception in flight is the one worth reporting.
        }
    }

    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;

    // The undo step will not run: its counterpart has been handed on, or never happened.
    void dismiss() { dismissed = true; }

private:
    Undo undo;
    bool dismissed = false;
};

} // namespace lumo::core
