#pragma once

#include "lumo/core/Object.h"
#include "lumo/font/SystemFont.h"

#include <cstdint>
#include <memory>

namespace lumo::xml {
class Attributes;
}

namespace lumo::test {

// A system font for tests: every character is 8 pixels wide and 10 high, and drawing writes the text to the
// render with drawString. It keeps the attributes it was made from (null for the default font).
class FakeSystemFont : public core::Object, public font::SystemFont {
public:
    static constexpr std::int32_t charWidth = 8;
    static constexpr std::int32_t height = 10;

    explicit FakeSystemFont(std::shared_ptr<xml::Attributes> attributes = nullptr);

    const std::shared_ptr<xml::Attributes>& getAttributes() const { return attributes; }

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
    void* getNative() const override;

private:
    std::shared_ptr<xml::Attributes> attributes;
    std::int32_t spacing = 0;
};

} // namespace lumo::test
