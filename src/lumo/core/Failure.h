#pragma once

#include "lumo/core/Log.h"
#include "lumo/core/RuntimeException.h"

#include <exception>
#include <string>

namespace lumo::core {

// Logs what a catch boundary caught, in the one form every boundary uses: an error entry with the source's class,
// then the failure's kind, message and trace. A failure of the engine's own kinds keeps its kind; any other
// exception shows as a RuntimeException with its text. The places that go on after a failing step catch it and
// hand std::current_exception() here; a null pointer logs nothing.
class Failure {
public:
    static void log(const std::exception_ptr& caught) { log(nullptr, caught); }

    // Source is any object Log takes as one: a reference, a raw or a shared pointer, or null.
    template <class S>
    static void log(const S& source, const std::exception_ptr& caught)
    {
        if (!caught)
            return;
        try {
            std::rethrow_exception(caught);
        } catch (const RuntimeException& failure) {
            Log::error(source, failure);
        } catch (const std::exception& failure) {
            Log::error(source, RuntimeException(std::string(failure.what())));
        } catch (...) {
            Log::error(source, RuntimeException("unknown failure"));
        }
    }
};

} // namespace lumo::core
