/*
 * Cuts one image into a grid of equally sized frames and draws them singly or tiled over a larger
 * area. A logical frame number goes through mapFrame to a grid index, drawGrid splits that into
 * column and row, and the draw overloads turn those into source pixels for the renderer. Calls
 * that take a column and row bypass the frame map. The tiling methods share walk, which splits a
 * length into end and middle pieces. init has to set the grid and the frame size before anything
 * else is used.
 */
#include "lumo/image/FramedImage.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Image.h"
#include "lumo/core/Log.h"
#include "lumo/core/Render.h"
#include "lumo/engine/DataRes.h"
#include "lumo/util/Numeric.h"
#include "lumo/util/StringUtil.h"
#include "lumo/xml/Attributes.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace lumo::image {

using core::Log;
using util::Numeric;

namespace {

// The values index the three-entry tables of the tiling methods and are added to the first frame
// number in tileRow3x1, so they must stay 0, 1, 2.
enum Piece { FIRST, MIDDLE, LAST };

// The three-step walk along one axis: a first end piece of at most part (exactly part when fullFirst), middle
// pieces of at most repeat while more than part remains, then the last end piece when exactly part remains.
// The callback gets the piece, its offset from the start and its length.
template <class F>
void walk(std::int64_t part, std::int64_t repeat, std::int64_t total, bool fullFirst, F&& piece)
{
    // A repeat of 0 would never advance, and there is nothing to cover below 1.
    if (repeat < 1 || total < 1)
        return;
    const std::int64_t first = fullFirst ? part : std::min(part, total);
    piece(FIRST, std::int64_t{0}, first);
    std::int64_t pos = first;
    std::int64_t remaining = total - first;
    // The last part is held back for the end piece, and the final middle piece is shortened to
    // fit. With part 10, repeat 10 and total 25 the pieces are 0..10, 10..15 and 15..25.
    while (part < remaining) {
        const std::int64_t length = std::min(remaining - part, repeat);
        piece(MIDDLE, pos, length);
        pos += length;
        remaining -= length;
    }
    // Not reached with a full part when the first piece has used up the total, so a short walk
    // consists of that piece alone.
    if (remaining >= part)
        piece(LAST, pos, part);
}

// Offsets and lengths of a walk never exceed the 32-bit total or a frame's size.
std::int32_t narrow(std::int64_t value)
{
    return static_cast<std::int32_t>(value);
}

std::int32_t at(std::int32_t start, std::int64_t offset)
{
    return Numeric::wrapAdd(start, narrow(offset));
}

} // namespace

FramedImage::FramedImage(std::shared_ptr<core::Image> src, std::int32_t cols, std::int32_t rows)
{
    init(std::move(src), cols, rows);
}

FramedImage::FramedImage(const std::shared_ptr<xml::Attributes>& attributes,
                         const std::shared_ptr<engine::DataRes>& resources)
{
    init(attributes, resources);
}

FramedImage::FramedImage(const std::string& ref, const std::shared_ptr<engine::DataRes>& resources)
{
    // Checked before the lookup below dereferences it; the message names the reference that could
    // not be resolved.
    if (!resources)
        throw core::NullPointerException(std::string("no resource context for ") + ref);
    init(resources->getRefData(ref), resources);
}

// Also resets count to the full grid, but leaves the frame map and the flips as they are.
void FramedImage::init(std::shared_ptr<core::Image> image, std::int32_t c, std::int32_t r)
{
    src = std::move(image);
    // Below 1 the division by the grid is undefined: such a grid is one frame wide or high.
    cols = std::max(c, 1);
    rows = std::max(r, 1);
    // Integer division: an image 100 wide in 3 columns has frames 33 wide, and the last pixel
    // column belongs to none. Without an image the frame size is 0 by 0.
    if (src)
        size.setSize(src->getWidth() / cols, src->getHeight() / rows);
    else
        size.setSize(0, 0);
    // Multiplied in 64 bits and capped, because a grid such as 65536 by 65536 has more cells than
    // count can hold.
    const std::int64_t cells = static_cast<std::int64_t>(cols) * rows;
    count = static_cast<std::int32_t>(std::min<std::int64_t>(cells, std::numeric_limits<std::int32_t>::max()));
}

