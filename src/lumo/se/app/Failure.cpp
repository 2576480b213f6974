/*
 * Turns a caught exception into one error log entry, with or without a source object; the
 * overloads all end in the pointer one, which ignores an empty exception_ptr.
 */
#include "lumo/se/app/Failure.h"

#include "lumo/core/Log.h"
#include "lumo/core/Object.h"
#include "lumo/core/RuntimeException.h"

#include <string>

namespace lumo::se::app {

void Failure::log(const std::exception_ptr& caught)
{
    log(static_cast<const lumo::core::Object*>(nullptr), caught);
}

void Failure::log(const lumo::core::Object& source, const std::exception_ptr& caught)
{
    log(&source, caught);
}

void Failure::log(const lumo::core::Object* source, const std::exception_ptr& caught)
{
    using lumo::core::Log;
    using lumo::core::RuntimeException;
    if (!caught)
        return;
    try {
        // Rethrowing recovers the type: a RuntimeException is logged as it is, other exceptions
        // are wrapped, keeping only their what() text.
        std::rethrow_exception(caught);
    } catch (const RuntimeException& failure) {
        Log::error(source, failure);
    } catch (const std::exception& failure) {
        Log::error(source, RuntimeException(std::string(failure.what())));
    } catch (...) {
        Log::error(source, RuntimeException(std::string("unknown failure")));
    }
}

} // namespace lumo::se::app
