#include "lumo/se/core/Render.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/KindTable.h"
#include "lumo/core/Log.h"
#include "lumo/geom/Point.h"
#include "lumo/geom/Rectangle.h"
#include "lumo/se/core/GradientPaint.h"
#include "lumo/se/core/Image.h"
#include "lumo/se/core/Pixels.h"
#include "lumo/se/core/RenderImage.h"
#include "lumo/se/core/TexturePaint.h"
#include "lumo/util/Numeric.h"
#include "lumo/util/Utf8.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

namespace lumo::se::core {

namespace {

constexpr std::int32_t COMPOSITING = lumo::core::Render::ALPHA | lumo::core::Render::COMPOSITE;

// Whether an image handed to drawing is one of this host's, asked for every image drawn.
using HostImages = lumo::core::KindTable<const lumo::core::Image, const Image>;

// The states a mask selects: ALPHA and COMPOSITE name the same one, and bits that name no state are ignored,
// so save and restore compare what they actually push and pop.
std::int32_t selected(std::int32_t mask)
{
    std::int32_t states = mask & (lumo::core::Render::COLOR | lumo::core::Render::CLIP | lumo::core::Render::FONT |
                                  lumo::core::Render::TRANSFORM);
    if ((mask & COMPOSITING) != 0)
        states |= lumo::core::Render::COMPOSITE;
    return states;
}

cairo_matrix_t toCairo(const geom::AffineTransform& t)
{
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.m00, t.m10, t.m01, t.m11, t.m02, t.m12);
    return m;
}

// Cairo refuses (and stays broken after) a matrix it cannot invert; the engine may well set one, e.g. a scale
// animated from 0.
bool invertible(const geom::AffineTransform& t)
{
    const double det = t.getDeterminant();
    return std::isfinite(det) && det != 0.0 && std::isfinite(t.m02) && std::isfinite(t.m12);
}

double channel(std::uint32_t argb, int shift)
{
    return static_cast<double>((argb >> shift) & 0xFFU) / 255.0;
}

const Image& hostOf(const lumo::core::Image& image)
{
    const Image* host = std::get<0>(HostImages::find(&image));
    if (host == nullptr)
        throw lumo::core::IllegalArgumentException("not an image of this host");
    return *host;
}

cairo_surface_t* liveSurface(const Image& image)
{
    cairo_surface_t* surface = image.surface();
    if (surface == nullptr)
        throw lumo::core::IllegalStateException("image disposed");
    return surface;
}

bool whole(double v)
{
    return v == std::floor(v);
}

void hexColor(std::string& out, std::uint32_t argb)
{
    char buffer[12];
    std::snprintf(buffer, sizeof buffer, "#%08x", static_cast<unsigned>(argb));
    out += buffer;
}

} // namespace

Render::Render(cairo_t* context) : filter(CAIRO_FILTER_GOOD)
{
    states.reserve(10);
    setGraphics(context);
}

Render::~Render() = default;

void Render::setGraphics(cairo_t* context)
{
    g.reset(context != nullptr ? cairo_reference(context) : nullptr);
    // A context comes with its own state; the render's view of it starts over (the stack stays).
    kept.setToIdentity();
    degenerate = false;
    composite = {};
    source = {};
    clipped = false;
    clipChanged();
    if (g != nullptr) {
        cairo_identity_matrix(g.get());
        cairo_reset_clip(g.get());
    }
}

cairo_t* Render::getGraphics() const
{
    syncMatrix();
    return g.get();
}

void Render::destroy()
{
    g.reset();
}

void Render::setAliasing(bool flag)
{
    hintAliasing = flag;
}

void Render::setQuality(bool flag)
{
    hintQuality = flag;
}

cairo_surface_t* Render::SurfaceOf(const lumo::core::Image& image)
{
    return liveSurface(hostOf(image));
}

// ---- state kept for the context

bool Render::drawable() const
{
    if (g == nullptr || degenerate || (clipped && clipArea.isEmpty()))
        return false;
    syncMatrix();
    return true;
}

void Render::syncMatrix() const
{
    if (!matrixPending || g == nullptr || degenerate)
        return;
    const cairo_matrix_t m = toCairo(kept);
    cairo_set_matrix(g.get(), &m);
    matrixPending = false;
}

