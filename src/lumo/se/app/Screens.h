#pragma once

#include "lumo/geom/AffineTransform.h"
#include "lumo/geom/Point2D.h"
#include "lumo/se/app/Host.h"
#include "lumo/se/core/Handles.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

typedef struct _cairo cairo_t;
typedef struct _cairo_pattern cairo_pattern_t;
typedef struct _cairo_surface cairo_surface_t;

namespace lumo::core {
class Image;
class Render;
class Visible;
} // namespace lumo::core

namespace lumo::engine {
class ScreenManager;
}

namespace lumo::ivo {
class VOEditBox;
}

namespace lumo::vo {
class VObject;
}

namespace lumo::se::core {
class Render;
}

namespace lumo::se::app {

class Edit;

// The drawing surface of the window: a back buffer of the logical screen size into which the screens are drawn,
// and the layout that maps it into the window: the identity in a window; scaled, centred and framed by
// letterbox bars in full screen. It also draws the engine's own mouse cursor, shown unscaled at the mouse, and,
// while the loader runs, shows the loading screen instead of the back buffer.
//
// Threads: the main thread (or the loader thread) draws into a picture of its own with redraw, then hands the
// finished picture over; the window system's event thread presents the last one handed over (present). The
// back buffer's lock is held for the hand-over only, a swap at each end, so neither thread waits for the
// other's drawing or upload. Drawers take turns under the drawing lock. The loading screen is drawn by the
// presenting thread under its own lock, which the loader holds while it updates it. Lock order: the loading
// screen's lock, then the drawing lock, then the back buffer's.
class Screens {
public:
    // Asks the event thread for a paint: soon, or (now) before returning.
    using RepaintRequest = std::function<void(bool now)>;

    // The system cursor the window shows: hidden while an engine cursor is drawn, otherwise the custom image
    // (hot spot (0, 0)) or the platform's arrow when there is none. The version grows with every change.
    struct SystemCursor {
        bool hidden = false;
        std::shared_ptr<lumo::core::Image> image;
        std::uint64_t version = 0;
    };

    // A rectangle in pixels.
    struct Rect {
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t w = 0;
        std::int32_t h = 0;
        bool operator==(const Rect&) const = default;
    };

    // Where present puts each layer; a presenter may keep a layer's pixels (a texture) between pictures.
    enum class Layer { BARS, PICTURE, DIRECT, CURSOR, COUNT };

    // The window's side of present: it receives the picture layer by layer, bottom to top. Images are
    // premultiplied ARGB32; an image's version changes whenever its pixels do, so a presenter that keeps them
    // uploads only then.
    class Presenter {
    public:
        virtual ~Presenter() = default;
        // Starts a picture of the surface's size (getWidth × getHeight), all opaque black.
        virtual void clear() = 0;
        // Draws the src part of the image into dst (surface pixels), scaled to it (smoothly when smooth). The
        // cursor is blended over what is there; every other layer lies over black and may be copied.
        virtual void copy(Layer layer, cairo_surface_t* image, std::uint64_t version, const Rect& src, const Rect& dst,
                          bool smooth) = 0;
    };

    // Logical size from the screen manager; the surface starts at that size, untransformed.
    explicit Screens(Host& host);
    ~Screens();
    Screens(const Screens&) = delete;
    Screens& operator=(const Screens&) = delete;

    void setRepaintRequest(RepaintRequest request);

    // --- size and transform ---

    void setSize(std::int32_t w, std::int32_t h) { setSize(w, h, 1.0F); }
    // The surface becomes w × h pixels; rate stretches the picture vertically (non-square pixels of a mode).
    // A surface of the logical width or height shows the picture unscaled, offset to the centre; any other
    // surface, and one whose height the stretched picture would overflow, fits it whole, centred.
    void setSize(std::int32_t w, std::int32_t h, float rate);
    std::int32_t getWidth() const { return width.load(); }
    std::int32_t getHeight() const { return height.load(); }
    std::int32_t getDX() const { return dx.load(); }
    std::int32_t getDY() const { return dy.load(); }
    geom::AffineTransform xform() const;
    // Logical to surface, and surface to logical.
    geom::Point2D::Float translate(float x, float y) const;
    geom::Point2D::Float btranslate(float x, float y) const;

    // --- drawing ---

    // Draws the visible screens into the back buffer, unless the loading screen is shown directly, and the
    // engine cursor into its own picture, hands both over as finished and asks for a paint. False when there
    // is no back buffer. With now the call waits for the paint, so it must not be made while holding the
    // loading screen's lock (the paint takes it); the loader asks without now.
    bool redraw(bool now);
    // Hands the window's picture to the presenter: the bars, the last finished picture or the loading screen
    // (logical size, scaled into the letterbox), the engine cursor (unscaled at the mouse). One presenting
    // thread at a time (the event thread).
    void present(Presenter& presenter);
    // Composes the same picture into g, a context on getWidth × getHeight pixels, on the CPU. Leaves every
    // pixel opaque.
    void paint(cairo_t* g);
    // Drops the back buffer and its drawing context; the next redraw makes them again.
    void reset();
    // The window's layout changed: the back buffer is made anew; the first layout activates the application.
    void validate();

