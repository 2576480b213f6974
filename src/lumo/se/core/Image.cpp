#include "lumo/se/core/Image.h"

#include "lumo/core/Exceptions.h"
#include "lumo/se/core/Pixels.h"
#include "lumo/util/Numeric.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cairo.h>

#include <climits>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>

namespace lumo::se::core {

namespace {

using lumo::core::IllegalArgumentException;
using lumo::core::IndexOutOfBoundsException;

std::string sizeText(std::int32_t w, std::int32_t h)
{
    return std::to_string(w) + "x" + std::to_string(h);
}

// A new transparent ARGB32 surface, or null when Cairo cannot make one of that size.
CairoSurface tryNewSurface(std::int32_t w, std::int32_t h)
{
    if (w < 0 || h < 0)
        return nullptr;
    CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    return surface;
}

CairoSurface newSurface(std::int32_t w, std::int32_t h)
{
    CairoSurface surface = tryNewSurface(w, h);
    if (surface == nullptr)
        throw IllegalArgumentException("no image of " + sizeText(w, h));
    return surface;
}

// Cairo reports its failures through the context's status, which only an out-of-memory condition can set for
// the operations used here.
void check(cairo_t* cr)
{
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS)
        throw lumo::core::RuntimeException(std::string("drawing failed: ") + cairo_status_to_string(cairo_status(cr)));
}

// How a decoded picture's pixels are laid out: 0xAARRGGBB words, 0xAABBGGRR words (bytes R, G, B, A), bytes R,
// G, B, or anything else, which SDL converts to the first. A colour key makes a layout "other", as only SDL's
// conversion applies it.
enum class Layout { argb, rgba, rgb, other };

Layout layoutOf(SDL_Surface& decoded)
{
    if (SDL_HasColorKey(&decoded) == SDL_TRUE)
        return Layout::other;
    switch (decoded.format->format) {
    case SDL_PIXELFORMAT_ARGB8888:
        return Layout::argb;
    case SDL_PIXELFORMAT_ABGR8888:
        return Layout::rgba;
    case SDL_PIXELFORMAT_RGB24:
        return Layout::rgb;
    default:
        return Layout::other;
    }
}

constexpr std::uint32_t argbOfAbgr(std::uint32_t abgr)
{
    return (abgr & 0xFF00FF00u) | (abgr & 0xFFu) << 16 | (abgr >> 16 & 0xFFu);
}

// Makes n straight pixels premultiplied ARGB in place (from bytes R, G, B, A when swap is set); gives the alphas
// of all of them ANDed, 255 when every one is opaque.
template <bool swap>
std::uint32_t premultiplyRow(std::uint32_t* words, std::int32_t n)
{
    std::uint32_t alphas = 0xFFu;
    for (std::int32_t i = 0; i < n; ++i) {
        const std::uint32_t p = swap ? argbOfAbgr(words[i]) : words[i];
        const std::uint32_t a = p >> 24;
        alphas &= a;
        words[i] = Pixels::premultiply(p);
    }
    return alphas;
}

std::uint32_t* row(cairo_surface_t* surface, std::int32_t y)
{
    unsigned char* data = cairo_image_surface_get_data(surface);
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
    // ARGB32 rows are 4-byte aligned and hold native-endian 0xAARRGGBB words.
    return reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
}

// A pixel buffer holding a copy of the w × h rectangle of source at (x, y); the rectangle lies inside.
CairoSurface copyOf(cairo_surface_t* source, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
    CairoSurface copy = newSurface(w, h);
    if (w > 0 && h > 0) {
        cairo_surface_flush(source);
        for (std::int32_t j = 0; j < h; ++j)
            std::memcpy(row(copy.get(), j), row(source, y + j) + x, static_cast<std::size_t>(w) * 4);
        cairo_surface_mark_dirty(copy.get());
    }
    return copy;
}

CairoSurface copyOf(cairo_surface_t* source)
{
    return copyOf(source, 0, 0, cairo_image_surface_get_width(source), cairo_image_surface_get_height(source));
}

const Image& hostImage(const lumo::core::Image& image)
{
    const auto* host = dynamic_cast<const Image*>(&image);
    if (host == nullptr)
        throw lumo::core::ClassCastException("not a host image: " + image.toString());
    return *host;
}

// SDL2_image sets up its format loaders lazily in process-wide flags without a lock, and screens are built
// (and their images decoded) on worker threads.
std::mutex decodeLock;

} // namespace