void Render::applyTransform()
{
    const bool was = degenerate;
    degenerate = !invertible(kept);
    // Objects move the origin and put it back around every draw: the context gets the matrix when something
    // is drawn or the context is handed out.
    matrixPending = true;
    // While nothing may be drawn, the empty clip keeps direct drawing on the context away too.
    if (was != degenerate)
        applyClip();
}

void Render::clipChanged()
{
    clipVersion = ++clipVersions;
    applyClip();
}

void Render::applyClip()
{
    if (g == nullptr)
        return;
    cairo_reset_clip(g.get());
    if (!clipped && !degenerate)
        return;
    // The area is in device space: clip without the transform, then put it back.
    cairo_identity_matrix(g.get());
    cairo_new_path(g.get());
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
    if (degenerate || clipArea.isEmpty()) {
        cairo_rectangle(g.get(), 0, 0, 0, 0);
    } else if (clipArea.deviceBox(x0, y0, x1, y1)) {
        cairo_rectangle(g.get(), x0, y0, x1 - x0, y1 - y0);
    } else {
        bool first = true;
        for (const ClipArea::Vertex& v : clipArea.vertices()) {
            if (first)
                cairo_move_to(g.get(), v.x, v.y);
            else
                cairo_line_to(g.get(), v.x, v.y);
            first = false;
        }
        cairo_close_path(g.get());
    }
    cairo_clip(g.get());
    matrixPending = true;
}

double Render::applySource()
{
    const double alpha = composite.xorMode ? 1.0 : static_cast<double>(composite.alpha);
    if (source.pattern == nullptr) {
        const std::uint32_t c = source.argb;
        cairo_set_source_rgba(g.get(), channel(c, 16), channel(c, 8), channel(c, 0), channel(c, 24) * alpha);
        return 1.0;
    }
    cairo_pattern_set_filter(source.pattern, static_cast<cairo_filter_t>(filter));
    cairo_set_source(g.get(), source.pattern);
    return alpha;
}

