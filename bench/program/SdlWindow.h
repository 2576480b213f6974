#pragma once

// A window of the program's benchmarks that present through SDL's renderer, as the window's event thread does,
// and what they present with.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>

namespace program::bench {

// The logical screen size the demo and the game draw at.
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

// The first picture of a start-up: the window cleared to black and presented.
inline void presentCleared(SDL_Renderer* renderer)
{
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
}

// A streaming texture that takes premultiplied pixels as they are, copied without blending.
inline SDL_Texture* opaqueTexture(SDL_Renderer* renderer, int w, int h)
{
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (texture != nullptr)
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    return texture;
}

// The letterbox of the logical picture in a w × h window: fitted whole, centred.
inline SDL_Rect letterbox(int w, int h)
{
    const double scale = std::min(static_cast<double>(w) / logicalW, static_cast<double>(h) / logicalH);
    const int tw = static_cast<int>(logicalW * scale + 0.5);
    const int th = static_cast<int>(logicalH * scale + 0.5);
    return SDL_Rect{(w - tw) / 2, (h - th) / 2, tw, th};
}

} // namespace program::bench
