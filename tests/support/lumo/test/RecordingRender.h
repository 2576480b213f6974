#pragma once

#include "lumo/core/Render.h"
#include "lumo/geom/Rectangle2D.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace lumo::test {

// A render that draws nothing: it writes every call as one line of its log and keeps the state a real
// render keeps (transform, clip, colour, paint, alpha, XOR mode and the saved-state stack), so a test can
// check both what was drawn and the state afterwards.
//
// Log lines: rectangles as "(x,y) WxH", images as "drawImage NAME (dx1,dy1)-(dx2,dy2) <- (sx1,sy1)-(sx2,sy2)"
// whatever the overload (so a mirrored frame shows swapped corners), colours as "0xaarrggbb", masks as
// "ALL" or the bit names joined by '|', transforms as "[m00 m10 m01 m11 m02 m12]", numbers in their shortest
// form. NAME is the MemoryImage's name, or "img#n" numbered from 1 in order of first use in this render.
//
// The clip is kept in device space as the bounds of the transformed shape, so it stays put when the transform
// changes afterwards, as on a real render; getClip maps those bounds back through the current transform.
// A restore whose mask does not match the stack, a restore on an empty stack, an alpha outside [0, 1] and
// any call after dispose are core::IllegalStateException / core::IllegalArgumentException.
class RecordingRender : public core::Render {
public:
    // The parts of the state that save pushes, one stack entry each.
    enum class Saved { COMPOSITE, COLOR, CLIP, FONT, TRANSFORM };

    RecordingRender() = default;

    const std::vector<std::string>& log() const { return lines; }
    // The log as one text, a line feed after each line.
    std::string logText() const;
    void clearLog() { lines.clear(); }

    // The kinds on the saved-state stack, bottom first.
    std::vector<Saved> savedKinds() const;
    std::size_t stackDepth() const { return stack.size(); }

    std::int32_t getColor() const { return color; }
    // The plain fill paint, or absent while a host paint is set.
    std::optional<std::int32_t> getPaintColor() const { return paintColor; }
    const std::shared_ptr<core::Paint>& getPaint() const { return paint; }
    // The XOR colour, or absent in paint mode.
    std::optional<std::int32_t> getXORColor() const { return xorColor; }
    // The clip in device space, absent when there is none.
    const std::optional<geom::Rectangle2D::Double>& getDeviceClip() const { return deviceClip; }
    // The font slot: the interface sets no font, so only save and restore move it.
    std::int32_t getFontSlot() const { return font; }
    void setFontSlot(std::int32_t value) { font = value; }
    bool isDisposed() const { return disposed; }

    void clearRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override;
    void clip(const geom::Shape& shape) override;
    void clipRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override;
    std::shared_ptr<image::RenderImage> createRenderImage(std::int32_t w, std::int32_t h) override;
    void dispose() override;
    void drawArc(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t startAngle,
                 std::int32_t arcAngle) override;
    void drawChar(char32_t c, std::int32_t x, std::int32_t y) override;
    void drawChars(std::string_view chars, std::int32_t x, std::int32_t y) override;
    void drawChars(std::string_view chars, std::int32_t length, std::int32_t x, std::int32_t y) override;
    void drawImage(const core::Image& image, std::int32_t x, std::int32_t y) override;
    void drawImage(const core::Image& image, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override;
    void drawImage(const core::Image& image, std::int32_t dx, std::int32_t dy, std::int32_t sx, std::int32_t sy,
                   std::int32_t w, std::int32_t h) override;
    void drawImage(const core::Image& image, std::int32_t x, std::int32_t y, const geom::Rectangle& part) override;
    void drawImage(const core::Image& image, std::int32_t dx1, std::int32_t dy1, std::int32_t dx2, std::int32_t dy2,
                   std::int32_t sx1, std::int32_t sy1, std::int32_t sx2, std::int32_t sy2) override;
    void drawLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override;
    void drawPolygon(std::span<const geom::Point> polygon) override;
    void drawRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override;
    void drawString(std::string_view text, std::int32_t x, std::int32_t y) override;
    void fillArc(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t startAngle,
                 std::int32_t arcAngle) override;
    void fillPolygon(std::span<const geom::Point> polygon) override;
    void fillRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override;
    float getAlpha() const override { return alpha; }
    std::unique_ptr<geom::Shape> getClip() const override;
    void getClip(geom::Rectangle& rect) const override;
    geom::AffineTransform getTransform() const override { return currentTransform; }
    void reset() override;
    void restore() override;
    void restore(std::int32_t mask) override;
    void save() override;
    void save(std::int32_t mask) override;
    void setAlpha(float a) override;
    void setClip(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override;
    void setClip(const geom::Rectangle* rect) override;
    void setClip(const geom::Shape& shape) override;
    void setColor(std::int32_t argb) override;
    void setPaint(std::int32_t argb) override;
    void setPaint(std::shared_ptr<core::Paint> paint) override;
    void setPaintMode() override;
    void setTransform(const geom::AffineTransform& transform) override;
    void setXORMode(std::int32_t argb) override;
    void transform(const geom::AffineTransform& transform) override;
    void translate(float dx, float dy) override;
    void translateTo(float x, float y) override;

    // Back to the state of a new render (the log stays); what MemoryImage::getRender does.
    void restart();

    static std::string maskText(std::int32_t mask);

private:
    struct Entry {
        Saved kind;
        float alpha = 1.0f;
        std::optional<std::int32_t> xorColor;
        std::int32_t color = 0;
        std::optional<geom::Rectangle2D::Double> clip;
        std::int32_t font = 0;
        geom::AffineTransform transform;
    };

    void record(std::string line);
    void live() const;
    std::string nameOf(const core::Image& image);
    geom::Rectangle2D::Double toDevice(double x, double y, double w, double h) const;
    void intersectClip(const geom::Rectangle2D::Double& device);
    void popExpect(Saved kind, std::int32_t mask);

    std::vector<std::string> lines;
    std::vector<Entry> stack;
    std::unordered_map<const core::Image*, std::int32_t> imageNumbers;
    geom::AffineTransform currentTransform;
    std::optional<geom::Rectangle2D::Double> deviceClip;
    float alpha = 1.0f;
    std::optional<std::int32_t> xorColor;
    std::int32_t color = 0;
    std::optional<std::int32_t> paintColor = 0;
    std::shared_ptr<core::Paint> paint;
    std::int32_t background = 0;
    std::int32_t font = 0;
    bool disposed = false;
};

} // namespace lumo::test
