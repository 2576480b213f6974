/*
 * Draws the picture's layers with an SDL renderer. For each layer, copy takes the matching slot,
 * has upload bring the slot's texture up to the image's size and version, and then scales the
 * source rectangle into the destination. Slots keep their textures between frames, so a layer with
 * the same size and version is drawn again without any pixel transfer.
 */
#include "lumo/se/app/TexturePresenter.h"

#include <SDL.h>
#include <cairo.h>

#include <cstddef>

namespace lumo::se::app {

TexturePresenter::TexturePresenter(SDL_Renderer* renderer) : renderer(renderer) {}

void TexturePresenter::clear()
{
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
}

// Returns whether the slot's texture can be drawn. The version is stored only once the pixels are
// in, so after a failed creation, lock or update the next copy tries again.
bool TexturePresenter::upload(Slot& slot, Screens::Layer layer, cairo_surface_t* image, std::uint64_t version)
{
    const std::int32_t w = cairo_image_surface_get_width(image);
    const std::int32_t h = cairo_image_surface_get_height(image);
    if (slot.texture == nullptr || slot.w != w || slot.h != h) {
        // Cairo's ARGB32 is a native-endian 0xAARRGGBB word, as is this format.
        slot.texture.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h));
        slot.w = w;
        slot.h = h;
        // The new texture holds no picture yet, so the old version must not match the test below
        // and skip the transfer.
        slot.version = 0;
        if (slot.texture == nullptr)
            return false;
        // Every layer but the cursor lies over black, where premultiplied pixels are the plain ones: copied
        // without blending. The cursor is blended, from straight pixels.
        SDL_SetTextureBlendMode(slot.texture.get(),
                                layer == Screens::Layer::CURSOR ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    }
    if (slot.version == version)
        return true;
    const auto* from = cairo_image_surface_get_data(image);
    const int fromStride = cairo_image_surface_get_stride(image);
    if (from == nullptr)
        return false;
    if (layer != Screens::Layer::CURSOR) {
        if (SDL_UpdateTexture(slot.texture.get(), nullptr, from, fromStride) != 0)
            return false;
    } else {
        void* to = nullptr;
        int toStride = 0;
        if (SDL_LockTexture(slot.texture.get(), nullptr, &to, &toStride) != 0)
            return false;
        for (std::int32_t y = 0; y < h; ++y) {
            // Both strides count bytes and may be larger than w * 4, so the row offset is added
            // before the cast to pixels.
            const auto* in = reinterpret_cast<const std::uint32_t*>(from + static_cast<std::ptrdiff_t>(y) * fromStride);
            auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(to) +
                                                         static_cast<std::ptrdiff_t>(y) * toStride);
            for (std::int32_t x = 0; x < w; ++x) {
                const std::uint32_t p = in[x];
                const std::uint32_t a = p >> 24;
                // Alpha 0 must not reach the division by a, and at 255 both forms of the pixel are
                // equal.
                if (a == 0 || a == 255) {
                    out[x] = a == 0 ? 0 : p;
                    continue;
                }
                // Premultiplied to straight, rounded; a premultiplied channel never exceeds its alpha.
                const auto straight = [a](std::uint32_t c) { return (c * 255 + a / 2) / a; };
                // For 0x80400000 alpha is 128 and red 64: (64 * 255 + 64) / 128 = 128, so
                // 0x80800000 is stored.
                out[x] = (a << 24) | (straight((p >> 16) & 0xFF) << 16) | (straight((p >> 8) & 0xFF) << 8) |
                         straight(p & 0xFF);
            }
        }
        SDL_UnlockTexture(slot.texture.get());
    }
    slot.version = version;
    return true;
}

void TexturePresenter::copy(Screens::Layer layer, cairo_surface_t* image, std::uint64_t version,
                            const Screens::Rect& src, const Screens::Rect& dst, bool smooth)
{
    // Leaving before upload also spares the pixel transfer for a layer that would not show.
    if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0)
        return;
    Slot& slot = slots[static_cast<std::size_t>(layer)];
    if (!upload(slot, layer, image, version))
        return;
    SDL_SetTextureScaleMode(slot.texture.get(), smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    const SDL_Rect from{src.x, src.y, src.w, src.h};
    const SDL_Rect to{dst.x, dst.y, dst.w, dst.h};
    SDL_RenderCopy(renderer, slot.texture.get(), &from, &to);
}

} // namespace lumo::se::app
