/*
 * Tints, masks, blends and resamples packed ARGB pixels in integer and single-precision
 * arithmetic. The image forms copy the pixels out with getRGB, work on that copy and pass it to
 * createImage, so the source image is not written to. Both image forms of scale end in scale2ARGB,
 * which picks the bilinear scale2ARGBup or the area-averaging scale2ARGBdownF by comparing sizes;
 * scale2ARGBdown is not on that path and has to be called by name. No state is kept between calls.
 * Most products are shifted right by 8 or 16 instead of divided, so results round down, and
 * several constants and loops depend on that.
 */
#include "lumo/util/ImageProcessor.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Image.h"
#include "lumo/util/Numeric.h"

#include <algorithm>
#include <cmath>

namespace lumo::util {

namespace {

// A pixel with alpha 128 or more is negative as a signed number. The unsigned view lets shifts and
// sums work on the plain bits and wrap instead of overflowing.
std::uint32_t u(std::int32_t value)
{
    return static_cast<std::uint32_t>(value);
}

// The shift is 24 for alpha, 16 for red, 8 for green and 0 for blue. The result lies in 0..255, so
// a product of two channels fits easily in 32 bits.
std::int32_t channel(std::int32_t pixel, int shift)
{
    return static_cast<std::int32_t>((u(pixel) >> shift) & 0xFFu);
}

// Each value is cut to its low byte, not clamped: 256 becomes 0 and -1 becomes 255. Callers that
// can exceed 255 must saturate first, as scale2ARGBdown does.
std::int32_t pack(std::int32_t a, std::int32_t r, std::int32_t g, std::int32_t b)
{
    return static_cast<std::int32_t>((u(a) & 0xFFu) << 24 | (u(r) & 0xFFu) << 16 | (u(g) & 0xFFu) << 8 |
                                     (u(b) & 0xFFu));
}

// The reference borrows from the caller's pointer. The image forms call this before their first
// image-> access, which makes it their null check.
const core::Image& present(const std::shared_ptr<core::Image>& image)
{
    if (!image)
        throw core::NullPointerException("image is null");
    return *image;
}

std::vector<std::int32_t> allPixels(const core::Image& image)
{
    return image.getRGB(0, 0, image.getWidth(), image.getHeight());
}

// Both factors are widened before multiplying, so the product is not formed in 32-bit int. A
// negative size would turn into a huge one, which is why the scalers test w, h, sw and sh first.
std::size_t area(std::int32_t w, std::int32_t h)
{
    return static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
}

} // namespace

void ImageProcessor::colorOverlay(std::span<std::int32_t> pixels, std::int32_t argb)
{
    const std::int32_t a = channel(argb, 24);
    const std::int32_t r = channel(argb, 16);
    const std::int32_t g = channel(argb, 8);
    const std::int32_t b = channel(argb, 0);
    for (auto& pixel : pixels) {
        const std::int32_t pr = channel(pixel, 16);
        const std::int32_t pg = channel(pixel, 8);
        const std::int32_t pb = channel(pixel, 0);
        // The shift rounds toward minus infinity, so the two directions differ at a = 255: from 0
        // toward 255 a channel stops at 254, while from 255 toward 0 it reaches 0.
        pixel = pack(channel(pixel, 24), pr + ((r - pr) * a >> 8), pg + ((g - pg) * a >> 8), pb + ((b - pb) * a >> 8));
    }
}

std::shared_ptr<core::Image> ImageProcessor::colorOverlay(const std::shared_ptr<core::Image>& image, std::int32_t argb)
{
    auto pixels = allPixels(present(image));
    colorOverlay(pixels, argb);
    return image->createImage(image->getWidth(), image->getHeight(), std::move(pixels));
}

void ImageProcessor::maskOverlay(std::span<std::int32_t> pixels, std::int32_t width, const core::Image& mask)
{
    const std::int32_t mw = mask.getWidth();
    const std::int32_t mh = mask.getHeight();
    // Nothing to tile with, or no rows to tile over: the pixels are left as they are rather than divided by 0.
    if (width <= 0 || mw <= 0 || mh <= 0)
        return;
    const auto m = allPixels(mask);
    // Whole rows only: pixels after the last full row stay unchanged, and line[k] cannot run past
    // the span.
    const std::size_t rows = pixels.size() / static_cast<std::size_t>(width);
    std::size_t maskRow = 0;
    for (std::size_t row = 0; row < rows; ++row) {
        const std::int32_t* maskLine = m.data() + maskRow * static_cast<std::size_t>(mw);
        std::int32_t* line = pixels.data() + row * static_cast<std::size_t>(width);
        for (std::int32_t k = 0; k < width; ++k) {
            // A mask byte of 255 still takes one off a non-zero alpha, since 255 * 255 >> 8 is
            // 254. A mask byte of 0 clears it.
            const std::int32_t alpha = channel(line[k], 24) * channel(maskLine[k % mw], 0) >> 8;
            line[k] = static_cast<std::int32_t>((u(line[k]) & 0x00FFFFFFu) | u(alpha) << 24);
        }
        // The counter starts over after the mask's last row, which repeats the mask downward as k
        // % mw repeats it across.
        if (++maskRow == static_cast<std::size_t>(mh))
            maskRow = 0;
    }
}

std::shared_ptr<core::Image> ImageProcessor::maskOverlay(const std::shared_ptr<core::Image>& image,
                                                         const std::shared_ptr<core::Image>& mask)
{
    auto pixels = allPixels(present(image));
    maskOverlay(pixels, image->getWidth(), present(mask));
    return image->createImage(image->getWidth(), image->getHeight(), std::move(pixels));
}

std::int32_t ImageProcessor::mix(std::int32_t dst, std::int32_t f, std::int32_t a, std::int32_t r, std::int32_t g,
                                 std::int32_t b)
{
    // A fully transparent dst has no visible colour, so the new colour is taken whole instead of
    // being blended with hidden bytes. Only its alpha is weighted by f.
    if (channel(dst, 24) == 0) {
        // Colour bytes go in as given: a channel beyond 255 spills into the next one, as callers have seen.
        const std::int32_t alpha = Numeric::wrapMul(a, f) >> 8;
        return static_cast<std::int32_t>(u(alpha) << 24 | u(r) << 16 | u(g) << 8 | u(b));
    }
    // f = 0 keeps d and f = 256 gives c exactly; d = 100, c = 200, f = 128 gives 100 + (12800 >>
    // 8) = 150. The wrapping operations keep arguments outside the byte range from causing signed
    // overflow.
    const auto blend = [f](std::int32_t d, std::int32_t c) {
        return Numeric::wrapAdd(d, Numeric::wrapMul(Numeric::wrapSub(c, d), f) >> 8);
    };
    return pack(blend(channel(dst, 24), a), blend(channel(dst, 16), r), blend(channel(dst, 8), g),
                blend(channel(dst, 0), b));
}

std::int32_t ImageProcessor::mixA(std::int32_t dst, std::int32_t f, std::int32_t a, std::int32_t r, std::int32_t g,
                                  std::int32_t b)
{
    // Keeps bits 8 to 15 of the product, which is c * f / 256 cut to one byte: 200 * 128 = 25600
    // gives 100.
    const auto weighted = [f](std::int32_t c) { return (u(Numeric::wrapMul(c, f)) & 0xFF00u) >> 8; };
    const std::uint32_t add = weighted(a) << 24 | weighted(r) << 16 | weighted(g) << 8 | weighted(b);
    // A blue of 200 plus a weighted 100 makes 300: blue becomes 44 and green gains 1.
    return static_cast<std::int32_t>(u(dst) + add);
}

std::string ImageProcessor::perc(float x)
{
    const float hundredfold = x * 100.0f;
    // Two spaces, at least one digit and the sign make four characters or more, so the substr
    // below cannot start before the text. Longer numbers lose their front: 12.0 gives "200%".
    const std::string text = "  " + std::to_string(Numeric::saturate<std::int32_t>(hundredfold)) + "%";
    return text.substr(text.size() - 4);
}

std::shared_ptr<core::Image> ImageProcessor::scale(const std::shared_ptr<core::Image>& image, float factor)
{
    const auto& source = present(image);
    // Tested after present, so a null image throws even for a factor of 1.
    if (factor == 1.0f)
        return image;
    const float w = factor * static_cast<float>(source.getWidth());
    const float h = factor * static_cast<float>(source.getHeight());
    // Sizes truncate: 5 pixels at factor 0.5 become 2, and a small enough factor gives 0.
    return scale(image, Numeric::saturate<std::int32_t>(w), Numeric::saturate<std::int32_t>(h));
}

std::shared_ptr<core::Image> ImageProcessor::scale(const std::shared_ptr<core::Image>& image, std::int32_t w,
                                                   std::int32_t h)
{
    auto pixels = scale2ARGB(present(image), w, h);
    return image->createImage(w, h, std::move(pixels));
}

std::vector<std::int32_t> ImageProcessor::scale2ARGB(const core::Image& image, std::int32_t w, std::int32_t h)
{
    return scale2ARGB(image, 0, 0, image.getWidth(), image.getHeight(), w, h);
}

std::vector<std::int32_t> ImageProcessor::scale2ARGB(const core::Image& image, std::int32_t x, std::int32_t y,
                                                     std::int32_t sw, std::int32_t sh, std::int32_t w, std::int32_t h)
{
    // Growth on one axis is enough for the bilinear path: 100 × 100 to 200 × 50 goes there
    // although the height halves. Equal sizes go to scale2ARGBdownF, whose weight of 255 in 256ths
    // turns a channel of 200 into 199.
    if (sw < w || sh < h)
        return scale2ARGBup(image, x, y, sw, sh, w, h);
    return scale2ARGBdownF(image, x, y, sw, sh, w, h);
}

std::vector<std::int32_t> ImageProcessor::scale2ARGBup(const core::Image& image, std::int32_t x, std::int32_t y,
                                                       std::int32_t sw, std::int32_t sh, std::int32_t w, std::int32_t h)
{
    if (w <= 0 || h <= 0)
        return {};
    std::vector<std::int32_t> out(area(w, h), 0);
    if (sw <= 0 || sh <= 0)
        return out;
    const auto src = image.getRGB(x, y, sw, sh);

    // 64-bit positions: 16.16 steps over a source wider than 32767 pixels would overflow 32 bits. A target of one
    // column or row has no step to divide by; it samples the first column or row.
    const std::int64_t colStep = w > 1 ? (static_cast<std::int64_t>(sw - 1) << 16) / (w - 1) : 0;
    // Three rows stretched to five give a step of 32768, half a row, and the last target row lands
    // exactly on source row 2. The division truncates, so a position can fall short of the last
    // source row but not pass it.
    const std::int64_t rowStep = h > 1 ? (static_cast<std::int64_t>(sh - 1) << 16) / (h - 1) : 0;

    // Rows y0 and y0 + 1 are always the ones read, also when the height shrinks while the width grows.
    for (std::int32_t j = 0; j < h; ++j) {
        const std::int64_t rowPos = j * rowStep;
        const auto y0 = static_cast<std::int32_t>(rowPos >> 16);
        const auto v = static_cast<std::int32_t>((rowPos >> 8) & 0xFF);
        const std::int32_t* top = src.data() + area(sw, y0);
        // On the last source row there is no row below, so it is paired with itself; x1 does the
        // same for columns.
        const std::int32_t* bottom = src.data() + area(sw, std::min(y0 + 1, sh - 1));
        std::int32_t* line = out.data() + area(w, j);
        for (std::int32_t i = 0; i < w; ++i) {
            const std::int64_t colPos = i * colStep;
            const auto x0 = static_cast<std::int32_t>(colPos >> 16);
            const auto x1 = std::min(x0 + 1, sw - 1);
            const auto uw = static_cast<std::int32_t>((colPos >> 8) & 0xFF);
            const std::int32_t wtl = (255 - v) * (255 - uw);
            const std::int32_t wtr = (255 - v) * uw;
            const std::int32_t wbl = v * (255 - uw);
            const std::int32_t wbr = v * uw;
            const auto mixed = [&](int shift) {
                // The weights total 65025 at most per channel unit, so the sum stays below 2^24
                // and fits in 32 bits. A uniform 255 comes out as 16581375 >> 16 = 253.
                return (channel(top[x0], shift) * wtl + channel(top[x1], shift) * wtr +
                        channel(bottom[x0], shift) * wbl + channel(bottom[x1], shift) * wbr) >>
                       16;
            };
            line[i] = pack(mixed(24), mixed(16), mixed(8), mixed(0));
        }
    }
    return out;
}

// Works forward from the source: each pixel covers a rectangle of fx by fy target pixels and adds
// its channels to the targets it overlaps, in proportion to the overlap.
std::vector<std::int32_t> ImageProcessor::scale2ARGBdownF(const core::Image& image, std::int32_t x, std::int32_t y,
                                                          std::int32_t sw, std::int32_t sh, std::int32_t w,
                                                          std::int32_t h)
{
    if (w <= 0 || h <= 0)
        return {};
    std::vector<std::int32_t> out(area(w, h), 0);
    if (sw <= 0 || sh <= 0)
        return out;
    const auto src = image.getRGB(x, y, sw, sh);
    const float fx = static_cast<float>(w) / static_cast<float>(sw);
    const float fy = static_cast<float>(h) / static_cast<float>(sh);

    for (std::int32_t i = 0; i < sh; ++i) {
        const float top = static_cast<float>(i) * fy;
        const float bottom = top + fy;
        const auto firstRow = static_cast<std::int32_t>(top);
        // ceil - 1 leaves out a row that is merely touched at its edge: from 4 rows to 2, source
        // row 1 spans 0.5 to 1.0 and stays in target row 0. The min stops float rounding from
        // going past the last row.
        const auto lastRow = std::min(h - 1, static_cast<std::int32_t>(std::ceil(bottom)) - 1);
        for (std::int32_t j = 0; j < sw; ++j) {
            const std::int32_t pixel = src[area(sw, i) + static_cast<std::size_t>(j)];
            // Skipping keeps the hidden colour bytes of a transparent pixel out of the average.
            if (channel(pixel, 24) == 0)
                continue;
            const float left = static_cast<float>(j) * fx;
            const float right = left + fx;
            const auto firstCol = static_cast<std::int32_t>(left);
            const auto lastCol = std::min(w - 1, static_cast<std::int32_t>(std::ceil(right)) - 1);
            for (std::int32_t dy = firstRow; dy <= lastRow; ++dy) {
                const float overlapY =
                    std::min(bottom, static_cast<float>(dy + 1)) - std::max(top, static_cast<float>(dy));
                if (overlapY <= 0.0f)
                    continue;
                for (std::int32_t dx = firstCol; dx <= lastCol; ++dx) {
                    const float overlapX =
                        std::min(right, static_cast<float>(dx + 1)) - std::max(left, static_cast<float>(dx));
                    if (overlapX <= 0.0f)
                        continue;
                    const float covered = overlapX * overlapY * 255.0f;
                    // Halving both axes gives 0.25 * 255 = 63.75, cut to 63. A channel of 255 then
                    // adds 62 per source pixel, and four of them make 248.
                    const std::int32_t weight = Numeric::saturate<std::int32_t>(covered);
                    const auto part = [&](int shift) { return channel(pixel, shift) * weight >> 8; };
                    auto& target = out[area(w, dy) + static_cast<std::size_t>(dx)];
                    // Channels are added in packed form. This relies on the shares of one target
                    // pixel covering about its area once and on both truncations rounding down.
                    // The addition must wrap because an alpha sum above 127 reaches the sign bit.
                    target = Numeric::wrapAdd(target, pack(part(24), part(16), part(8), part(0)));
                }
            }
        }
    }
    return out;
}

std::vector<std::int32_t> ImageProcessor::scale2ARGBdown(const core::Image& image, std::int32_t x, std::int32_t y,
                                                         std::int32_t sw, std::int32_t sh, std::int32_t w,
                                                         std::int32_t h)
{
    if (w <= 0 || h <= 0)
        return {};
    std::vector<std::int32_t> out(area(w, h), 0);
    if (sw <= 0 || sh <= 0)
        return out;
    const auto src = image.getRGB(x, y, sw, sh);
    // Spread weights do not tile a destination pixel exactly, so a sum can pass 255: channels are summed apart
    // and saturated rather than letting a carry run into the next channel.
    std::vector<std::int64_t> sums(area(w, h) * 4, 0);
    // Steps and ratio in 16.16. The ratio is capped so that a call that grows the image a great deal cannot
    // overflow the products below; such a call gets opaque blocks rather than garbage.
    const std::int64_t stepX = (static_cast<std::int64_t>(w) << 16) / sw;
    const std::int64_t stepY = (static_cast<std::int64_t>(h) << 16) / sh;
    // Target area over source area in 16.16, formed in double to avoid integer overflow: 4 × 4 to
    // 2 × 2 gives 16384, a quarter.
    const double exactRatio = static_cast<double>(w) * h * 65536.0 / (static_cast<double>(sw) * sh);
    const std::int64_t ratio = std::min<std::int64_t>(Numeric::toLong(exactRatio), std::int64_t{1} << 24);

    // A source pixel's centre is mapped onto the destination's pixel grid (centres on half pixels), so that a
    // uniform image stays uniform; weight falling beyond the edge goes to the edge pixel.
    const auto place = [](std::int32_t index, std::int64_t step, std::int32_t size, std::int32_t& first,
                          std::int32_t& second, std::int64_t& fraction) {
        // With 4 columns going to 2, step is 32768. Index 0 gives -16384: whole is -1, both places
        // clamp to column 0 and fraction is 192. Index 1 gives 16384: column 0 with fraction 64
        // toward column 1. The right shifts round down, so the fraction stays in 0..255 for
        // negative positions too.
        const std::int64_t pos = (2 * static_cast<std::int64_t>(index) + 1) * step / 2 - 32768;
        const auto whole = static_cast<std::int32_t>(pos >> 16);
        first = std::clamp(whole, 0, size - 1);
        second = std::clamp(whole + 1, 0, size - 1);
        fraction = (pos >> 8) & 0xFF;
    };

    for (std::int32_t i = 0; i < sh; ++i) {
        std::int32_t y0 = 0;
        std::int32_t y1 = 0;
        std::int64_t v = 0;
        place(i, stepY, h, y0, y1, v);
        for (std::int32_t j = 0; j < sw; ++j) {
            const std::int32_t pixel = src[area(sw, i) + static_cast<std::size_t>(j)];
            if (channel(pixel, 24) == 0)
                continue;
            std::int32_t x0 = 0;
            std::int32_t x1 = 0;
            std::int64_t uw = 0;
            place(j, stepX, w, x0, x1, uw);
            // Bilinear weights in 65536ths (they add up to 65536), then scaled by the area ratio.
            const std::int64_t weights[4] = {(256 - uw) * (256 - v), uw * (256 - v), (256 - uw) * v, uw * v};
            const std::int32_t cols[4] = {x0, x1, x0, x1};
            const std::int32_t rows[4] = {y0, y0, y1, y1};
            for (int k = 0; k < 4; ++k) {
                const std::int64_t weight = weights[k] * ratio >> 16;
                if (weight == 0)
                    continue;
                // At an edge several of the four places can be the same pixel; its weights then
                // simply add up there.
                std::int64_t* sum = sums.data() + (area(w, rows[k]) + static_cast<std::size_t>(cols[k])) * 4;
                // Four sums per target pixel, in the order alpha, red, green, blue, which the
                // final pack relies on.
                for (int c = 0; c < 4; ++c)
                    sum[c] += channel(pixel, 24 - 8 * c) * weight >> 16;
            }
        }
    }
    for (std::size_t n = 0; n < out.size(); ++n) {
        const std::int64_t* sum = sums.data() + n * 4;
        // Weights and channels are not negative, so an upper limit is enough. Without it pack
        // would turn a sum of 256 into 0.
        const auto clamp = [](std::int64_t value) {
            return static_cast<std::int32_t>(std::min<std::int64_t>(value, 255));
        };
        out[n] = pack(clamp(sum[0]), clamp(sum[1]), clamp(sum[2]), clamp(sum[3]));
    }
    return out;
}

} // namespace lumo::util
