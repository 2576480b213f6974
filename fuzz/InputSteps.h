#pragma once

#include <cstddef>
#include <cstdint>

namespace lumo::fuzz {

// Bytes of a fuzz input read in a circle, one step's kind or place at a time; no bytes read as 0.
class InputSteps {
public:
    InputSteps(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}

    std::int32_t next()
    {
        if (size == 0)
            return 0;
        const std::int32_t value = data[at];
        at = (at + 1) % size;
        return value;
    }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
};

} // namespace lumo::fuzz
