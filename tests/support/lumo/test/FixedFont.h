#pragma once

#include "lumo/core/Object.h"
#include "lumo/font/SystemFont.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lumo::test {

// A font of fixed advance for layout tests: every character is `advance` pixels wide, a text of n characters
// n · advance + (n − 1) · spacing, and a line `height` high. Every draw is recorded (text and position) and passed
// on to the render as drawString, so a RecordingRender shows it in order with the other calls. It is a system
// font so that a fake font service can hand it out by name.
class FixedFont : public core::Object, public font::SystemFont {
public:
    struct Draw {
        std::string text;
        std::int32_t x = 0;
        std::int32_t y = 0;
        bool operator==(const Draw&) const = default;
    };

    FixedFont(std::int32_t advance, std::int32_t height) : advance(advance), height(height) {}

    const std::vector<Draw>& draws() const { return drawn; }
    void clearDraws() { drawn.clear(); }

    std::int32_t draw(core::Render& r, std::int32_t x, std::int32_t y, char32_t c) override;
    void draw(core::Render& r, std::int32_t x, std::int32_t y, std::string_view s) override;
    void draw(core::Render& r, std::int32_t x, std::int32_t y, std::u32string_view s) override;
    void draw(core::Render& r, std::int32_t x, std::int32_t y, std::u32string_view s, std::int32_t count) override;
    std::int32_t getCurretPos(std::string_view s, std::int32_t n) override;
    std::int32_t getHeight() override { return height; }
    std::int32_t getSize() override { return height; }
    std::int32_t getSpacing() override { return spacing; }
    std::int32_t getWidth(char32_t c) override;
    std::int32_t getWidth(std::string_view s) override;
    std::int32_t getWidth(std::u32string_view s, std::int32_t from, std::int32_t to) override;
    bool isMonospaced() override { return true; }
    void setMonospaced(bool) override {}
    void setSpacing(std::int32_t value) override { spacing = value; }
    void* getNative() const override { return nullptr; }

private:
    // The width of n characters.
    std::int32_t widthOf(std::int64_t n) const;

    std::int32_t advance;
    std::int32_t height;
    std::int32_t spacing = 0;
    std::vector<Draw> drawn;
};

} // namespace lumo::test