Image::Image(cairo_surface_t* src, bool pixelBuffer) : src(src), buffer(pixelBuffer) {}

namespace {

// An image over a surface the caller owned: the surface is let go only once the image holds it.
std::shared_ptr<Image> adopt(CairoSurface surface, bool pixelBuffer)
{
    auto image = std::make_shared<Image>(surface.get(), pixelBuffer);
    static_cast<void>(surface.release());
    return image;
}

} // namespace

std::shared_ptr<Image> Image::CreateImage(std::int32_t w, std::int32_t h)
{
    CairoSurface surface = newSurface(w, h);
    return adopt(std::move(surface), true);
}

std::shared_ptr<Image> Image::Decode(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX))
        return nullptr;
    SdlSurface decoded;
    {
        const std::lock_guard lock(decodeLock);
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        if (rw == nullptr)
            return nullptr;
        decoded.reset(IMG_Load_RW(rw, 1));
    }
    if (!decoded)
        return nullptr;
    // The layouts PNG and JPEG files decode to are read as they are; anything else (palette, grey, a colour key)
    // is first converted by SDL, which costs a second picture of the full size.
    Layout layout = layoutOf(*decoded);
    if (layout == Layout::other) {
        decoded.reset(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        if (!decoded)
            return nullptr;
        layout = Layout::argb;
    }
    if (SDL_MUSTLOCK(decoded.get()))
        return nullptr; // only run-length encoded surfaces need a lock, and decoding makes none
    const std::int32_t w = decoded->w;
    const std::int32_t h = decoded->h;
    if (layout == Layout::rgb) {
        // Three bytes a pixel: the words need a picture of their own, and every pixel is opaque.
        CairoSurface surface = tryNewSurface(w, h);
        if (surface == nullptr)
            return nullptr;
        const auto* pixels = static_cast<const unsigned char*>(decoded->pixels);
        for (std::int32_t j = 0; j < h; ++j) {
            const unsigned char* in = pixels + static_cast<std::size_t>(j) * decoded->pitch;
            std::uint32_t* out = row(surface.get(), j);
            for (std::int32_t i = 0; i < w; ++i) {
                const unsigned char* p = in + static_cast<std::size_t>(i) * 3;
                out[i] = 0xFF000000u | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
            }
        }
        cairo_surface_mark_dirty(surface.get());
        auto image = adopt(std::move(surface), false);
        image->opaque = true;
        return image;
    }
    // Four bytes a pixel: converted in place, and the decoded surface's pixels become the image's.
    auto* pixels = static_cast<unsigned char*>(decoded->pixels);
    std::uint32_t alphas = 0xFFu;
    for (std::int32_t j = 0; j < h; ++j) {
        // SDL aligns every row of four-byte pixels to their size.
        auto* words = reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::size_t>(j) * decoded->pitch);
        alphas &= layout == Layout::rgba ? premultiplyRow<true>(words, w) : premultiplyRow<false>(words, w);
    }
    CairoSurface surface = SurfaceOverPixels(std::move(decoded));
    if (surface == nullptr)
        return nullptr;
    cairo_surface_mark_dirty(surface.get());
    auto image = adopt(std::move(surface), false);
    image->opaque = alphas == 0xFFu;
    return image;
}

cairo_surface_t* Image::live() const
{
    if (src == nullptr)
        throw lumo::core::IllegalStateException("image used after dispose");
    return src.get();
}

void Image::replaceSource(CairoSurface surface, bool pixelBuffer) const
{
    src = std::move(surface);
    buffer = pixelBuffer;
    opaque = false;
}

cairo_surface_t* Image::editable() const
{
    cairo_surface_t* source = live();
    if (!buffer)
        replaceSource(copyOf(source), true);
    return src.get();
}