    // The loading screen drawn instead of the back buffer while the loader runs, with its lock; none clears.
    void setVobj(const Host::Loading& loading);
    bool hasVobj() const;

    // --- appearance ---

    // Tiles the image into the letterbox bars; none gives black bars.
    void setTile(const std::shared_ptr<lumo::core::Image>& image);
    void setAliasing(bool on);
    void setQuality(bool on);
    void setCutOff(std::int64_t min, std::int64_t max);

    // --- cursor ---

    void setSystemCursor(const std::shared_ptr<lumo::core::Image>& image);
    // The engine cursor drawn at the mouse position, or none for the system cursor.
    void setCursor(const std::shared_ptr<vo::VObject>& cursor);
    // Advances the engine cursor's animation under the drawing lock, so it is never drawn half-updated.
    void updateCursor(std::int64_t step);
    // The mouse position in surface pixels; returns the logical point.
    geom::Point2D::Float setCursorPos(std::int32_t x, std::int32_t y);
    void setCursorVisible(bool on);
    bool isCursorVisible() const { return cvisible.load(); }
    SystemCursor systemCursor() const;

    // --- native text entry (main thread) ---

    // Opens the native text entry over box, committing (silently) the one open for another box first; with
    // none closes the open entry. False when the open entry's box refused to close: it stays open.
    bool edit(const std::shared_ptr<ivo::VOEditBox>& box);
    // The entry opened last (it may be closed since), or none; safe on any thread.
    std::shared_ptr<Edit> getEdit() const;

    // --- statistics ---

    // avgFDT = (avgFDT + dt) / 2.
    void addFDT(std::int64_t dt);
    float getAvgFDT() const { return avgFDT.load(); }
    // Average drawing and painting time in ms over the counted draws and paints; with reset the counts restart.
    float dbgGetAVGDrawT(bool reset);

private:
    // A picture of its own size with a drawing context on it; the version names what it shows.
    struct Picture {
        Picture(std::int32_t w, std::int32_t h);
        Picture(const Picture&) = delete;
        Picture& operator=(const Picture&) = delete;
        bool ok() const;

        se::core::CairoSurface image; // outlives the render drawing on it
        std::unique_ptr<se::core::Render> render;
        std::uint64_t version = 0;
    };

    lumo::core::Render* prepare();
    // Each makes its picture anew when needed and hands it to the presenter.
    void presentBars(Presenter& presenter);
    void presentDirect(Presenter& presenter, const Host::Loading& loading, const Rect& place, bool smooth);
    void presentCursor(Presenter& presenter, vo::VObject& engineCursor);

    Host& host;
    std::shared_ptr<lumo::engine::ScreenManager> screens;
    const std::int32_t sw;
    const std::int32_t sh;

    std::atomic<std::int32_t> width{0};
    std::atomic<std::int32_t> height{0};
    std::atomic<std::int32_t> dx{0};
    std::atomic<std::int32_t> dy{0};

    // Guards the transform, the loading screen, the tile, the cursors and the repaint request.
    mutable std::mutex stateLock;
    geom::AffineTransform xformValue;
    geom::AffineTransform bxform;
    bool correctHints = false;
    // Grows with every change of the size or the tile: the bars are drawn anew.
    std::uint64_t layoutVersion = 1;
    Host::Loading vobj;
    std::shared_ptr<lumo::core::Image> tileImage;
    se::core::CairoPattern tile;
    std::shared_ptr<vo::VObject> cursor;
    SystemCursor sysCursor;
    RepaintRequest repaint;
    std::shared_ptr<Edit> editField;

    // The drawing side, under drawLock: the back buffer being drawn.
    std::mutex drawLock;
    std::unique_ptr<Picture> drawing;
    std::atomic<bool> dropBuffer{false};
    std::atomic<bool> hintAliasing{true};
    std::atomic<bool> hintQuality{true};

    // The hand-over, under bufferLock: the last finished pictures, fresh until the presenting side takes them.
    std::mutex bufferLock;
    std::unique_ptr<Picture> ready;
    bool readyFresh = false;
    std::uint64_t handedOver = 0;

    // The engine cursor's animation state: advanced by the frame loop, drawn by the presenting side.
    std::mutex cursorLock;

    // The presenting side (one thread at a time): the picture shown, the loading screen's, the cursor's, the
    // bars'.
    std::unique_ptr<Picture> shown;
    std::unique_ptr<Picture> direct;
    std::unique_ptr<Picture> cursorPicture;
    std::unique_ptr<Picture> bars;

    std::atomic<std::int32_t> cx{0};
    std::atomic<std::int32_t> cy{0};
    std::atomic<bool> cvisible{true};
    std::atomic<bool> fstValidate{true};
    std::atomic<std::int64_t> fcutMINT{-1};
    std::atomic<std::int64_t> fcutMAXT{-1};
    std::atomic<float> avgFDT{0.0F};
    std::atomic<std::int64_t> dbgDrawT{0};
    std::atomic<std::int64_t> dbgDrawCnt{0};
    std::atomic<std::int64_t> dbgPaintT{0};
    std::atomic<std::int64_t> dbgPaintCnt{0};
};

} // namespace lumo::se::app
