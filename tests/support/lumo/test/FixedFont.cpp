/*
 * Measures text by character count alone and funnels the other draw overloads into the UTF-8 one,
 * which records the call and then passes it to the render. Widths go through widthOf, except that
 * of a single character, which is the bare advance.
 */
#include "lumo/test/FixedFont.h"

#include "lumo/core/Render.h"
#include "lumo/util/Utf8.h"

#include <algorithm>

namespace lumo::test {

std::int32_t FixedFont::widthOf(std::int64_t n) const
{
    // Advance 8 and spacing 1 give three characters 3 · 8 + 2 · 1 = 26; without the guard, n = 0
    // would come out as minus the spacing.
    return n <= 0 ? 0 : static_cast<std::int32_t>(n * advance + (n - 1) * spacing);
}

std::int32_t FixedFont::draw(core::Render& r, std::int32_t x, std::int32_t y, char32_t c)
{
    draw(r, x, y, util::Utf8::fromCodePoint(c));
    return advance;
}

void FixedFont::draw(core::Render& r, std::int32_t x, std::int32_t y, std::string_view s)
{
    drawn.push_back({std::string(s), x, y});
    r.drawString(s, x, y);
}

void FixedFont::draw(core::Render& r, std::int32_t x, std::int32_t y, std::u32string_view s)
{
    draw(r, x, y, s, static_cast<std::int32_t>(s.size()));
}

void FixedFont::draw(core::Render& r, std::int32_t x, std::int32_t y, std::u32string_view s, std::int32_t count)
{
    std::string text;
    // Stops at the view's end, at count or at a zero character, whichever comes first.
    for (std::size_t i = 0; i < s.size() && static_cast<std::int64_t>(i) < count && s[i] != 0; ++i)
        util::Utf8::append(text, s[i]);
    draw(r, x, y, std::string_view(text));
}

std::int32_t FixedFont::getCurretPos(std::string_view s, std::int32_t n)
{
    // Clamped to 0..length, so a position past the end gives the whole width.
    return widthOf(std::min<std::int64_t>(std::max(n, 0), static_cast<std::int64_t>(util::Utf8::length(s))));
}

std::int32_t FixedFont::getWidth(char32_t)
{
    return advance;
}

std::int32_t FixedFont::getWidth(std::string_view s)
{
    return widthOf(static_cast<std::int64_t>(util::Utf8::length(s)));
}

std::int32_t FixedFont::getWidth(std::u32string_view s, std::int32_t from, std::int32_t to)
{
    std::int64_t n = 0;
    for (std::int64_t i = std::max(from, 0); i < to && i < static_cast<std::int64_t>(s.size()); ++i)
        ++n;
    return widthOf(n);
}

} // namespace lumo::test
