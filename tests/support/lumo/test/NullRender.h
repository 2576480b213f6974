/*
 * Implements the drawing interface with empty inline bodies, so code under measurement runs its
 * own logic in full while a drawing call costs little more than the call. Setters discard their
 * arguments, so the getters return constants that do not reflect an earlier setter. Because
 * nothing is kept, calls may come in any order: a restore without a save, or drawing after
 * dispose, passes silently.
 */
#pragma once

#include "lumo/core/Render.h"
#include "lumo/geom/Shape.h"

namespace lumo::test {

// A render that does nothing and keeps no state, for benchmarks that measure the engine's own work. Its
// getters give the state of a new render; createRenderImage gives a transparent MemoryImage.
class NullRender : public core::Render {
public:
    void clearRect(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
    void clip(const geom::Shape&) override {}
    void clipRect(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
    std::shared_ptr<image::RenderImage> createRenderImage(std::int32_t w, std::int32_t h) override;
    void dispose() override {}
    void drawArc(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
    void drawChar(char32_t, std::int32_t, std::int32_t) override {}
    void drawChars(std::string_view, std::int32_t, std::int32_t) override {}
    void drawChars(std::string_view, std::int32_t, std::int32_t, std::int32_t) override {}
    void drawImage(const core::Image&, std::int32_t, std::int32_t) override {}
    void drawImage(const core::Image&, std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
    void drawImage(const core::Image&, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                   std::int32_t) override
    {}
    void drawImage(const core::Image&, std::int32_t, std::int32_t, const geom::Rectangle&) override {}
    void drawImage(const core::Image&, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                   std::int32_t, std::int32_t, std::int32_t) override
    {}
    void drawLine(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
    void drawPolygon(std::span<const geom::Point>) override {}
    void drawRect(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
    void drawString(std::string_view, std::int32_t, std::int32_t) override {}
    void fillArc(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
    void fillPolygon(std::span<const geom::Point>) override {}
    void fillRect(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
    // Full opacity whatever setAlpha was given: after setAlpha(0.5f) this still returns 1.0f.
    float getAlpha() const override { return 1.0f; }
    // Null means no clip, so a caller must test the pointer even straight after setClip or
    // clipRect.
    std::unique_ptr<geom::Shape> getClip() const override { return nullptr; }
    void getClip(geom::Rectangle& rect) const override;
    // A default transform on each call; code that reads its own translation back finds none of it
    // here.
    geom::AffineTransform getTransform() const override { return {}; }
    void reset() override {}
    void restore() override {}
    void restore(std::int32_t) override {}
    void save() override {}
    // The mask is not looked at and nothing is pushed, so unbalanced pairs go unnoticed here,
    // whereas RecordingRender throws on a restore that does not match.
    void save(std::int32_t) override {}
    void setAlpha(float) override {}
    void setClip(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
    void setClip(const geom::Rectangle*) override {}
    void setClip(const geom::Shape&) override {}
    void setColor(std::int32_t) override {}
    void setPaint(std::int32_t) override {}
    void setPaint(std::shared_ptr<core::Paint>) override {}
    void setPaintMode() override {}
    void setTransform(const geom::AffineTransform&) override {}
    void setXORMode(std::int32_t) override {}
    void transform(const geom::AffineTransform&) override {}
    void translate(float, float) override {}
    void translateTo(float, float) override {}
};

} // namespace lumo::test
