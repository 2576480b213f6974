// The window's picture presented through SDL's renderer, two ways, with the demo's start screen as the picture:
// composed on the CPU at the window's size and uploaded at that size, or uploaded at the logical size and
// scaled by the renderer into the letterbox. Each beside its floor, SDL doing the same with the finished picture
// bare. Windows of the logical size (the windowed program) and of a 1920 × 1080 full screen. Run under an X
// server (xvfb-run) to measure the renderer the program gets there, or with the dummy video driver for SDL's
// software renderer. CPU time is the process's, all threads (a software renderer's own among them): the CPU
// the program spends on a frame; the real time also waits for the display server.

#include "DemoFixture.h"

#include "lumo/se/app/Screens.h"
#include "lumo/se/app/TexturePresenter.h"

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

constexpr int logicalW = 800;
constexpr int logicalH = 600;

// A shown window of w × h and its renderer, made as the event thread makes them.
class SdlWindow {
public:
    SdlWindow(int w, int h)
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return;
        video = true;
        window = SDL_CreateWindow("bench", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_SHOWN);
        if (window == nullptr)
            return;
        renderer = SDL_CreateRenderer(window, -1, 0);
        if (renderer == nullptr)
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    ~SdlWindow()
    {
        if (renderer != nullptr)
            SDL_DestroyRenderer(renderer);
        if (window != nullptr)
            SDL_DestroyWindow(window);
        if (video)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // False (and the benchmark skipped) without a renderer; otherwise the renderer's name is the label.
    bool ready(benchmark::State& state) const
    {
        SDL_RendererInfo info{};
        if (renderer == nullptr || SDL_GetRendererInfo(renderer, &info) != 0) {
            state.SkipWithError(SDL_GetError());
            return false;
        }
        state.SetLabel(info.name);
        return true;
    }

    SDL_Renderer* renderer = nullptr;

private:
    bool video = false;
    SDL_Window* window = nullptr;
};

// A streaming texture that takes premultiplied pixels as they are, copied without blending.
SDL_Texture* opaqueTexture(SDL_Renderer* renderer, int w, int h)
{
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (texture != nullptr)
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    return texture;
}

// The letterbox of the logical picture in a w × h window: fitted whole, centred.
SDL_Rect letterbox(int w, int h)
{
    const double scale = std::min(static_cast<double>(w) / logicalW, static_cast<double>(h) / logicalH);
    const int tw = static_cast<int>(logicalW * scale + 0.5);
    const int th = static_cast<int>(logicalH * scale + 0.5);
    return SDL_Rect{(w - tw) / 2, (h - th) / 2, tw, th};
}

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
    SdlWindow sdl(w, h);
    if (!sdl.ready(state))
        return;
    auto& d = demo();
    d.screens->setSize(w, h);
    {
        lumo::se::app::TexturePresenter presenter(sdl.renderer);
        const auto present = [&] {
            d.frame();
            d.screens->present(presenter);
            SDL_RenderPresent(sdl.renderer);
        };
        const program::bench::MediaPaused quiet;
        state.counters["warm-up frames"] = program::bench::warmUp(present);
        const std::size_t before = lumo::bench::allocations();
        for (auto _ : state)
            present();
        lumo::bench::requireNoAllocations(state, before, "allocs/frame");
    }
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
