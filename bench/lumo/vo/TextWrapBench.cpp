#include "lumo/core/Render.h"
#include "lumo/font/Font.h"
#include "lumo/test/NullRender.h"
#include "lumo/util/Utf8.h"
#include "lumo/vo/VOText.h"

#include "../AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

// Every character 8 pixels wide, lines 14 high; draws nothing, so the benchmarks time the layout alone.
class AdvanceFont : public lumo::font::Font {
public:
    std::int32_t draw(lumo::core::Render&, std::int32_t, std::int32_t, char32_t) override { return 8; }
    void draw(lumo::core::Render&, std::int32_t, std::int32_t, std::string_view s) override
    {
        benchmark::DoNotOptimize(s.data());
    }
    void draw(lumo::core::Render&, std::int32_t, std::int32_t, std::u32string_view) override {}
    void draw(lumo::core::Render&, std::int32_t, std::int32_t, std::u32string_view, std::int32_t) override {}
    std::int32_t getCurretPos(std::string_view s, std::int32_t n) override
    {
        return 8 * std::min(n, static_cast<std::int32_t>(lumo::util::Utf8::length(s)));
    }
    std::int32_t getHeight() override { return 14; }
    std::int32_t getSize() override { return 14; }
    std::int32_t getSpacing() override { return 0; }
    std::int32_t getWidth(char32_t) override { return 8; }
    std::int32_t getWidth(std::string_view s) override
    {
        return 8 * static_cast<std::int32_t>(lumo::util::Utf8::length(s));
    }
    std::int32_t getWidth(std::u32string_view, std::int32_t from, std::int32_t to) override
    {
        return 8 * std::max(to - from, 0);
    }
    bool isMonospaced() override { return true; }
    void setMonospaced(bool) override {}
    void setSpacing(std::int32_t) override {}
};

// About 5 KB of words of 1 to 11 letters, some followed by a comma or a full stop, without line feeds.
std::string paragraph()
{
    std::string text;
    std::uint32_t seed = 12345;
    while (text.size() < 5 * 1024) {
        seed = seed * 1664525u + 1013904223u;
        const std::uint32_t letters = 1 + (seed >> 8) % 11;
        for (std::uint32_t i = 0; i < letters; ++i)
            text.push_back(static_cast<char>('a' + (seed >> (i % 24)) % 26));
        const std::uint32_t mark = (seed >> 20) % 10;
        text.append(mark == 0 ? ", " : mark == 1 ? ". " : " ");
    }
    return text;
}

// The whole paragraph laid out from scratch at a wrap width of 400 pixels (50 characters).
void BM_TextWrapParagraph5K(benchmark::State& state)
{
    const std::string text = paragraph();
    lumo::vo::VOText object;
    object.setFont(std::make_shared<AdvanceFont>());
    object.setWrap(400);
    for (auto _ : state) {
        object.set(text);
        benchmark::DoNotOptimize(object.getLines());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    state.counters["lines"] = object.getLines();
}

// The floor: one measurement of the paragraph, the least any layout has to do.
void BM_TextWrapMeasureFloor5K(benchmark::State& state)
{
    const std::string text = paragraph();
    AdvanceFont font;
    for (auto _ : state)
        benchmark::DoNotOptimize(font.getWidth(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

// A frame of the laid-out paragraph: drawing the lines allocates nothing.
void BM_TextWrapDrawFrame5K(benchmark::State& state)
{
    lumo::vo::VOText object;
    object.setFont(std::make_shared<AdvanceFont>());
    object.setWrap(400);
    object.set(paragraph());
    lumo::test::NullRender render;
    object.draw(render, 0, 0);
    const std::size_t before = lumo::bench::allocations();
    for (auto _ : state)
        object.draw(render, 0, 0);
    lumo::bench::requireNoAllocations(state, before, "allocs/frame");
}

} // namespace

BENCHMARK(BM_TextWrapParagraph5K);
BENCHMARK(BM_TextWrapMeasureFloor5K);
BENCHMARK(BM_TextWrapDrawFrame5K);
