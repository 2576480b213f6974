#include "lumo/se/core/Handles.h"

#include <SDL.h>
#include <cairo.h>

#include <gtest/gtest.h>

#include <functional>

using namespace lumo::se::core;

namespace {

// Each owner gives back exactly the one reference it holds: a second reference taken before the owner ends is
// the last one left afterwards, so the object is still alive and the owner released the right kind of handle.
struct RefCase {
    const char* name;
    std::function<unsigned(cairo_surface_t* target)> countAfterOwner;
};

unsigned afterSurfaceOwner(cairo_surface_t* target)
{
    cairo_surface_reference(target);
    {
        const CairoSurface owner(target);
    }
    return cairo_surface_get_reference_count(target);
}

unsigned afterContextOwner(cairo_surface_t* target)
{
    cairo_t* g = cairo_create(target);
    cairo_reference(g);
    {
        const CairoContext owner(g);
    }
    const unsigned count = cairo_get_reference_count(g);
    const CairoContext last(g);
    return count;
}

unsigned afterPatternOwner(cairo_surface_t* target)
{
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(target);
    cairo_pattern_reference(pattern);
    {
        const CairoPattern owner(pattern);
    }
    const unsigned count = cairo_pattern_get_reference_count(pattern);
    const CairoPattern last(pattern);
    return count;
}

unsigned afterFontFaceOwner(cairo_surface_t*)
{
    cairo_font_face_t* face = cairo_toy_font_face_create("sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_font_face_reference(face);
    {
        const CairoFontFace owner(face);
    }
    const unsigned count = cairo_font_face_get_reference_count(face);
    const CairoFontFace last(face);
    return count;
}

const RefCase refCases[] = {
    {"surface", afterSurfaceOwner},
    {"context", afterContextOwner},
    {"pattern", afterPatternOwner},
    {"font face", afterFontFaceOwner},
};

} // namespace

TEST(Handles, OwnerGivesBackTheOneReferenceItHolds)
{
    const CairoSurface target(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2, 2));
    for (const auto& c : refCases)
        EXPECT_EQ(c.countAfterOwner(target.get()), 1u) << c.name;
    EXPECT_EQ(cairo_surface_get_reference_count(target.get()), 1u);
}

TEST(Handles, SubsystemStaysUpUntilItsLastOwnerEnds)
{
    ASSERT_EQ(SDL_WasInit(SDL_INIT_TIMER), 0u) << "another test left the timer running";
    {
        const SdlSubsystem outer(SDL_INIT_TIMER);
        ASSERT_TRUE(outer.started()) << SDL_GetError();
        {
            const SdlSubsystem inner(SDL_INIT_TIMER);
            EXPECT_TRUE(inner.started());
        }
        EXPECT_NE(SDL_WasInit(SDL_INIT_TIMER), 0u); // the inner owner's end leaves the outer one's start
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_TIMER), 0u);
}
