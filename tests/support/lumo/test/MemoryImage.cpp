/*
 * Keeps an image as one flat array of ARGB pixels, row by row, and does its copying, clipping,
 * blending, masking and scaling on that array. The array is held by a shared pointer: a change in
 * place shows in the shallow copies too, whereas scale and dispose replace only this image's
 * pointer. Pixel work reaches the array through live(), which throws once the pointer is null.
 * Rectangles pass checkRect before they are turned into offsets of the form area(width, y) + x.
 */
#include "lumo/test/MemoryImage.h"

#include "lumo/core/Exceptions.h"
#include "lumo/test/RecordingRender.h"
#include "lumo/util/Numeric.h"

#include <algorithm>
#include <cmath>

namespace lumo::test {

namespace {

// Also gives the offset of row h in an image w wide. Both factors are widened before multiplying,
// so 50000 x 50000 does not overflow 32 bits. Neither may be negative, since the cast would turn
// it into a huge number.
std::size_t area(std::int32_t w, std::int32_t h)
{
    return static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
}

// Must run before area is used on the same numbers. Zero is allowed and gives an image without
// pixels.
void checkSize(std::int32_t w, std::int32_t h)
{
    if (w < 0 || h < 0)
        throw core::IllegalArgumentException("negative image size " + std::to_string(w) + "x" + std::to_string(h));
}

// Shift 24 is alpha, 16 red, 8 green and 0 blue. The unsigned cast keeps the sign bit of an opaque
// pixel from being smeared by the shift.
std::uint32_t channel(std::int32_t pixel, int shift)
{
    return (static_cast<std::uint32_t>(pixel) >> shift) & 0xFFu;
}

// Each part must already lie in 0..255, as a larger one would spill into its neighbour.
std::int32_t pack(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return static_cast<std::int32_t>(a << 24 | r << 16 | g << 8 | b);
}

// Straight-alpha source-over, rounded to the nearest value.
std::int32_t over(std::int32_t dst, std::int32_t src)
{
    const std::uint32_t sa = channel(src, 24);
    if (sa == 255)
        return src;
    // Besides saving work, this keeps outA255 above zero, so the divisions below are defined even
    // on a transparent destination.
    if (sa == 0)
        return dst;
    const std::uint32_t da = channel(dst, 24);
    // With source alpha 128 on an opaque pixel, dw = 255 · 127 = 32385 and outA255 = 32640 + 32385
    // = 65025, which gives alpha 255. Red 255 over red 0 then becomes (255 · 32640 + 32512) /
    // 65025 = 128.
    const std::uint32_t dw = da * (255 - sa); // destination weight in 255²
    const std::uint32_t outA255 = sa * 255 + dw;
    const auto mixed = [&](int shift) {
        return (channel(src, shift) * sa * 255 + channel(dst, shift) * dw + outA255 / 2) / outA255;
    };
    return pack((outA255 + 127) / 255, mixed(16), mixed(8), mixed(0));
}

} // namespace

MemoryImage::MemoryImage(std::int32_t width, std::int32_t height)
    : width(width), height(height), data(std::make_shared<std::vector<std::int32_t>>())
{
    checkSize(width, height);
    // Zero is a fully transparent pixel.
    data->assign(area(width, height), 0);
}

MemoryImage::MemoryImage(std::int32_t width, std::int32_t height, std::vector<std::int32_t> pixels)
    : width(width), height(height)
{
    checkSize(width, height);
    if (pixels.size() < area(width, height))
        throw core::IllegalArgumentException("too few pixels for " + std::to_string(width) + "x" +
                                             std::to_string(height) + ": " + std::to_string(pixels.size()));
    // The check above has passed, so this can only shrink the vector.
    pixels.resize(area(width, height));
    data = std::make_shared<std::vector<std::int32_t>>(std::move(pixels));
}

MemoryImage::~MemoryImage() = default;

std::shared_ptr<MemoryImage> MemoryImage::create(std::int32_t width, std::int32_t height, std::string name)
{
    auto image = std::make_shared<MemoryImage>(width, height);
    image->name = std::move(name);
    return image;
}

std::shared_ptr<MemoryImage> MemoryImage::create(std::int32_t width, std::int32_t height,
                                                 std::vector<std::int32_t> pixels, std::string name)
{
    auto image = std::make_shared<MemoryImage>(width, height, std::move(pixels));
    image->name = std::move(name);
    return image;
}

std::shared_ptr<MemoryImage> MemoryImage::filled(std::int32_t width, std::int32_t height, std::int32_t argb,
                                                 std::string name)
{
    // Needed ahead of the constructor's own check, because the vector below is sized first.
    checkSize(width, height);
    return create(width, height, std::vector<std::int32_t>(area(width, height), argb), std::move(name));
}

// Gives the pixel array or throws after dispose. Some methods call it just for that check.
std::vector<std::int32_t>& MemoryImage::live()
{
    if (!data)
        throw core::IllegalStateException("image disposed");
    return *data;
}

const std::vector<std::int32_t>& MemoryImage::live() const
{
    if (!data)
        throw core::IllegalStateException("image disposed");
    return *data;
}

void MemoryImage::checkRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) const
{
    // The sums are made in 64 bits so that a large x plus w cannot wrap round and pass. An empty
    // rectangle on the far edge, such as x = width with w = 0, counts as inside.
    const bool inside = x >= 0 && y >= 0 && w >= 0 && h >= 0 && static_cast<std::int64_t>(x) + w <= width &&
                        static_cast<std::int64_t>(y) + h <= height;
    if (!inside)
        throw core::IndexOutOfBoundsException("(" + std::to_string(x) + "," + std::to_string(y) + ") " +
                                              std::to_string(w) + "x" + std::to_string(h) + " outside " +
                                              std::to_string(width) + "x" + std::to_string(height));
}

