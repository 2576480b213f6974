#include "lumo/core/ScopeGuard.h"

#include "lumo/core/Exceptions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using lumo::core::IllegalArgumentException;
using lumo::core::IllegalStateException;
using lumo::core::ScopeGuard;

// An undo step that notes that it ran and then fails, as a host's restore on a lost surface may.
struct FailingUndo {
    int* runs;
    void operator()() const
    {
        ++*runs;
        throw IllegalStateException("undo failed");
    }
};

TEST(ScopeGuard, AFailingUndoPropagatesOnAnOrdinaryExit)
{
    int runs = 0;
    EXPECT_THROW({ const ScopeGuard<FailingUndo> guard(FailingUndo{&runs}); }, IllegalStateException);
    EXPECT_EQ(runs, 1);
}

// The body's failure is the one the caller sees; the undo still runs.
TEST(ScopeGuard, AFailingUndoDoesNotHideTheFailureInFlight)
{
    int runs = 0;
    EXPECT_THROW(
        {
            const ScopeGuard<FailingUndo> guard(FailingUndo{&runs});
            throw IllegalArgumentException("body failed");
        },
        IllegalArgumentException);
    EXPECT_EQ(runs, 1);
}

TEST(ScopeGuard, ADismissedUndoDoesNotRun)
{
    int runs = 0;
    {
        ScopeGuard<FailingUndo> guard(FailingUndo{&runs});
        guard.dismiss();
    }
    EXPECT_EQ(runs, 0);
}

} // namespace