void Render::setStroke(bool squareCaps)
{
    cairo_set_line_width(g.get(), 1.0);
    cairo_set_line_cap(g.get(), squareCaps ? CAIRO_LINE_CAP_SQUARE : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(g.get(), CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(g.get(), 10.0);
}

void Render::finish(Mode mode)
{
    if (composite.xorMode) {
        xorPath(mode);
        return;
    }
    cairo_set_fill_rule(g.get(), mode == Mode::FillEvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    const double alpha = applySource();
    if (alpha >= 1.0) {
        if (mode == Mode::Stroke)
            cairo_stroke(g.get());
        else
            cairo_fill(g.get());
        return;
    }
    // A paint other than a colour cannot carry the extra alpha itself: paint through the shape with it.
    if (mode == Mode::Stroke) {
        const CairoPath path(cairo_copy_path(g.get()));
        cairo_new_path(g.get());
        cairo_push_group(g.get());
        cairo_append_path(g.get(), path.get());
        cairo_stroke(g.get());
        cairo_pop_group_to_source(g.get());
        cairo_paint_with_alpha(g.get(), alpha);
    } else {
        cairo_save(g.get());
        cairo_clip(g.get());
        cairo_paint_with_alpha(g.get(), alpha);
        cairo_restore(g.get());
    }
}

// XOR mode flips the bits of (colour ^ XOR colour) in every pixel the shape covers. Cairo has no such
// operator, so the shape is drawn without anti-aliasing into a coverage mask over its device box, and the
// covered pixels of the target are changed directly. The XOR works on straight colour, as the engine reads
// pixels, and leaves alpha alone: opaque pixels change exactly as the bits say and flip back when drawn twice;
// transparent pixels stay transparent.
void Render::xorPath(Mode mode)
{
    cairo_surface_t* target = cairo_get_target(g.get());
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32) {
        cairo_new_path(g.get());
        return;
    }
    double ux0 = 0;
    double uy0 = 0;
    double ux1 = 0;
    double uy1 = 0;
    if (mode == Mode::Stroke)
        cairo_stroke_extents(g.get(), &ux0, &uy0, &ux1, &uy1);
    else
        cairo_fill_extents(g.get(), &ux0, &uy0, &ux1, &uy1);
    // The device box of the shape's user-space box, inside the surface and the clip.
    double dx0 = 0;
    double dy0 = 0;
    double dx1 = 0;
    double dy1 = 0;
    cairo_clip_extents(g.get(), &dx0, &dy0, &dx1, &dy1); // user space too; intersected below
    ux0 = std::max(ux0, dx0);
    uy0 = std::max(uy0, dy0);
    ux1 = std::min(ux1, dx1);
    uy1 = std::min(uy1, dy1);
    if (!(ux1 > ux0 && uy1 > uy0)) {
        cairo_new_path(g.get());
        return;
    }
    const double xs[] = {ux0, ux1, ux1, ux0};
    const double ys[] = {uy0, uy0, uy1, uy1};
    double bx0 = 0;
    double by0 = 0;
    double bx1 = 0;
    double by1 = 0;
    for (int i = 0; i < 4; ++i) {
        double x = xs[i];
        double y = ys[i];
        cairo_user_to_device(g.get(), &x, &y);
        bx0 = i == 0 ? x : std::min(bx0, x);
        by0 = i == 0 ? y : std::min(by0, y);
        bx1 = i == 0 ? x : std::max(bx1, x);
        by1 = i == 0 ? y : std::max(by1, y);
    }
    const int width = cairo_image_surface_get_width(target);
    const int height = cairo_image_surface_get_height(target);
    const int x0 = std::clamp(util::Numeric::toInt(std::floor(bx0)), 0, width);
    const int y0 = std::clamp(util::Numeric::toInt(std::floor(by0)), 0, height);
    const int x1 = std::clamp(util::Numeric::toInt(std::ceil(bx1)), 0, width);
    const int y1 = std::clamp(util::Numeric::toInt(std::ceil(by1)), 0, height);
    if (x1 <= x0 || y1 <= y0) {
        cairo_new_path(g.get());
        return;
    }

    CairoPath path(cairo_copy_path(g.get()));
    cairo_new_path(g.get());
    const CairoSurface maskOwner(cairo_image_surface_create(CAIRO_FORMAT_A8, x1 - x0, y1 - y0));
    cairo_surface_t* mask = maskOwner.get();
    CairoContext mOwner(cairo_create(mask));
    cairo_t* m = mOwner.get();
    cairo_set_antialias(m, CAIRO_ANTIALIAS_NONE);
    cairo_translate(m, -x0, -y0);
    if (clipped) {
        bool first = true;
        for (const ClipArea::Vertex& v : clipArea.vertices()) {
            if (first)
                cairo_move_to(m, v.x, v.y);
            else
                cairo_line_to(m, v.x, v.y);
            first = false;
        }
        cairo_close_path(m);
        cairo_clip(m);
    }
    cairo_matrix_t user = toCairo(kept);
    cairo_matrix_t shift;
    cairo_matrix_init_translate(&shift, -x0, -y0);
    cairo_matrix_multiply(&user, &user, &shift);
    cairo_set_matrix(m, &user);
    cairo_append_path(m, path.get());
    path.reset();
    if (mode == Mode::Stroke) {
        cairo_set_line_width(m, cairo_get_line_width(g.get()));
        cairo_set_line_cap(m, cairo_get_line_cap(g.get()));
        cairo_set_line_join(m, cairo_get_line_join(g.get()));
        cairo_stroke(m);
    } else {
        cairo_set_fill_rule(m, mode == Mode::FillEvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        cairo_fill(m);
    }
    mOwner.reset();
    cairo_surface_flush(mask);

    const std::uint32_t colour = source.pattern == nullptr ? source.argb : static_cast<std::uint32_t>(color);
    const std::uint32_t flip = (colour ^ static_cast<std::uint32_t>(composite.xorColor)) & 0x00FFFFFFU;
    cairo_surface_flush(target);
    unsigned char* pixels = cairo_image_surface_get_data(target);
    const int stride = cairo_image_surface_get_stride(target);
    const unsigned char* coverage = cairo_image_surface_get_data(mask);
    const int maskStride = cairo_image_surface_get_stride(mask);
    for (int y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * stride);
        const unsigned char* covered = coverage + static_cast<std::ptrdiff_t>(y - y0) * maskStride;
        for (int x = x0; x < x1; ++x) {
            if (covered[x - x0] != 0)
                row[x] = Pixels::premultiply(Pixels::unpremultiply(row[x]) ^ flip);
        }
    }
    cairo_surface_mark_dirty_rectangle(target, x0, y0, x1 - x0, y1 - y0);
}

// ---- the engine's operations

void Render::clearRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
    if (!drawable() || w <= 0 || h <= 0)
        return;
    cairo_set_operator(g.get(), CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(g.get(), x, y, w, h);
    cairo_fill(g.get());
    cairo_set_operator(g.get(), CAIRO_OPERATOR_OVER);
}

void Render::clip(const geom::Shape& shape)
{
    if (clipped) {
        clipArea.intersectShape(kept, shape);
    } else {
        clipArea.setShape(kept, shape);
        clipped = true;
    }
    clipChanged();
}

void Render::clipRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
    if (clipped) {
        clipArea.intersectRect(kept, x, y, w, h);
    } else {
        clipArea.setRect(kept, x, y, w, h);
        clipped = true;
    }
    clipChanged();
}

std::shared_ptr<image::RenderImage> Render::createRenderImage(std::int32_t w, std::int32_t h)
{
    return RenderImage::CreateImage(w, h);
}

void Render::dispose()
{
    destroy();
}

bool Render::arcPath(double x, double y, double w, double h, std::int32_t startAngle, std::int32_t arcAngle, bool pie)
{
    // The unit circle is scaled to the ellipse on the context's matrix, which Cairo must still be able to
    // invert.
    const double det = kept.getDeterminant() * (w / 2.0) * (h / 2.0);
    if (!std::isfinite(det) || det == 0.0)
        return false;
    // Degrees counter-clockwise on the screen from three o'clock; Cairo turns the other way, in radians.
    const double start = static_cast<double>(startAngle % 360);
    const double extent = std::clamp(static_cast<double>(arcAngle), -360.0, 360.0);
    const double a1 = -start * std::numbers::pi / 180.0;
    const double a2 = -(start + extent) * std::numbers::pi / 180.0;
    cairo_matrix_t saved;
    cairo_get_matrix(g.get(), &saved);
    cairo_new_path(g.get());
    cairo_translate(g.get(), x + w / 2.0, y + h / 2.0);
    cairo_scale(g.get(), w / 2.0, h / 2.0);
    if (pie)
        cairo_move_to(g.get(), 0.0, 0.0);
    if (extent >= 0.0)
        cairo_arc_negative(g.get(), 0.0, 0.0, 1.0, a1, a2);
    else
        cairo_arc(g.get(), 0.0, 0.0, 1.0, a1, a2);
    if (pie)
        cairo_close_path(g.get());
    // The path is fixed in device space; the stroke is measured in the render's own user space.
    cairo_set_matrix(g.get(), &saved);
    return true;
}

void Render::drawArc(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t startAngle,
                     std::int32_t arcAngle)
{
    if (!drawable() || w <= 0 || h <= 0)
        return;
    if (!arcPath(x + 0.5, y + 0.5, w, h, startAngle, arcAngle, false))
        return;
    setStroke(false);
    finish(Mode::Stroke);
}

void Render::drawChar(char32_t c, std::int32_t x, std::int32_t y)
{
    text.clear();
    util::Utf8::append(text, c);
    showText(x, y);
}

void Render::drawChars(std::string_view chars, std::int32_t x, std::int32_t y)
{
    drawString(chars.substr(0, std::min(chars.find('\0'), chars.size())), x, y);
}

void Render::drawChars(std::string_view chars, std::int32_t length, std::int32_t x, std::int32_t y)
{
    const std::size_t count = length > 0 ? static_cast<std::size_t>(length) : 0;
    drawString(chars.substr(0, util::Utf8::offsetOf(chars, count)), x, y);
}

void Render::drawString(std::string_view chars, std::int32_t x, std::int32_t y)
{
    // Cairo stops at a NUL and refuses malformed UTF-8 (and stays broken after): hand it a clean copy.
    text.clear();
    std::size_t pos = 0;
    while (pos < chars.size()) {
        const char32_t c = util::Utf8::decode(chars, pos);
        if (c == 0)
            break;
        util::Utf8::append(text, c);
    }
    showText(x, y);
}

void Render::showText(std::int32_t x, std::int32_t y)
{
    if (!drawable() || text.empty())
        return;
    cairo_new_path(g.get());
    cairo_move_to(g.get(), x, y);
    if (composite.xorMode || (source.pattern != nullptr && composite.alpha < 1.0F)) {
        cairo_text_path(g.get(), text.c_str());
        finish(Mode::Fill);
        return;
    }
    applySource();
    cairo_show_text(g.get(), text.c_str());
    cairo_new_path(g.get());
}

void Render::drawImage(const lumo::core::Image& image, std::int32_t x, std::int32_t y)
{
    cairo_surface_t* surface = SurfaceOf(image);
    const double w = cairo_image_surface_get_width(surface);
    const double h = cairo_image_surface_get_height(surface);
    drawPart(image, x, y, x + w, y + h, 0, 0, w, h);
}

void Render::drawImage(const lumo::core::Image& image, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
    drawImage(image, x, y, 0, 0, w, h);
}

void Render::drawImage(const lumo::core::Image& image, std::int32_t dx, std::int32_t dy, std::int32_t sx,
                       std::int32_t sy, std::int32_t w, std::int32_t h)
{
    if (w <= 0 || h <= 0)
        return;
    const double x = dx;
    const double y = dy;
    drawPart(image, x, y, x + w, y + h, sx, sy, static_cast<double>(sx) + w, static_cast<double>(sy) + h);
}

void Render::drawImage(const lumo::core::Image& image, std::int32_t x, std::int32_t y, const geom::Rectangle& part)
{
    drawImage(image, x, y, part.x, part.y, part.width, part.height);
}

void Render::drawImage(const lumo::core::Image& image, std::int32_t dx1, std::int32_t dy1, std::int32_t dx2,
                       std::int32_t dy2, std::int32_t sx1, std::int32_t sy1, std::int32_t sx2, std::int32_t sy2)
{
    drawPart(image, dx1, dy1, dx2, dy2, sx1, sy1, sx2, sy2);
}

void Render::drawPart(const lumo::core::Image& image, double dx1, double dy1, double dx2, double dy2, double sx1,
                      double sy1, double sx2, double sy2)
{
    const Image& host = hostOf(image);
    cairo_surface_t* surface = liveSurface(host);
    if (!drawable() || dx1 == dx2 || dy1 == dy2 || sx1 == sx2 || sy1 == sy2)
        return;
    const double w = cairo_image_surface_get_width(surface);
    const double h = cairo_image_surface_get_height(surface);
    const double fx = (dx2 - dx1) / (sx2 - sx1);
    const double fy = (dy2 - dy1) / (sy2 - sy1);
    // Images are drawn in paint mode whatever the compositing state: XOR applies to shapes and text.
    const double alpha = composite.xorMode ? 1.0 : static_cast<double>(composite.alpha);
    if (fx == 1.0 && fy == 1.0 && alpha >= 1.0 && host.isOpaque() && copyOpaque(surface, dx1, dy1, dx2, dy2, sx1, sy1))
        return;
    if (fx == 1.0 && fy == 1.0) {
        cairo_set_source_surface(g.get(), surface, dx1 - sx1, dy1 - sy1);
    } else {
        // User space to image: undo the destination corner, the scale (negative when mirrored), then the
        // source corner.
        cairo_set_source_surface(g.get(), surface, 0.0, 0.0);
        cairo_matrix_t m;
        cairo_matrix_init_translate(&m, sx1, sy1);
        cairo_matrix_scale(&m, 1.0 / fx, 1.0 / fy);
        cairo_matrix_translate(&m, -dx1, -dy1);
        cairo_pattern_set_matrix(cairo_get_source(g.get()), &m);
    }
    cairo_pattern_set_filter(cairo_get_source(g.get()), static_cast<cairo_filter_t>(filter));
    const bool all =
        std::min(sx1, sx2) <= 0.0 && std::min(sy1, sy2) <= 0.0 && std::max(sx1, sx2) >= w && std::max(sy1, sy2) >= h;
    if (all) {
        // The pattern ends at the image's edges: painting it covers exactly the destination.
        cairo_paint_with_alpha(g.get(), alpha);
        return;
    }
    cairo_new_path(g.get());
    cairo_rectangle(g.get(), std::min(dx1, dx2), std::min(dy1, dy2), std::abs(dx2 - dx1), std::abs(dy2 - dy1));
    if (alpha >= 1.0) {
        cairo_fill(g.get());
        return;
    }
    cairo_save(g.get());
    cairo_clip(g.get());
    cairo_paint_with_alpha(g.get(), alpha);
    cairo_restore(g.get());
}

bool Render::copyOpaque(cairo_surface_t* surface, double dx1, double dy1, double dx2, double dy2, double sx1,
                        double sy1)
{
    if (kept.m00 != 1.0 || kept.m11 != 1.0 || kept.m01 != 0.0 || kept.m10 != 0.0)
        return false;
    // The picture's corner on the target; the picture's pixels then lie on the target's one to one.
    const double left = dx1 + kept.m02 - sx1;
    const double top = dy1 + kept.m12 - sy1;
    if (!whole(left) || !whole(top))
        return false;
    cairo_surface_t* target = cairo_get_group_target(g.get());
    if (target != cairo_get_target(g.get()) || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32)
        return false;
    double offsetX = 0;
    double offsetY = 0;
    double scaleX = 1;
    double scaleY = 1;
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    cairo_surface_get_device_scale(target, &scaleX, &scaleY);
    if (offsetX != 0.0 || offsetY != 0.0 || scaleX != 1.0 || scaleY != 1.0)
        return false;
    // What is drawn: the destination, where the picture has pixels, inside the target and the clip.
    // (Both corners may be given the other way round, which draws the same.)
    double x0 = std::max({std::min(dx1, dx2) + kept.m02, left, 0.0});
    double y0 = std::max({std::min(dy1, dy2) + kept.m12, top, 0.0});
    double x1 = std::min({std::max(dx1, dx2) + kept.m02, left + cairo_image_surface_get_width(surface),
                          static_cast<double>(cairo_image_surface_get_width(target))});
    double y1 = std::min({std::max(dy1, dy2) + kept.m12, top + cairo_image_surface_get_height(surface),
                          static_cast<double>(cairo_image_surface_get_height(target))});
    if (clipped) {
        double cx0 = 0;
        double cy0 = 0;
        double cx1 = 0;
        double cy1 = 0;
        // A clip edge inside a pixel covers it partly: Cairo blends there.
        if (!clipArea.deviceBox(cx0, cy0, cx1, cy1) || !whole(cx0) || !whole(cy0) || !whole(cx1) || !whole(cy1))
            return false;
        x0 = std::max(x0, cx0);
        y0 = std::max(y0, cy0);
        x1 = std::min(x1, cx1);
        y1 = std::min(y1, cy1);
    }
    if (!(x1 > x0 && y1 > y0))
        return true;
    // Whole numbers inside the target from here on.
    const auto columns = static_cast<std::size_t>(x1 - x0);
    const auto fromX = static_cast<std::ptrdiff_t>(x0 - left);
    const auto fromY = static_cast<std::ptrdiff_t>(y0 - top);
    const auto toX = static_cast<std::ptrdiff_t>(x0);
    const auto toY = static_cast<std::ptrdiff_t>(y0);
    const auto rows = static_cast<std::ptrdiff_t>(y1 - y0);
    cairo_surface_flush(surface);
    cairo_surface_flush(target);
    const unsigned char* from = cairo_image_surface_get_data(surface);
    unsigned char* to = cairo_image_surface_get_data(target);
    const std::ptrdiff_t fromStride = cairo_image_surface_get_stride(surface);
    const std::ptrdiff_t toStride = cairo_image_surface_get_stride(target);
    for (std::ptrdiff_t j = 0; j < rows; ++j)
        std::memcpy(to + (toY + j) * toStride + toX * 4, from + (fromY + j) * fromStride + fromX * 4, columns * 4);
    cairo_surface_mark_dirty_rectangle(target, static_cast<int>(toX), static_cast<int>(toY), static_cast<int>(columns),
                                       static_cast<int>(rows));
    return true;
}

void Render::drawLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    if (!drawable())
        return;
    cairo_new_path(g.get());
    if (x1 == x2 && y1 == y2) {
        // Cairo gives a line without length no ends at all; the line is its one pixel.
        cairo_rectangle(g.get(), x1, y1, 1.0, 1.0);
        finish(Mode::Fill);
        return;
    }
    // Through pixel centres with square ends, so both end pixels are covered, one pixel wide.
    cairo_move_to(g.get(), x1 + 0.5, y1 + 0.5);
    cairo_line_to(g.get(), x2 + 0.5, y2 + 0.5);
    setStroke(true);
    finish(Mode::Stroke);
}