std::span<const std::int32_t> MemoryImage::pixels() const
{
    return live();
}

void MemoryImage::setRGB(std::int32_t x, std::int32_t y, std::int32_t argb)
{
    checkRect(x, y, 1, 1);
    live()[area(width, y) + static_cast<std::size_t>(x)] = argb;
}

void MemoryImage::clear(std::int32_t)
{
    std::fill(live().begin(), live().end(), 0);
}

std::shared_ptr<core::Image> MemoryImage::copy(bool deep)
{
    auto image = std::make_shared<MemoryImage>(*this);
    // The copy constructor has shared the render as well. Dropping it lets the copy make its own
    // on demand, so the two images do not record into one log.
    image->render = nullptr;
    // A shallow copy keeps the shared array, and its call to live() is there only to refuse a
    // disposed image.
    if (deep)
        image->data = std::make_shared<std::vector<std::int32_t>>(live());
    else
        live();
    return image;
}

std::shared_ptr<core::Image> MemoryImage::createImage(std::int32_t w, std::int32_t h)
{
    return std::make_shared<MemoryImage>(w, h);
}

std::shared_ptr<core::Image> MemoryImage::createImage(std::int32_t w, std::int32_t h, std::vector<std::int32_t> pixels)
{
    return std::make_shared<MemoryImage>(w, h, std::move(pixels));
}

std::shared_ptr<core::Image> MemoryImage::createImage(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
    // The region is copied out, so the new image shares nothing with this one.
    return std::make_shared<MemoryImage>(w, h, getRGB(x, y, w, h));
}

void MemoryImage::dispose()
{
    // Gives up only this image's hold on the array: shallow copies stay usable, and width and
    // height keep answering.
    data = nullptr;
}

