#pragma once

#include "lumo/geom/AffineTransform.h"
#include "lumo/geom/Point.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace lumo::geom {
class Rectangle;
class Shape;
} // namespace lumo::geom

namespace lumo::image {
class RenderImage;
}

namespace lumo::core {

class Image;
class Paint;

// A 2-D drawing context that the host implements. Coordinates are pixels of the current user space (after the
// transform), arc angles are degrees, colours 32-bit ARGB (0xAARRGGBB). A render keeps one stack of saved
// states; each restore must use the mask of the save it matches.
class Render {
public:
    // The masks of save and restore. ALPHA and COMPOSITE name the same compositing state.
    enum State : std::int32_t {
        ALPHA = 0x01,
        COLOR = 0x02,
        CLIP = 0x04,
        FONT = 0x08,
        TRANSFORM = 0x10,
        COMPOSITE = 0x20,
        ALL = -1,
    };

    virtual ~Render() = default;

    // Every pixel of the rectangle becomes 0 (transparent), whatever the compositing state.
    virtual void clearRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) = 0;

    // The clip becomes its intersection with the shape.
    virtual void clip(const geom::Shape& shape) = 0;
    virtual void clipRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) = 0;

    // A new image of w × h transparent pixels that can be drawn into.
    virtual std::shared_ptr<image::RenderImage> createRenderImage(std::int32_t w, std::int32_t h) = 0;

    // Releases the drawing context; the render is not used afterwards.
    virtual void dispose() = 0;

    virtual void drawArc(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t startAngle,
                         std::int32_t arcAngle) = 0;

    // Text in the current font with the baseline origin at (x, y).
    virtual void drawChar(char32_t c, std::int32_t x, std::int32_t y) = 0;
    // UTF-8 characters up to the first 0 byte, or all of them.
    virtual void drawChars(std::string_view chars, std::int32_t x, std::int32_t y) = 0;
    // The first length characters (code points) of the UTF-8 text.
    virtual void drawChars(std::string_view chars, std::int32_t length, std::int32_t x, std::int32_t y) = 0;

    // Every form draws through the current transform, alpha and compositing state. Only the last form scales.
    virtual void drawImage(const Image& image, std::int32_t x, std::int32_t y) = 0;
    // The w × h part of the image at (0, 0), drawn at (x, y).
    virtual void drawImage(const Image& image, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) = 0;
    // The w × h part of the image at (sx, sy), drawn at (dx, dy).
    virtual void drawImage(const Image& image, std::int32_t dx, std::int32_t dy, std::int32_t sx, std::int32_t sy,
                           std::int32_t w, std::int32_t h) = 0;
    // The part rectangle of the image, drawn at (x, y).
    virtual void drawImage(const Image& image, std::int32_t x, std::int32_t y, const geom::Rectangle& part) = 0;
    // The source corners (sx1, sy1)-(sx2, sy2) mapped onto the destination corners (dx1, dy1)-(dx2, dy2).
    virtual void drawImage(const Image& image, std::int32_t dx1, std::int32_t dy1, std::int32_t dx2, std::int32_t dy2,
                           std::int32_t sx1, std::int32_t sy1, std::int32_t sx2, std::int32_t sy2) = 0;

    virtual void drawLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) = 0;
    // A closed outline through the points.
    virtual void drawPolygon(std::span<const geom::Point> polygon) = 0;
    virtual void drawRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) = 0;
    virtual void drawString(std::string_view text, std::int32_t x, std::int32_t y) = 0;

    virtual void fillArc(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t startAngle,
                         std::int32_t arcAngle) = 0;
    virtual void fillPolygon(std::span<const geom::Point> polygon) = 0;
    // In the current colour or paint.
    virtual void fillRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) = 0;

    // 1.0 when no alpha is set.
    virtual float getAlpha() const = 0;

    // A copy of the current clip shape, absent when there is no clip.
    virtual std::unique_ptr<geom::Shape> getClip() const = 0;
    // The clip's bounds into rect; with no clip rect's size becomes 0 × 0.
    virtual void getClip(geom::Rectangle& rect) const = 0;

    // The current transform. A caller that changes the render's transform from it sets it back afterwards.
    virtual geom::AffineTransform getTransform() const = 0;

    // Identity transform; colour, paint and background 0; the host's rendering hints. Compositing stays.
    virtual void reset() = 0;

    // restore() = restore(ALL). Pops, as far as the mask says: transform, font, clip, colour, compositing.
    virtual void restore() = 0;
    virtual void restore(std::int32_t mask) = 0;

    // save() = save(ALL). Pushes, as far as the mask says: compositing (ALPHA or COMPOSITE), colour, clip, font,
    // transform.
    virtual void save() = 0;
    virtual void save(std::int32_t mask) = 0;

    // Source-over with constant alpha a; a outside [0, 1] (or NaN) is an IllegalArgumentException. Setting
    // the current value again does nothing.
    virtual void setAlpha(float a) = 0;

    virtual void setClip(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) = 0;
    // No clip when rect is absent or empty.
    virtual void setClip(const geom::Rectangle* rect) = 0;
    // The clip becomes the shape, an empty one included.
    virtual void setClip(const geom::Shape& shape) = 0;

    // The current colour, alpha byte included.
    virtual void setColor(std::int32_t argb) = 0;

    // A plain colour as the fill paint.
    virtual void setPaint(std::int32_t argb) = 0;
    // A texture or gradient paint that the host made.
    virtual void setPaint(std::shared_ptr<Paint> paint) = 0;

    // Back to source-over, leaving XOR mode.
    virtual void setPaintMode() = 0;

    virtual void setTransform(const geom::AffineTransform& transform) = 0;

    virtual void setXORMode(std::int32_t argb) = 0;

    // The current transform becomes current × transform: the given one applies first.
    virtual void transform(const geom::AffineTransform& transform) = 0;

    virtual void translate(float dx, float dy) = 0;

    // The translation part of the current transform becomes (x, y).
    virtual void translateTo(float x, float y) = 0;

protected:
    Render() = default;
    Render(const Render&) = default;
    Render& operator=(const Render&) = default;
};

} // namespace lumo::core
