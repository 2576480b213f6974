#pragma once

#include "lumo/image/RenderImage.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace lumo::test {

class RecordingRender;

// An image of straight ARGB pixels in memory, for tests and benchmarks. Shallow copies share the pixel array;
// scale gives this image a new array of its own. Its render (getRender) records what is drawn into the image
// without touching the pixels. Using a disposed image is a core::IllegalStateException.
//
// mask: a pixel's alpha becomes alpha × mask alpha / 255 (truncated), the mask's top-left corner on the
// image's; pixels the mask does not reach become transparent. overlay: visible pixels move toward the colour by
// its alpha / 255 (truncated). scale: nearest pixel when not smooth, bilinear on straight channels when smooth.
// draw: source-over on straight alpha, rounded.
class MemoryImage : public image::RenderImage {
public:
    using Pixels = std::vector<std::int32_t>;

    MemoryImage(std::int32_t width, std::int32_t height);
    // Fewer than width·height pixels is an IllegalArgumentException; extra ones are dropped.
    MemoryImage(std::int32_t width, std::int32_t height, std::vector<std::int32_t> pixels);
    ~MemoryImage() override;

    // With a braced list of pixels, name the vector type: create(w, h, Pixels{...}).
    static std::shared_ptr<MemoryImage> create(std::int32_t width, std::int32_t height, std::string name = "");
    static std::shared_ptr<MemoryImage> create(std::int32_t width, std::int32_t height,
                                               std::vector<std::int32_t> pixels, std::string name = "");
    // Every pixel set to argb.
    static std::shared_ptr<MemoryImage> filled(std::int32_t width, std::int32_t height, std::int32_t argb,
                                               std::string name = "");

    // The name a RecordingRender shows for this image; empty gives "img#n" in order of first use there.
    const std::string& getName() const { return name; }
    void setName(std::string value) { name = std::move(value); }

    // The pixels, row by row.
    std::span<const std::int32_t> pixels() const;
    void setRGB(std::int32_t x, std::int32_t y, std::int32_t argb);
    bool isDisposed() const { return data == nullptr; }
    // Whether the two images share one pixel array.
    bool sharesPixelsWith(const MemoryImage& other) const { return data != nullptr && data == other.data; }

    // The render last handed out by getRender, or nullptr.
    std::shared_ptr<RecordingRender> lastRender() const { return render; }

    void clear(std::int32_t value) override;
    std::shared_ptr<core::Image> copy(bool deep) override;
    std::shared_ptr<core::Image> createImage(std::int32_t w, std::int32_t h) override;
    std::shared_ptr<core::Image> createImage(std::int32_t w, std::int32_t h, std::vector<std::int32_t> pixels) override;
    std::shared_ptr<core::Image> createImage(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override;
    void dispose() override;
    void draw(const core::Image& image, std::int32_t x, std::int32_t y) override;
    std::int32_t getHeight() const override { return height; }
    std::int32_t getWidth() const override { return width; }
    std::int32_t getRGB(std::int32_t x, std::int32_t y) const override;
    std::vector<std::int32_t> getRGB(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) const override;
    void getRGB(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::span<std::int32_t> pixels,
                std::int32_t offset, std::int32_t scan) const override;
    void* getSrc() const override;
    void mask(const core::Image& image) override;
    void overlay(std::int32_t argb) override;
    void scale(float factor, bool smooth) override;
    void scale(std::int32_t w, std::int32_t h, bool smooth) override;

    // The same render object each time, its state reset, its log kept.
    std::shared_ptr<core::Render> getRender() override;

    std::string toString() const override;

private:
    std::vector<std::int32_t>& live();
    const std::vector<std::int32_t>& live() const;
    void checkRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) const;

    std::int32_t width;
    std::int32_t height;
    std::shared_ptr<std::vector<std::int32_t>> data;
    std::string name;
    std::shared_ptr<RecordingRender> render;
};

} // namespace lumo::test
