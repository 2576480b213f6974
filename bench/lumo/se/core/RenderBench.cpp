/*
 * Measures drawing one 800 × 600 frame through the engine's render and, as a baseline, through
 * direct Cairo calls. Both runs take their images, places and alphas from one scene, built on
 * first use and kept for the whole program, so the difference between them is the render's own
 * cost. The render run draws one frame before the loop and then checks allocations over the timed
 * frames. Each run draws to its own image surface and flushes it at the end of a frame.
 */
#include "lumo/se/core/Image.h"
#include "lumo/se/core/Render.h"

#include "../../AllocationCounter.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using lumo::se::core::Image;
using lumo::se::core::Render;
using State = lumo::core::Render::State;

constexpr int width = 800;
constexpr int height = 600;
constexpr int spriteCount = 60;
constexpr int particleCount = 300;
constexpr const char* textLine = "Score 004250   Items left 7   Hint ready";

struct Sprite {
    int image;
    int x;
    int y;
};

struct Particle {
    float x;
    float y;
    float alpha;
};

// A typical frame's content: an opaque background, four 64 × 64 sprite images with soft edges, an 8 × 8
// particle, the places they are drawn at, and a text line. Same content for both benchmarks.
struct Scene {
    Scene()
    {
        // Red grows with x and green with y, while alpha stays at 255.
        background = picture(width, height, [](int x, int y) {
            return 0xFF000000U | static_cast<std::uint32_t>(x * 255 / width) << 16 |
                   static_cast<std::uint32_t>(y * 255 / height) << 8 | 0x40U;
        });
        for (int k = 0; k < 4; ++k) {
            sprites.push_back(picture(64, 64, [k](int x, int y) {
                const int dx = x - 32;
                const int dy = y - 32;
                const int d = dx * dx + dy * dy;
                // Compares squared distances from the centre, which needs no square root. A pixel
                // 30 to the side gives 900, between 784 and 1024, so it is half transparent; the
                // corner at (0, 0) gives 2048 and is clear.
                const std::uint32_t a = d < 28 * 28 ? 255U : d < 32 * 32 ? 128U : 0U;
                // Red is 0, 60, 120 or 180, so the four images differ.
                return a << 24 | static_cast<std::uint32_t>(60 * k) << 16 | 0x8000U | 0x20U;
            }));
        }
        particle = picture(8, 8, [](int x, int y) {
            const int d = (x - 4) * (x - 4) + (y - 4) * (y - 4);
            return d < 12 ? 0xFFFFF0C0U : 0x00000000U;
        });
        // The remainders keep each 64-pixel sprite wholly within the frame. Sprite 10 uses image 2
        // at (574, 174).
        for (int i = 0; i < spriteCount; ++i)
            spots.push_back({i % 4, (i * 131) % (width - 64), (i * 71) % (height - 64)});
        for (int i = 0; i < particleCount; ++i) {
            const float t = static_cast<float>(i);
            // The places are mostly fractional and leave room for the 8-pixel image; alpha starts
            // at 0.2 and stays below 1. Particle 100 lands near (737, 391) with alpha about 0.7.
            particles.push_back({std::fmod(t * 7.37F, width - 8.0F), std::fmod(t * 3.91F, height - 8.0F),
                                 0.2F + std::fmod(t * 0.013F, 0.8F)});
        }
    }

    template <class F>
    static std::shared_ptr<lumo::core::Image> picture(int w, int h, F pixel)
    {
        std::vector<std::int32_t> values;
        values.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        // Pixels go in row by row, so the one at (x, y) has index y * w + x.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                values.push_back(static_cast<std::int32_t>(pixel(x, y)));
        // createImage is called through an existing image, so a 1 × 1 one is made just to reach
        // it.
        return Image::CreateImage(1, 1)->createImage(w, h, std::move(values));
    }

    static cairo_surface_t* surface(const std::shared_ptr<lumo::core::Image>& image)
    {
        // Callers here don't destroy the surface; the scene keeps its image alive throughout the
        // run.
        return Render::SurfaceOf(*image);
    }