void Render::polygonPath(std::span<const geom::Point> polygon, double offset)
{
    cairo_new_path(g.get());
    bool first = true;
    for (const geom::Point& p : polygon) {
        if (first)
            cairo_move_to(g.get(), p.x + offset, p.y + offset);
        else
            cairo_line_to(g.get(), p.x + offset, p.y + offset);
        first = false;
    }
    cairo_close_path(g.get());
}

void Render::drawPolygon(std::span<const geom::Point> polygon)
{
    if (!drawable() || polygon.empty())
        return;
    polygonPath(polygon, 0.5);
    setStroke(false);
    finish(Mode::Stroke);
}

void Render::drawRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
    if (!drawable() || w < 0 || h < 0)
        return;
    cairo_new_path(g.get());
    if (w == 0 || h == 0) {
        // The outline of a flat rectangle is a line of its pixels.
        cairo_rectangle(g.get(), x, y, w + 1.0, h + 1.0);
        finish(Mode::Fill);
        return;
    }
    // A one-pixel outline through the pixel centres: columns x and x + w, rows y and y + h.
    cairo_rectangle(g.get(), x + 0.5, y + 0.5, w, h);
    setStroke(false);
    finish(Mode::Stroke);
}

void Render::fillArc(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t startAngle,
                     std::int32_t arcAngle)
{
    if (!drawable() || w <= 0 || h <= 0)
        return;
    if (arcPath(x, y, w, h, startAngle, arcAngle, true))
        finish(Mode::Fill);
}

