#pragma once

#include <exception>

namespace lumo::core {
class Object;
}

namespace lumo::se::app {

// Logs whatever a handler of the window or of the main thread's queue threw, as an error entry: a failure of the
// engine's own kinds with its kind and trace, any other exception as a RuntimeException with its text. The
// places that go on after a failing handler catch everything and hand it here.
class Failure {
public:
    static void log(const std::exception_ptr& caught);
    static void log(const lumo::core::Object& source, const std::exception_ptr& caught);

private:
    static void log(const lumo::core::Object* source, const std::exception_ptr& caught);
};

} // namespace lumo::se::app
