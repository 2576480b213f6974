#include "lumo/se/app/Screens.h"

#include "lumo/core/Image.h"
#include "lumo/core/Log.h"
#include "lumo/core/Visible.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/se/app/Edit.h"
#include "lumo/se/app/MainQueue.h"
#include "lumo/se/core/Render.h"
#include "lumo/util/Numeric.h"
#include "lumo/vo/VObject.h"

#include <cairo.h>

#include <chrono>
#include <string>
#include <utility>

namespace lumo::se::app {

namespace {

std::int64_t nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

Screens::Screens(Host& host)
    : host(host), screens(engine::ScreenManager::getInstance()), sw(engine::ScreenManager::getScreenWidth()),
      sh(engine::ScreenManager::getScreenHeight()), renderScreen(std::make_unique<se::core::Render>())
{
    setSize(sw, sh);
}

Screens::~Screens()
{
    if (const auto open = getEdit())
        open->detach();
    releaseBuffer();
    if (tile != nullptr)
        cairo_pattern_destroy(tile);
}

void Screens::setRepaintRequest(RepaintRequest request)
{
    std::lock_guard guard(stateLock);
    repaint = std::move(request);
}

void Screens::setSize(std::int32_t w, std::int32_t h, float rate)
{
    width = w;
    height = h;
    lumo::core::Log::note(*this, "SIZE: " + std::to_string(w) + "x" + std::to_string(h));
    geom::AffineTransform x;
    std::int32_t ndx = 0;
    std::int32_t ndy = 0;
    const float stretched = rate * static_cast<float>(sh);
    // The unscaled form would cut the picture off when it is wider or, stretched, taller than the surface:
    // then it is fitted like any other size.
    const bool fits = sw <= w && stretched <= static_cast<float>(h);
    if ((w == sw || h == sh) && fits) {
        ndx = (w - sw) / 2;
        ndy = util::Numeric::toInt((static_cast<float>(h) - stretched) / 2.0F + 0.5F);
        x.translate(ndx, ndy);
        x.scale(1.0, rate);
    } else if (sw > 0 && sh > 0) {
        float v = static_cast<float>(w) / static_cast<float>(sw);
        const std::int32_t fullHeight = util::Numeric::toInt(v * static_cast<float>(sh) * rate + 0.5F);
        if (h < fullHeight)
            v = v * (static_cast<float>(h) / static_cast<float>(fullHeight));
        const std::int32_t tw = util::Numeric::toInt(static_cast<float>(sw) * v + 0.5F);
        const std::int32_t th = util::Numeric::toInt(static_cast<float>(sh) * v * rate + 0.5F);
        lumo::core::Log::note(*this, "xrate: " + util::Numeric::shortestText(v) + " " + std::to_string(tw) + "x" +
                                         std::to_string(th));
        ndx = (w - tw) / 2;
        ndy = (h - th) / 2;
        x.translate(ndx, ndy);
        x.scale(v, static_cast<double>(rate * v));
    }
    std::lock_guard guard(stateLock);
    dx = ndx;
    dy = ndy;
    xformValue = x;
    if (x.getScaleX() != 1.0 || x.getScaleY() != 1.0)
        correctHints = true;
    bxform = x.getDeterminant() != 0.0 ? x.createInverse() : geom::AffineTransform();
}

geom::AffineTransform Screens::xform() const
{
    std::lock_guard guard(stateLock);
    return xformValue;
}

geom::Point2D::Float Screens::translate(float x, float y) const
{
    geom::Point2D::Float p(x, y);
    std::lock_guard guard(stateLock);
    xformValue.transform(p, p);
    return p;
}

geom::Point2D::Float Screens::btranslate(float x, float y) const
{
    geom::Point2D::Float p(x, y);
    std::lock_guard guard(stateLock);
    bxform.transform(p, p);
    return p;
}

lumo::core::Render* Screens::prepare()
{
    if (bimg == nullptr) {
        cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sw, sh);
        if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(image);
            return nullptr;
        }
        bimg = image;
    }
    if (!render) {
        cairo_t* g = cairo_create(bimg);
        render = std::make_unique<se::core::Render>(g);
        cairo_destroy(g); // the render keeps its own reference
    }
    render->setAliasing(hintAliasing.load());
    render->setQuality(hintQuality.load());
    render->reset();
    return render.get();
}

