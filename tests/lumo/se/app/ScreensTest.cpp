#include "lumo/se/app/Screens.h"

#include "ScreenWithARect.h"
#include "lumo/core/Render.h"
#include "lumo/core/Visible.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/engine/ScriptedScreen.h"
#include "lumo/event/Events.h"
#include "lumo/se/core/Image.h"
#include "lumo/test/InstalledServices.h"
#include "lumo/vo/VRect.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

namespace lumo::se::app {

void PrintTo(const Screens::Rect& r, std::ostream* out)
{
    *out << "(" << r.x << "," << r.y << " " << r.w << "x" << r.h << ")";
}

namespace {

struct SizeCase {
    const char* name;
    std::int32_t w, h;
    float rate;
    std::int32_t dx, dy;
    double scaleX, scaleY;
};

// Logical screen 800 × 600.
const SizeCase sizeCases[] = {
    {"window: identity", 800, 600, 1.0F, 0, 0, 1.0, 1.0},
    {"wide mode: fitted by height, bars left and right", 1280, 720, 1.0F, 160, 0, 1.2, 1.2},
    {"4:3 mode on a 5:4 screen", 1024, 768, 0.9375F, 0, 24, 1.28, 1.2},
    {"full HD", 1920, 1080, 1.0F, 240, 0, 1.8, 1.8},
    {"logical size, squeezed pixels: unscaled, centred", 800, 600, 0.9375F, 0, 19, 1.0, 0.9375},
    // Stretched taller than the surface: fitted instead of losing its top and bottom.
    {"logical size, stretched pixels", 800, 600, 1.25F, 80, 0, 0.8, 1.0},
    {"logical width, 16:9 desktop", 800, 600, 1.3333334F, 100, 0, 0.75, 1.0},
    {"logical height, stretched", 1000, 600, 1.2F, 166, 0, 0.8333333, 1.0},
};

class ScreensTest : public ::testing::Test {
protected:
    void SetUp() override { engine::ScreenManager::setScreenSize(800, 600); }

    test::FakeHost host;
};

TEST_F(ScreensTest, SizeAndTransform)
{
    for (const auto& c : sizeCases) {
        Screens screens(host);
        screens.setSize(c.w, c.h, c.rate);
        const auto x = screens.xform();
        EXPECT_EQ(screens.getDX(), c.dx) << c.name;
        EXPECT_EQ(screens.getDY(), c.dy) << c.name;
        EXPECT_NEAR(x.getScaleX(), c.scaleX, 1e-5) << c.name;
        EXPECT_NEAR(x.getScaleY(), c.scaleY, 1e-5) << c.name;
        // The picture lies inside the surface.
        const auto far = screens.translate(800, 600);
        EXPECT_LE(far.x, static_cast<float>(c.w) + 0.01F) << c.name;
        EXPECT_LE(far.y, static_cast<float>(c.h) + 0.01F) << c.name;
    }
}

struct MapCase {
    float x, y;
    std::int32_t lx, ly; // after the half-up rounding toward zero the input events use
};

TEST_F(ScreensTest, SurfaceToLogical)
{
    Screens screens(host);
    screens.setSize(1280, 720);
    const MapCase cases[] = {
        {160, 0, 0, 0},
        {1119, 719, 799, 599},
        {100, 300, -49, 250}, // in the left bar: -50 + 0.5 truncates toward zero
        {640, 360, 400, 300},
    };
    for (const auto& c : cases) {
        const auto p = screens.btranslate(c.x, c.y);
        EXPECT_EQ(static_cast<std::int32_t>(p.x + 0.5F), c.lx) << c.x << "," << c.y;
        EXPECT_EQ(static_cast<std::int32_t>(p.y + 0.5F), c.ly) << c.x << "," << c.y;
    }
    // A window maps one to one.
    screens.setSize(800, 600);
    const auto p = screens.btranslate(108, 130);
    EXPECT_FLOAT_EQ(p.x, 108.0F);
    EXPECT_FLOAT_EQ(p.y, 130.0F);
}

// Fills the logical rectangle (0, 0, 10, 10) blue.
class BlueCorner : public lumo::core::Visible {
public:
    std::atomic<int> shown{0};
    void hide() override {}
    void show() override {}
    void show(lumo::core::Render& render) override
    {
        render.setColor(static_cast<std::int32_t>(0xFF0000FFU));
        render.fillRect(0, 0, 10, 10);
        ++shown;
    }
    void validate() override {}
    bool visible() const override { return true; }
};

class Picture {
public:
    Picture(std::int32_t w, std::int32_t h)
        : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)), g(cairo_create(surface))
    {}
    ~Picture()
    {
        cairo_destroy(g);
        cairo_surface_destroy(surface);
    }
    std::uint32_t at(int x, int y) const
    {
        cairo_surface_flush(surface);
        const auto* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        return reinterpret_cast<const std::uint32_t*>(row)[x];
    }

