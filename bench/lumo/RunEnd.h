#pragma once

#include <functional>

namespace lumo::bench {

// Work a benchmark program does once every benchmark has run, before main returns: state that benchmarks share
// across their runs (an application with its process-wide services) is taken down there, while everything it
// uses still exists, rather than by a static object's destructor at exit, which may run after the statics it
// needs are gone. The work registered last runs first.
void atRunEnd(std::function<void()> work);

// Runs the registered work; the benchmarks' main calls it after the run.
void endRun();

} // namespace lumo::bench