// Attributes that are absent leave the current image, grid and flips in place, since those are
// passed on as the defaults.
void FramedImage::init(const std::shared_ptr<xml::Attributes>& attributes,
                       const std::shared_ptr<engine::DataRes>& resources)
{
    if (!attributes)
        throw core::NullPointerException("FramedImage without attributes");
    std::shared_ptr<core::Image> image = src;
    if (const auto name = attributes->get("src")) {
        if (!resources)
            throw core::NullPointerException("no resource context for image " + *name);
        // A missing image is logged by the context; the frame set is then empty rather than a failure.
        image = resources->getImage(*name);
    }
    const std::int32_t c = attributes->get("cols", cols);
    const std::int32_t r = attributes->get("rows", rows);
    init(std::move(image), c, r);
    // Must follow the grid init, which overwrites count; the full grid is then the default. A
    // frame map set below takes precedence in getCount.
    count = attributes->get("frames.count", count);
    if (const auto map = attributes->get("frames"))
        setFrames(util::StringUtil::split2Ints(*map, " "));
    flipX = attributes->get("flip.x", flipX);
    flipY = attributes->get("flip.y", flipY);
}

// No map means that frame numbers are grid indexes. An empty map is different: it has no frames,
// so any number is out of range.
void FramedImage::setFrames(std::optional<std::vector<std::int32_t>> map)
{
    frames = std::move(map);
}

// Translates a logical frame to a grid index; a negative result means nothing to draw. With the
// map 4 5 -1, frame 1 gives 5 and frame 2 is a blank. Without a map the number is returned
// unchecked.
std::int32_t FramedImage::mapFrame(std::int32_t frame) const
{
    if (!frames)
        return frame;
    if (frame < 0 || static_cast<std::size_t>(frame) >= frames->size()) {
        // On the draw path a failure would end the frame loop; a frame that is not there is simply not drawn.
        if (!mapFaultLogged.exchange(true))
            Log::error(this,
                       core::IndexOutOfBoundsException("Invalid frame requested : " + std::to_string(frame) +
                                                       " outside the frame map of " + std::to_string(frames->size())));
        return -1;
    }
    return (*frames)[static_cast<std::size_t>(frame)];
}

std::int32_t FramedImage::getCount() const
{
    return frames ? static_cast<std::int32_t>(frames->size()) : count;
}

// Splits 0..1 evenly over the frames: with 8 frames, 0.5 gives 4. From 1.0 on the last frame is
// held, since the product would be one past the end. The result is a logical frame, still to be
// mapped.
std::int32_t FramedImage::getFrame(float progress) const
{
    const std::int32_t n = getCount();
    if (progress < 1.0f)
        return Numeric::saturate<std::int32_t>(progress * static_cast<float>(n));
    return Numeric::wrapSub(n, 1);
}

// Row by row numbering: with 4 columns, column 2 of row 1 is 6. A position past the grid is
// logged, yet its number is still computed.
std::int32_t FramedImage::getFrame(std::int32_t col, std::int32_t row) const
{
    if (col >= cols || row >= rows)
        Log::error(this, "Invalid frame requested : (" + std::to_string(col) + "," + std::to_string(row) + ") of (" +
                             std::to_string(cols) + "," + std::to_string(rows) + ")");
    return Numeric::wrapAdd(col, Numeric::wrapMul(row, cols));
}

// x and y are relative to the frame; outside it, or for a blank frame, the result is 0. With
// frames 16 by 16 in 4 columns, grid index 6 is column 2, row 1, so (3, 5) reads the image at (35,
// 21). The flips are not applied.
std::int32_t FramedImage::getRGB(std::int32_t x, std::int32_t y, std::int32_t frame) const
{
    const std::int32_t g = mapFrame(frame);
    if (g < 0 || x < 0 || x >= size.width || y < 0 || y >= size.height || !src)
        return 0;
    // A mapped frame beyond the grid lies outside the image: a hit test there finds nothing rather than failing.
    const std::int64_t px = x + static_cast<std::int64_t>(size.width) * (g % cols);
    const std::int64_t py = y + static_cast<std::int64_t>(size.height) * (g / cols);
    if (px >= src->getWidth() || py >= src->getHeight())
        return 0;
    return src->getRGB(narrow(px), narrow(py));
}

