#pragma once

#include <cstdint>
#include <memory>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_pattern cairo_pattern_t;
typedef struct _cairo_font_face cairo_font_face_t;
typedef struct _cairo_scaled_font cairo_scaled_font_t;
typedef struct _cairo_font_options cairo_font_options_t;
typedef struct cairo_path cairo_path_t;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;
struct SDL_Window;
struct SDL_Cursor;
struct FT_LibraryRec_;
struct FT_FaceRec_;
typedef struct _FcPattern FcPattern;

namespace lumo::se::core {

// The one place where the host's SDL, Cairo, FreeType and fontconfig handles are given back: each handle lives
// in one of the owners below from the moment it is made, so that a failure on the way releases it, and nothing
// else calls a destroy or free function. For Cairo's reference-counted objects an owner holds one reference;
// take another with the library's own reference call before handing a borrowed one to an owner.
struct HandleRelease {
    void operator()(cairo_t* handle) const noexcept;
    void operator()(cairo_surface_t* handle) const noexcept;
    void operator()(cairo_pattern_t* handle) const noexcept;
    void operator()(cairo_font_face_t* handle) const noexcept;
    void operator()(cairo_scaled_font_t* handle) const noexcept;
    void operator()(cairo_font_options_t* handle) const noexcept;
    void operator()(cairo_path_t* handle) const noexcept;
    void operator()(SDL_Surface* handle) const noexcept;
    void operator()(SDL_Texture* handle) const noexcept;
    void operator()(SDL_Renderer* handle) const noexcept;
    void operator()(SDL_Window* handle) const noexcept;
    void operator()(SDL_Cursor* handle) const noexcept;
    void operator()(FT_LibraryRec_* handle) const noexcept;
    void operator()(FT_FaceRec_* handle) const noexcept;
    void operator()(FcPattern* handle) const noexcept;
};

// Memory SDL allocated and hands over to the caller (the clipboard's text).
struct SdlFree {
    void operator()(void* memory) const noexcept;
};

// A sound buffer that SDL's WAV loader made.
struct WavFree {
    void operator()(std::uint8_t* buffer) const noexcept;
};

using CairoContext = std::unique_ptr<cairo_t, HandleRelease>;
using CairoSurface = std::unique_ptr<cairo_surface_t, HandleRelease>;
using CairoPattern = std::unique_ptr<cairo_pattern_t, HandleRelease>;
using CairoFontFace = std::unique_ptr<cairo_font_face_t, HandleRelease>;
using CairoScaledFont = std::unique_ptr<cairo_scaled_font_t, HandleRelease>;
using CairoFontOptions = std::unique_ptr<cairo_font_options_t, HandleRelease>;
using CairoPath = std::unique_ptr<cairo_path_t, HandleRelease>;
using SdlSurface = std::unique_ptr<SDL_Surface, HandleRelease>;
using SdlTexture = std::unique_ptr<SDL_Texture, HandleRelease>;
using SdlRenderer = std::unique_ptr<SDL_Renderer, HandleRelease>;
using SdlWindow = std::unique_ptr<SDL_Window, HandleRelease>;
using SdlCursor = std::unique_ptr<SDL_Cursor, HandleRelease>;
using SdlText = std::unique_ptr<char, SdlFree>;
using SdlWav = std::unique_ptr<std::uint8_t, WavFree>;
using FtLibrary = std::unique_ptr<FT_LibraryRec_, HandleRelease>;
using FtFace = std::unique_ptr<FT_FaceRec_, HandleRelease>;
using FcPatternOwner = std::unique_ptr<FcPattern, HandleRelease>;

// An image surface in ARGB32 over the pixels of an SDL surface of 32 bits per pixel, which it takes over and frees
// when it goes: a decoded picture converted in place needs no second buffer. Null (the SDL surface freed) when
// Cairo cannot take the pixels as they lie.
CairoSurface SurfaceOverPixels(SdlSurface pixels);

// An SDL subsystem held open: the constructor starts it, the destructor shuts it down when it started. SDL counts
// starts, so owners of the same subsystem may overlap.
class SdlSubsystem {
public:
    explicit SdlSubsystem(std::uint32_t flags);
    ~SdlSubsystem();
    SdlSubsystem(const SdlSubsystem&) = delete;
    SdlSubsystem& operator=(const SdlSubsystem&) = delete;

    // False when SDL could not start it (SDL_GetError says why).
    bool started() const { return running; }

private:
    std::uint32_t flags;
    bool running;
};

// An opened SDL audio device; closing it waits for a running callback to return.
class SdlAudioDevice {
public:
    explicit SdlAudioDevice(std::uint32_t id) : deviceId(id) {}
    ~SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    std::uint32_t id() const { return deviceId; }

private:
    std::uint32_t deviceId;
};

} // namespace lumo::se::core