void Image::checkRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) const
{
    cairo_surface_t* source = live();
    const std::int64_t width = cairo_image_surface_get_width(source);
    const std::int64_t height = cairo_image_surface_get_height(source);
    const bool inside = x >= 0 && y >= 0 && w >= 0 && h >= 0 && static_cast<std::int64_t>(x) + w <= width &&
                        static_cast<std::int64_t>(y) + h <= height;
    if (!inside)
        throw IndexOutOfBoundsException("(" + std::to_string(x) + "," + std::to_string(y) + ") " + sizeText(w, h) +
                                        " outside " +
                                        sizeText(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)));
}

void Image::setMutable(bool flag)
{
    if (flag)
        editable();
}

void Image::clear(std::int32_t)
{
    cairo_surface_t* target = editable();
    cairo_surface_flush(target);
    const std::int32_t h = cairo_image_surface_get_height(target);
    const auto bytes = static_cast<std::size_t>(cairo_image_surface_get_width(target)) * 4;
    for (std::int32_t j = 0; j < h; ++j)
        std::memset(row(target, j), 0, bytes);
    cairo_surface_mark_dirty(target);
}

std::shared_ptr<lumo::core::Image> Image::copy(bool deep)
{
    cairo_surface_t* source = live();
    if (deep) {
        CairoSurface surface = copyOf(source);
        return adopt(std::move(surface), true);
    }
    auto image = std::make_shared<Image>(cairo_surface_reference(source), buffer);
    // A decoded picture's pixels never change: an edit first gives the image a pixel buffer of its own.
    image->opaque = opaque;
    return image;
}

std::shared_ptr<lumo::core::Image> Image::createImage(std::int32_t w, std::int32_t h)
{
    return CreateImage(w, h);
}

std::shared_ptr<lumo::core::Image> Image::createImage(std::int32_t w, std::int32_t h, std::vector<std::int32_t> pixels)
{
    if (w < 0 || h < 0 || static_cast<std::uint64_t>(pixels.size()) < static_cast<std::uint64_t>(w) * h)
        throw IllegalArgumentException(std::to_string(pixels.size()) + " pixels for " + sizeText(w, h));
    auto image = CreateImage(w, h);
    cairo_surface_t* target = image->surface();
    for (std::int32_t j = 0; j < h; ++j) {
        std::uint32_t* out = row(target, j);
        const std::int32_t* in = pixels.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(w);
        for (std::int32_t i = 0; i < w; ++i)
            out[i] = Pixels::premultiply(static_cast<std::uint32_t>(in[i]));
    }
    cairo_surface_mark_dirty(target);
    return image;
}

std::shared_ptr<lumo::core::Image> Image::createImage(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
    checkRect(x, y, w, h);
    CairoSurface surface = copyOf(src.get(), x, y, w, h);
    return adopt(std::move(surface), true);
}

void Image::dispose()
{
    replaceSource(nullptr, false);
}

void Image::draw(const lumo::core::Image& image, std::int32_t x, std::int32_t y)
{
    const Image& other = hostImage(image);
    cairo_surface_t* target = editable();
    cairo_surface_t* source = other.live();
    // Drawing a surface onto itself reads pixels already written; draw from a copy instead.
    const CairoSurface self = source == target ? copyOf(source) : nullptr;
    const CairoContext g(cairo_create(target));
    cairo_set_source_surface(g.get(), self != nullptr ? self.get() : source, x, y);
    cairo_set_operator(g.get(), CAIRO_OPERATOR_OVER);
    cairo_paint(g.get());
    check(g.get());
}

std::int32_t Image::getHeight() const
{
    return cairo_image_surface_get_height(live());
}

std::int32_t Image::getWidth() const
{
    return cairo_image_surface_get_width(live());
}

std::int32_t Image::getRGB(std::int32_t x, std::int32_t y) const
{
    checkRect(x, y, 1, 1);
    cairo_surface_t* source = editable();
    cairo_surface_flush(source);
    return static_cast<std::int32_t>(Pixels::unpremultiply(row(source, y)[x]));
}

