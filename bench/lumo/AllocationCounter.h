#pragma once

#include <cstddef>

namespace lumo::bench {

// The benchmark program replaces the global operator new with one that counts, so that a benchmark can show
// that its steady state allocates nothing: read the count before and after the timed loop.
std::size_t allocations();

} // namespace lumo::bench
