// The window's picture presented through SDL's renderer, two ways, with the demo's start screen as the picture:
// composed on the CPU at the window's size and uploaded at that size, or uploaded at the logical size and
// scaled by the renderer into the letterbox. Each beside its floor, SDL doing the same with the finished picture
// bare. Windows of the logical size (the windowed program) and of a 1920 × 1080 full screen. Run under an X
// server (xvfb-run) to measure the renderer the program gets there, or with the dummy video driver for SDL's
// software renderer. CPU time is the process's, all threads (a software renderer's own among them): the CPU
// the program spends on a frame; the real time also waits for the display server.

#include "DemoFixture.h"
#include "SdlWindow.h"

#include "lumo/se/app/Screens.h"

#include "../lumo/AllocationCounter.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <cstdint>

namespace {

using lumo::se::app::Screens;
using program::bench::demo;
using program::bench::demoPicture;
using program::bench::letterbox;
using program::bench::opaqueTexture;
using program::bench::SdlWindow;

using program::bench::logicalH;
using program::bench::logicalW;

// Steady frames of the demo, each drawn, handed over, composed on the CPU into a picture of the window's size
// (bars, the picture scaled into the letterbox, the cursor), uploaded at that size and presented.
void BM_DemoFrameScaledOnCpu(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    SdlWindow sdl(w, h);
    if (!sdl.ready(state))
        return;
    auto& d = demo();
    d.screens->setSize(w, h);
    cairo_surface_t* frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* g = cairo_create(frame);
    SDL_Texture* texture = opaqueTexture(sdl.renderer, w, h);
    const auto present = [&] {
        d.frame();
        d.screens->paint(g);
        cairo_surface_flush(frame);
        SDL_UpdateTexture(texture, nullptr, cairo_image_surface_get_data(frame), cairo_image_surface_get_stride(frame));
        SDL_RenderClear(sdl.renderer);
        SDL_RenderCopy(sdl.renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(sdl.renderer);
    };
    const program::bench::MediaPaused quiet;
    state.counters["warm-up frames"] = program::bench::warmUp(present);
    const std::size_t before = lumo::bench::allocations();
    for (auto _ : state)
        present();
    lumo::bench::requireNoAllocations(state, before, "allocs/frame");
    SDL_DestroyTexture(texture);
    cairo_destroy(g);
    cairo_surface_destroy(frame);
}
BENCHMARK(BM_DemoFrameScaledOnCpu)
    ->Args({logicalW, logicalH})
    ->Args({1920, 1080})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

// The same frames, each uploaded at the logical size and scaled into the letterbox by the renderer, as the
// window's event thread presents them.
void BM_DemoFrameScaledInRenderer(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    program::bench::presentedFrames(state, w, h, []() -> program::bench::Demo& { return demo(); });
}
BENCHMARK(BM_DemoFrameScaledInRenderer)
    ->Args({logicalW, logicalH})
    ->Args({1920, 1080})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

// Floor: the finished picture scaled by Cairo into a picture of the window's size (the same smooth filter when
// it scales), uploaded at that size and presented.
void BM_BareSdlScaledOnCpu(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    SdlWindow sdl(w, h);
    if (!sdl.ready(state))
        return;
    cairo_surface_t* picture = demoPicture();
    cairo_surface_t* frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* g = cairo_create(frame);
    SDL_Texture* texture = opaqueTexture(sdl.renderer, w, h);
    const SDL_Rect place = letterbox(w, h);
    const double scale = static_cast<double>(place.w) / logicalW;
    for (auto _ : state) {
        cairo_save(g);
        cairo_translate(g, place.x, place.y);
        cairo_scale(g, scale, scale);
        cairo_set_source_surface(g, picture, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(g), scale != 1.0 ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
        cairo_rectangle(g, 0, 0, logicalW, logicalH);
        cairo_fill(g);
        cairo_restore(g);
        cairo_surface_flush(frame);
        SDL_UpdateTexture(texture, nullptr, cairo_image_surface_get_data(frame), cairo_image_surface_get_stride(frame));
        SDL_RenderClear(sdl.renderer);
        SDL_RenderCopy(sdl.renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(sdl.renderer);
    }
    SDL_DestroyTexture(texture);
    cairo_destroy(g);
    cairo_surface_destroy(frame);
    cairo_surface_destroy(picture);
}
BENCHMARK(BM_BareSdlScaledOnCpu)
    ->Args({logicalW, logicalH})
    ->Args({1920, 1080})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

// Floor: the finished picture uploaded at the logical size and scaled by the renderer into the letterbox
// (linear filtering when it scales).
void BM_BareSdlScaledInRenderer(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    SdlWindow sdl(w, h);
    if (!sdl.ready(state))
        return;
    cairo_surface_t* picture = demoPicture();
    SDL_Texture* texture = opaqueTexture(sdl.renderer, logicalW, logicalH);
    const SDL_Rect place = letterbox(w, h);
    SDL_SetTextureScaleMode(texture, place.w != logicalW ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    for (auto _ : state) {
        SDL_UpdateTexture(texture, nullptr, cairo_image_surface_get_data(picture),
                          cairo_image_surface_get_stride(picture));
        SDL_RenderClear(sdl.renderer);
        SDL_RenderCopy(sdl.renderer, texture, nullptr, &place);
        SDL_RenderPresent(sdl.renderer);
    }
    SDL_DestroyTexture(texture);
    cairo_surface_destroy(picture);
}
BENCHMARK(BM_BareSdlScaledInRenderer)
    ->Args({logicalW, logicalH})
    ->Args({1920, 1080})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
