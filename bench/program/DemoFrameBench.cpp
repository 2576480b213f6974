#include "DemoFixture.h"

#include "engine-demo/DemoScreen.h"
#include "game/screen/Loading.h"
#include "game/screen/ShellScreens.h"
#include "lumo/engine/Application.h"
#include "lumo/engine/CursorManager.h"
#include "lumo/engine/DataManager.h"
#include "lumo/engine/FontManager.h"
#include "lumo/engine/LocaleManager.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/engine/Storage.h"
#include "lumo/se/app/Application.h"
#include "lumo/se/app/Screens.h"
#include "lumo/se/app/Window.h"
#include "lumo/se/engine/DataManager.h"
#include "lumo/test/InstalledServices.h"

#include "../lumo/AllocationCounter.h"
#include "../lumo/RunEnd.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

using lumo::se::app::Application;
using lumo::se::app::Screens;
using program::bench::demo;
using program::bench::demoPicture;
using program::bench::logicalH;
using program::bench::logicalW;
using program::bench::MediaPaused;
using program::bench::presentCleared;
using program::bench::SdlWindow;
using program::bench::warmUp;

constexpr int fullW = 1920;
constexpr int fullH = 1080;

// Start-up as the program runs it, up to the first picture presented in the window: settings, services, the
// loading screen and its thread, the start screen built, display modes, the window, one frame drawn and
// presented. The shutdown is not timed.
void BM_StartUpToFirstPresent(benchmark::State& state)
{
    program::bench::timedStartUp(state, "services+screen ms", LUMO_DEMO_DATA, {},
                                 [](const Application&) -> const char* { return nullptr; });
}
BENCHMARK(BM_StartUpToFirstPresent)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Floor: SDL alone: video, an 800 × 600 window, a renderer, one cleared picture presented.
void BM_BareSdlFirstPresent(benchmark::State& state)
{
    std::optional<SdlWindow> window;
    for (auto _ : state) {
        window.emplace(logicalW, logicalH);
        const bool presented = window->renderer != nullptr;
        if (presented)
            presentCleared(window->renderer);
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
        if (!presented) {
            state.SkipWithError(SDL_GetError());
            break;
        }
    }
}
BENCHMARK(BM_BareSdlFirstPresent)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Whether a picture shows anything: a frame that drew nothing leaves it one colour.
bool showsSomething(cairo_surface_t* picture)
{
    cairo_surface_flush(picture);
    const unsigned char* data = cairo_image_surface_get_data(picture);
    const int w = cairo_image_surface_get_width(picture);
    const int h = cairo_image_surface_get_height(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    if (data == nullptr || w <= 0 || h <= 0)
        return false;
    const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
        for (std::size_t x = 0; x < rowBytes; x += 4)
            if (std::memcmp(row + x, data, 4) != 0)
                return true;
    }
    return false;
}

// Steady frames of the demo's start screen into the 800 × 600 back buffer.
void BM_DemoFrame(benchmark::State& state)
{
    auto& d = demo();
    program::bench::steadyFrames(state, d);
    cairo_surface_t* window = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, logicalW, logicalH);
    cairo_t* g = cairo_create(window);
    d.screens->paint(g);
    if (!showsSomething(window))
        state.SkipWithError("the frame drew nothing");
    cairo_destroy(g);
    cairo_surface_destroy(window);
}
BENCHMARK(BM_DemoFrame)->Unit(benchmark::kMicrosecond);

// The same frames, and the window's picture composed from them scaled to a 1920 × 1080 full screen.
void BM_DemoFrameScaled(benchmark::State& state)
{
    auto& d = demo();
    d.screens->setSize(fullW, fullH);
    cairo_surface_t* window = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, fullW, fullH);
    cairo_t* g = cairo_create(window);
    const MediaPaused quiet;
    state.counters["warm-up frames"] = warmUp([&] {
        d.frame();
        d.screens->paint(g);
    });
    const std::size_t before = lumo::bench::allocations();
    for (auto _ : state) {
        d.frame();
        d.screens->paint(g);
        cairo_surface_flush(window);
    }
    lumo::bench::requireNoAllocations(state, before, "allocs/frame");
    if (!showsSomething(window))
        state.SkipWithError("the frame drew nothing");
    cairo_destroy(g);
    cairo_surface_destroy(window);
}
BENCHMARK(BM_DemoFrameScaled)->Unit(benchmark::kMicrosecond);

// Floor: Cairo copying the finished picture into an 800 × 600 buffer.
void BM_BareCairoFrame(benchmark::State& state)
{
    cairo_surface_t* picture = demoPicture();
    if (!showsSomething(picture))
        state.SkipWithError("the demo drew nothing");
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, logicalW, logicalH);
    cairo_t* g = cairo_create(target);
    for (auto _ : state) {
        cairo_set_operator(g, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(g, picture, 0, 0);
        cairo_paint(g);
        cairo_surface_flush(target);
    }
    cairo_destroy(g);
    cairo_surface_destroy(target);
    cairo_surface_destroy(picture);
}
BENCHMARK(BM_BareCairoFrame)->Unit(benchmark::kMicrosecond);

// Floor: Cairo scaling the finished picture to 1920 × 1080 with the same letterbox fit (1.8 × 1.8, centred) and
// the same smooth filter; the bars are not painted, as the window's picture does not repaint them without a tile.
void BM_BareCairoScaled(benchmark::State& state)
{
    cairo_surface_t* picture = demoPicture();
    if (!showsSomething(picture))
        state.SkipWithError("the demo drew nothing");
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, fullW, fullH);
    cairo_t* g = cairo_create(target);
    const double scale = static_cast<double>(fullH) / logicalH;
    const double left = (fullW - logicalW * scale) / 2;
    for (auto _ : state) {
        cairo_save(g);
        cairo_translate(g, left, 0);
        cairo_scale(g, scale, scale);
        cairo_set_source_surface(g, picture, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(g), CAIRO_FILTER_GOOD);
        cairo_rectangle(g, 0, 0, logicalW, logicalH);
        cairo_fill(g);
        cairo_restore(g);
        cairo_surface_flush(target);
    }
    cairo_destroy(g);
    cairo_surface_destroy(target);
    cairo_surface_destroy(picture);
}
BENCHMARK(BM_BareCairoScaled)->Unit(benchmark::kMicrosecond);

} // namespace
