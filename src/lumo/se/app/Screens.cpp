/*
 * Draws the logical screen into off-screen pictures and composes them, with bars and cursor, into
 * the window's picture. A back buffer travels from drawing to ready to shown by pointer swaps:
 * redraw fills one and offers it, present takes it if it is fresh, and the replaced ones come back
 * to be drawn again. setSize computes the transform that places the picture and, inverted, maps
 * the mouse back to logical points. Layout, cursor and loading screen are copied under stateLock
 * at the start of present, so setters may run meanwhile. While a loading screen is set, redraw
 * only asks for a paint and present draws that screen itself.
 */
#include "lumo/se/app/Screens.h"

#include "lumo/core/Image.h"
#include "lumo/core/Log.h"
#include "lumo/core/Visible.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/se/app/Edit.h"
#include "lumo/se/app/MainQueue.h"
#include "lumo/se/core/Render.h"
#include "lumo/util/Numeric.h"
#include "lumo/util/SteadyClock.h"
#include "lumo/vo/VObject.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace lumo::se::app {

namespace {

// The window's picture composed on the CPU: each layer drawn through Cairo, scaled by its filter.
class CairoPresenter : public Screens::Presenter {
public:
    // The context is borrowed: the presenter neither references nor destroys it, so it must stay
    // valid as long as the presenter is used.
    explicit CairoPresenter(cairo_t* g) : g(g) {}

    void clear() override
    {
        cairo_save(g);
        // SOURCE replaces the alpha too, so the surface ends opaque whatever it held before.
        cairo_set_operator(g, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgb(g, 0, 0, 0);
        cairo_paint(g);
        cairo_restore(g);
    }

    void copy(Screens::Layer, cairo_surface_t* image, std::uint64_t, const Screens::Rect& src, const Screens::Rect& dst,
              bool smooth) override
    {
        // Empty rectangles stop here; a zero source size would divide by zero below, and a zero
        // scale would put the Cairo context into an error state.
        if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0)
            return;
        cairo_save(g);
        // The clip is set while units are still surface pixels. It is needed because cairo_paint
        // fills the whole clip and the padded edges would otherwise run across the window.
        cairo_rectangle(g, dst.x, dst.y, dst.w, dst.h);
        cairo_clip(g);
        cairo_translate(g, dst.x, dst.y);
        cairo_scale(g, static_cast<double>(dst.w) / src.w, static_cast<double>(dst.h) / src.h);
        // After the scale one unit is one source pixel, so the offset is given in source pixels.
        // An 800x600 source shown at 240,0 in 1440x1080 has scale 1.8, and its pixel 0,0 lands at
        // 240,0.
        cairo_set_source_surface(g, image, -src.x, -src.y);
        cairo_pattern_t* source = cairo_get_source(g);
        cairo_pattern_set_filter(source, smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
        // Edge pixels repeat outward so that a scaled picture keeps hard edges against the bars.
        cairo_pattern_set_extend(source, CAIRO_EXTEND_PAD);
        cairo_paint(g);
        cairo_restore(g);
    }

private:
    cairo_t* g;
};

} // namespace

Screens::Picture::Picture(std::int32_t w, std::int32_t h) : image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h))
{
    // Cairo reports a failed allocation through the surface's status and not by a null pointer.
    // render then stays null, which is what ok tests.
    if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS)
        return;
    const se::core::CairoContext g(cairo_create(image.get()));
    render = std::make_unique<se::core::Render>(g.get()); // the render keeps its own reference
}

bool Screens::Picture::ok() const
{
    return render != nullptr;
}

Screens::Screens(Host& host)
    : host(host), screens(engine::ScreenManager::getInstance()), sw(engine::ScreenManager::getScreenWidth()),
      sh(engine::ScreenManager::getScreenHeight())
{
    setSize(sw, sh);
}

Screens::~Screens()
{
    // The entry was given a pointer to this object and may live on in a shared pointer obtained
    // from getEdit, so it is detached first.
    if (const auto open = getEdit())
        open->detach();
}

void Screens::setRepaintRequest(RepaintRequest request)
{
    std::lock_guard guard(stateLock);
    repaint = std::move(request);
}

