#pragma once

namespace lumo::util {

// Whether two shared or weak pointers share one owner: the test a lock() followed by a pointer comparison makes,
// without raising and dropping a count. A weak pointer keeps its owner's count block, so a block it still names is
// never reused by a later object, and an expired link never matches a live one.
class Owners {
public:
    Owners() = delete;

    template <class A, class B>
    static bool same(const A& a, const B& b) noexcept
    {
        return !a.owner_before(b) && !b.owner_before(a);
    }
};

} // namespace lumo::util
