#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace lumo::core {
class Image;
}

namespace lumo::util {

// Static pixel operations on 32-bit ARGB pixels (0xAARRGGBB) and on images: tinting, alpha masking,
// blending, percentage text and resampling. Images are read whole with getRGB and results are made with
// createImage(w, h, pixels) of the image given. An absent image is a core::NullPointerException.
class ImageProcessor {
public:
    ImageProcessor() = default;

    // Moves red, green and blue toward the colour by its alpha in 256ths; the pixels' alpha stays.
    static void colorOverlay(std::span<std::int32_t> pixels, std::int32_t argb);
    static std::shared_ptr<core::Image> colorOverlay(const std::shared_ptr<core::Image>& image, std::int32_t argb);

    // Scales the pixels' alpha by the lowest byte of the mask, tiled over rows of width pixels. A width of 0 or
    // less, or an empty mask, leaves the pixels as they are.
    static void maskOverlay(std::span<std::int32_t> pixels, std::int32_t width, const core::Image& mask);
    static std::shared_ptr<core::Image> maskOverlay(const std::shared_ptr<core::Image>& image,
                                                    const std::shared_ptr<core::Image>& mask);

    // dst blended toward the colour (a, r, g, b) by f in 256ths; a transparent dst takes the colour with alpha
    // a·f.
    static std::int32_t mix(std::int32_t dst, std::int32_t f, std::int32_t a, std::int32_t r, std::int32_t g,
                            std::int32_t b);

    // dst plus the colour weighted by f in 256ths, added as one 32-bit number (carries cross channels).
    static std::int32_t mixA(std::int32_t dst, std::int32_t f, std::int32_t a, std::int32_t r, std::int32_t g,
                             std::int32_t b);

    // x as a percentage text of four characters: 0.5 gives " 50%".
    static std::string perc(float x);

    // A factor of exactly 1 gives the same image object.
    static std::shared_ptr<core::Image> scale(const std::shared_ptr<core::Image>& image, float factor);
    static std::shared_ptr<core::Image> scale(const std::shared_ptr<core::Image>& image, std::int32_t w,
                                              std::int32_t h);

    // The source resampled to w × h, row by row: bilinear when it grows on either axis, area averaging
    // otherwise. A target size of 0 or less gives no pixels.
    static std::vector<std::int32_t> scale2ARGB(const core::Image& image, std::int32_t w, std::int32_t h);
    static std::vector<std::int32_t> scale2ARGB(const core::Image& image, std::int32_t x, std::int32_t y,
                                                std::int32_t sw, std::int32_t sh, std::int32_t w, std::int32_t h);

    // Bilinear in 16.16 fixed point; the weights add up to 255², so results come out about 0.8% darker. A
    // target of one column or row samples the source's first column or row.
    static std::vector<std::int32_t> scale2ARGBup(const core::Image& image, std::int32_t x, std::int32_t y,
                                                  std::int32_t sw, std::int32_t sh, std::int32_t w, std::int32_t h);

    // Area averaging in single precision; fully transparent source pixels add nothing.
    static std::vector<std::int32_t> scale2ARGBdownF(const core::Image& image, std::int32_t x, std::int32_t y,
                                                     std::int32_t sw, std::int32_t sh, std::int32_t w, std::int32_t h);

    // Bilinear spreading of every visible source pixel, weighted by the area ratio, in fixed point. Pixel centres
    // are mapped onto pixel centres, weight beyond the edge goes to the edge pixel, and channel sums saturate at
    // 255 instead of carrying into the next channel.
    static std::vector<std::int32_t> scale2ARGBdown(const core::Image& image, std::int32_t x, std::int32_t y,
                                                    std::int32_t sw, std::int32_t sh, std::int32_t w, std::int32_t h);
};

} // namespace lumo::util
