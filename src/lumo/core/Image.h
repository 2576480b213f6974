#pragma once

#include "lumo/core/Object.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace lumo::core {

// An image of 32-bit straight ARGB pixels (0xAARRGGBB) that the host decodes and draws. Images are shared as
// std::shared_ptr<Image>; the operations that change pixels (clear, draw, mask, overlay, scale) change this
// object, the ones that make images return new objects.
class Image : public Object {
public:
    // Clears every pixel to transparent; the value is what callers pass (0) and implementations may ignore it.
    virtual void clear(std::int32_t value) = 0;

    // With deep false the copy shares this image's pixels, with deep true it has its own.
    virtual std::shared_ptr<Image> copy(bool deep) = 0;

    // A new transparent image.
    virtual std::shared_ptr<Image> createImage(std::int32_t w, std::int32_t h) = 0;

    // A new image from w·h ARGB values, row by row; fewer values than that is an IllegalArgumentException.
    virtual std::shared_ptr<Image> createImage(std::int32_t w, std::int32_t h, std::vector<std::int32_t> pixels) = 0;

    // A new image holding a copy of that rectangle of this one.
    virtual std::shared_ptr<Image> createImage(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) = 0;

    // Releases the pixels; the image is not used afterwards.
    virtual void dispose() = 0;

    // Draws another image into this one, top-left corner at (x, y), compositing source-over.
    virtual void draw(const Image& image, std::int32_t x, std::int32_t y) = 0;

    virtual std::int32_t getHeight() const = 0;
    virtual std::int32_t getWidth() const = 0;

    // Reads outside the image are an IndexOutOfBoundsException.
    virtual std::int32_t getRGB(std::int32_t x, std::int32_t y) const = 0;

    // The w·h pixels of the rectangle, row by row.
    virtual std::vector<std::int32_t> getRGB(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) const = 0;

    // The same into pixels, row r starting at offset + r·scan; writes outside pixels are an
    // IndexOutOfBoundsException.
    virtual void getRGB(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::span<std::int32_t> pixels,
                        std::int32_t offset, std::int32_t scan) const = 0;

    // The host's own image object; only the host's render looks at it.
    virtual void* getSrc() const = 0;

    // Keeps visible only what the mask image covers, by combining the mask into this image's alpha.
    virtual void mask(const Image& image) = 0;

    // Tints the visible pixels with the colour; its alpha byte / 255 is the strength.
    virtual void overlay(std::int32_t argb) = 0;

    // Resizes this image to (int)(width · factor) × (int)(height · factor); smooth picks the better, slower
    // resampling.
    virtual void scale(float factor, bool smooth) = 0;
    virtual void scale(std::int32_t w, std::int32_t h, bool smooth) = 0;
};

} // namespace lumo::core
