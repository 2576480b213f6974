#include "RunEnd.h"

#include <utility>
#include <vector>

namespace lumo::bench {

namespace {
// Benchmarks run on the main thread, one at a time, so the list needs no lock.
std::vector<std::function<void()>>& registered()
{
    static std::vector<std::function<void()>> work;
    return work;
}
} // namespace

void atRunEnd(std::function<void()> work)
{
    registered().push_back(std::move(work));
}

void endRun()
{
    auto& work = registered();
    while (!work.empty()) {
        const auto next = std::move(work.back());
        work.pop_back();
        next();
    }
}

} // namespace lumo::bench
