#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

namespace lumo::util {

// Number conversions without undefined behaviour: float to integer saturates (NaN gives 0), and integer
// arithmetic that the engine lets wrap around is done in unsigned form. Also the text and hash forms of floating
// point values that several classes build theirs from.
class Numeric {
public:
    // The fewest digits that read back as the same value in its own precision (0.1f gives "0.1"), in the
    // plain or exponent form whichever is shorter; for text that only people read, not for stored data.
    static std::string shortestText(float value);
    static std::string shortestText(double value);

    // The bits of value, with -0.0 folded onto +0.0 and every NaN onto the canonical quiet one, so that values a
    // class treats as equal hash alike.
    static std::uint64_t hashBits(double value);

    // Truncates toward zero; values beyond the range of I give its nearest limit, NaN gives 0.
    template <class I, class F>
    static constexpr I saturate(F value)
    {
        static_assert(std::is_integral_v<I> && std::is_floating_point_v<F>);
        if (std::isnan(value))
            return 0;
        // The limits of I as F: the maximum rounds up to a power of two, so compare with >=.
        constexpr F max = static_cast<F>(std::numeric_limits<I>::max());
        constexpr F min = static_cast<F>(std::numeric_limits<I>::min());
        if (value >= max)
            return std::numeric_limits<I>::max();
        if (value <= min)
            return std::numeric_limits<I>::min();
        return static_cast<I>(value);
    }

    static constexpr std::int32_t toInt(double value) { return saturate<std::int32_t>(value); }
    static constexpr std::int64_t toLong(double value) { return saturate<std::int64_t>(value); }

    static constexpr std::int32_t wrapAdd(std::int32_t a, std::int32_t b)
    {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
    }

    static constexpr std::int32_t wrapSub(std::int32_t a, std::int32_t b)
    {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
    }

    static constexpr std::int32_t wrapMul(std::int32_t a, std::int32_t b)
    {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
    }

    static constexpr std::int64_t wrapAdd(std::int64_t a, std::int64_t b)
    {
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
    }

    static constexpr std::int64_t wrapMul(std::int64_t a, std::int64_t b)
    {
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
    }

    // The whole pixel at the share t of the way from a to b: a + (int)(t · (b − a)), truncated toward a, the
    // difference wrapping rather than overflowing. What the effects that carry an object along a line move it by.
    static constexpr std::int32_t between(std::int32_t a, std::int32_t b, float t)
    {
        return wrapAdd(a, toInt(t * static_cast<float>(wrapSub(b, a))));
    }
};

} // namespace lumo::util