// Takes a grid position, so neither the frame map nor the frame's bounds are consulted.
std::int32_t FramedImage::getRGB(std::int32_t x, std::int32_t y, std::int32_t col, std::int32_t row) const
{
    if (!src)
        return 0;
    return src->getRGB(Numeric::wrapAdd(x, Numeric::wrapMul(col, size.width)),
                       Numeric::wrapAdd(y, Numeric::wrapMul(row, size.height)));
}

void FramedImage::draw(core::Render& r, std::int32_t x, std::int32_t y, std::int32_t frame) const
{
    drawGrid(r, x, y, 0, 0, size.width, size.height, mapFrame(frame));
}

void FramedImage::draw(core::Render& r, std::int32_t x, std::int32_t y, std::int32_t col, std::int32_t row) const
{
    draw(r, x, y, 0, 0, size.width, size.height, col, row);
}

void FramedImage::draw(core::Render& r, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                       std::int32_t frame) const
{
    drawGrid(r, x, y, 0, 0, w, h, mapFrame(frame));
}

void FramedImage::draw(core::Render& r, std::int32_t dx, std::int32_t dy, std::int32_t sx, std::int32_t sy,
                       std::int32_t w, std::int32_t h, std::int32_t frame) const
{
    drawGrid(r, dx, dy, sx, sy, w, h, mapFrame(frame));
}

// sx and sy are offsets inside the frame; adding the frame's corner makes them image coordinates.
// A position past the grid is logged and the draw still goes ahead.
void FramedImage::draw(core::Render& r, std::int32_t dx, std::int32_t dy, std::int32_t sx, std::int32_t sy,
                       std::int32_t w, std::int32_t h, std::int32_t col, std::int32_t row) const
{
    if (col >= cols || row >= rows)
        Log::error(this, "Invalid frame requested : " + std::to_string(col) + ":" + std::to_string(row) + " of " +
                             std::to_string(cols) + ":" + std::to_string(rows));
    draw(r, dx, dy, Numeric::wrapAdd(sx, Numeric::wrapMul(col, size.width)),
         Numeric::wrapAdd(sy, Numeric::wrapMul(row, size.height)), w, h);
}

// The single place where the renderer is called, so the flips apply to each form of draw. The
// source here is in image coordinates, not relative to a frame.
void FramedImage::draw(core::Render& r, std::int32_t dx, std::int32_t dy, std::int32_t sx, std::int32_t sy,
                       std::int32_t w, std::int32_t h) const
{
    if (!src)
        return;
    std::int32_t dx1 = dx;
    std::int32_t dx2 = Numeric::wrapAdd(dx, w);
    std::int32_t dy1 = dy;
    std::int32_t dy2 = Numeric::wrapAdd(dy, h);
    // Only the destination corners are exchanged: x = 10 with w = 16 becomes 26 to 10 while the
    // source keeps its order, which asks for a mirrored copy in the same place. Tiles are
    // therefore mirrored one by one.
    if (flipX)
        std::swap(dx1, dx2);
    if (flipY)
        std::swap(dy1, dy2);
    r.drawImage(*src, dx1, dy1, dx2, dy2, sx, sy, Numeric::wrapAdd(sx, w), Numeric::wrapAdd(sy, h));
}

void FramedImage::drawGrid(core::Render& r, std::int32_t dx, std::int32_t dy, std::int32_t sx, std::int32_t sy,
                           std::int32_t w, std::int32_t h, std::int32_t grid) const
{
    // Covers blank map entries and invalid frames alike, and must come first: % and / of a
    // negative index would give a column or row below zero. cols is at least 1 after init.
    if (grid < 0)
        return;
    draw(r, dx, dy, sx, sy, w, h, grid % cols, grid / cols);
}

