// Feeds bytes to the font registry as the font file "fonts/f.xml", the way a text object's font request reads
// one, with a small glyph image under a few names for the chunks to find; a font that comes back is measured and
// drawn.
#include "lumo/core/Log.h"
#include "lumo/engine/DataManager.h"
#include "lumo/engine/DataRes.h"
#include "lumo/engine/FontManager.h"
#include "lumo/font/Font.h"
#include "lumo/test/FakeFontManager.h"
#include "lumo/test/MemoryDataManager.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/test/NullRender.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

using lumo::engine::DataManager;
using lumo::engine::DataRes;
using lumo::engine::FontManager;
using lumo::test::MemoryImage;

namespace {

// Eight glyphs of 3 pixels and a gap in each of two 8-pixel lines, the bodies filled.
std::shared_ptr<MemoryImage> glyphs()
{
    auto image = MemoryImage::filled(32, 16, static_cast<std::int32_t>(0xFF808080));
    for (std::int32_t line = 0; line < 2; ++line)
        for (std::int32_t x = 0; x < 32; ++x)
            image->setRGB(x, line * 8, x % 4 == 3 ? 0 : static_cast<std::int32_t>(0xFFFFFFFF));
    return image;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const auto image = [] {
        lumo::core::Log::setOptions("");
        FontManager::Init(std::make_shared<lumo::test::FakeFontManager>());
        return glyphs();
    }();
    static const auto mask = MemoryImage::filled(20, 20, static_cast<std::int32_t>(0x80FFFFFF));

    auto source = std::make_shared<lumo::test::MemoryDataManager>();
    source->add("fonts/f.xml", std::string(reinterpret_cast<const char*>(data), size));
    for (const char* name : {"fonts/a.png", "fonts/b.png", "c.png"})
        source->addImage(name, image);
    source->addImage("fonts/m.png", mask);
    DataManager::Init(source);
    FontManager::Init(std::make_shared<DataRes>("fonts"));
    FontManager::Clear();

    if (const auto font = FontManager::get("f")) {
        lumo::test::NullRender render;
        const std::string_view text = "Hello, w\xC3\xB6rld 0123 abc";
        font->getWidth(text);
        font->getCurretPos(text, 5);
        font->getWidth(std::u32string_view(U"abc d"), 1, 4);
        font->draw(render, 3, 4, text);
        font->draw(render, 0, 0, std::u32string_view(U"ab\0c", 4), 4);
        font->getHeight();
    }

    FontManager::Clear();
    DataManager::Reset();
    return 0;
}
