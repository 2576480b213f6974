#include "lumo/se/core/Render.h"

#include "lumo/geom/Rectangle.h"
#include "lumo/image/RenderImage.h"

#include <cairo.h>

namespace lumo::se::core {

Render::Render(cairo_t* g)
{
    setGraphics(g);
}

Render::~Render()
{
    destroy();
}

void Render::setGraphics(cairo_t* context)
{
    if (context != nullptr)
        cairo_reference(context);
    destroy();
    g = context;
}

cairo_t* Render::getGraphics() const
{
    return g;
}

void Render::destroy()
{
    if (g != nullptr)
        cairo_destroy(g);
    g = nullptr;
}

void Render::setAliasing(bool flag)
{
    hintAliasing = flag;
}

void Render::setQuality(bool flag)
{
    hintQuality = flag;
}

void Render::clearRect(std::int32_t /*x*/, std::int32_t /*y*/, std::int32_t /*w*/, std::int32_t /*h*/)
{
}

void Render::clip(const geom::Shape& /*shape*/)
{
}

void Render::clipRect(std::int32_t /*x*/, std::int32_t /*y*/, std::int32_t /*w*/, std::int32_t /*h*/)
{
}

std::shared_ptr<image::RenderImage> Render::createRenderImage(std::int32_t /*w*/, std::int32_t /*h*/)
{
    return nullptr;
}

void Render::dispose()
{
}

void Render::drawArc(std::int32_t /*x*/, std::int32_t /*y*/, std::int32_t /*w*/, std::int32_t /*h*/, std::int32_t /*startAngle*/, std::int32_t /*arcAngle*/)
{
}

void Render::drawChar(char32_t /*c*/, std::int32_t /*x*/, std::int32_t /*y*/)
{
}

void Render::drawChars(std::string_view /*chars*/, std::int32_t /*x*/, std::int32_t /*y*/)
{
}

void Render::drawChars(std::string_view /*chars*/, std::int32_t /*length*/, std::int32_t /*x*/, std::int32_t /*y*/)
{
}

void Render::drawImage(const lumo::core::Image& /*image*/, std::int32_t /*x*/, std::int32_t /*y*/)
{
}

void Render::drawImage(const lumo::core::Image& /*image*/, std::int32_t /*x*/, std::int32_t /*y*/, std::int32_t /*w*/, std::int32_t /*h*/)
{
}

void Render::drawImage(const lumo::core::Image& /*image*/, std::int32_t /*dx*/, std::int32_t /*dy*/, std::int32_t /*sx*/, std::int32_t /*sy*/, std::int32_t /*w*/, std::int32_t /*h*/)
{
}

void Render::drawImage(const lumo::core::Image& /*image*/, std::int32_t /*x*/, std::int32_t /*y*/, const geom::Rectangle& /*part*/)
{
}

void Render::drawImage(const lumo::core::Image& /*image*/, std::int32_t /*dx1*/, std::int32_t /*dy1*/, std::int32_t /*dx2*/, std::int32_t /*dy2*/, std::int32_t /*sx1*/, std::int32_t /*sy1*/, std::int32_t /*sx2*/, std::int32_t /*sy2*/)
{
}

void Render::drawLine(std::int32_t /*x1*/, std::int32_t /*y1*/, std::int32_t /*x2*/, std::int32_t /*y2*/)
{
}

void Render::drawPolygon(std::span<const geom::Point> /*polygon*/)
{
}

void Render::drawRect(std::int32_t /*x*/, std::int32_t /*y*/, std::int32_t /*w*/, std::int32_t /*h*/)
{
}

void Render::drawString(std::string_view /*text*/, std::int32_t /*x*/, std::int32_t /*y*/)
{
}

void Render::fillArc(std::int32_t /*x*/, std::int32_t /*y*/, std::int32_t /*w*/, std::int32_t /*h*/, std::int32_t /*startAngle*/, std::int32_t /*arcAngle*/)
{
}

void Render::fillPolygon(std::span<const geom::Point> /*polygon*/)
{
}

void Render::fillRect(std::int32_t /*x*/, std::int32_t /*y*/, std::int32_t /*w*/, std::int32_t /*h*/)
{
}

float Render::getAlpha() const
{
    return 1.0F;
}

std::unique_ptr<geom::Shape> Render::getClip() const
{
    return nullptr;
}

void Render::getClip(geom::Rectangle& /*rect*/) const
{
}

geom::AffineTransform Render::getTransform() const
{
    return kept;
}

void Render::reset()
{
}

void Render::restore()
{
}

void Render::restore(std::int32_t /*mask*/)
{
}

void Render::save()
{
}

void Render::save(std::int32_t /*mask*/)
{
}

void Render::setAlpha(float /*a*/)
{
}

void Render::setClip(std::int32_t /*x*/, std::int32_t /*y*/, std::int32_t /*w*/, std::int32_t /*h*/)
{
}

void Render::setClip(const geom::Rectangle* /*rect*/)
{
}

void Render::setClip(const geom::Shape& /*shape*/)
{
}

void Render::setColor(std::int32_t /*argb*/)
{
}

void Render::setPaint(std::int32_t /*argb*/)
{
}

void Render::setPaint(std::shared_ptr<lumo::core::Paint> /*paint*/)
{
}

void Render::setPaintMode()
{
}

void Render::setTransform(const geom::AffineTransform& /*transform*/)
{
}

void Render::setXORMode(std::int32_t /*argb*/)
{
}

void Render::transform(const geom::AffineTransform& /*transform*/)
{
}

void Render::translate(float /*dx*/, float /*dy*/)
{
}

void Render::translateTo(float /*x*/, float /*y*/)
{
}

} // namespace lumo::se::core
