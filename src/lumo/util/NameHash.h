#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace lumo::util {

// The hash of the engine's own name tables (locale strings, a screen file's element names): every byte counts,
// eight at a time, and both halves of the result depend on all of them, so a table may take its slot from the low
// bits and a cheap check from the high ones. Not the hash objects give of themselves (see Utf8::hash).
class NameHash {
public:
    NameHash() = delete;

    static std::uint64_t of(std::string_view name)
    {
        constexpr std::uint64_t k = 0x9E3779B97F4A7C15u;
        std::uint64_t h = name.size() * k;
        const char* p = name.data();
        std::size_t n = name.size();
        for (; n >= 8; p += 8, n -= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            h = (h ^ word) * k;
            h ^= h >> 32;
        }
        // The last bytes in the low end of one more word, the rest of it zero.
        if (n != 0) {
            std::uint64_t word = 0;
            for (std::size_t i = 0; i < n; ++i)
                word |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
            h = (h ^ word) * k;
            h ^= h >> 32;
        }
        h *= k;
        return h ^ (h >> 29);
    }
};

} // namespace lumo::util
