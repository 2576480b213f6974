#pragma once

#include "lumo/core/Image.h"
#include "lumo/se/core/Handles.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace lumo::se::core {

// The desktop engine image: a Cairo image surface behind the engine's image interface. The source is either a
// pixel buffer (an ARGB32 surface this image may edit in place, shared with its shallow copies) or a surface
// that is only drawn or copied out (a decoded or scaled image, which a shallow copy may share too): every edit,
// and reading a single pixel, first gives the image a pixel buffer of its own. So a shallow copy of a pixel
// buffer shows the other's edits, and a shallow copy of a decoded image never does.
//
// Cairo holds premultiplied pixels; every pixel that goes in or out through this interface is straight ARGB,
// converted by Pixels. Using an image after dispose is an IllegalStateException.
class Image : public virtual lumo::core::Image {
public:
    // Takes over one reference to src, an image surface in ARGB32; pixelBuffer tells whether the image may edit
    // it in place.
    Image(cairo_surface_t* src, bool pixelBuffer);
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // A new pixel buffer of w × h transparent pixels. A negative size, or one Cairo cannot hold (over 32767),
    // is an IllegalArgumentException.
    static std::shared_ptr<Image> CreateImage(std::int32_t w, std::int32_t h);

    // An image from the bytes of an image file in any format SDL2_image reads (PNG, JPEG …); null when the
    // bytes are not one. The result is not a pixel buffer until it is edited. Safe on any thread.
    static std::shared_ptr<Image> Decode(std::span<const std::uint8_t> bytes);

    // The current source; it changes when the image is first edited, scaled or disposed (null then).
    cairo_surface_t* surface() const { return src.get(); }

    // Whether the source is a pixel buffer of this image (and of its shallow copies).
    bool isMutable() const { return buffer; }

    // Whether every pixel is known to be fully opaque: so for a decoded picture without a transparent or
    // translucent pixel (and its shallow copies), until it is edited, scaled or disposed. Drawing may then copy
    // the pixels instead of blending them.
    bool isOpaque() const { return opaque; }

    // With flag set, gives the image a pixel buffer holding its current pixels unless it has one already.
    virtual void setMutable(bool flag);

    void clear(std::int32_t value) override;
    std::shared_ptr<lumo::core::Image> copy(bool deep) override;
    std::shared_ptr<lumo::core::Image> createImage(std::int32_t w, std::int32_t h) override;
    std::shared_ptr<lumo::core::Image> createImage(std::int32_t w, std::int32_t h,
                                                   std::vector<std::int32_t> pixels) override;
    std::shared_ptr<lumo::core::Image> createImage(std::int32_t x, std::int32_t y, std::int32_t w,
                                                   std::int32_t h) override;
    void dispose() override;
    void draw(const lumo::core::Image& image, std::int32_t x, std::int32_t y) override;
    std::int32_t getHeight() const override;
    std::int32_t getWidth() const override;
    std::int32_t getRGB(std::int32_t x, std::int32_t y) const override;
    std::vector<std::int32_t> getRGB(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) const override;
    void getRGB(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::span<std::int32_t> pixels,
                std::int32_t offset, std::int32_t scan) const override;
    void* getSrc() const override;
    void mask(const lumo::core::Image& image) override;
    void overlay(std::int32_t argb) override;
    void scale(float factor, bool smooth) override;
    void scale(std::int32_t w, std::int32_t h, bool smooth) override;

protected:
    // The source, or an IllegalStateException after dispose.
    cairo_surface_t* live() const;

    // Makes surface the source, releasing the old one. Const because
    // reading one pixel of a decoded image replaces its source too.
    void replaceSource(CairoSurface surface, bool pixelBuffer) const;

    // The pixel buffer, made first when the source is not one.
    cairo_surface_t* editable() const;

private:
    void checkRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) const;

    mutable CairoSurface src;
    mutable bool buffer;
    mutable bool opaque = false;
};

} // namespace lumo::se::core
