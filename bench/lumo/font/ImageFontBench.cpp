/*
 * Times an ImageFont measuring and drawing one long text, beside a floor that draws without a
 * font. The font is built from three chunk images painted in memory, and the text mixes characters
 * from all three. Font and text are made before each timed loop, so their cost stays out of the
 * figures. Items are characters rather than bytes, which keeps the three rates comparable.
 */
#include "lumo/font/ImageFont.h"

#include "lumo/geom/Rectangle.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/test/NullRender.h"
#include "lumo/util/Utf8.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

using lumo::font::ImageFont;
using lumo::test::MemoryImage;
using lumo::test::NullRender;

namespace {

constexpr int textLength = 10'000;

// A chunk image with one glyph per character: widths 3 to 6 pixels, a one-pixel gap after each.
std::shared_ptr<ImageFont::Chunk> chunk(const std::string& chars, std::int32_t height)
{
    // Counts code points, not bytes: the punctuation chunk has 13 characters in 15 bytes, and so
    // gets 13 glyphs.
    const auto count = static_cast<std::int32_t>(lumo::util::Utf8::length(chars));
    std::int32_t width = 0;
    // Must add up to the pixels painted below: the ten digits take 4+5+6+7 twice, then 4+5, which
    // is 53.
    for (std::int32_t i = 0; i < count; ++i)
        width += 3 + i % 4 + 1;
    auto image = MemoryImage::filled(width, height, static_cast<std::int32_t>(0xFF808080));
    std::int32_t x = 0;
    // Row 0 marks the glyphs: white across each glyph's width, then one zero pixel as the gap.
    for (std::int32_t i = 0; i < count; ++i) {
        for (std::int32_t j = 0; j < 3 + i % 4; ++j)
            image->setRGB(x++, 0, static_cast<std::int32_t>(0xFFFFFFFF));
        image->setRGB(x++, 0, 0);
    }
    auto result = std::make_shared<ImageFont::Chunk>();
    result->chars = chars;
    result->init(image);
    return result;
}

// Letters, digits and punctuation in three chunks, so lookups of later characters walk the earlier chunks.
std::shared_ptr<ImageFont> font()
{
    auto result = std::make_shared<ImageFont>();
    result->addChunk(chunk("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ", 16));
    result->addChunk(chunk("0123456789", 14));
    result->addChunk(chunk(".,;:!?'\"()-\xC3\xA9\xC3\xB6", 16));
    result->setSpacing(1);
    return result;
}

std::string text()
{
    const std::string sample = "The quick brown fox, 1234 jumps over 56 lazy dogs! Caf\xC3\xA9 (\xC3\xB6) ";
    std::string result;
    while (lumo::util::Utf8::length(result) < textLength)
        result += sample;
    // substr counts bytes, so the character limit is first turned into a byte offset; cutting at
    // byte 10,000 would leave fewer characters and could split a two-byte one.
    return result.substr(0, lumo::util::Utf8::offsetOf(result, textLength));
}

void BM_ImageFontGetWidth(benchmark::State& state)
{
    const auto f = font();
    const std::string s = text();
    for (auto _ : state)
        benchmark::DoNotOptimize(f->getWidth(s));
    state.SetItemsProcessed(state.iterations() * textLength);
}

void BM_ImageFontDraw(benchmark::State& state)
{
    const auto f = font();
    const std::string s = text();
    NullRender render;
    for (auto _ : state)
        f->draw(render, 0, 0, s);
    state.SetItemsProcessed(state.iterations() * textLength);
}

// The floor: decoding the same text and one drawImage call per character on the same render, without any lookup.
void BM_ImageFontDrawFloor(benchmark::State& state)
{
    const auto image = MemoryImage::filled(64, 16, 0);
    const lumo::geom::Rectangle part(0, 1, 4, 15);
    const std::string s = text();
    NullRender render;
    lumo::core::Render& r = render;
    for (auto _ : state) {
        std::int32_t x = 0;
        lumo::util::Utf8::forEachCodePoint(s, [&](char32_t c) {
            // The y position depends on the decoded character (1 for 'a', 0 for 'b'), so the
            // decoding feeds into each draw call.
            r.drawImage(*image, x, static_cast<std::int32_t>(c & 1), part);
            x += 5;
        });
        benchmark::DoNotOptimize(x);
    }
    state.SetItemsProcessed(state.iterations() * textLength);
}

} // namespace

BENCHMARK(BM_ImageFontGetWidth);
BENCHMARK(BM_ImageFontDraw);
BENCHMARK(BM_ImageFontDrawFloor);
