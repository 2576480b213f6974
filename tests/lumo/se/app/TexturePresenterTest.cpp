#include "lumo/se/app/TexturePresenter.h"

#include "ScreenWithARect.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/engine/ScriptedScreen.h"
#include "lumo/event/Events.h"
#include "lumo/se/app/Screens.h"
#include "lumo/se/core/Image.h"
#include "lumo/test/InstalledServices.h"
#include "lumo/vo/VRect.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace lumo::se::app {
namespace {

constexpr std::uint32_t BLACK = 0xFF000000U;
constexpr std::uint32_t RED = 0xFFFF0000U;

// A renderer that draws into a surface of the window's size, so the presented pixels can be read back.
class Target {
public:
    Target(int w, int h)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer(surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr)
    {}
    ~Target()
    {
        if (renderer != nullptr)
            SDL_DestroyRenderer(renderer);
        if (surface != nullptr)
            SDL_FreeSurface(surface);
    }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    std::uint32_t at(int x, int y) const
    {
        SDL_RenderFlush(renderer);
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
        return reinterpret_cast<const std::uint32_t*>(row)[x] | 0xFF000000U;
    }

    SDL_Surface* surface;
    SDL_Renderer* renderer;
};

// Whether two colours differ by at most 3 in each channel (the software renderer's blend rounds).
bool near(std::uint32_t a, std::uint32_t b)
{
    for (int shift = 0; shift < 32; shift += 8) {
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 3)
            return false;
    }
    return true;
}

class TexturePresenterTest : public test::ScreenWithARect {
protected:
    TexturePresenterTest() : ScreenWithARect(100) {}
};

TEST_F(TexturePresenterTest, TheRendererScalesThePictureAndBlendsTheCursor)
{
    Target target(1280, 720);
    ASSERT_NE(target.renderer, nullptr) << SDL_GetError();
    Screens screens(host);
    screens.setSize(1280, 720);
    screens.setTile(se::core::Image::CreateImage(1, 1)->createImage(
        2, 2, std::vector<std::int32_t>(4, static_cast<std::int32_t>(RED))));
    // Half-transparent white: premultiplied in the cursor's picture, blended as straight colour.
    auto cursor = std::make_shared<vo::VRect>(vo::ZPoint(0, 0, 0), 4, 4, 0);
    cursor->setFillColor(static_cast<std::int32_t>(0x80FFFFFFU));
    screens.setCursor(cursor);
    screens.setCursorPos(200, 20);
    ASSERT_TRUE(screens.redraw(false));

    TexturePresenter presenter(target.renderer);
    screens.present(presenter);
    EXPECT_EQ(target.at(10, 360), RED);    // left bar
    EXPECT_EQ(target.at(1270, 360), RED);  // right bar
    EXPECT_EQ(target.at(220, 100), GREEN); // logical (50, 83), scaled by 1.2 from (160, 0)
    EXPECT_EQ(target.at(300, 100), BLACK); // logical (117, 83): past the rectangle
    EXPECT_TRUE(near(target.at(201, 21), 0xFF80FF80U)) << std::hex << target.at(201, 21); // white over green
    EXPECT_EQ(target.at(205, 21), GREEN);

    // A new frame reaches the window; the cursor, hidden, leaves the picture alone.
    rect->setFillColor(static_cast<std::int32_t>(RED));
    screens.setCursorVisible(false);
    ASSERT_TRUE(screens.redraw(false));
    screens.present(presenter);
    EXPECT_EQ(target.at(220, 100), RED);
    EXPECT_EQ(target.at(201, 21), RED);
}

} // namespace
} // namespace lumo::se::app
