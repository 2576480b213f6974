/*
 * Measures text as a number of characters times a fixed width, and draws by handing the text to
 * the render. The 32-bit forms are turned into UTF-8 first, so they too end in drawString.
 */
#include "lumo/test/FakeSystemFont.h"

#include "lumo/core/Render.h"
#include "lumo/util/Utf8.h"

#include <algorithm>

namespace lumo::test {

FakeSystemFont::FakeSystemFont(std::shared_ptr<xml::Attributes> attributes) : attributes(std::move(attributes)) {}

std::int32_t FakeSystemFont::draw(core::Render& r, std::int32_t x, std::int32_t y, char32_t c)
{
    r.drawChar(c, x, y);
    return charWidth;
}

void FakeSystemFont::draw(core::Render& r, std::int32_t x, std::int32_t y, std::string_view s)
{
    r.drawString(s, x, y);
}

void FakeSystemFont::draw(core::Render& r, std::int32_t x, std::int32_t y, std::u32string_view s)
{
    draw(r, x, y, s, static_cast<std::int32_t>(s.size()));
}

void FakeSystemFont::draw(core::Render& r, std::int32_t x, std::int32_t y, std::u32string_view s, std::int32_t count)
{
    std::string text;
    // Stops at count, at the end of the text or at a zero character, whichever comes first. Count
    // 2 of "abc" draws "ab"; a negative count draws an empty string.
    for (std::size_t i = 0; i < s.size() && static_cast<std::int64_t>(i) < count && s[i] != 0; ++i)
        util::Utf8::append(text, s[i]);
    r.drawString(text, x, y);
}

std::int32_t FakeSystemFont::getCurretPos(std::string_view s, std::int32_t n)
{
    const auto length = static_cast<std::int32_t>(util::Utf8::length(s));
    // Positions outside the text are clamped: for three characters, 5 gives 24 and -1 gives 0.
    return std::clamp(n, 0, length) * charWidth;
}

std::int32_t FakeSystemFont::getWidth(char32_t)
{
    return charWidth;
}

std::int32_t FakeSystemFont::getWidth(std::string_view s)
{
    return static_cast<std::int32_t>(util::Utf8::length(s)) * charWidth;
}

std::int32_t FakeSystemFont::getWidth(std::u32string_view, std::int32_t from, std::int32_t to)
{
    // The text is not looked at, so the range is not checked against it: 2 to 5 gives 24, a
    // reversed range 0.
    return std::max(to - from, 0) * charWidth;
}

void* FakeSystemFont::getNative() const
{
    return const_cast<FakeSystemFont*>(this);
}

} // namespace lumo::test
