#pragma once

#include "lumo/vo/VOString.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace lumo::vo {

// A signed integer in decimal. The digits live in a small character buffer that is measured and drawn as it
// is, so counting creates no strings; the cached image is drawn again only when the value changes. Every
// 32-bit value fits the buffer.
class VOInt : public VOString {
public:
    VOInt() = default;

    virtual std::int32_t getInt() const { return ivalue; }
    // set(value + d), wrapping at 32 bits; the new value.
    virtual std::int32_t inc(std::int32_t d);
    // Nothing when v is the value shown already.
    virtual void set(std::int32_t v);

    using VOString::set;
    // The decimal value of s (a malformed number is a NumberFormatException), 0 for an absent s.
    void set(const std::optional<std::string>& s) override;

    // The decimal text of the value.
    const std::optional<std::string>& getString() const override { return text; }

    // Measures the digits; nothing before the first set or without a font.
    void update() override;
    void draw(core::Render& render, std::int32_t x, std::int32_t y) override;

protected:
    void fillCache(core::Render& render) override;

    std::int32_t ivalue = 0;
    // The digits, a character 0 after them; empty until the first set. Eleven characters hold -2147483648.
    std::array<char32_t, 12> chars{};
    bool hasChars = false;
    std::int32_t count = 0;

private:
    // getString's text, rewritten with the digits (short enough never to leave the string's own room).
    std::optional<std::string> text = "0";
};

} // namespace lumo::vo
