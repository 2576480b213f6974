/*
 * Turns a text into a list of lines and draws them one below the other. set and update rebuild the
 * list, while append adds to it; all three go through addPieces, which splits at line feeds, then
 * addLine, which wraps at break characters, and where needed addBroken, which splits inside a
 * word. Each of these stores its lines in the shared list and returns the widest width, from which
 * the caller sets the object's width. The height is the line height times the number of lines.
 */
#include "lumo/vo/VOText.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Log.h"
#include "lumo/core/Render.h"
#include "lumo/engine/ScreenSize.h"
#include "lumo/font/Font.h"
#include "lumo/util/Numeric.h"
#include "lumo/util/Utf8.h"
#include "lumo/xml/Attributes.h"

#include <algorithm>

namespace lumo::vo {

using util::Numeric;

namespace {

// All of these are ASCII, so a byte search cannot match inside a multi-byte UTF-8 character.
constexpr std::string_view breakChars = " ,.;:!?-";

} // namespace

// --- laying out ---

void VOText::set(const std::optional<std::string>& s)
{
    if (!s)
        return;
    // A cut text left by formatWidth would otherwise be what the next update lays out, instead of
    // the text set here.
    formatted.reset();
    layout(*s);
}

void VOText::update()
{
    if (const std::optional<std::string>& s = getDrawStr()) {
        layout(*s);
    } else if (lines) {
        // With no text the list is present but empty, and the size is left as it was.
        lines->clear();
    } else {
        lines.emplace();
    }
    invalidate();
}

void VOText::layout(std::string text)
{
    if (lines)
        lines->clear();
    else
        lines.emplace();
    const std::int32_t widest = addPieces(text);
    // Moved only now, because addPieces reads text through a view.
    svalue = std::move(text);
    setSize(widest, Numeric::wrapMul(lineHeight(), getLines()));
}

void VOText::append(const std::optional<std::string>& s)
{
    if (!s)
        return;
    std::string text = *s;
    if (!lines)
        lines.emplace();
    const std::int32_t widest = addPieces(text);
    svalue = std::move(text);
    // The height counts the earlier lines too, unlike the width.
    setSize(widest, Numeric::wrapMul(lineHeight(), getLines()));
}

std::int32_t VOText::addPieces(std::string_view text)
{
    // An empty piece between two line feeds, and the one after a final line feed, are lines too.
    std::int32_t widest = 0;
    std::size_t pos = 0;
    // "a\n\nb\n" gives the four lines "a", "", "b" and "", and an empty text gives one empty line.
    while (true) {
        const std::size_t feed = text.find('\n', pos);
        const std::size_t end = feed == std::string_view::npos ? text.size() : feed;
        widest = std::max(widest, addLine(std::string(text.substr(pos, end - pos))));
        if (feed == std::string_view::npos)
            break;
        pos = feed + 1;
    }
    return widest;
}

std::int32_t VOText::addLine(const std::string& line)
{
    if (!lines)
        lines.emplace();
    const std::int32_t wrap = wrapWidth;
    const std::int32_t whole = widthOf(line);
    // Without a font each width is 0, so the line is kept whole.
    if (wrap <= 0 || whole <= wrap) {
        lines->push_back(line);
        invalidate();
        return whole;
    }

    std::int32_t widest = 0;
    std::string current;
    std::size_t pos = 0;
    while (pos < line.size()) {
        const std::size_t brk = line.find_first_of(breakChars, pos);
        const std::size_t end = brk == std::string::npos ? line.size() : brk + 1;
        const std::string_view word = std::string_view(line).substr(pos, end - pos);
        pos = end;
        probe.assign(current).append(word);
        // Words are added while they fit, trailing space included. With characters 10 wide and a
        // wrap of 80, "one two three" fills "one two " to exactly 80; "three" would make it 130,
        // so it starts the next line.
        if (widthOf(probe) > wrap) {
            // Even an empty current line is added: a first word wider than the width starts on a line of its own.
            widest = std::max(widest, widthOf(current));
            lines->push_back(current);
            current.assign(word);
        } else {
            current.swap(probe);
        }
    }
    // What is left can only be too wide when it is a single word that was moved to a line of its
    // own.
    if (widthOf(current) <= wrap) {
        widest = std::max(widest, widthOf(current));
        lines->push_back(current);
    } else {
        widest = std::max(widest, addBroken(current));
    }
    invalidate();
    return widest;
}

std::int32_t VOText::addBroken(std::string_view word)
{
    std::int32_t widest = 0;
    std::string piece;
    std::int32_t sum = 0;
    std::size_t pos = 0;
    while (pos < word.size()) {
        const std::size_t start = pos;
        const char32_t c = util::Utf8::decode(word, pos);
        const std::int32_t w = font ? font->getWidth(c) : 0;
        // With a wrap of 50 and characters 20 wide, a third character would reach 60, so seven
        // characters give lines of 2, 2, 2 and 1, and the widest is 40.
        if (Numeric::wrapAdd(sum, w) > wrapWidth) {
            // The character that would pass the width ends the line, even an empty one, and starts the next.
            widest = std::max(widest, sum);
            lines->push_back(piece);
            piece.clear();
            sum = 0;
        }
        piece.append(word.substr(start, pos - start));
        sum = Numeric::wrapAdd(sum, w);
    }
    if (!piece.empty()) {
        widest = std::max(widest, sum);
        lines->push_back(piece);
    }
    return widest;
}

std::int32_t VOText::widthOf(std::string_view s)
{
    return font ? font->getWidth(s) : 0;
}

std::int32_t VOText::lineHeight()
{
    if (!font) {
        core::Log::warning(this, "no font for '" + getString().value_or("null") + "'");
        return 0;
    }
    // Adding 0.5 before the fraction is dropped rounds: a height of 15 with spacing 1.25 is 18.75,
    // which gives 19.
    return Numeric::toInt(static_cast<float>(font->getHeight()) * spacingY + 0.5f);
}

void VOText::remove(std::int32_t index)
{
    // getLines is 0 while there is no list, so this check also protects the access to lines below.
    if (index < 0 || index >= getLines())
        throw core::IndexOutOfBoundsException("line " + std::to_string(index) + " of " + std::to_string(getLines()));
    lines->erase(lines->begin() + index);
    // Only the list and the height change; svalue keeps the removed text.
    setHeight(Numeric::wrapSub(getBounds().height, lineHeight()));
}

const std::string& VOText::getLine(std::int32_t index) const
{
    if (index < 0 || index >= getLines())
        throw core::IndexOutOfBoundsException("line " + std::to_string(index) + " of " + std::to_string(getLines()));
    return (*lines)[static_cast<std::size_t>(index)];
}

void VOText::setSpacing(float f)
{
    spacingY = f;
    if (lines)
        setHeight(Numeric::wrapMul(lineHeight(), getLines()));
}

// --- drawing ---

void VOText::draw(core::Render& render, std::int32_t x, std::int32_t y)
{
    // Without a font there is nothing to draw, and asking for the line height would warn at every frame.
    if (!font || !lines)
        return;
    const Drawing drawing(*this, render, x, y);
    if (!drawing)
        return;
    // prepare has scaled the render already: lines are placed across the unscaled width.
    const std::int32_t w = getBounds().width;
    const std::int32_t lh = lineHeight();
    std::int32_t top = 0;
    for (const std::string& line : *lines) {
        // A width of 200 and a line of 120 leave 80, so centring starts it at 40. A line of 240
        // gives -40 and starts at -20, overhanging both sides equally.
        const float free = static_cast<float>(Numeric::wrapSub(w, widthOf(line)));
        font->draw(render, Numeric::toInt(free * alignment.x), top, line);
        top = Numeric::wrapAdd(top, lh);
    }
}

// --- reading ---

void VOText::init(const std::shared_ptr<xml::Attributes>& attributes, const std::shared_ptr<engine::DataRes>& resources)
{
    VOString::init(attributes, resources);
    const xml::Attributes& a = *attributes;
    if (a.hasValue("wrap"))
        setWrap(engine::ScreenSize::x(a.get("wrap", 0.0f)));
    // Unlike the wrap width, the spacing takes effect at once, because setSpacing computes the
    // height of the lines already laid out.
    if (a.hasValue("spacingy"))
        setSpacing(a.get("spacingy", spacingY));
}

} // namespace lumo::vo
