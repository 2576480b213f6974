#include "../../AllocationCounter.h"

#include "lumo/core/Render.h"
#include "lumo/se/core/RenderImage.h"
#include "lumo/se/font/BitmapChunk.h"
#include "lumo/se/font/SystemFont.h"
#include "lumo/se/font/SystemFontBmpWrapper.h"
#include "lumo/test/AttributeList.h"
#include "lumo/util/Utf8.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using lumo::se::core::RenderImage;
using lumo::se::font::SystemFont;
using lumo::se::font::SystemFontBmpWrapper;
using lumo::test::attributes;
using lumo::test::AttributeSettings;

namespace {

// A screen of text: twelve lines of a 56-character sentence on an 800 × 600 surface, as a menu or a letter
// would show it.
constexpr int lines = 12;
constexpr std::int32_t lineGap = 24;
const std::string sentence = "The quick brown fox jumps over the lazy dog: 0123456789!";

const AttributeSettings plain = {{"name", "DejaVu Sans"}, {"size", "16"}};
const AttributeSettings decorated = {{"name", "DejaVu Sans"},
                                     {"size", "16"},
                                     {"border", "true"},
                                     {"border.r", "1.5"},
                                     {"shadow", "true"},
                                     {"gradient", "true"},
                                     {"gradient.colors", "0xFFFFFF80 0xFFFF8000"}};

struct Screen {
    std::shared_ptr<RenderImage> image = RenderImage::CreateImage(800, 600);
    std::shared_ptr<lumo::core::Render> render = image->getRender();
    Screen() { render->reset(); }
};

// Twelve lines of the sentence per iteration, the first drawn before the clock runs; a steady font (the atlas,
// all its cells made) must allocate nothing while it draws.
template <class Font>
void drawScreen(benchmark::State& state, Font& font, bool steady = true)
{
    Screen screen;
    font.draw(*screen.render, 0, 0, sentence); // every character into the atlas before the clock runs
    const std::size_t before = lumo::bench::allocations();
    for (auto _ : state) {
        for (int i = 0; i < lines; ++i)
            font.draw(*screen.render, 10, 10 + i * lineGap, sentence);
        benchmark::ClobberMemory();
    }
    if (steady)
        lumo::bench::requireNoAllocations(state, before, "allocs/iter");
    state.SetItemsProcessed(state.iterations() * lines * static_cast<std::int64_t>(sentence.size()));
}

// The floor: Cairo showing the same glyphs of the same scaled font, laid out once beforehand, in one call per
// line.
void SystemFontCairoGlyphsFloor(benchmark::State& state)
{
    SystemFont font(attributes(plain), nullptr);
    auto* scaled = static_cast<cairo_scaled_font_t*>(font.getNative());
    Screen screen;
    cairo_t* g = cairo_create(static_cast<cairo_surface_t*>(screen.image->getSrc()));
    cairo_set_scaled_font(g, scaled);
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    cairo_scaled_font_text_to_glyphs(scaled, 10 + font.getMargins().left, 10 + font.getBaseLineW(), sentence.c_str(),
                                     static_cast<int>(sentence.size()), &glyphs, &count, nullptr, nullptr, nullptr);
    for (auto _ : state) {
        for (int i = 0; i < lines; ++i) {
            cairo_save(g);
            cairo_translate(g, 0, i * lineGap);
            cairo_set_source_rgb(g, 1, 1, 1);
            cairo_show_glyphs(g, glyphs, count);
            cairo_restore(g);
        }
        cairo_surface_flush(cairo_get_target(g));
        benchmark::ClobberMemory();
    }
    cairo_glyph_free(glyphs);
    cairo_destroy(g);
    state.SetItemsProcessed(state.iterations() * lines * static_cast<std::int64_t>(sentence.size()));
}
BENCHMARK(SystemFontCairoGlyphsFloor);

// The second floor: Cairo copying the atlas cells of the same text, each a source offset and a filled
// rectangle, with nothing of ours in between. The gap between this and the glyph floor is the price of
// copying cells at all; the gap between the atlas text and this one is ours.
void SystemFontCairoCellsFloor(benchmark::State& state)
{
    SystemFontBmpWrapper font(attributes(plain), nullptr);
    auto& atlas = font.getChunk();
    std::vector<lumo::geom::Rectangle> cells;
    lumo::util::Utf8::forEachCodePoint(sentence, [&](char32_t c) { cells.push_back(atlas.addChar(c)); });
    auto* source = static_cast<cairo_surface_t*>(atlas.getImage()->getSrc());
    Screen screen;
    cairo_t* g = cairo_create(static_cast<cairo_surface_t*>(screen.image->getSrc()));
    for (auto _ : state) {
        for (int i = 0; i < lines; ++i) {
            double x = 10;
            const double y = 10 + i * lineGap;
            for (const auto& cell : cells) {
                cairo_set_source_surface(g, source, x - cell.x, y - cell.y);
                cairo_rectangle(g, x, y, cell.width, cell.height);
                cairo_fill(g);
                x += cell.width;
            }
        }
        cairo_surface_flush(cairo_get_target(g));
        benchmark::ClobberMemory();
    }
    cairo_destroy(g);
    state.SetItemsProcessed(state.iterations() * lines * static_cast<std::int64_t>(sentence.size()));
}
BENCHMARK(SystemFontCairoCellsFloor);

// The same text through the glyph atlas: one cell copy per character.
void SystemFontAtlasText(benchmark::State& state)
{
    SystemFontBmpWrapper font(attributes(plain), nullptr);
    drawScreen(state, font);
}
BENCHMARK(SystemFontAtlasText);

// The same text as outlines, laid out on every call.
void SystemFontOutlineText(benchmark::State& state)
{
    SystemFont font(attributes(plain), nullptr);
    drawScreen(state, font, false);
}
BENCHMARK(SystemFontOutlineText);

// With border, shadow and gradient, what the atlas is for: outlines stroked and filled on every call against
// cells copied.
void SystemFontOutlineDecoratedText(benchmark::State& state)
{
    SystemFont font(attributes(decorated), nullptr);
    drawScreen(state, font, false);
}
BENCHMARK(SystemFontOutlineDecoratedText);

void SystemFontAtlasDecoratedText(benchmark::State& state)
{
    SystemFontBmpWrapper font(attributes(decorated), nullptr);
    drawScreen(state, font);
}
BENCHMARK(SystemFontAtlasDecoratedText);

} // namespace
