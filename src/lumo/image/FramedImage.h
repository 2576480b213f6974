#pragma once

#include "lumo/core/Object.h"
#include "lumo/geom/Dimension.h"
#include "lumo/image/ImageSet.h"
#include "lumo/xml/XMLObject.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumo::core {
class Image;
}

namespace lumo::image {

// One image cut into a grid of cols × rows equal frames, drawn whole, in part, mirrored, or stretched over a
// larger area by repeating a middle piece (row, column and nine-piece tiling). An optional frame map turns
// logical frame numbers into grid frame numbers; grid frame n lies at column n mod cols, row n div cols, and a
// grid frame below 0 draws nothing. Shared as std::shared_ptr<FramedImage>.
//
// Where the data is unusable nothing is drawn rather than anything failing on the frame loop: with no image the
// frame size is 0 × 0, nothing draws and every pixel is 0; cols or rows below 1 count as 1; a logical frame
// outside the frame map (logged once per image) draws nothing and has no pixels; a tiling walk whose repeat
// length or total length is below 1 draws nothing.
class FramedImage : public core::Object, public ImageSet, public xml::XMLObject {
public:
    FramedImage() = default;
    FramedImage(std::shared_ptr<core::Image> src, std::int32_t cols, std::int32_t rows);
    FramedImage(const std::shared_ptr<xml::Attributes>& attributes, const std::shared_ptr<engine::DataRes>& resources);
    // The attributes of the reference definition named ref in resources; an unknown ref is a NullPointerException.
    FramedImage(const std::string& ref, const std::shared_ptr<engine::DataRes>& resources);
    FramedImage(const FramedImage&) = delete;
    FramedImage& operator=(const FramedImage&) = delete;

    // --- set-up ---

    // The frame size becomes (image width div cols, image height div rows) and the count cols × rows; the frame
    // map stays.
    void init(std::shared_ptr<core::Image> src, std::int32_t cols, std::int32_t rows);
    // Reads "src", "cols", "rows", "frames.count", "frames" (space-separated integers) and "flip.x" / "flip.y".
    // A malformed number is a NumberFormatException.
    void init(const std::shared_ptr<xml::Attributes>& attributes,
              const std::shared_ptr<engine::DataRes>& resources) override;
    // Absent restores the identity.
    void setFrames(std::optional<std::vector<std::int32_t>> frames);

    // --- queries ---

    // The grid frame of a logical frame; -1 (no frame) for one outside the frame map, logged once per image.
    std::int32_t mapFrame(std::int32_t frame) const;
    // The length of the frame map, or the count of frames in use.
    std::int32_t getCount() const override;
    std::int32_t getFrame(float progress) const override;
    // col + row × cols; a frame outside the grid is logged and still returned.
    std::int32_t getFrame(std::int32_t col, std::int32_t row) const;
    std::int32_t getCols() const { return cols; }
    std::int32_t getRows() const { return rows; }
    std::int32_t getWidth() const override { return size.width; }
    std::int32_t getHeight() const override { return size.height; }
    const geom::Dimension& getSize() const override { return size; }

    std::int32_t getRGB(std::int32_t x, std::int32_t y, std::int32_t frame) const override;
    // The pixel of the grid cell without range checks: outside the image is an IndexOutOfBoundsException.
    std::int32_t getRGB(std::int32_t x, std::int32_t y, std::int32_t col, std::int32_t row) const;

    // --- drawing, unscaled; a flip mirrors each drawn piece in its own place ---

    void draw(core::Render& r, std::int32_t x, std::int32_t y, std::int32_t frame) const override;
    void draw(core::Render& r, std::int32_t x, std::int32_t y, std::int32_t col, std::int32_t row) const;
    // The top-left w × h part of the frame.
    void draw(core::Render& r, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
              std::int32_t frame) const;
    // The w × h part at (sx, sy) of the frame.
    void draw(core::Render& r, std::int32_t dx, std::int32_t dy, std::int32_t sx, std::int32_t sy, std::int32_t w,
              std::int32_t h, std::int32_t frame) const;
    // The w × h part at (sx, sy) of the grid cell; a cell outside the grid is logged and drawn anyway.
    void draw(core::Render& r, std::int32_t dx, std::int32_t dy, std::int32_t sx, std::int32_t sy, std::int32_t w,
              std::int32_t h, std::int32_t col, std::int32_t row) const;
    // The w × h part at (sx, sy) of the whole image.
    void draw(core::Render& r, std::int32_t dx, std::int32_t dy, std::int32_t sx, std::int32_t sy, std::int32_t w,
              std::int32_t h) const;

    // --- tiling: the ends of a frame (or the end frames) drawn once, the middle repeated to cover w or h ---

    // One cell stretched to w wide; the height is the frame height, or at most h when h >= 0.
    void tileRow(core::Render& r, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t col,
                 std::int32_t row) const;
    // One cell stretched to h tall; the width is the frame width, or at most w when w >= 0.
    void tileColumn(core::Render& r, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t col,
                    std::int32_t row) const;
    // Logical frames first, first + 1 and first + 2 as left, repeated middle and right.
    void tileRow3x1(core::Render& r, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                    std::int32_t first) const;
    void tileColumn1x3(core::Render& r, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                       std::int32_t top, std::int32_t middle, std::int32_t bottom) const;
    // Rows of three frames starting at top, middle (repeated) and bottom; the first row is always a whole
    // frame high.
    void tileRect3x3(core::Render& r, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t top,
                     std::int32_t middle, std::int32_t bottom) const;
    // Nine consecutive frames, row by row.
    void tileRect3x3(core::Render& r, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                     std::int32_t first) const;

private:
    // Draws the w × h part at (sx, sy) of a grid frame (nothing below 0).
    void drawGrid(core::Render& r, std::int32_t dx, std::int32_t dy, std::int32_t sx, std::int32_t sy, std::int32_t w,
                  std::int32_t h, std::int32_t grid) const;

    geom::Dimension size;
    std::shared_ptr<core::Image> src;
    std::int32_t cols = 1;
    std::int32_t rows = 1;
    std::int32_t count = 1;
    std::optional<std::vector<std::int32_t>> frames;
    bool flipX = false;
    bool flipY = false;
    // A bad frame number usually comes every frame from the same widget: one log entry is enough.
    mutable std::atomic<bool> mapFaultLogged{false};
};

} // namespace lumo::image
