#include "DemoFixture.h"

#include "game/marl/screens/Menu.h"
#include "lumo/engine/DataRes.h"
#include "lumo/engine/Storage.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/se/core/Render.h"
#include "lumo/se/engine/DataManager.h"

#include "../lumo/AllocationCounter.h"
#include "../lumo/FloorRatio.h"
#include "lumo/se/engine/TempFolder.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using program::bench::demo;
using program::bench::MediaPaused;

constexpr int logicalW = 800;
constexpr int logicalH = 600;
constexpr int layers = 10;
constexpr std::int64_t frameMs = 20;

struct Layer {
    const char* name;
    int x, y, z;
};

// Six "im" layers, then four "clip" layers, from the back: full-screen pictures a little larger than the screen so
// that their shift never uncovers an edge, and smaller ones in front.
constexpr std::array<Layer, layers> layerTable = {{
    {"im0", -20, -20, 5},
    {"im1", -20, -20, 4},
    {"im2", 40, 60, 3},
    {"im3", 420, 80, 3},
    {"im4", 100, 320, 2},
    {"im5", 500, 360, 1},
    {"clip0", -10, 420, 3},
    {"clip1", 600, 20, 4},
    {"clip2", 250, 200, 5},
    {"clip3", 30, 30, 2},
}};

int layerW(int i)
{
    return i < 2 ? logicalW + 40 : 200 + 20 * i;
}
int layerH(int i)
{
    return i < 2 ? logicalH + 40 : 150 + 10 * i;
}

// The ten pictures of the menu's background, drawn once per run: gradients with some transparency, so that every
// layer is blended over the ones behind it.
cairo_surface_t* drawLayer(int i)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, layerW(i), layerH(i));
    cairo_t* g = cairo_create(s);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, layerW(i), layerH(i));
    cairo_pattern_add_color_stop_rgba(gradient, 0, 0.1 * i, 0.3, 0.9 - 0.08 * i, i == 0 ? 1.0 : 0.8);
    cairo_pattern_add_color_stop_rgba(gradient, 1, 0.9, 0.1 * i, 0.2, i == 0 ? 1.0 : 0.4);
    cairo_set_source(g, gradient);
    cairo_paint(g);
    cairo_pattern_destroy(gradient);
    cairo_destroy(g);
    cairo_surface_flush(s);
    return s;
}

// The menu's file and pictures in a package of their own, for as long as a benchmark lives.
struct MenuPackage {
    MenuPackage()
    {
        std::filesystem::create_directories(folder.path() / "screen");
        std::filesystem::create_directories(folder.path() / "img");
        std::string xml = "<list>\n";
        for (int i = 0; i < layers; ++i) {
            const Layer& l = layerTable[static_cast<std::size_t>(i)];
            const std::string file = "img/" + std::string(l.name) + ".png";
            cairo_surface_t* picture = drawLayer(i);
            cairo_surface_write_to_png(picture, (folder.path() / file).c_str());
            cairo_surface_destroy(picture);
            xml += "  <image id=\"" + std::string(l.name) + "\" src=\"" + file + "\" ax=\"" + std::to_string(l.x) +
                   "\" ay=\"" + std::to_string(l.y) + "\" z=\"" + std::to_string(l.z) + "\"/>\n";
        }
        const std::filesystem::path menu = folder.path() / "screen" / "menu.xml";
        if (FILE* out = std::fopen(menu.c_str(), "w")) {
            std::fputs((xml + "</list>\n").c_str(), out);
            std::fclose(out);
        }
    }

    lumo::test::TempFolder folder;
};

// A pointer that sweeps the screen: a new position at every frame.
void movePointer(lumo::event::MouseEvent& move, std::int64_t frame)
{
    move.setPoint(static_cast<std::int32_t>((frame * 37) % logicalW),
                  static_cast<std::int32_t>((frame * 23) % logicalH));
    move.setConsumed(false);
}