void Screens::releaseBuffer()
{
    render.reset();
    if (bimg != nullptr) {
        cairo_surface_destroy(bimg);
        bimg = nullptr;
    }
}

void Screens::reset()
{
    lumo::core::Log::debug(*this, "RESET");
    std::lock_guard guard(bufferLock);
    releaseBuffer();
}

void Screens::validate()
{
    lumo::core::Log::note(*this, "VALIDATE");
    {
        std::lock_guard guard(bufferLock);
        releaseBuffer();
    }
    if (fstValidate.exchange(false)) {
        Host* owner = &host;
        host.mainQueue().post([owner] { owner->onActivate(); });
    }
}

bool Screens::redraw(bool now)
{
    if (!hasVobj()) {
        const std::int64_t t0 = nowMs();
        {
            std::lock_guard guard(bufferLock);
            lumo::core::Render* r = prepare();
            if (r == nullptr)
                return false;
            r->clearRect(0, 0, sw, sh);
            screens->show(*r);
            screens->validate();
        }
        dbgDrawT += nowMs() - t0;
        ++dbgDrawCnt;
    }
    RepaintRequest request;
    {
        std::lock_guard guard(stateLock);
        request = repaint;
    }
    if (request)
        request(now);
    return true;
}

void Screens::fillBars(cairo_t* g)
{
    const std::int32_t w = width.load();
    const std::int32_t h = height.load();
    const std::int32_t bx = dx.load();
    const std::int32_t by = dy.load();
    if (bx > 0) {
        // The second bar starts a pixel early and is a pixel wider, so an odd remainder is covered too; the
        // picture drawn afterwards covers any overlap.
        cairo_rectangle(g, 0, 0, bx, h);
        cairo_rectangle(g, w - bx - 1, 0, bx + 1, h);
    }
    if (by > 0) {
        cairo_rectangle(g, 0, 0, w, by);
        cairo_rectangle(g, 0, h - by - 1, w, by + 1);
    }
    cairo_set_source(g, tile);
    cairo_fill(g);
}

