#pragma once

#include "lumo/se/app/Screens.h"
#include "lumo/se/core/Handles.h"

#include <array>
#include <cstdint>

namespace lumo::se::app {

// Presents the surface's picture through a window's renderer: each layer lives in a texture of its own at the
// layer's own size, uploaded only when its pixels changed, and the renderer scales it into place. So the
// logical picture crosses to the renderer at its logical size, whatever the window's size.
//
// Event thread only; the textures belong to the renderer and go before it.
class TexturePresenter : public Screens::Presenter {
public:
    explicit TexturePresenter(SDL_Renderer* renderer);
    TexturePresenter(const TexturePresenter&) = delete;
    TexturePresenter& operator=(const TexturePresenter&) = delete;

    void clear() override;
    void copy(Screens::Layer layer, cairo_surface_t* image, std::uint64_t version, const Screens::Rect& src,
              const Screens::Rect& dst, bool smooth) override;

private:
    struct Slot {
        se::core::SdlTexture texture;
        std::int32_t w = 0;
        std::int32_t h = 0;
        std::uint64_t version = 0;
    };

    bool upload(Slot& slot, Screens::Layer layer, cairo_surface_t* image, std::uint64_t version);

    SDL_Renderer* renderer;
    std::array<Slot, static_cast<std::size_t>(Screens::Layer::COUNT)> slots{};
};

} // namespace lumo::se::app