void MemoryImage::draw(const core::Image& image, std::int32_t x, std::int32_t y)
{
    auto& dst = live();
    const std::int32_t w = image.getWidth();
    const std::int32_t h = image.getHeight();
    // Only the overlap with this image is touched.
    const std::int64_t left = std::max<std::int64_t>(0, x);
    // A 5 wide image drawn at x = -3 has left = 0 and right = 2, so its columns 3 and 4 land on
    // columns 0 and 1 here.
    const std::int64_t top = std::max<std::int64_t>(0, y);
    const std::int64_t right = std::min<std::int64_t>(width, static_cast<std::int64_t>(x) + w);
    const std::int64_t bottom = std::min<std::int64_t>(height, static_cast<std::int64_t>(y) + h);
    // Without an overlap the differences below would be zero or negative, and getRGB must not be
    // asked for a negative size.
    if (left >= right || top >= bottom)
        return;
    // A MemoryImage returns a copy here, so drawing an image onto itself, or onto one sharing its
    // array, still reads the pixels as they were.
    const auto src = image.getRGB(static_cast<std::int32_t>(left - x), static_cast<std::int32_t>(top - y),
                                  static_cast<std::int32_t>(right - left), static_cast<std::int32_t>(bottom - top));
    const auto cols = static_cast<std::size_t>(right - left);
    for (std::int64_t row = top; row < bottom; ++row) {
        // The fetched rows are packed cols apart, those of the destination width apart.
        const std::int32_t* from = src.data() + static_cast<std::size_t>(row - top) * cols;
        std::int32_t* to = dst.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(left);
        for (std::size_t k = 0; k < cols; ++k)
            to[k] = over(to[k], from[k]);
    }
}

std::int32_t MemoryImage::getRGB(std::int32_t x, std::int32_t y) const
{
    checkRect(x, y, 1, 1);
    return live()[area(width, y) + static_cast<std::size_t>(x)];
}

std::vector<std::int32_t> MemoryImage::getRGB(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) const
{
    checkRect(x, y, w, h);
    std::vector<std::int32_t> out(area(w, h));
    // Offset 0 and scan w pack the rows without gaps.
    getRGB(x, y, w, h, out, 0, w);
    return out;
}

void MemoryImage::getRGB(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::span<std::int32_t> pixels,
                         std::int32_t offset, std::int32_t scan) const
{
    checkRect(x, y, w, h);
    if (w == 0 || h == 0)
        return;
    const auto& src = live();
    // scan may be negative, which writes the rows upwards, so either the first or the last row can
    // start lowest. With offset 8, scan -4, w 4 and h 3 the rows start at 8, 4 and 0, and the
    // range checked is 0 to 12.
    const std::int64_t first = std::min<std::int64_t>(offset, offset + static_cast<std::int64_t>(scan) * (h - 1));
    const std::int64_t last = std::max<std::int64_t>(offset, offset + static_cast<std::int64_t>(scan) * (h - 1)) + w;
    if (first < 0 || last > static_cast<std::int64_t>(pixels.size()))
        throw core::IndexOutOfBoundsException("rows from offset " + std::to_string(offset) + " by " +
                                              std::to_string(scan) + " outside " + std::to_string(pixels.size()));
    for (std::int32_t row = 0; row < h; ++row) {
        const auto from = src.begin() + static_cast<std::ptrdiff_t>(area(width, y + row) + static_cast<std::size_t>(x));
        std::copy(from, from + w, pixels.begin() + (offset + static_cast<std::int64_t>(scan) * row));
    }
}

void* MemoryImage::getSrc() const
{
    // The address of the vector object, not of its first pixel; it is null after dispose and equal
    // for images that share pixels.
    return data.get();
}

void MemoryImage::mask(const core::Image& image)
{
    auto& dst = live();
    // The part both images cover; beyond it the coverage below is 0.
    const std::int32_t mw = std::min(width, image.getWidth());
    const std::int32_t mh = std::min(height, image.getHeight());
    const auto m = image.getRGB(0, 0, mw, mh);
    for (std::int32_t row = 0; row < height; ++row) {
        for (std::int32_t col = 0; col < width; ++col) {
            auto& pixel = dst[area(width, row) + static_cast<std::size_t>(col)];
            const std::uint32_t coverage =
                row < mh && col < mw ? channel(m[area(mw, row) + static_cast<std::size_t>(col)], 24) : 0;
            // Alpha 200 under a mask alpha of 128 gives 200 · 128 / 255 = 100. The colour bits are
            // kept, even where alpha drops to 0.
            const std::uint32_t alpha = channel(pixel, 24) * coverage / 255;
            pixel = static_cast<std::int32_t>((static_cast<std::uint32_t>(pixel) & 0x00FFFFFFu) | alpha << 24);
        }
    }
}

