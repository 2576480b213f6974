/*
 * Holds one image that fill writes in place, draw paints and pixels copies out, all under one
 * lock. A frame takes two calls: fill puts the pixels in, then imageComplete counts it, records
 * its time and tells the listener. release drops the image but keeps the frame count, the last
 * time and the listener.
 */
#include "lumo/se/media/vogg/ImageBuffer.h"

#include "lumo/core/Render.h"
#include "lumo/se/core/Image.h"

#include <cairo.h>

#include <cstring>

namespace lumo::se::media::vogg {

ImageBuffer::~ImageBuffer() = default;

bool ImageBuffer::fill(std::int32_t w, std::int32_t h, Writer writer, void* context)
{
    std::lock_guard guard(lock);
    if (w <= 0 || h <= 0)
        return false;
    if (!img || w != width || h != height) {
        img = lumo::se::core::Image::CreateImage(w, h);
        width = w;
        height = h;
    }
    cairo_surface_t* surface = img->surface();
    // Cairo wants a flush before its pixels are accessed directly, so that pending drawing is
    // finished first.
    cairo_surface_flush(surface);
    auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface));
    // Cairo gives the stride in bytes and the writer steps in pixels: 2560 bytes are 640 pixels.
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface)) / sizeof(std::uint32_t);
    // Opaque pixels are the same premultiplied or straight, so the writer's ARGB goes in as it is.
    const bool written = writer(context, data, stride);
    // Done even when the writer returns false, since it may have changed some pixels by then.
    cairo_surface_mark_dirty(surface);
    return written;
}

void ImageBuffer::imageComplete(std::int64_t time)
{
    // The listener is copied under the lock but called after it is released, so it can call back
    // into this buffer, for example pixels, without deadlock.
    FrameListener notify;
    {
        std::lock_guard guard(lock);
        ++count;
        last = time;
        notify = listener;
    }
    if (notify)
        notify(time);
}

void ImageBuffer::draw(lumo::core::Render& render, std::int32_t x, std::int32_t y)
{
    std::lock_guard guard(lock);
    if (img)
        render.drawImage(*img, x, y);
}

std::int32_t ImageBuffer::getWidth() const
{
    std::lock_guard guard(lock);
    return img ? width : 0;
}

std::int32_t ImageBuffer::getHeight() const
{
    std::lock_guard guard(lock);
    return img ? height : 0;
}

std::int64_t ImageBuffer::frames() const
{
    std::lock_guard guard(lock);
    return count;
}

std::int64_t ImageBuffer::lastTime() const
{
    std::lock_guard guard(lock);
    return last;
}

std::vector<std::uint32_t> ImageBuffer::pixels() const
{
    std::lock_guard guard(lock);
    std::vector<std::uint32_t> result;
    if (!img)
        return result;
    cairo_surface_t* surface = img->surface();
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
    result.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // Rows are copied one by one because the surface's stride may be longer than width * 4, while
    // the result has no padding.
    for (std::int32_t row = 0; row < height; ++row)
        std::memcpy(result.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width),
                    data + static_cast<std::size_t>(row) * stride, static_cast<std::size_t>(width) * 4);
    return result;
}

void ImageBuffer::setFrameListener(FrameListener value)
{
    std::lock_guard guard(lock);
    listener = std::move(value);
}

void ImageBuffer::release()
{
    std::lock_guard guard(lock);
    img.reset();
}

} // namespace lumo::se::media::vogg