void Render::fillPolygon(std::span<const geom::Point> polygon)
{
    if (!drawable() || polygon.size() < 3)
        return;
    polygonPath(polygon, 0.0);
    finish(Mode::FillEvenOdd);
}

void Render::fillRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
    if (!drawable() || w <= 0 || h <= 0)
        return;
    cairo_new_path(g.get());
    cairo_rectangle(g.get(), x, y, w, h);
    finish(Mode::Fill);
}

float Render::getAlpha() const
{
    return composite.xorMode ? 1.0F : composite.alpha;
}

std::unique_ptr<geom::Shape> Render::getClip() const
{
    if (!clipped)
        return nullptr;
    return clipArea.userShape(kept);
}

void Render::getClip(geom::Rectangle& rect) const
{
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
    if (!clipped || !clipArea.userBounds(kept, x0, y0, x1, y1)) {
        rect.width = 0;
        rect.height = 0;
        return;
    }
    const std::int32_t left = util::Numeric::toInt(std::floor(x0));
    const std::int32_t top = util::Numeric::toInt(std::floor(y0));
    rect.x = left;
    rect.y = top;
    rect.width = util::Numeric::wrapSub(util::Numeric::toInt(std::ceil(x1)), left);
    rect.height = util::Numeric::wrapSub(util::Numeric::toInt(std::ceil(y1)), top);
}

