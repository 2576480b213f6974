/*
 * Pairs one outline font with one glyph atlas built over it and passes each call to one of the
 * two. Drawing and width measuring go to the atlas, so a text measures as wide as the cells it is
 * drawn with; height, size, spacing, caret position and the native handle come from the font. Both
 * constructors and init follow the same order: the font is ready first, then the atlas is made
 * from it.
 */
#include "lumo/se/font/SystemFontBmpWrapper.h"

#include "lumo/se/font/BitmapChunk.h"
#include "lumo/se/font/SystemFont.h"

#include <algorithm>
#include <climits>

namespace lumo::se::font {

// The atlas is built from the member font, which works because font is declared before bchunk and
// is therefore initialised first; swapping the declarations would hand over an empty pointer.
SystemFontBmpWrapper::SystemFontBmpWrapper(const std::shared_ptr<xml::Attributes>& attributes,
                                           const std::shared_ptr<lumo::engine::DataRes>& resources)
    : font(std::make_shared<lumo::se::font::SystemFont>(attributes, resources)),
      bchunk(std::make_unique<BitmapChunk>(font))
{}

SystemFontBmpWrapper::SystemFontBmpWrapper(cairo_scaled_font_t* native)
    : font(std::make_shared<lumo::se::font::SystemFont>(native)), bchunk(std::make_unique<BitmapChunk>(font))
{}

// Defined here because the header only declares BitmapChunk, and unique_ptr needs the complete
// type to delete it.
SystemFontBmpWrapper::~SystemFontBmpWrapper() = default;

void SystemFontBmpWrapper::init(const std::shared_ptr<xml::Attributes>& attributes,
                                const std::shared_ptr<lumo::engine::DataRes>& resources)
{
    // The font is re-read in place, so pointers from getFont() stay good, while references from
    // getChunk() end with the old atlas. If this call throws, the old atlas is kept.
    font->init(attributes, resources);
    // Cells drawn with the old look, or of the old height, would no longer fit the font.
    bchunk = std::make_unique<BitmapChunk>(font);
}

std::int32_t SystemFontBmpWrapper::draw(lumo::core::Render& r, std::int32_t x, std::int32_t y, char32_t c)
{
    return bchunk->draw(c, x, y, r);
}

void SystemFontBmpWrapper::draw(lumo::core::Render& r, std::int32_t x, std::int32_t y, std::string_view s)
{
    bchunk->draw(s, x, y, r);
}

void SystemFontBmpWrapper::draw(lumo::core::Render& r, std::int32_t x, std::int32_t y, std::u32string_view s)
{
    // The atlas takes a signed 32-bit count; without the clamp a longer view could turn into a
    // negative one.
    bchunk->draw(s, static_cast<std::int32_t>(std::min<std::size_t>(s.size(), INT32_MAX)), x, y, r);
}

void SystemFontBmpWrapper::draw(lumo::core::Render& r, std::int32_t x, std::int32_t y, std::u32string_view s,
                                std::int32_t count)
{
    bchunk->draw(s, count, x, y, r);
}

std::int32_t SystemFontBmpWrapper::getCurretPos(std::string_view s, std::int32_t n)
{
    return font->getCurretPos(s, n);
}

std::int32_t SystemFontBmpWrapper::getHeight()
{
    return font->getHeight();
}

std::int32_t SystemFontBmpWrapper::getSize()
{
    return font->getSize();
}

std::int32_t SystemFontBmpWrapper::getSpacing()
{
    return font->getSpacing();
}

std::int32_t SystemFontBmpWrapper::getWidth(char32_t c)
{
    return bchunk->getWidth(c);
}

std::int32_t SystemFontBmpWrapper::getWidth(std::string_view s)
{
    return bchunk->getWidth(s);
}

std::int32_t SystemFontBmpWrapper::getWidth(std::u32string_view s, std::int32_t from, std::int32_t to)
{
    return bchunk->getWidth(s, from, to);
}

bool SystemFontBmpWrapper::isMonospaced()
{
    return font->isMonospaced();
}

void SystemFontBmpWrapper::setMonospaced(bool monospaced)
{
    font->setMonospaced(monospaced);
}

void SystemFontBmpWrapper::setSpacing(std::int32_t spacing)
{
    // The atlas is kept, since spacing goes between cells and does not change their pixels.
    font->setSpacing(spacing);
}

void* SystemFontBmpWrapper::getNative() const
{
    return font->getNative();
}

} // namespace lumo::se::font
