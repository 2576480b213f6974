#include "lumo/se/font/SystemFontBmpWrapper.h"

#include "FontFixture.h"
#include "lumo/se/core/Render.h"
#include "lumo/se/core/RenderImage.h"
#include "lumo/se/font/BitmapChunk.h"
#include "lumo/se/font/SystemFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using lumo::geom::Rectangle;
using lumo::se::core::RenderImage;
using lumo::se::font::BitmapChunk;
using lumo::se::font::SystemFontBmpWrapper;
using lumo::se::font::test::FontResources;
using lumo::test::attributes;

namespace {

constexpr int workers = 3;
constexpr char32_t charsPerWorker = 120;

// Each worker measures its own run of characters, all new to the atlas, so every measurement adds a cell
// while drawing threads copy cells out of the same atlas and draw outline text with the same font.
TEST(FontThreads, MeasuringOnWorkersWhileOtherThreadsDraw)
{
    FontResources fonts;
    auto wrapped = std::make_shared<SystemFontBmpWrapper>(attributes({{"size", "14"},
                                                                      {"border", "true"},
                                                                      {"shadow", "true"},
                                                                      {"gradient", "true"},
                                                                      {"gradient.colors", "0xFFFFFF00 0xFFFF0000"}}),
                                                          fonts.res);
    const auto outline = wrapped->getFont();
    const std::string line = "Drawn while measured";

    // What a drawing thread must produce each time, made before any thread starts.
    auto reference = RenderImage::CreateImage(300, 30);
    auto render = reference->getRender();
    render->reset();
    wrapped->draw(*render, 0, 0, line);
    outline->draw(*render, 0, 0, line);
    const auto expected = reference->getRGB(0, 0, 300, 30);

    std::atomic<int> running{workers};
    std::atomic<bool> drawnWrong{false};
    // Two drawing threads, each on a render of its own: a font's drawing state belongs to the call.
    const auto draw = [&] {
        auto image = RenderImage::CreateImage(300, 30);
        auto r = image->getRender();
        int frames = 0;
        // At least a few frames, and on until every worker is done.
        while (frames < 3 || running.load() > 0) {
            image->clear(0);
            r->reset();
            wrapped->draw(*r, 0, 0, line);
            outline->draw(*r, 0, 0, line);
            if (image->getRGB(0, 0, 300, 30) != expected)
                drawnWrong = true;
            ++frames;
        }
    };
    std::thread drawer(draw);
    std::thread secondDrawer(draw);

    std::vector<std::vector<std::int32_t>> widths(workers);
    std::vector<std::thread> measuring;
    for (int w = 0; w < workers; ++w) {
        measuring.emplace_back([&, w] {
            const char32_t first = 0x400 + static_cast<char32_t>(w) * charsPerWorker; // Cyrillic and on
            for (char32_t c = first; c < first + charsPerWorker; ++c) {
                widths[w].push_back(wrapped->getWidth(c));
                widths[w].push_back(outline->getWidth(std::u32string_view(&c, 1), 0, 1));
            }
            --running;
        });
    }
    for (auto& t : measuring)
        t.join();
    drawer.join();
    secondDrawer.join();

    EXPECT_FALSE(drawnWrong);
    // Every character has one cell of its outline width, and no two cells overlap.
    BitmapChunk& atlas = wrapped->getChunk();
    std::vector<Rectangle> cells;
    for (int w = 0; w < workers; ++w) {
        const char32_t first = 0x400 + static_cast<char32_t>(w) * charsPerWorker;
        for (char32_t i = 0; i < charsPerWorker; ++i) {
            const auto cell = atlas.getCell(first + i);
            ASSERT_TRUE(cell.has_value());
            EXPECT_EQ(widths[w][2 * i], cell->width);
            EXPECT_EQ(widths[w][2 * i + 1], cell->width);
            cells.push_back(*cell);
        }
    }
    std::string distinct = line;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    EXPECT_EQ(atlas.getChars().size(), cells.size() + distinct.size());
    std::sort(cells.begin(), cells.end(),
              [](const Rectangle& a, const Rectangle& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    for (std::size_t i = 1; i < cells.size(); ++i) {
        if (cells[i].y == cells[i - 1].y)
            EXPECT_GE(cells[i].x, cells[i - 1].x + cells[i - 1].width + BitmapChunk::CHARS_BORDER_X);
        else
            EXPECT_GE(cells[i].y, cells[i - 1].y + cells[i - 1].height + BitmapChunk::CHARS_BORDER_Y);
    }
}

} // namespace
