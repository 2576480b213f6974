#pragma once

#include "lumo/core/Render.h"
#include "lumo/geom/AffineTransform.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_pattern cairo_pattern_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_font_face cairo_font_face_t;

namespace lumo::se::core {

// The engine's drawing interface on a Cairo context over an ARGB32 image surface. Cairo's own save/restore
// keeps everything at once, so this render keeps its own stack selected by a state mask, its own transform,
// the clip as an exact area, and the compositing state (alpha or XOR mode), and applies them to the context.
//
// Code that draws on getGraphics() directly (the system fonts) may change the context's source, transform or
// font: it brackets its work with cairo_save/cairo_restore.
class Render : public lumo::core::Render {
public:
    explicit Render(cairo_t* g = nullptr);
    ~Render() override;

    Render(const Render&) = delete;
    Render& operator=(const Render&) = delete;

    // Binds a context (none allowed); the render takes a reference of its own and drops the previous one.
    void setGraphics(cairo_t* g);
    cairo_t* getGraphics() const;
    // Releases the bound context.
    void destroy();

    // Take effect at the next reset.
    void setAliasing(bool flag);
    void setQuality(bool flag);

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
    void drawImage(const lumo::core::Image& image, std::int32_t x, std::int32_t y) override;
    void drawImage(const lumo::core::Image& image, std::int32_t x, std::int32_t y, std::int32_t w,
                   std::int32_t h) override;
    void drawImage(const lumo::core::Image& image, std::int32_t dx, std::int32_t dy, std::int32_t sx,
                   std::int32_t sy, std::int32_t w, std::int32_t h) override;
    void drawImage(const lumo::core::Image& image, std::int32_t x, std::int32_t y,
                   const geom::Rectangle& part) override;
    void drawImage(const lumo::core::Image& image, std::int32_t dx1, std::int32_t dy1, std::int32_t dx2,
                   std::int32_t dy2, std::int32_t sx1, std::int32_t sy1, std::int32_t sx2,
                   std::int32_t sy2) override;
    void drawLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override;
    void drawPolygon(std::span<const geom::Point> polygon) override;
    void drawRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override;
    void drawString(std::string_view text, std::int32_t x, std::int32_t y) override;
    void fillArc(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t startAngle,
                 std::int32_t arcAngle) override;
    void fillPolygon(std::span<const geom::Point> polygon) override;
    void fillRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override;
    float getAlpha() const override;
    std::unique_ptr<geom::Shape> getClip() const override;
    void getClip(geom::Rectangle& rect) const override;
    geom::AffineTransform getTransform() const override;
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
    void setPaint(std::shared_ptr<lumo::core::Paint> paint) override;
    void setPaintMode() override;
    void setTransform(const geom::AffineTransform& transform) override;
    void setXORMode(std::int32_t argb) override;
    void transform(const geom::AffineTransform& transform) override;
    void translate(float dx, float dy) override;
    void translateTo(float x, float y) override;

private:
    cairo_t* g = nullptr;
    geom::AffineTransform kept;
    std::int32_t color = -1;
    std::int32_t pcolor = -1;
    bool hintAliasing = true;
    bool hintQuality = true;
};

} // namespace lumo::se::core
