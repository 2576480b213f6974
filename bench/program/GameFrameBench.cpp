// Steady frames of the game on its build data: its main menu, and the first location (the desk with the names to
// find, the ambient sound, the scene's effects) presented through SDL's renderer as the window's event thread
// presents it, in a window of the logical size and in a 1920 × 1080 full screen, each beside bare Cairo and SDL
// presenting the same picture.

#include "DemoFixture.h"
#include "SdlWindow.h"

#include "game/ho/game/HOI1.h"
#include "game/marl/screens/HOPlay.h"
#include "game/marl/screens/Menu.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/engine/Storage.h"
#include "lumo/se/app/Screens.h"

#include "../lumo/AllocationCounter.h"
#include "../lumo/FloorRatio.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>

namespace {

using game::marl::screens::HOPlay;
using game::marl::screens::Menu;
using program::bench::Demo;
using program::bench::letterbox;
using program::bench::logicalH;
using program::bench::logicalW;
using program::bench::opaqueTexture;
using program::bench::SdlWindow;

constexpr int fullW = 1920;
constexpr int fullH = 1080;
constexpr int firstLocation = 1;
constexpr int firstEpisode = 1;
constexpr int firstTask = 0;

template <class S>
bool onTop()
{
    return std::dynamic_pointer_cast<S>(lumo::engine::ScreenManager::getInstance()->top()) != nullptr;
}

// The game with its main menu on top: a game that has moved on is started again.
Demo& atMenu()
{
    Demo* d = &program::bench::game();
    if (!onTop<Menu>()) {
        program::bench::dropDemo();
        d = &program::bench::game();
    }
    return *d;
}

// The game with the first location open in its first task, as the map opens it: every screen closed first, so
// that the location is the only one drawn.
Demo& atFirstLocation()
{
    Demo& d = program::bench::game();
    if (!onTop<HOPlay>()) {
        d.manager->clear();
        game::ho::game::HOI1::reload();
        game::ho::game::HOI1::loadTask(firstTask, false);
        d.manager->switchTo(std::make_shared<HOPlay>(firstLocation, firstEpisode));
        // A new screen fills its particle systems again.
        d.warm = false;
    }
    return d;
}

// The first location's frame, drawn once at the logical size: the picture the floors present bare.
cairo_surface_t* firstLocationPicture()
{
    return program::bench::pictureOf(atFirstLocation());
}

// Steady frames of the main menu into the 800 × 600 back buffer.
void BM_GameMenuFrame(benchmark::State& state)
{
    program::bench::steadyFrames(state, atMenu());
    if (!onTop<Menu>())
        lumo::bench::fail(state, "the menu is not on top");
}
BENCHMARK(BM_GameMenuFrame)->Unit(benchmark::kMicrosecond);

// Steady frames of the first location in a w × h window: drawn, handed over, uploaded at the logical size and
// scaled by the renderer into the letterbox, presented.
void locationFrames(benchmark::State& state, int w, int h)
{
    program::bench::presentedFrames(state, w, h, atFirstLocation);
    if (!onTop<HOPlay>())
        lumo::bench::fail(state, "the location is not on top");
}

// Floor: the finished picture painted by Cairo into a back buffer of the logical size, uploaded and scaled by the
// renderer into the letterbox of a w × h window (linear filtering when it scales), presented.
void bareFrames(benchmark::State& state, int w, int h)
{
    SdlWindow sdl(w, h);
    if (!sdl.ready(state))
        return;
    cairo_surface_t* picture = firstLocationPicture();
    cairo_surface_t* back = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, logicalW, logicalH);
    cairo_t* g = cairo_create(back);
    SDL_Texture* texture = opaqueTexture(sdl.renderer, logicalW, logicalH);
    const SDL_Rect place = letterbox(w, h);
    SDL_SetTextureScaleMode(texture, place.w != logicalW ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    for (auto _ : state) {
        cairo_set_operator(g, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(g, picture, 0, 0);
        cairo_paint(g);
        cairo_surface_flush(back);
        SDL_UpdateTexture(texture, nullptr, cairo_image_surface_get_data(back), cairo_image_surface_get_stride(back));
        SDL_RenderClear(sdl.renderer);
        SDL_RenderCopy(sdl.renderer, texture, nullptr, &place);
        SDL_RenderPresent(sdl.renderer);
    }
    SDL_DestroyTexture(texture);
    cairo_destroy(g);
    cairo_surface_destroy(back);
    cairo_surface_destroy(picture);
}

// One function per window size, so that each is judged against the floor of its own size.
void BM_GameLocationFrame(benchmark::State& state)
{
    locationFrames(state, logicalW, logicalH);
}
void BM_GameLocationFloor(benchmark::State& state)
{
    bareFrames(state, logicalW, logicalH);
}
void BM_GameLocationFrameFull(benchmark::State& state)
{
    locationFrames(state, fullW, fullH);
}
void BM_GameLocationFloorFull(benchmark::State& state)
{
    bareFrames(state, fullW, fullH);
}
BENCHMARK(BM_GameLocationFrame)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameLocationFloor)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameLocationFrameFull)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameLocationFloorFull)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

[[maybe_unused]] const bool locationAgainstFloor =
    lumo::bench::requireFloorRatio("BM_GameLocationFrame", "BM_GameLocationFloor", 1.5);
[[maybe_unused]] const bool fullLocationAgainstFloor =
    lumo::bench::requireFloorRatio("BM_GameLocationFrameFull", "BM_GameLocationFloorFull", 1.5);

} // namespace
