/*
 * Turns an integer into decimal characters and shows them through a cached image. set writes the
 * digits to chars and copies them to text, then update measures them and invalidates, and
 * fillCache paints them.
 */
#include "lumo/vo/VOInt.h"

#include "lumo/font/Font.h"
#include "lumo/util/Numeric.h"
#include "lumo/util/StringUtil.h"

#include <string_view>

namespace lumo::vo {

std::int32_t VOInt::inc(std::int32_t d)
{
    set(util::Numeric::wrapAdd(ivalue, d));
    return ivalue;
}

void VOInt::set(std::int32_t v)
{
    // hasChars lets a first set(0) through, although ivalue is 0 already.
    if (v == ivalue && hasChars)
        return;
    hasChars = true;
    ivalue = v;
    // The magnitude in unsigned arithmetic, so that the most negative value has one too.
    const std::uint32_t magnitude = v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
    std::int32_t digits = 1;
    for (std::uint32_t rest = magnitude / 10; rest != 0; rest /= 10)
        ++digits;
    count = digits + (v < 0 ? 1 : 0);
    std::uint32_t rest = magnitude;
    // Fills from the right, lowest digit first: for -305, count is 4 and digits 3, so places 3 to
    // 1 take 5, 0, 3 and place 0 stays for the sign.
    for (std::int32_t i = count - 1; i >= count - digits; --i) {
        chars[static_cast<std::size_t>(i)] = U'0' + static_cast<char32_t>(rest % 10);
        rest /= 10;
    }
    if (v < 0)
        chars[0] = U'-';
    chars[static_cast<std::size_t>(count)] = 0;

    std::string& t = *text;
    t.clear();
    for (std::int32_t i = 0; i < count; ++i)
        t.push_back(static_cast<char>(chars[static_cast<std::size_t>(i)]));

    update();
}

void VOInt::set(const std::optional<std::string>& s)
{
    set(s ? util::StringUtil::parseInt(*s) : 0);
}

void VOInt::update()
{
    if (font && hasChars)
        setSize(font->getWidth(std::u32string_view(chars.data(), chars.size()), 0, count), font->getHeight());
    invalidate();
}

void VOInt::draw(core::Render& render, std::int32_t x, std::int32_t y)
{
    // fillCache uses font without asking, so this test has to come before drawCached.
    if (!font || !hasChars)
        return;
    drawCached(render, x, y);
}

void VOInt::fillCache(core::Render& render)
{
    font->draw(render, 0, 0, std::u32string_view(chars.data(), chars.size()), count);
}

} // namespace lumo::vo