void MemoryImage::overlay(std::int32_t argb)
{
    // Signed, because target - c is negative when a channel has to go down.
    const auto strength = static_cast<std::int32_t>(channel(argb, 24));
    for (auto& pixel : live()) {
        if (channel(pixel, 24) == 0)
            continue;
        const auto toward = [&](int shift) {
            const auto c = static_cast<std::int32_t>(channel(pixel, shift));
            const auto target = static_cast<std::int32_t>(channel(argb, shift));
            // From 200 toward 100 at strength 128: -100 · 128 / 255 = -50, giving 150. Strength 0
            // changes nothing and 255 reaches the target exactly.
            return static_cast<std::uint32_t>(c + (target - c) * strength / 255);
        };
        pixel = pack(channel(pixel, 24), toward(16), toward(8), toward(0));
    }
}

void MemoryImage::scale(float factor, bool smooth)
{
    const float w = static_cast<float>(width) * factor;
    const float h = static_cast<float>(height) * factor;
    scale(util::Numeric::saturate<std::int32_t>(w), util::Numeric::saturate<std::int32_t>(h), smooth);
}

void MemoryImage::scale(std::int32_t w, std::int32_t h, bool smooth)
{
    checkSize(w, h);
    const auto& src = live();
    std::vector<std::int32_t> out(area(w, h), 0);
    // An empty source has nothing to sample, so the result stays transparent; the clamps below
    // also need a width and height of at least 1.
    if (width > 0 && height > 0) {
        for (std::int32_t row = 0; row < h; ++row) {
            for (std::int32_t col = 0; col < w; ++col) {
                auto& target = out[area(w, row) + static_cast<std::size_t>(col)];
                if (!smooth) {
                    // Going from 4 columns to 2 picks columns 0 and 2. As col < w, the result
                    // stays below width.
                    const auto sx = static_cast<std::size_t>(static_cast<std::int64_t>(col) * width / w);
                    const auto sy = static_cast<std::size_t>(static_cast<std::int64_t>(row) * height / h);
                    target = src[sy * static_cast<std::size_t>(width) + sx];
                    continue;
                }
                // Pixel centres mapped onto each other, clamped at the edges.
                const double fx = std::clamp((col + 0.5) * width / w - 0.5, 0.0, width - 1.0);
                // Going from 2 pixels to 4, position 1 maps to 1.5 · 2 / 4 - 0.5 = 0.25, three
                // quarters of pixel 0 and one quarter of pixel 1.
                const double fy = std::clamp((row + 0.5) * height / h - 0.5, 0.0, height - 1.0);
                const auto x0 = static_cast<std::int32_t>(fx);
                const auto y0 = static_cast<std::int32_t>(fy);
                // On the last column or row the neighbour is the pixel itself, so nothing past the
                // edge is read.
                const std::int32_t x1 = std::min(x0 + 1, width - 1);
                const std::int32_t y1 = std::min(y0 + 1, height - 1);
                const double u = fx - x0;
                const double v = fy - y0;
                const auto at = [&](std::int32_t x, std::int32_t y) {
                    return src[area(width, y) + static_cast<std::size_t>(x)];
                };
                const auto mixed = [&](int shift) {
                    // The four weights add up to 1, so the rounded value stays within the 0..255
                    // that pack needs.
                    const double value = channel(at(x0, y0), shift) * (1 - u) * (1 - v) +
                                         channel(at(x1, y0), shift) * u * (1 - v) +
                                         channel(at(x0, y1), shift) * (1 - u) * v + channel(at(x1, y1), shift) * u * v;
                    return static_cast<std::uint32_t>(std::lround(value));
                };
                target = pack(mixed(24), mixed(16), mixed(8), mixed(0));
            }
        }
    }
    // Set only now, since the loops above read the old size.
    width = w;
    height = h;
    // A new array of its own: shallow copies keep the old pixels and size.
    data = std::make_shared<std::vector<std::int32_t>>(std::move(out));
}

std::shared_ptr<core::Render> MemoryImage::getRender()
{
    live();
    if (!render)
        render = std::make_shared<RecordingRender>();
    // Runs on a new render and on a reused one alike.
    render->restart();
    return render;
}

std::string MemoryImage::toString() const
{
    return "MemoryImage[" + (name.empty() ? std::string("unnamed") : name) + " " + std::to_string(width) + "x" +
           std::to_string(height) + "]";
}

} // namespace lumo::test