    std::shared_ptr<lumo::core::Image> background;
    std::vector<std::shared_ptr<lumo::core::Image>> sprites;
    std::shared_ptr<lumo::core::Image> particle;
    std::vector<Sprite> spots;
    std::vector<Particle> particles;
};

const Scene& scene()
{
    static const Scene s;
    return s;
}

// Drawn as the engine's visual objects draw: each object saves what it changes, moves the origin to its place
// (particles to sub-pixel places), sets its alpha, draws its image and restores.
void drawFrame(Render& r, const Scene& s)
{
    r.reset();
    r.drawImage(*s.background, 0, 0);
    for (const Sprite& sprite : s.spots) {
        // The restore below must name the same parts as this save. Otherwise the moves would add
        // up: sprite 2, meant for (262, 142), would be shifted by sprite 1's (131, 71) as well.
        r.save(State::TRANSFORM | State::ALPHA);
        r.translate(static_cast<float>(sprite.x), static_cast<float>(sprite.y));
        r.drawImage(*s.sprites[static_cast<std::size_t>(sprite.image)], 0, 0);
        r.restore(State::TRANSFORM | State::ALPHA);
    }
    for (const Particle& p : s.particles) {
        r.save(State::TRANSFORM | State::ALPHA);
        r.translate(p.x, p.y);
        r.setAlpha(p.alpha);
        r.drawImage(*s.particle, 0, 0);
        r.restore(State::TRANSFORM | State::ALPHA);
    }
    // The cast keeps the bit pattern of opaque white, which is too large for a positive 32-bit
    // signed value.
    r.setColor(static_cast<std::int32_t>(0xFFFFFFFFU));
    r.drawString(textLine, 10, 580);
}

void RenderFrame(benchmark::State& state)
{
    const Scene& s = scene();
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(target);
    Render render(cr);
    drawFrame(render, s); // warms Cairo's caches and the render's stack
    // Read after the warm-up frame, so that what the first drawing allocates is not counted
    // against the timed frames.
    const std::size_t before = lumo::bench::allocations();
    for (auto _ : state) {
        drawFrame(render, s);
        cairo_surface_flush(target);
    }
    lumo::bench::requireNoAllocations(state, before, "allocs/frame");
    // The render goes first because it was built on cr, which is released next, then the target.
    render.destroy();
    cairo_destroy(cr);
    cairo_surface_destroy(target);
}
BENCHMARK(RenderFrame)->Unit(benchmark::kMicrosecond);

// The floor: Cairo compositing the same images at the same places with the same alphas and the same text,
// with nothing around the calls.
void RenderFrameCairoFloor(benchmark::State& state)
{
    const Scene& s = scene();
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(target);
    cairo_surface_t* background = Scene::surface(s.background);
    cairo_surface_t* particle = Scene::surface(s.particle);
    std::vector<cairo_surface_t*> sprites;
    for (const auto& image : s.sprites)
        sprites.push_back(Scene::surface(image));
    for (auto _ : state) {
        cairo_set_source_surface(cr, background, 0, 0);
        cairo_paint(cr);
        for (const Sprite& sprite : s.spots) {
            // The offset given with the source places the sprite, so no transform has to be saved
            // or restored. Outside the image the source is transparent, so the paint changes only
            // the sprite's area.
            cairo_set_source_surface(cr, sprites[static_cast<std::size_t>(sprite.image)], sprite.x, sprite.y);
            cairo_paint(cr);
        }
        for (const Particle& p : s.particles) {
            cairo_set_source_surface(cr, particle, p.x, p.y);
            cairo_paint_with_alpha(cr, p.alpha);
        }
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_move_to(cr, 10, 580);
        cairo_show_text(cr, textLine);
        // Showing text leaves a current point after the last glyph; this clears it before the next
        // frame.
        cairo_new_path(cr);
        cairo_surface_flush(target);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(target);
}
BENCHMARK(RenderFrameCairoFloor)->Unit(benchmark::kMicrosecond);

} // namespace
