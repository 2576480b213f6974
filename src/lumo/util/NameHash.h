#pragma once

#include <cstddef>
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

    // The hash of an unordered table keyed by names, looked up by any text form of a name.
    struct Hasher {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const noexcept { return static_cast<std::size_t>(of(name)); }
    };

    static std::uint64_t of(std::string_view name)
    {
        const char* p = name.data();
        const std::size_t n = name.size();
        std::uint64_t h = n * k;
        if (n >= 8) {
            std::size_t at = 0;
            for (; n - at > 8; at += 8)
                h = mix(h, load8(p + at));
            // The last eight bytes, overlapping the word before when the length is no multiple of eight: one load
            // instead of a loop over the few bytes left.
            h = mix(h, load8(p + n - 8));
        } else if (n >= 4) {
            // The first four bytes and the last four, which overlap or meet.
            h = mix(h, std::uint64_t{load4(p)} | (std::uint64_t{load4(p + n - 4)} << 32));
        } else if (n != 0) {
            // The first, middle and last byte: for up to three bytes, every one.
            h = mix(h, byte(p[0]) | (byte(p[n / 2]) << 8) | (byte(p[n - 1]) << 16));
        }
        h *= k;
        return h ^ (h >> 29);
    }

private:
    static constexpr std::uint64_t k = 0x9E3779B97F4A7C15u;

    static std::uint64_t mix(std::uint64_t h, std::uint64_t word)
    {
        h = (h ^ word) * k;
        return h ^ (h >> 32);
    }
    static std::uint64_t load8(const char* p)
    {
        std::uint64_t word = 0;
        std::memcpy(&word, p, 8);
        return word;
    }
    static std::uint32_t load4(const char* p)
    {
        std::uint32_t word = 0;
        std::memcpy(&word, p, 4);
        return word;
    }
    static std::uint64_t byte(char c) { return static_cast<unsigned char>(c); }
};

} // namespace lumo::util
