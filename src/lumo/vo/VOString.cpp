/*
 * Holds a text with its font, state and size, and draws it from an off-screen image. Setting the
 * text, or changing the font or state, leads to update, which measures the text as shown, cuts it
 * when it is too wide and marks the image stale. draw refills the image only when it is marked and
 * otherwise just copies it. Setters that take both fonts and text handle the fonts first, so that
 * the text is measured in the right one.
 */
#include "lumo/vo/VOString.h"

#include "lumo/core/Render.h"
#include "lumo/engine/FontManager.h"
#include "lumo/engine/ScreenSize.h"
#include "lumo/font/Font.h"
#include "lumo/image/RenderImage.h"
#include "lumo/ivo/IVOHandler.h"
#include "lumo/util/StringUtil.h"
#include "lumo/util/Utf8.h"
#include "lumo/xml/Attributes.h"

#include <string_view>

namespace lumo::vo {

using util::StringUtil;
using util::Utf8;

namespace {

constexpr std::string_view ellipsis = "..";

} // namespace

VOString::~VOString() = default;

// --- text ---

const std::optional<std::string>& VOString::getDrawStr()
{
    return formatted ? formatted : getString();
}

void VOString::set(const std::optional<std::string>& s)
{
    if (!s)
        return;
    svalue = s;
    // getDrawStr prefers formatted, so an old cut left in place would be measured and drawn
    // instead of the new text.
    formatted.reset();
    update();
}

void VOString::parse(const std::optional<std::string>& text, const Params& params)
{
    if (!text || !params) {
        set(text);
        return;
    }
    std::string result = *text;
    // An inserted value is searched again for the lower keys: with the parameters "a" and "#1",
    // the text "#2" becomes "#1" and then "a".
    for (std::size_t i = params->size(); i-- > 0;)
        result = StringUtil::replaceAll(result, '#' + std::to_string(i + 1), (*params)[i]);
    set(result);
}

void VOString::setParams(const Params& params)
{
    // A copy: set replaces svalue while parse still reads the text.
    const std::optional<std::string> text = svalue;
    parse(text, params);
}

void VOString::set(const std::optional<std::string>& fontNames, const std::optional<std::string>& text,
                   const Params& params)
{
    set(StringUtil::split(fontNames, " "), text, params);
}

void VOString::set(const std::optional<Strings>& fontList, const std::optional<std::string>& text, const Params& params)
{
    fonts = fontList;
    setFont(state);
    parse(text, params);
}

// --- fonts and state ---

bool VOString::setFont(std::int32_t forState)
{
    // The default mapping knows one to four entries and the states 0 to 3; anything else has no font.
    if (!fonts || fonts->empty() || fonts->size() > 4 || forState < 0 || forState > 3)
        return false;
    const std::int32_t i = ivo::IVOHandler::getDefaultMapping(static_cast<std::int32_t>(fonts->size()), forState);
    if (i < 0 || i >= static_cast<std::int32_t>(fonts->size()))
        return false;
    setFont((*fonts)[static_cast<std::size_t>(i)]);
    return true;
}

void VOString::setFont(const std::string& name)
{
    setFont(engine::FontManager::get(name));
}

void VOString::setFont(std::shared_ptr<font::Font> f)
{
    if (f == font)
        return;
    font = std::move(f);
    update();
}

void VOString::setFonts(const std::optional<std::string>& names)
{
    setFonts(StringUtil::split(names, " "));
}

void VOString::setFonts(const std::optional<Strings>& names)
{
    fonts = names;
    setFont(state);
    // setFont measures only when the font object changes; this call covers a new list that yields
    // the same font or none.
    update();
}

bool VOString::setState(std::int32_t s)
{
    // The state is stored only after its font was found, so a refusal leaves both state and font
    // as they were.
    if (s == state || !setFont(s))
        return false;
    state = s;
    update();
    return true;
}

// --- measuring ---

void VOString::update()
{
    const std::optional<std::string>& s = getDrawStr();
    if (font && s) {
        std::int32_t w = font->getWidth(*s);
        const std::int32_t h = font->getHeight();
        // The minimum widens the box, not the text: a text 60 wide with a minimum of 100 and no
        // maximum gives a width of 100.
        if (minWidth > 0 && w < minWidth)
            w = minWidth;
        if (maxWidth > 0 && maxWidth < w) {
            formatWidth(maxWidth, s);
            setHeight(h);
        } else {
            setSize(w, h);
        }
    }
    invalidate();
}

void VOString::formatWidth(std::int32_t maxW)
{
    // Starts from the full text, while update passes the text as shown, so this call can bring
    // back characters that an earlier cut dropped.
    formatWidth(maxW, svalue);
}

void VOString::formatWidth(std::int32_t maxW, const std::optional<std::string>& s)
{
    if (!s || !font)
        return;
    if (font->getWidth(*s) > maxW) {
        // s may be formatted itself (a cut text is cut again from its cut form), so the result is built apart.
        std::string cut;
        std::string probe;
        std::size_t pos = 0;
        while (pos < s->size()) {
            const std::size_t start = pos;
            Utf8::decode(*s, pos);
            const std::string_view c = std::string_view(*s).substr(start, pos - start);
            // The dots are measured along with each candidate, so the finished text fits. With
            // every character 10 wide and maxW 50, "ABCDEFG" gets as far as "ABC..", because
            // "ABCD.." would be 60. If not even one character fits, the dots stand alone, whatever
            // their width.
            probe.assign(cut).append(c).append(ellipsis);
            if (font->getWidth(probe) > maxW)
                break;
            cut.append(c);
        }
        cut.append(ellipsis);
        formatted = std::move(cut);
    } else {
        formatted = s;
    }
    setWidth(font->getWidth(*formatted));
}

// --- drawing ---

void VOString::draw(core::Render& render, std::int32_t x, std::int32_t y)
{
    if (!font || !getDrawStr())
        return;
    drawCached(render, x, y);
}

void VOString::drawCached(core::Render& render, std::int32_t x, std::int32_t y)
{
    const Drawing drawing(*this, render, x, y);
    if (!drawing)
        return;
    // prepare has scaled the render already: the cache holds the text at its unscaled size.
    const std::int32_t w = getBounds().width;
    const std::int32_t h = getBounds().height;
    if (w <= 0 || h <= 0)
        return;
    // A cache that is too large is kept: one of 120 x 20 still serves a text of 80 x 20, since
    // only the w x h part is cleared and copied.
    if (cache && (cache->getWidth() < w || cache->getHeight() < h)) {
        cache->dispose();
        cache.reset();
    }
    if (!cache)
        cache = render.createRenderImage(w, h);
    if (cacheRedraw) {
        const std::shared_ptr<core::Render> r = cache->getRender();
        r->reset();
        r->clearRect(0, 0, w, h);
        // If filling throws, the cache's render is still disposed and cacheRedraw stays set, so
        // the next draw fills the cache again.
        try {
            fillCache(*r);
        } catch (...) {
            r->dispose();
            throw;
        }
        r->dispose();
        cacheRedraw = false;
    }
    render.drawImage(*cache, 0, 0, w, h);
}

void VOString::fillCache(core::Render& render)
{
    if (const std::optional<std::string>& s = getDrawStr())
        font->draw(render, 0, 0, *s);
}

// --- reading ---

void VOString::init(const std::shared_ptr<xml::Attributes>& attributes,
                    const std::shared_ptr<engine::DataRes>& resources)
{
    VObject::init(attributes, resources);
    const xml::Attributes& a = *attributes;
    if (const auto names = a.get("font"))
        setFonts(names);
    // The font is in place by now. Without a "value", the current text is set again, which drops
    // any cut and measures it anew.
    if (const auto value = a.get("value"))
        set(value);
    else
        set(std::optional<std::string>(svalue));
    const auto screenWidth = static_cast<float>(engine::ScreenSize::width());
    if (a.hasValue("w.min"))
        setMinWidth(screenRound(a.get("w.min", 0.0f) * screenWidth));
    if (a.hasValue("w.max"))
        setMaxWidth(screenRound(a.get("w.max", 0.0f) * screenWidth));
}

} // namespace lumo::vo