    cairo_surface_t* surface;
    cairo_t* g;
};

constexpr std::uint32_t BLACK = 0xFF000000U;
constexpr std::uint32_t GREEN = test::ScreenWithARect::GREEN;
constexpr std::uint32_t RED = 0xFFFF0000U;
constexpr std::uint32_t BLUE = 0xFF0000FFU;

TEST_F(ScreensTest, PaintComposesBarsPictureAndCursor)
{
    Screens screens(host);
    screens.setSize(1280, 720);
    const auto tile = se::core::Image::CreateImage(1, 1)->createImage(
        2, 2, std::vector<std::int32_t>(4, static_cast<std::int32_t>(RED)));
    screens.setTile(tile);
    auto loading = std::make_shared<BlueCorner>();
    screens.setVobj({loading, std::make_shared<std::recursive_mutex>()});
    auto cursor = std::make_shared<vo::VRect>(vo::ZPoint(0, 0, 0), 4, 4, 0);
    cursor->setFillColor(static_cast<std::int32_t>(GREEN));
    screens.setCursor(cursor);
    screens.setCursorPos(1000, 100);

    Picture picture(1280, 720);
    screens.paint(picture.g);
    EXPECT_EQ(picture.at(10, 360), RED); // left bar
    EXPECT_EQ(picture.at(159, 700), RED);
    EXPECT_EQ(picture.at(1125, 10), RED); // right bar
    EXPECT_EQ(picture.at(165, 5), BLUE);  // logical (4, 4), scaled by 1.2
    EXPECT_EQ(picture.at(170, 10), BLUE);
    EXPECT_EQ(picture.at(175, 5), BLACK);    // past logical 10: nothing drawn there
    EXPECT_EQ(picture.at(1001, 101), GREEN); // the cursor, unscaled at the mouse
    EXPECT_EQ(picture.at(1003, 103), GREEN);
    EXPECT_EQ(picture.at(1005, 101), BLACK);

    // Outside the window the cursor is not drawn; without a tile the bars are black.
    screens.setCursorVisible(false);
    screens.setTile(nullptr);
    screens.paint(picture.g);
    EXPECT_EQ(picture.at(1001, 101), BLACK);
    EXPECT_EQ(picture.at(10, 360), BLACK);
}

TEST_F(ScreensTest, EngineCursorHidesTheSystemCursor)
{
    Screens screens(host);
    const auto before = screens.systemCursor();
    EXPECT_FALSE(before.hidden);
    screens.setCursor(std::make_shared<vo::VRect>(vo::ZPoint(0, 0, 0), 4, 4, 0));
    const auto hidden = screens.systemCursor();
    EXPECT_TRUE(hidden.hidden);
    EXPECT_GT(hidden.version, before.version);
    screens.setCursor(nullptr);
    EXPECT_FALSE(screens.systemCursor().hidden);
}

// What present hands to the window, one entry per layer drawn.
struct Copied {
    Screens::Layer layer;
    std::uint64_t version;
    Screens::Rect src;
    Screens::Rect dst;
    bool smooth;
};

class RecordingPresenter : public Screens::Presenter {
public:
    int clears = 0;
    std::vector<Copied> copied;

    void clear() override
    {
        ++clears;
        copied.clear();
    }
    void copy(Screens::Layer layer, cairo_surface_t* image, std::uint64_t version, const Screens::Rect& src,
              const Screens::Rect& dst, bool smooth) override
    {
        // Every part asked for lies in the image.
        EXPECT_LE(src.x + src.w, cairo_image_surface_get_width(image));
        EXPECT_LE(src.y + src.h, cairo_image_surface_get_height(image));
        copied.push_back({layer, version, src, dst, smooth});
    }
    std::vector<Screens::Layer> layers() const
    {
        std::vector<Screens::Layer> result;
        for (const auto& c : copied)
            result.push_back(c.layer);
        return result;
    }
};