// Stretches one frame sideways by repeating its middle. A frame 10 wide is cut into 3, 4 and 3
// with sources at 0, 3 and 7; the middle takes the remainder of the division. For w = 20 the
// pieces are 3, then 4, 4, 4 and 2, then 3. A negative h means the full frame height.
void FramedImage::tileRow(core::Render& r, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                          std::int32_t col, std::int32_t row) const
{
    const std::int32_t third = size.width / 3;
    const std::int32_t middle = size.width - 2 * third;
    const std::int32_t height = h >= 0 ? std::min(size.height, h) : size.height;
    const std::int32_t sources[] = {0, third, middle + third};
    walk(third, middle, w, false, [&](Piece piece, std::int64_t offset, std::int64_t length) {
        draw(r, at(x, offset), y, sources[piece], 0, narrow(length), height, col, row);
    });
}

// The same cut as tileRow, turned to the vertical: the frame's height is divided in three, and a
// negative w means the full frame width.
void FramedImage::tileColumn(core::Render& r, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                             std::int32_t col, std::int32_t row) const
{
    const std::int32_t third = size.height / 3;
    const std::int32_t middle = size.height - 2 * third;
    const std::int32_t width = w >= 0 ? std::min(size.width, w) : size.width;
    const std::int32_t sources[] = {0, third, middle + third};
    walk(third, middle, h, false, [&](Piece piece, std::int64_t offset, std::int64_t length) {
        draw(r, x, at(y, offset), 0, sources[piece], width, narrow(length), col, row);
    });
}

void FramedImage::tileRow3x1(core::Render& r, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                             std::int32_t first) const
{
    // Each of the three logical frames is mapped exactly once, and only when its piece is drawn.
    std::optional<std::int32_t> grid[3];
    const auto gridOf = [&](Piece piece) {
        if (!grid[piece])
            grid[piece] = mapFrame(Numeric::wrapAdd(first, piece));
        return *grid[piece];
    };
    // A row whose first frame is blank or invalid is dropped whole, before the other two are
    // looked up.
    if (gridOf(FIRST) < 0)
        return;
    // A width below one frame shrinks the piece, so a narrow row shows only the left part of the
    // first frame. A width of 0 or less makes the repeat too small and walk draws nothing.
    const std::int32_t part = std::min(size.width, w);
    const std::int32_t height = std::min(size.height, h);
    walk(part, part, w, false, [&](Piece piece, std::int64_t offset, std::int64_t length) {
        drawGrid(r, at(x, offset), y, 0, 0, narrow(length), height, gridOf(piece));
    });
}

// The three logical frames need not be adjacent. Each piece is mapped when drawn, so a blank one
// leaves a gap without stopping the rest.
void FramedImage::tileColumn1x3(core::Render& r, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                                std::int32_t top, std::int32_t middle, std::int32_t bottom) const
{
    const std::int32_t part = std::min(size.height, h);
    const std::int32_t width = std::min(size.width, w);
    const std::int32_t frameOf[] = {top, middle, bottom};
    walk(part, part, h, false, [&](Piece piece, std::int64_t offset, std::int64_t length) {
        draw(r, x, at(y, offset), width, narrow(length), frameOf[piece]);
    });
}

// top, middle and bottom are the first frames of three rows, each continued by its next two frames
// in tileRow3x1.
void FramedImage::tileRect3x3(core::Render& r, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                              std::int32_t top, std::int32_t middle, std::int32_t bottom) const
{
    const std::int32_t frameOf[] = {top, middle, bottom};
    // The top row is given a whole frame's height even when h is smaller. With frames 16 high and
    // h = 40 the rows start at 0, 16 and 24, and the middle one is 8 high.
    walk(size.height, size.height, h, true, [&](Piece piece, std::int64_t offset, std::int64_t length) {
        tileRow3x1(r, x, at(y, offset), w, narrow(length), frameOf[piece]);
    });
}

// Uses nine consecutive logical frames, three to a row: for first = 9 the middle row is 12, 13,
// 14. The image's own column count plays no part in this.
void FramedImage::tileRect3x3(core::Render& r, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                              std::int32_t first) const
{
    tileRect3x3(r, x, y, w, h, first, Numeric::wrapAdd(first, 3), Numeric::wrapAdd(first, 6));
}

} // namespace lumo::image