// Steady frames of the main menu as the frame loop runs them: the pointer moves, the menu is updated (its ten
// layers follow the pointer) and drawn into an 800 × 600 picture.
void BM_MenuFrame(benchmark::State& state)
{
    auto& d = demo();
    const MediaPaused quiet;
    if (const auto storage = lumo::engine::Storage::getInstance(); storage && !storage->getProfile())
        storage->setProfile("bench"); // a player, so that the menu does not ask for one

    const MenuPackage package;
    lumo::se::engine::DataManager::setPackageRoot(package.folder.path());
    const auto menu = std::make_shared<game::marl::screens::Menu>();
    menu->init(std::make_shared<lumo::engine::DataRes>());
    menu->init();
    menu->show();
    menu->start();

    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, logicalW, logicalH);
    cairo_t* g = cairo_create(target);
    {
        lumo::se::core::Render render(g);
        const auto move =
            std::make_shared<lumo::event::MouseEvent>(menu, lumo::event::MouseEvent::MOUSE_MOVED, 0, 0, 0, 0, 0, 0);
        std::int64_t frame = 0;
        const auto step = [&] {
            movePointer(*move, ++frame);
            menu->dispatch(move);
            menu->update(frameMs);
            render.reset();
            menu->show(render);
            cairo_surface_flush(target);
        };
        int still = 0;
        for (int frames = 0; still < 100 && frames < 5000; ++frames) {
            const std::size_t before = lumo::bench::allocations();
            step();
            still = lumo::bench::allocations() == before ? still + 1 : 0;
        }
        const std::size_t before = lumo::bench::allocations();
        for (auto _ : state)
            step();
        lumo::bench::requireNoAllocations(state, before, "allocs/frame");
    }
    // The back layer is opaque and covers the screen: a transparent centre means the pictures were not found.
    const unsigned char* pixels = cairo_image_surface_get_data(target);
    const std::ptrdiff_t stride = cairo_image_surface_get_stride(target);
    const std::ptrdiff_t centreAlpha =
        (logicalH / 2) * stride + std::ptrdiff_t{logicalW / 2} * 4 + 3; // ARGB32, little-endian
    if (pixels == nullptr || pixels[centreAlpha] != 0xFF)
        state.SkipWithError("the menu drew no background");
    cairo_destroy(g);
    cairo_surface_destroy(target);
    menu->destroy();
    lumo::se::engine::DataManager::setPackageRoot(LUMO_DEMO_DATA);
    state.counters["layers"] = layers;
    (void)d;
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);

// Floor: the same ten pictures composited by bare Cairo at positions that move every frame, into an 800 × 600
// picture.
void BM_MenuFrameCairoFloor(benchmark::State& state)
{
    std::array<cairo_surface_t*, layers> pictures{};
    for (int i = 0; i < layers; ++i)
        pictures[static_cast<std::size_t>(i)] = drawLayer(i);
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, logicalW, logicalH);
    cairo_t* g = cairo_create(target);
    std::int64_t frame = 0;
    for (auto _ : state) {
        ++frame;
        const int dx = static_cast<int>(frame % 9) - 4;
        const int dy = static_cast<int>(frame % 7) - 3;
        for (int i = 0; i < layers; ++i) {
            const Layer& l = layerTable[static_cast<std::size_t>(i)];
            cairo_set_source_surface(g, pictures[static_cast<std::size_t>(i)], l.x + dx, l.y + dy);
            cairo_paint(g);
        }
        cairo_surface_flush(target);
    }
    cairo_destroy(g);
    cairo_surface_destroy(target);
    for (cairo_surface_t* picture : pictures)
        cairo_surface_destroy(picture);
    state.counters["layers"] = layers;
}
BENCHMARK(BM_MenuFrameCairoFloor)->Unit(benchmark::kMicrosecond);

[[maybe_unused]] const bool menuAgainstFloor =
    lumo::bench::requireFloorRatio("BM_MenuFrame", "BM_MenuFrameCairoFloor", 1.5);

} // namespace