TEST_F(ScreensTest, PresentHandsOverEachLayerInPlace)
{
    using L = Screens::Layer;
    Screens screens(host);
    screens.setSize(1280, 720);
    screens.setTile(se::core::Image::CreateImage(1, 1)->createImage(
        2, 2, std::vector<std::int32_t>(4, static_cast<std::int32_t>(RED))));
    auto cursor = std::make_shared<vo::VRect>(vo::ZPoint(0, 0, 0), 4, 5, 0);
    screens.setCursor(cursor);
    screens.setCursorPos(1000, 100);
    RecordingPresenter presenter;

    // Nothing drawn yet: the bars and the cursor only.
    screens.present(presenter);
    EXPECT_EQ(presenter.layers(), (std::vector<L>{L::BARS, L::BARS, L::CURSOR}));

    ASSERT_TRUE(screens.redraw(false));
    screens.present(presenter);
    ASSERT_EQ(presenter.layers(), (std::vector<L>{L::BARS, L::BARS, L::PICTURE, L::CURSOR}));
    const auto& left = presenter.copied[0];
    const auto& right = presenter.copied[1];
    const auto& picture = presenter.copied[2];
    const auto& shownCursor = presenter.copied[3];
    EXPECT_EQ(left.dst, (Screens::Rect{0, 0, 160, 720}));
    EXPECT_EQ(right.dst, (Screens::Rect{1119, 0, 161, 720}));
    EXPECT_EQ(left.src, left.dst); // the bars are tiled in the window's own pixels
    // The picture crosses at its logical size, scaled into the letterbox, smoothly.
    EXPECT_EQ(picture.src, (Screens::Rect{0, 0, 800, 600}));
    EXPECT_EQ(picture.dst, (Screens::Rect{160, 0, 960, 720}));
    EXPECT_TRUE(picture.smooth);
    // The cursor unscaled at the mouse.
    EXPECT_EQ(shownCursor.dst, (Screens::Rect{1000, 100, 4, 5}));
    EXPECT_EQ(shownCursor.src, (Screens::Rect{0, 0, 4, 5}));

    // Another paint without a new frame shows the same picture (nothing to upload); a new frame is newer.
    const auto first = picture.version;
    screens.present(presenter);
    EXPECT_EQ(presenter.copied[2].version, first);
    ASSERT_TRUE(screens.redraw(false));
    screens.present(presenter);
    EXPECT_GT(presenter.copied[2].version, first);

    // In a window of the logical size: no bars, the picture one to one; the loading screen takes its place.
    screens.setSize(800, 600);
    screens.setCursorVisible(false);
    screens.setVobj({std::make_shared<BlueCorner>(), std::make_shared<std::recursive_mutex>()});
    screens.present(presenter);
    ASSERT_EQ(presenter.layers(), (std::vector<L>{L::DIRECT}));
    EXPECT_EQ(presenter.copied[0].dst, (Screens::Rect{0, 0, 800, 600}));
}

TEST_F(ScreensTest, RedrawAsksForAPaintAndFirstLayoutActivatesOnTheMainThread)
{
    Screens screens(host);
    std::vector<bool> requests;
    screens.setRepaintRequest([&](bool now) { requests.push_back(now); });
    EXPECT_TRUE(screens.redraw(false));
    EXPECT_TRUE(screens.redraw(true));
    EXPECT_EQ(requests, (std::vector<bool>{false, true}));

    screens.validate();
    screens.validate();
    EXPECT_TRUE(host.calls().empty()); // handed over, not run where the layout happened
    EXPECT_EQ(host.queue.drain(), 1U);
    EXPECT_EQ(host.calls(), std::vector<std::string>{"onActivate"});
}

TEST_F(ScreensTest, FrameStatistics)
{
    Screens screens(host);
    screens.addFDT(40);
    screens.addFDT(1000);
    EXPECT_FLOAT_EQ(screens.getAvgFDT(), 510.0F);
    EXPECT_FLOAT_EQ(screens.dbgGetAVGDrawT(true), 0.0F); // nothing counted yet
}

class ScreensWithAScreen : public test::ScreenWithARect {
protected:
    ScreensWithAScreen() : ScreenWithARect(10) {}
};