geom::AffineTransform Render::getTransform() const
{
    return kept;
}

void Render::reset()
{
    filter = hintQuality ? CAIRO_FILTER_GOOD : CAIRO_FILTER_FAST;
    if (g != nullptr)
        cairo_set_antialias(g.get(), hintAliasing ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    kept.setToIdentity();
    color = 0;
    pcolor = 0;
    source = {};
    source.argb = 0;
    applyTransform();
}

void Render::restore()
{
    restore(ALL);
}

void Render::restore(std::int32_t mask)
{
    const std::int32_t states = selected(mask);
    if (depth == 0)
        throw lumo::core::IllegalStateException("restore without a save: " + std::to_string(mask));
    Saved& s = this->states[depth - 1];
    if (s.mask != states)
        throw lumo::core::IllegalStateException("restore of " + std::to_string(mask) + " does not match its save of " +
                                                std::to_string(s.mask));
    --depth;
    if ((states & TRANSFORM) != 0) {
        kept = s.transform;
        applyTransform();
    }
    if ((states & FONT) != 0 && s.face != nullptr) {
        if (g != nullptr) {
            cairo_set_font_face(g.get(), s.face.get());
            cairo_matrix_t m;
            cairo_matrix_init(&m, s.fontMatrix[0], s.fontMatrix[1], s.fontMatrix[2], s.fontMatrix[3], s.fontMatrix[4],
                              s.fontMatrix[5]);
            cairo_set_font_matrix(g.get(), &m);
        }
        s.face.reset();
    }
    if ((states & CLIP) != 0 && s.clipVersion != clipVersion) {
        clipped = s.clipped;
        std::swap(clipArea, s.clip);
        clipVersion = s.clipVersion;
        applyClip();
    }
    if ((states & COLOR) != 0)
        source = std::move(s.source);
    s.source.paint.reset(); // an entry waiting for reuse keeps no paint alive
    if ((states & COMPOSITE) != 0)
        composite = s.composite;
}

void Render::save()
{
    save(ALL);
}

void Render::save(std::int32_t mask)
{
    const std::int32_t states = selected(mask);
    if (depth == this->states.size())
        this->states.emplace_back();
    Saved& s = this->states[depth];
    ++depth;
    s.mask = states;
    if ((states & COMPOSITE) != 0)
        s.composite = composite;
    if ((states & COLOR) != 0)
        s.source = source;
    if ((states & CLIP) != 0) {
        s.clipped = clipped;
        s.clip = clipArea; // copies into the entry's own storage, kept from earlier saves
        s.clipVersion = clipVersion;
    }
    if ((states & FONT) != 0 && g != nullptr) {
        s.face.reset(cairo_font_face_reference(cairo_get_font_face(g.get())));
        cairo_matrix_t m;
        cairo_get_font_matrix(g.get(), &m);
        const double values[] = {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
        std::copy(std::begin(values), std::end(values), s.fontMatrix);
    }
    if ((states & TRANSFORM) != 0)
        s.transform = kept;
}

void Render::setAlpha(float a)
{
    if (!(a >= 0.0F && a <= 1.0F))
        throw lumo::core::IllegalArgumentException("alpha out of [0, 1]: " + std::to_string(a));
    if (getAlpha() == a)
        return;
    composite.xorMode = false;
    composite.alpha = a;
}

void Render::setClip(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
    clipArea.setRect(kept, x, y, w, h);
    clipped = true;
    clipChanged();
}

void Render::setClip(const geom::Rectangle* rect)
{
    if (rect == nullptr || rect->isEmpty()) {
        clipped = false;
        clipChanged();
        return;
    }
    setClip(rect->x, rect->y, rect->width, rect->height);
}

void Render::setClip(const geom::Shape& shape)
{
    clipArea.setShape(kept, shape);
    clipped = true;
    clipChanged();
}

void Render::setColor(std::int32_t argb)
{
    // No skip on an equal value: the colour and the paints share Cairo's one source, so a value equal to
    // the last colour may still differ from what is current now.
    color = argb;
    source = {};
    source.argb = static_cast<std::uint32_t>(argb);
}

void Render::setPaint(std::int32_t argb)
{
    pcolor = argb;
    source = {};
    source.argb = static_cast<std::uint32_t>(argb);
}

void Render::setPaint(std::shared_ptr<lumo::core::Paint> paint)
{
    if (!paint)
        return;
    cairo_pattern_t* pattern = nullptr;
    if (const auto* texture = dynamic_cast<const TexturePaint*>(paint.get()))
        pattern = texture->pattern();
    else if (const auto* gradient = dynamic_cast<const GradientPaint*>(paint.get()))
        pattern = gradient->pattern();
    else
        throw lumo::core::IllegalArgumentException("not a paint of this host");
    source.paint = std::move(paint);
    source.pattern = pattern;
}

void Render::setPaintMode()
{
    note("XOR( ) : ");
    // Leaves XOR mode only: a compositing state restored before this call (an alpha) stays.
    if (composite.xorMode)
        composite = {};
}

void Render::setTransform(const geom::AffineTransform& t)
{
    kept = t;
    applyTransform();
}

void Render::setXORMode(std::int32_t argb)
{
    composite.xorMode = true;
    composite.xorColor = argb;
    note("XOR(v) : ");
}

void Render::transform(const geom::AffineTransform& t)
{
    kept.concatenate(t);
    applyTransform();
}

void Render::translate(float dx, float dy)
{
    kept.translate(dx, dy);
    applyTransform();
}

void Render::translateTo(float x, float y)
{
    kept.m02 = x;
    kept.m12 = y;
    applyTransform();
}

void Render::note(const char* head) const
{
    lumo::core::Log::note(*this, head + std::to_string(color) + " c:" + compositeText() + " P:" + sourceText());
}

std::string Render::compositeText() const
{
    // Cairo names its operators; XOR mode is this render's own.
    if (composite.xorMode) {
        std::string out = "XOR ";
        hexColor(out, static_cast<std::uint32_t>(composite.xorColor));
        return out;
    }
    return composite.alpha == 1.0F ? "OVER" : "OVER alpha " + std::to_string(composite.alpha);
}

std::string Render::sourceText() const
{
    if (source.pattern == nullptr) {
        std::string out = "SOLID ";
        hexColor(out, source.argb);
        return out;
    }
    return cairo_pattern_get_type(source.pattern) == CAIRO_PATTERN_TYPE_SURFACE ? "SURFACE" : "LINEAR";
}

} // namespace lumo::se::core
