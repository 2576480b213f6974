#pragma once

#include "lumo/core/Render.h"
#include "lumo/geom/AffineTransform.h"
#include "lumo/se/core/ClipArea.h"
#include "lumo/se/core/Handles.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumo::se::core {

// The engine's drawing interface on a Cairo context over an ARGB32 image surface. Cairo's own save/restore
// keeps everything at once, so this render keeps its own stack selected by a state mask, its own transform,
// the clip as an exact area, and the compositing state (alpha or XOR mode), and applies them to the context.
//
// The context handed out by getGraphics() holds this render's transform, clip and font, so code that draws on it
// directly (the system fonts) draws where the render would; such code brackets its own changes with cairo_save
// and cairo_restore, and applies getAlpha() itself. The colour or paint is set on the context by every drawing
// operation (a colour with the extra alpha folded in), so nothing drawn directly can leave a stale source behind.
//
// Binding a context starts the render's view of it afresh: identity transform, no clip, paint mode at alpha 1.
class Render : public lumo::core::Render {
public:
    explicit Render(cairo_t* g = nullptr);
    ~Render() override;

    Render(const Render&) = delete;
    Render& operator=(const Render&) = delete;

    // Binds a context (none allowed); the render takes a reference of its own and drops the previous one. The
    // saved-state stack stays.
    void setGraphics(cairo_t* g);
    cairo_t* getGraphics() const;
    // Releases the bound context.
    void destroy();

    // Take effect at the next reset.
    void setAliasing(bool flag);
    void setQuality(bool flag);

    // The Cairo surface behind a host image (se::core::Image or an image of createRenderImage); any other
    // image is an IllegalArgumentException, a disposed one an IllegalStateException.
    static cairo_surface_t* SurfaceOf(const lumo::core::Image& image);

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
    void drawImage(const lumo::core::Image& image, std::int32_t dx, std::int32_t dy, std::int32_t sx, std::int32_t sy,
                   std::int32_t w, std::int32_t h) override;
    void drawImage(const lumo::core::Image& image, std::int32_t x, std::int32_t y,
                   const geom::Rectangle& part) override;
    void drawImage(const lumo::core::Image& image, std::int32_t dx1, std::int32_t dy1, std::int32_t dx2,
                   std::int32_t dy2, std::int32_t sx1, std::int32_t sy1, std::int32_t sx2, std::int32_t sy2) override;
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
    // The compositing state: source-over with an extra alpha, or XOR mode (which ignores the alpha).
    struct Composite {
        float alpha = 1.0F;
        bool xorMode = false;
        std::int32_t xorColor = 0;
    };

    // The one current source: a colour (paint empty) or a host paint, whichever was set last.
    struct Source {
        std::uint32_t argb = 0xFF000000U; // a fresh Cairo context draws in opaque black
        std::shared_ptr<lumo::core::Paint> paint;
        cairo_pattern_t* pattern = nullptr; // the paint's, owned by it
    };

    struct Saved {
        std::int32_t mask = 0;
        Composite composite;
        Source source;
        bool clipped = false;
        ClipArea clip;
        std::uint64_t clipVersion = 0;
        CairoFontFace face; // one reference while saved
        double fontMatrix[6] = {};
        geom::AffineTransform transform;
    };

    enum class Mode { Fill, FillEvenOdd, Stroke };

    // Whether anything drawn now could reach a pixel; brings the context's matrix up to date when so.
    bool drawable() const;
    void syncMatrix() const;
    // Marks the kept transform for the context, or sets an empty clip while it cannot be inverted.
    void applyTransform();
    void applyClip();
    void clipChanged();
    // Sets the context's source; returns the extra alpha still to apply (1 when it went into a colour).
    double applySource();
    void setStroke(bool squareCaps);
    // Draws the context's current path by the mode, through the compositing state; clears the path.
    void finish(Mode mode);
    void xorPath(Mode mode);
    // False (and no path) when the ellipse is too large to be drawn through the transform.
    bool arcPath(double x, double y, double w, double h, std::int32_t startAngle, std::int32_t arcAngle, bool pie);
    void polygonPath(std::span<const geom::Point> polygon, double offset);
    // The source rectangle (sx1, sy1)-(sx2, sy2) of the image onto the destination (dx1, dy1)-(dx2, dy2).
    void drawPart(const lumo::core::Image& image, double dx1, double dy1, double dx2, double dy2, double sx1,
                  double sy1, double sx2, double sy2);
    // Copies the rows of an opaque picture drawn unscaled at the destination corner (dx1, dy1) with full alpha
    // where blending would give exactly its pixels: a translation by whole pixels, a clip that is none or a box
    // on pixel edges, an ARGB32 image target. False, having drawn nothing, when the drawing needs Cairo.
    bool copyOpaque(cairo_surface_t* surface, double dx1, double dy1, double dx2, double dy2, double sx1, double sy1);
    // Draws text, already valid UTF-8, with its baseline origin at (x, y).
    void showText(std::int32_t x, std::int32_t y);
    void note(const char* head) const;
    std::string compositeText() const;
    std::string sourceText() const;

    CairoContext g;
    geom::AffineTransform kept;
    bool degenerate = false;            // kept cannot be inverted: nothing is drawn
    mutable bool matrixPending = false; // the context's matrix lags behind kept
    std::int32_t color = -1;
    std::int32_t pcolor = -1;
    bool hintAliasing = true;
    bool hintQuality = true;
    int filter; // the Cairo filter for images, from the quality hint
    Composite composite;
    Source source;
    bool clipped = false;
    ClipArea clipArea;
    std::uint64_t clipVersion = 0;  // names the clip's value, so restoring the value in place is free
    std::uint64_t clipVersions = 0; // the last version handed out
    std::vector<Saved> states;
    std::size_t depth = 0; // entries of states in use; the rest keep their storage for the next save
    std::string text;      // the UTF-8 handed to Cairo, NUL-terminated, reused
};

} // namespace lumo::se::core