std::vector<std::int32_t> Image::getRGB(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) const
{
    checkRect(x, y, w, h);
    std::vector<std::int32_t> out(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    getRGB(x, y, w, h, out, 0, w);
    return out;
}

void Image::getRGB(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::span<std::int32_t> pixels,
                   std::int32_t offset, std::int32_t scan) const
{
    checkRect(x, y, w, h);
    if (w == 0 || h == 0)
        return;
    const std::int64_t lastRow = offset + static_cast<std::int64_t>(scan) * (h - 1);
    const std::int64_t first = std::min<std::int64_t>(offset, lastRow);
    const std::int64_t end = std::max<std::int64_t>(offset, lastRow) + w;
    if (first < 0 || end > static_cast<std::int64_t>(pixels.size()))
        throw IndexOutOfBoundsException("rows from offset " + std::to_string(offset) + " by " + std::to_string(scan) +
                                        " outside " + std::to_string(pixels.size()));
    cairo_surface_t* source = src.get();
    cairo_surface_flush(source);
    for (std::int32_t j = 0; j < h; ++j) {
        const std::uint32_t* in = row(source, y + j) + x;
        const std::int64_t start = offset + static_cast<std::int64_t>(scan) * j;
        for (std::int32_t i = 0; i < w; ++i)
            pixels[static_cast<std::size_t>(start + i)] = static_cast<std::int32_t>(Pixels::unpremultiply(in[i]));
    }
}

void* Image::getSrc() const
{
    return live();
}

void Image::mask(const lumo::core::Image& image)
{
    const Image& other = hostImage(image);
    cairo_surface_t* target = editable();
    cairo_surface_t* source = other.live();
    if (cairo_image_surface_get_width(source) == 0 || cairo_image_surface_get_height(source) == 0)
        throw IllegalArgumentException("empty mask");
    // A repeating pattern tiles the mask from the corner in one pass. Destination-in is unbounded in Cairo:
    // drawing the tiles one by one would clear everything outside the last one.
    const CairoPattern pattern(cairo_pattern_create_for_surface(source));
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_NEAREST);
    const CairoContext g(cairo_create(target));
    cairo_set_source(g.get(), pattern.get());
    cairo_set_operator(g.get(), CAIRO_OPERATOR_DEST_IN);
    cairo_paint(g.get());
    check(g.get());
}

void Image::overlay(std::int32_t argb)
{
    cairo_surface_t* target = editable();
    const auto value = static_cast<std::uint32_t>(argb);
    const float strength = static_cast<float>(value >> 24) / 255.0f;
    if (strength == 0.0f)
        return;
    const CairoContext g(cairo_create(target));
    cairo_set_source_rgb(g.get(), static_cast<double>(value >> 16 & 0xFF) / 255.0,
                         static_cast<double>(value >> 8 & 0xFF) / 255.0, static_cast<double>(value & 0xFF) / 255.0);
    cairo_set_operator(g.get(), CAIRO_OPERATOR_ATOP);
    cairo_paint_with_alpha(g.get(), strength);
    check(g.get());
}

void Image::scale(float factor, bool smooth)
{
    const float w = static_cast<float>(getWidth()) * factor;
    const float h = static_cast<float>(getHeight()) * factor;
    scale(util::Numeric::saturate<std::int32_t>(w), util::Numeric::saturate<std::int32_t>(h), smooth);
}

void Image::scale(std::int32_t w, std::int32_t h, bool smooth)
{
    cairo_surface_t* source = live();
    if (w < 0 || h < 0)
        throw IllegalArgumentException("scale to " + sizeText(w, h));
    CairoSurface scaled = newSurface(w, h);
    const std::int32_t sw = cairo_image_surface_get_width(source);
    const std::int32_t sh = cairo_image_surface_get_height(source);
    if (w > 0 && h > 0 && sw > 0 && sh > 0) {
        const CairoContext g(cairo_create(scaled.get()));
        cairo_scale(g.get(), static_cast<double>(w) / sw, static_cast<double>(h) / sh);
        const CairoPattern pattern(cairo_pattern_create_for_surface(source));
        // Padding keeps the edge pixels from blending with the transparent outside.
        cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(pattern.get(), smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
        cairo_set_source(g.get(), pattern.get());
        cairo_set_operator(g.get(), CAIRO_OPERATOR_SOURCE);
        cairo_paint(g.get());
        check(g.get());
    }
    replaceSource(std::move(scaled), false);
}

} // namespace lumo::se::core
