/*
 * Gives library handles back through overloads chosen by pointer type, so one deleter serves many
 * unique_ptr aliases, which skip it for null. SurfaceOverPixels joins two such owners: the Cairo
 * surface borrows the SDL surface's pixels and frees that surface through its user data. The two
 * guard classes at the end pair a start or an open device with its shutdown.
 */
#include "lumo/se/core/Handles.h"

#include <SDL.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace lumo::se::core {

void HandleRelease::operator()(cairo_t* handle) const noexcept
{
    cairo_destroy(handle);
}

void HandleRelease::operator()(cairo_surface_t* handle) const noexcept
{
    cairo_surface_destroy(handle);
}

void HandleRelease::operator()(cairo_pattern_t* handle) const noexcept
{
    cairo_pattern_destroy(handle);
}

void HandleRelease::operator()(cairo_font_face_t* handle) const noexcept
{
    cairo_font_face_destroy(handle);
}

void HandleRelease::operator()(cairo_scaled_font_t* handle) const noexcept
{
    cairo_scaled_font_destroy(handle);
}

void HandleRelease::operator()(cairo_font_options_t* handle) const noexcept
{
    cairo_font_options_destroy(handle);
}

void HandleRelease::operator()(cairo_path_t* handle) const noexcept
{
    cairo_path_destroy(handle);
}

void HandleRelease::operator()(SDL_Surface* handle) const noexcept
{
    SDL_FreeSurface(handle);
}

void HandleRelease::operator()(SDL_Texture* handle) const noexcept
{
    SDL_DestroyTexture(handle);
}

void HandleRelease::operator()(SDL_Renderer* handle) const noexcept
{
    SDL_DestroyRenderer(handle);
}

void HandleRelease::operator()(SDL_Window* handle) const noexcept
{
    SDL_DestroyWindow(handle);
}

void HandleRelease::operator()(SDL_Cursor* handle) const noexcept
{
    SDL_FreeCursor(handle);
}

void HandleRelease::operator()(FT_LibraryRec_* handle) const noexcept
{
    FT_Done_FreeType(handle);
}

void HandleRelease::operator()(FT_FaceRec_* handle) const noexcept
{
    FT_Done_Face(handle);
}

void HandleRelease::operator()(FcPattern* handle) const noexcept
{
    FcPatternDestroy(handle);
}

void SdlFree::operator()(void* memory) const noexcept
{
    SDL_free(memory);
}

void WavFree::operator()(std::uint8_t* buffer) const noexcept
{
    SDL_FreeWAV(buffer);
}

namespace {

// Names the SDL surface that an image surface over its pixels keeps.
const cairo_user_data_key_t pixelsOwner{};

// Cairo runs this when the last reference to the image surface goes, so the pixels outlive each
// holder of a reference.
void freePixels(void* surface)
{
    SDL_FreeSurface(static_cast<SDL_Surface*>(surface));
}

} // namespace

CairoSurface SurfaceOverPixels(SdlSurface pixels)
{
    SDL_Surface* from = pixels.get();
    // Returning here frees the SDL surface, since the by-value parameter still owns it.
    if (from == nullptr || from->format->BytesPerPixel != 4 || SDL_MUSTLOCK(from))
        return nullptr;
    CairoSurface surface(cairo_image_surface_create_for_data(static_cast<unsigned char*>(from->pixels),
                                                             CAIRO_FORMAT_ARGB32, from->w, from->h, from->pitch));
    // Cairo reports failure by an error surface, not null, hence the status check. If attaching
    // the user data fails, freePixels is not registered and the parameter still frees the SDL
    // surface.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(surface.get(), &pixelsOwner, from, freePixels) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    // Ownership passes only now that freePixels is attached: keeping it would free the pixels
    // twice, and letting go earlier would leak them on failure.
    static_cast<void>(pixels.release());
    return surface;
}

SdlSubsystem::SdlSubsystem(std::uint32_t flags) : flags(flags), running(SDL_InitSubSystem(flags) == 0) {}

SdlSubsystem::~SdlSubsystem()
{
    // A failed start added nothing to SDL's count, so quitting then could take away another
    // owner's start.
    if (running)
        SDL_QuitSubSystem(flags);
}

SdlAudioDevice::~SdlAudioDevice()
{
    // SDL gives 0 for a device that failed to open, so there is nothing to close.
    if (deviceId != 0)
        SDL_CloseAudioDevice(deviceId);
}

} // namespace lumo::se::core