TEST_F(ScreensWithAScreen, TheBackBufferIsScaledIntoThePictureAndLeftAloneWhileLoading)
{
    Screens screens(host);
    screens.setSize(1280, 720);
    ASSERT_TRUE(screens.redraw(false));
    Picture picture(1280, 720);
    screens.paint(picture.g);
    EXPECT_EQ(picture.at(165, 5), GREEN); // logical (4, 4)
    EXPECT_EQ(picture.at(169, 9), GREEN); // logical (7.5, 7.5); the edge itself is smoothed by the scaling
    EXPECT_EQ(picture.at(175, 5), BLACK); // cleared back buffer over black
    EXPECT_EQ(picture.at(100, 5), BLACK); // the bar

    // While the loading screen is painted, the screens are not drawn into the back buffer.
    auto loading = std::make_shared<BlueCorner>();
    screens.setVobj({loading, std::make_shared<std::recursive_mutex>()});
    rect->setFillColor(static_cast<std::int32_t>(RED));
    ASSERT_TRUE(screens.redraw(false));
    screens.paint(picture.g);
    EXPECT_EQ(picture.at(165, 5), BLUE);
    screens.setVobj({});
    screens.paint(picture.g);
    EXPECT_EQ(picture.at(165, 5), GREEN); // the buffer still holds the last frame drawn before the loader
    ASSERT_TRUE(screens.redraw(false));
    screens.paint(picture.g);
    EXPECT_EQ(picture.at(165, 5), RED);
}

TEST(ScreensThreads, LoadingScreenIsPaintedUnderItsLock)
{
    engine::ScreenManager::setScreenSize(800, 600);
    test::FakeHost host;
    Screens screens(host);
    auto loading = std::make_shared<BlueCorner>();
    auto lock = std::make_shared<std::recursive_mutex>();
    screens.setVobj({loading, lock});
    Picture picture(800, 600);
    std::unique_lock held(*lock); // the loader is updating the loading screen
    std::thread painter([&] { screens.paint(picture.g); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(loading->shown.load(), 0);
    held.unlock();
    painter.join();
    EXPECT_EQ(loading->shown.load(), 1);
}

// A rectangle whose drawing waits until the test lets it finish: a frame caught half-way through its draw.
class HeldRect : public vo::VRect {
public:
    HeldRect() : vo::VRect(vo::ZPoint(0, 0, 0), 10, 10, 0) {}

    void draw(lumo::core::Render& r, std::int32_t x, std::int32_t y) override
    {
        std::unique_lock guard(lock);
        if (hold) {
            drawing = true;
            changed.notify_all();
            changed.wait(guard, [this] { return !hold; });
        }
        guard.unlock();
        vo::VRect::draw(r, x, y);
    }
    void waitUntilDrawing()
    {
        std::unique_lock guard(lock);
        changed.wait(guard, [this] { return drawing; });
    }
    void letGo()
    {
        std::lock_guard guard(lock);
        hold = false;
        changed.notify_all();
    }

    std::mutex lock;
    std::condition_variable changed;
    bool hold = false;
    bool drawing = false;
};

TEST(ScreensThreads, PaintingShowsTheLastFinishedPictureWhileTheNextIsDrawn)
{
    lumo::test::InstalledServices services;
    engine::ScreenManager::Reset();
    event::Events::getList().clear();
    engine::ScreenManager::setScreenSize(800, 600);
    auto manager = engine::ScreenManager::getInstance();
    auto journal = std::make_shared<lumo::test::screens::Journal>();
    auto top = std::make_shared<lumo::test::screens::ScriptedScreen>("A", journal);
    manager->switchTo(top, false, false, true);
    auto rect = std::make_shared<HeldRect>();
    rect->setFillColor(static_cast<std::int32_t>(GREEN));
    top->add(rect);
    test::FakeHost host;
    Screens screens(host);
    ASSERT_TRUE(screens.redraw(false));

    // The next frame stops half-way through its draw, in a new colour.
    rect->setFillColor(static_cast<std::int32_t>(RED));
    rect->hold = true;
    std::thread drawer([&] { screens.redraw(false); });
    rect->waitUntilDrawing();
    Picture picture(800, 600);
    auto painted = std::async(std::launch::async, [&] { screens.paint(picture.g); });
    const bool done = painted.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    rect->letGo();
    drawer.join();
    painted.wait();
    EXPECT_TRUE(done) << "the paint waited for the draw";
    EXPECT_EQ(picture.at(5, 5), GREEN);
    screens.paint(picture.g);
    EXPECT_EQ(picture.at(5, 5), RED);

    manager->clear();
    manager.reset();
    engine::ScreenManager::Reset();
    event::Events::getList().clear();
}

} // namespace
} // namespace lumo::se::app