void Screens::setSize(std::int32_t w, std::int32_t h, float rate)
{
    lumo::core::Log::note(*this, "SIZE: " + std::to_string(w) + "x" + std::to_string(h));
    geom::AffineTransform x;
    std::int32_t ndx = 0;
    std::int32_t ndy = 0;
    const float stretched = rate * static_cast<float>(sh);
    // The unscaled form would cut the picture off when it is wider or, stretched, taller than the surface:
    // then it is fitted like any other size.
    const bool fits = sw <= w && stretched <= static_cast<float>(h);
    // With a logical size of 800x600, a 1280x600 surface keeps scale 1 and gets an offset of 240
    // columns on each side.
    if ((w == sw || h == sh) && fits) {
        ndx = (w - sw) / 2;
        ndy = util::Numeric::toInt((static_cast<float>(h) - stretched) / 2.0F + 0.5F);
        x.translate(ndx, ndy);
        x.scale(1.0, rate);
    } else if (sw > 0 && sh > 0) {
        // Fits the width first, then shrinks if the height overflows. For 800x600 on 1920x1080 at
        // rate 1, v starts at 2.4, which needs 1440 rows; multiplied by 1080/1440 it becomes 1.8,
        // so the picture is 1440x1080 with 240 columns free on each side.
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
    // The whole layout is published under one lock together with its version, so presentBars never
    // tiles for a mix of old and new sizes. The lock-free getters may see one value change before
    // another.
    std::lock_guard guard(stateLock);
    width = w;
    height = h;
    dx = ndx;
    dy = ndy;
    ++layoutVersion;
    xformValue = x;
    // Stays set after the first scaled layout; present compares the actual sizes again before it
    // smooths.
    if (x.getScaleX() != 1.0 || x.getScaleY() != 1.0)
        correctHints = true;
    // A surface of zero width or height gives a scale of 0, which has no inverse; the identity
    // stands in so that btranslate still works.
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

// The caller must hold drawLock. Returns null when no picture could be made.
lumo::core::Render* Screens::prepare()
{
    // The exchange takes the request and clears it in one step, so a reset arriving during the
    // draw is kept for the next one.
    if (dropBuffer.exchange(false))
        drawing.reset();
    if (!drawing) {
        // Stored only once it is ok, so a non-null drawing has a render that can be used
        // unchecked.
        auto picture = std::make_unique<Picture>(sw, sh);
        if (!picture->ok())
            return nullptr;
        drawing = std::move(picture);
    }
    se::core::Render& r = *drawing->render;
    r.setAliasing(hintAliasing.load());
    r.setQuality(hintQuality.load());
    r.reset();
    return &r;
}

void Screens::reset()
{
    lumo::core::Log::debug(*this, "RESET");
    // Made anew by the drawing side before its next draw; the presenting side never waits for a draw.
    dropBuffer = true;
}

void Screens::validate()
{
    lumo::core::Log::note(*this, "VALIDATE");
    dropBuffer = true;
    // The exchange lets just one call post the activation. The task holds the host and not this
    // object, so it is the host that must outlive the queued task.
    if (fstValidate.exchange(false)) {
        Host* owner = &host;
        host.mainQueue().post([owner] { owner->onActivate(); });
    }
}

bool Screens::redraw(bool now)
{
    if (!hasVobj()) {
        const std::int64_t t0 = lumo::util::SteadyClock::millis();
        {
            std::lock_guard drawer(drawLock);
            lumo::core::Render* r = prepare();
            if (r == nullptr)
                return false;
            r->clearRect(0, 0, sw, sh);
            screens->show(*r);
            screens->validate();
            // Cairo may hold back drawing; the flush completes the pixels before another thread
            // reads them.
            cairo_surface_flush(drawing->image.get());
            // The hand-over: the finished picture becomes the one to show, the one it replaces is drawn next.
            std::lock_guard guard(bufferLock);
            // One counter numbers all back buffers, so two of them never carry the same version
            // and a presenter can tell them apart after a swap. If the previous picture was not
            // taken yet, the swap brings it back to be drawn over.
            drawing->version = ++handedOver;
            std::swap(drawing, ready);
            readyFresh = true;
        }
        dbgDrawT += lumo::util::SteadyClock::millis() - t0;
        ++dbgDrawCnt;
    }
    RepaintRequest request;
    {
        // The request is copied and called without the lock: with now it waits for a paint, and
        // present takes stateLock itself, so holding it here would deadlock.
        std::lock_guard guard(stateLock);
        request = repaint;
    }
    if (request)
        request(now);
    return true;
}

void Screens::present(Presenter& presenter)
{
    const std::int64_t t0 = lumo::util::SteadyClock::millis();
    geom::AffineTransform x;
    bool smooth = false;
    Host::Loading loading;
    std::shared_ptr<vo::VObject> engineCursor;
    {
        std::lock_guard guard(stateLock);
        x = xformValue;
        smooth = correctHints;
        loading = vobj;
        engineCursor = cursor;
    }
    {
        std::lock_guard guard(bufferLock);
        // Without the flag, a second paint with no new draw between would swap the older picture
        // back onto the window.
        if (readyFresh) {
            std::swap(ready, shown);
            readyFresh = false;
        }
    }
    presenter.clear();
    if (dx.load() > 0 || dy.load() > 0)
        presentBars(presenter);
    // The logical picture's place: its corners through the transform, rounded to whole pixels.
    const auto left = static_cast<std::int32_t>(std::lround(x.getTranslateX()));
    const auto top = static_cast<std::int32_t>(std::lround(x.getTranslateY()));
    // The size is the rounded far corner minus the rounded near one: offset 240 and scale 1.8 over
    // 800 columns give 1680 - 240 = 1440.
    const Rect place{left, top, static_cast<std::int32_t>(std::lround(x.getTranslateX() + sw * x.getScaleX())) - left,
                     static_cast<std::int32_t>(std::lround(x.getTranslateY() + sh * x.getScaleY())) - top};
    // Smoothing only where the picture is scaled now: a renderer's filtering costs even at one to one.
    smooth = smooth && (place.w != sw || place.h != sh);
    // The loading screen takes precedence over a finished picture. Before the first hand-over
    // shown is null and the area stays black.
    if (loading.screen)
        presentDirect(presenter, loading, place, smooth);
    else if (shown)
        presenter.copy(Layer::PICTURE, shown->image.get(), shown->version, Rect{0, 0, sw, sh}, place, smooth);
    if (engineCursor && cvisible.load())
        presentCursor(presenter, *engineCursor);
    dbgPaintT += lumo::util::SteadyClock::millis() - t0;
    ++dbgPaintCnt;
}

void Screens::paint(cairo_t* g)
{
    CairoPresenter presenter(g);
    present(presenter);
}

void Screens::presentBars(Presenter& presenter)
{
    std::int32_t bx = 0;
    std::int32_t by = 0;
    Rect rects[4];
    {
        // Held through the tiling as well, because setTile may replace the pattern from another
        // thread.
        std::lock_guard guard(stateLock);
        if (tile == nullptr)
            return; // black, as cleared
        const std::int32_t w = width.load();
        const std::int32_t h = height.load();
        bx = dx.load();
        by = dy.load();
        // The second bar starts a pixel early and is a pixel wider, so an odd remainder is covered too; the
        // picture drawn afterwards covers any overlap.
        rects[0] = {0, 0, bx, h};
        // For 800 columns in 1281, bx is 240 and the picture ends at 1040; this bar starts at 1281
        // - 240 - 1 = 1040 and is 241 wide, so no column is left black.
        rects[1] = {w - bx - 1, 0, bx + 1, h};
        rects[2] = {0, 0, w, by};
        rects[3] = {0, h - by - 1, w, by + 1};
        if (!bars || bars->version != layoutVersion) {
            // Tiled once per layout or tile, in the window's pixels.
            bars.reset();
            auto picture = std::make_unique<Picture>(w, h);
            if (!picture->ok())
                return;
            cairo_t* g = picture->render->getGraphics();
            cairo_save(g);
            cairo_set_source(g, tile.get());
            cairo_paint(g);
            cairo_restore(g);
            cairo_surface_flush(picture->image.get());
            picture->version = layoutVersion;
            bars = std::move(picture);
        }
    }
    // Entries 0 and 1 are the side bars, 2 and 3 the top and bottom ones: bx 240 with by 0 copies
    // 0 and 1, bx 0 with by 60 copies 2 and 3. Source and target are the same rectangle, so the
    // tiles line up across all bars.
    for (std::size_t i = bx > 0 ? 0 : 2; i < (by > 0 ? 4U : 2U); ++i)
        presenter.copy(Layer::BARS, bars->image.get(), bars->version, rects[i], rects[i], false);
}

void Screens::presentDirect(Presenter& presenter, const Host::Loading& loading, const Rect& place, bool smooth)
{
    if (!direct) {
        auto picture = std::make_unique<Picture>(sw, sh);
        if (!picture->ok())
            return;
        direct = std::move(picture);
    }
    se::core::Render& r = *direct->render;
    {
        // Stays empty when the loading screen brings no lock. It covers the drawing only, so the
        // loader need not wait for the presenter's copy.
        std::unique_lock<std::recursive_mutex> guard;
        if (loading.lock)
            guard = std::unique_lock(*loading.lock);
        r.reset();
        r.clearRect(0, 0, sw, sh);
        loading.screen->show(r);
    }
    cairo_surface_flush(direct->image.get());
    // The screen is drawn again for each paint, so each paint counts as new pixels.
    ++direct->version;
    presenter.copy(Layer::DIRECT, direct->image.get(), direct->version, Rect{0, 0, sw, sh}, place, smooth);
}

void Screens::presentCursor(Presenter& presenter, vo::VObject& engineCursor)
{
    // Shared with updateCursor, so an animation step cannot run while the cursor is drawn.
    std::lock_guard guard(cursorLock);
    // At least one pixel each way, since a cursor without a size would ask for an empty surface.
    const std::int32_t w = std::max(engineCursor.getWidth(), 1);
    const std::int32_t h = std::max(engineCursor.getHeight(), 1);
    // A larger picture is reused for a smaller cursor; only the w by h corner is cleared, drawn
    // and copied.
    if (!cursorPicture || cairo_image_surface_get_width(cursorPicture->image.get()) < w ||
        cairo_image_surface_get_height(cursorPicture->image.get()) < h) {
        cursorPicture.reset();
        auto picture = std::make_unique<Picture>(w, h);
        if (!picture->ok())
            return;
        cursorPicture = std::move(picture);
    }
    se::core::Render& r = *cursorPicture->render;
    r.reset();
    r.clearRect(0, 0, w, h);
    engineCursor.draw(r, 0, 0);
    cairo_surface_flush(cursorPicture->image.get());
    ++cursorPicture->version;
    // Drawn unscaled at the mouse, in the window's own pixels.
    const Rect at{cx.load() + engineCursor.getAlignDX() - engineCursor.x,
                  cy.load() + engineCursor.getAlignDY() - engineCursor.y, w, h};
    presenter.copy(Layer::CURSOR, cursorPicture->image.get(), cursorPicture->version, Rect{0, 0, w, h}, at, false);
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
        // Cairo's default leaves everything outside the image transparent; presentBars relies on
        // the repeat to fill the window with one paint.
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    }
    std::lock_guard guard(stateLock);
    tile.reset(pattern);
    tileImage = image;
    // Makes presentBars discard the bars drawn with the former tile.
    ++layoutVersion;
}

void Screens::setAliasing(bool on)
{
    // Takes effect when prepare sets up the next draw; being atomic, it needs no drawLock.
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
    lumo::core::Log::note(
        *this, "SYS CURSOR : " + (image ? std::to_string(image->getWidth()) + "x" + std::to_string(image->getHeight())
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
    // Replacing one engine cursor by another leaves the system cursor hidden, so the version stays
    // and the window has nothing to update.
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
        // The copy keeps the cursor alive after stateLock is released, so stateLock and cursorLock
        // are not held together here.
        engineCursor = cursor;
    }
    if (!engineCursor)
        return;
    if (auto* updatable = engineCursor->asUpdatable()) {
        std::lock_guard guard(cursorLock);
        updatable->update(step);
    }
}

geom::Point2D::Float Screens::setCursorPos(std::int32_t x, std::int32_t y)
{
    // The position is kept in surface pixels, as presentCursor needs it, and only the result is
    // logical: with offset 240 and scale 1.8, x 420 becomes 100.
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

// Each new value weighs half and older ones fade: from 0, three times of 16 give 8, 12 and 14.
void Screens::addFDT(std::int64_t dt)
{
    // One writer at a time (the frame loop); the average is read for the statistics line.
    avgFDT = (avgFDT.load() + static_cast<float>(dt)) * 0.5F;
}

// The average is per operation and not per frame: 10 draws of 50 ms in total and 10 paints of 30
// ms give 80 / 20 = 4.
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
        // A refusal returns before anything has changed, so the open entry remains the current
        // one. An entry closed already is simply replaced.
        if (open->isActive() && !open->deactivate(true, false))
            return false;
    }
    {
        std::lock_guard guard(stateLock);
        editField.reset();
    }
    if (!box)
        return true;
    // The entry gets the transform as it is now. It is activated outside stateLock, which is not
    // recursive and which methods such as xform take, and getEdit does not return it until
    // activation is done.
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
