#include "lumo/se/media/vogg/ImageBuffer.h"

#include "lumo/core/Render.h"
#include "lumo/se/core/Image.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

namespace lumo::se::media::vogg {

ImageBuffer::~ImageBuffer() = default;

void ImageBuffer::setDimensions(std::int32_t w, std::int32_t h)
{
    std::lock_guard guard(lock);
    if (w == width && h == height)
        return;
    width = std::max(0, w);
    height = std::max(0, h);
    img.reset(); // a frame of another size needs another image
}

void ImageBuffer::setPixels(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                            const std::uint32_t* pixels, std::size_t offset, std::size_t scan)
{
    std::lock_guard guard(lock);
    if (width <= 0 || height <= 0)
        return;
    if (!img)
        img = lumo::se::core::Image::CreateImage(width, height);
    const std::int32_t x0 = std::max(0, x);
    const std::int32_t y0 = std::max(0, y);
    const std::int32_t x1 = std::min(width, x + w);
    const std::int32_t y1 = std::min(height, y + h);
    if (x0 >= x1 || y0 >= y1)
        return;
    cairo_surface_t* surface = img->surface();
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
    // Opaque pixels are the same premultiplied or straight, so the rows are copied as they are.
    const auto n = static_cast<std::size_t>(x1 - x0) * sizeof(std::uint32_t);
    for (std::int32_t row = y0; row < y1; ++row) {
        const std::uint32_t* from = pixels + offset + static_cast<std::size_t>(row - y) * scan +
                                    static_cast<std::size_t>(x0 - x);
        std::memcpy(data + static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(x0) * 4, from, n);
    }
    cairo_surface_mark_dirty(surface);
}

void ImageBuffer::imageComplete(std::int64_t time)
{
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