void Screens::paint(cairo_t* g)
{
    const std::int64_t t0 = nowMs();
    geom::AffineTransform x;
    bool smooth = false;
    Host::Loading direct;
    std::shared_ptr<vo::VObject> engineCursor;
    cairo_save(g);
    // Everything is composed over opaque black, so the picture handed to the window is opaque and its
    // premultiplied pixels are the plain ones.
    cairo_set_operator(g, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgb(g, 0, 0, 0);
    cairo_paint(g);
    cairo_set_operator(g, CAIRO_OPERATOR_OVER);
    {
        std::lock_guard guard(stateLock);
        x = xformValue;
        smooth = correctHints;
        direct = vobj;
        engineCursor = cursor;
        if (tile != nullptr && (dx.load() > 0 || dy.load() > 0))
            fillBars(g);
    }
    if (!direct.screen) {
        std::lock_guard guard(bufferLock);
        if (bimg != nullptr) {
            cairo_matrix_t m;
            cairo_matrix_init(&m, x.getScaleX(), x.getShearY(), x.getShearX(), x.getScaleY(), x.getTranslateX(),
                              x.getTranslateY());
            cairo_set_matrix(g, &m);
            cairo_set_source_surface(g, bimg, 0, 0);
            cairo_pattern_t* source = cairo_get_source(g);
            cairo_pattern_set_filter(source, smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
            // Edge pixels repeat outward so that a scaled picture keeps hard edges against the bars.
            cairo_pattern_set_extend(source, CAIRO_EXTEND_PAD);
            cairo_rectangle(g, 0, 0, sw, sh);
            cairo_fill(g);
        }
    }
    cairo_restore(g);

    renderScreen->setGraphics(g);
    // The render lets the window's context go however the drawing below ends.
    struct Detach {
        se::core::Render& render;
        ~Detach() { render.setGraphics(nullptr); }
    } detach{*renderScreen};
    renderScreen->reset();
    if (direct.screen) {
        std::unique_lock<std::recursive_mutex> guard;
        if (direct.lock)
            guard = std::unique_lock(*direct.lock);
        renderScreen->setTransform(x);
        direct.screen->show(*renderScreen);
    }
    if (engineCursor && cvisible.load()) {
        std::lock_guard guard(bufferLock);
        renderScreen->setTransform(geom::AffineTransform());
        engineCursor->draw(*renderScreen, cx.load() + engineCursor->getAlignDX() - engineCursor->x,
                           cy.load() + engineCursor->getAlignDY() - engineCursor->y);
    }
    dbgPaintT += nowMs() - t0;
    ++dbgPaintCnt;
}

void Screens::setVobj(const Host::Loading& loading)
{
    std::lock_guard guard(stateLock);
    vobj = loading;
}

bool Screens::hasVobj() const
{
    std::lock_guard guard(stateLock);
    return vobj.screen != nullptr;
}

void Screens::setTile(const std::shared_ptr<lumo::core::Image>& image)
{
    cairo_pattern_t* pattern = nullptr;
    if (image) {
        pattern = cairo_pattern_create_for_surface(se::core::Render::SurfaceOf(*image));
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    }
    std::lock_guard guard(stateLock);
    if (tile != nullptr)
        cairo_pattern_destroy(tile);
    tile = pattern;
    tileImage = image;
}

void Screens::setAliasing(bool on)
{
    hintAliasing = on;
}

void Screens::setQuality(bool on)
{
    hintQuality = on;
}

void Screens::setCutOff(std::int64_t min, std::int64_t max)
{
    lumo::core::Log::note(*this, "CUTOFF : " + std::to_string(min) + "-" + std::to_string(max));
    fcutMINT = min;
    fcutMAXT = max;
}

void Screens::setSystemCursor(const std::shared_ptr<lumo::core::Image>& image)
{
    lumo::core::Log::note(*this, "SYS CURSOR : " + (image ? std::to_string(image->getWidth()) + "x" +
                                                              std::to_string(image->getHeight())
                                                        : std::string("null")));
    std::lock_guard guard(stateLock);
    sysCursor.image = image;
    ++sysCursor.version;
}

void Screens::setCursor(const std::shared_ptr<vo::VObject>& engineCursor)
{
    std::lock_guard guard(stateLock);
    cursor = engineCursor;
    const bool hidden = engineCursor != nullptr;
    if (hidden != sysCursor.hidden) {
        sysCursor.hidden = hidden;
        ++sysCursor.version;
    }
}

void Screens::updateCursor(std::int64_t step)
{
    std::shared_ptr<vo::VObject> engineCursor;
    {
        std::lock_guard guard(stateLock);
        engineCursor = cursor;
    }
    if (!engineCursor)
        return;
    if (auto* updatable = engineCursor->asUpdatable()) {
        std::lock_guard guard(bufferLock);
        updatable->update(step);
    }
}

geom::Point2D::Float Screens::setCursorPos(std::int32_t x, std::int32_t y)
{
    cx = x;
    cy = y;
    return btranslate(static_cast<float>(x), static_cast<float>(y));
}

void Screens::setCursorVisible(bool on)
{
    cvisible = on;
}

Screens::SystemCursor Screens::systemCursor() const
{
    std::lock_guard guard(stateLock);
    return sysCursor;
}

void Screens::addFDT(std::int64_t dt)
{
    // One writer at a time (the frame loop); the average is read for the statistics line.
    avgFDT = (avgFDT.load() + static_cast<float>(dt)) * 0.5F;
}

float Screens::dbgGetAVGDrawT(bool resetCounts)
{
    const std::int64_t count = dbgDrawCnt.load() + dbgPaintCnt.load();
    const float average =
        count == 0 ? 0.0F : static_cast<float>(dbgDrawT.load() + dbgPaintT.load()) / static_cast<float>(count);
    if (resetCounts) {
        dbgDrawT = 0;
        dbgDrawCnt = 0;
        dbgPaintT = 0;
        dbgPaintCnt = 0;
    }
    return average;
}

} // namespace lumo::se::app

namespace lumo::se::app {

bool Screens::edit(const std::shared_ptr<ivo::VOEditBox>& box)
{
    if (const auto open = getEdit()) {
        if (open->serves(box))
            return true;
        if (open->isActive() && !open->deactivate(true, false))
            return false;
    }
    {
        std::lock_guard guard(stateLock);
        editField.reset();
    }
    if (!box)
        return true;
    auto field = std::make_shared<Edit>(this, box, xform());
    field->activate();
    std::lock_guard guard(stateLock);
    editField = std::move(field);
    return true;
}

std::shared_ptr<Edit> Screens::getEdit() const
{
    std::lock_guard guard(stateLock);
    return editField;
}

} // namespace lumo::se::app
