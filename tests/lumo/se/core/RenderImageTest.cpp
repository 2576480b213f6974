/*
 * Tests an off-screen image together with the render it hands out: shapes and images are drawn
 * through the render, then straight ARGB values are read back from the image. The tests fetch the
 * render again after a scaling or an edit, and a scaling gives the image a new source to draw on.
 * Each test makes its own images, so nothing carries over between them.
 */
#include "lumo/se/core/RenderImage.h"

#include "lumo/core/Exceptions.h"
#include "lumo/geom/Shape.h"
#include "lumo/se/core/Render.h"

#include "PixelChecks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

using lumo::core::IllegalArgumentException;
using lumo::core::IllegalStateException;
using lumo::se::core::Render;
using lumo::se::core::RenderImage;

using lumo::test::at;
using lumo::test::near;

namespace {

constexpr std::uint32_t RED = 0xFFFF0000;
constexpr std::uint32_t WHITE = 0xFFFFFFFF;

// The cast keeps the bits: 0xFFFF0000 becomes -65536, the signed form that setColor takes.
std::int32_t argb(std::uint32_t value)
{
    return static_cast<std::int32_t>(value);
}

} // namespace

TEST(RenderImage, EachRenderCallStartsFromAFreshContextOnTheSameRender)
{
    auto image = RenderImage::CreateImage(4, 4);
    auto first = image->getRender();
    first->reset();
    first->translate(2, 2);
    first->setClip(0, 0, 1, 1);
    first->setAlpha(0.5F);
    first->setColor(argb(RED));
    first->fillRect(0, 0, 1, 1);

    auto second = image->getRender();
    EXPECT_EQ(second.get(), first.get());
    EXPECT_TRUE(second->getTransform().isIdentity());
    EXPECT_EQ(second->getClip(), nullptr);
    EXPECT_EQ(second->getAlpha(), 1.0F);
    second->setColor(argb(WHITE));
    // Under the first context's state this would land at (2, 2) at half strength; opaque white at
    // (0, 0) shows that none of it was kept.
    second->fillRect(0, 0, 1, 1);
    EXPECT_EQ(at(*image, 0, 0), WHITE);
    EXPECT_TRUE(near(at(*image, 2, 2), 0x80FF0000, 1)); // the first context's drawing stays
}

TEST(RenderImage, DrawsOnTheSourceTheImageHasNow)
{
    auto image = RenderImage::CreateImage(2, 2);
    auto render = image->getRender();
    render->setColor(argb(RED));
    render->fillRect(0, 0, 1, 1);
    image->scale(2.0F, false); // a new source of 4 × 4
    render = image->getRender();
    render->setColor(argb(WHITE));
    // (3, 3) lies outside the old 2 × 2 source, so white there proves that the new one is drawn
    // on.
    render->fillRect(3, 3, 1, 1);
    EXPECT_EQ(image->getWidth(), 4);
    EXPECT_EQ(at(*image, 0, 0), RED);
    EXPECT_EQ(at(*image, 3, 3), WHITE);
}

TEST(RenderImage, ComesFromCreateRenderImageAndDrawsAsAnImage)
{
    auto target = RenderImage::CreateImage(6, 6);
    auto render = target->getRender();
    auto made = render->createRenderImage(3, 2);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getWidth(), 3);
    EXPECT_EQ(made->getHeight(), 2);
    EXPECT_EQ(made->getRGB(0, 0, 3, 2), std::vector<std::int32_t>(6, 0));
    auto inner = made->getRender();
    inner->setColor(argb(RED));
    inner->fillRect(0, 0, 3, 2);
    render->drawImage(*made, 2, 3);
    // At (2, 3) the 3 × 2 image covers x 2 to 4 and y 3 to 4, so these are two opposite corners
    // and (5, 5) is just outside.
    EXPECT_EQ(at(*target, 2, 3), RED);
    EXPECT_EQ(at(*target, 4, 4), RED);
    EXPECT_EQ(at(*target, 5, 5), 0U);
    EXPECT_THROW(render->createRenderImage(-1, 2), IllegalArgumentException);
}

// The two compositing rules of image edits, on pixels drawn through the render; drawing goes on afterwards
// on the edited pixels.
TEST(RenderImage, MaskAndOverlayApplyToDrawnPixels)
{
    struct Case {
        const char* name;
        std::function<void(RenderImage&)> edit;
        std::uint32_t expected; // of an opaque white pixel
    };
    auto halfMask = RenderImage::CreateImage(1, 1);
    {
        auto r = halfMask->getRender();
        r->setColor(argb(0x80000000));
        r->fillRect(0, 0, 1, 1);
    }
    // Of the mask only the alpha counts, so its black leaves white as 0x80FFFFFF. Red at 128/255
    // leaves green and blue at 255 - 128 = 127 = 0x7F and keeps the pixel opaque.
    const Case cases[] = {
        {"destination-in by a half-transparent mask", [&](RenderImage& i) { i.mask(*halfMask); }, 0x80FFFFFF},
        {"source-atop by red at half strength", [](RenderImage& i) { i.overlay(argb(0x80FF0000)); }, 0xFFFF7F7F},
    };
    for (const Case& k : cases) {
        auto image = RenderImage::CreateImage(2, 1);
        auto render = image->getRender();
        render->setColor(argb(WHITE));
        render->fillRect(0, 0, 1, 1);
        k.edit(*image);
        EXPECT_TRUE(near(at(*image, 0, 0), k.expected, 1)) << k.name;
        EXPECT_EQ(at(*image, 1, 0), 0U) << k.name; // transparent stays transparent under both rules
        render = image->getRender();
        render->setColor(argb(RED));
        render->fillRect(1, 0, 1, 1);
        EXPECT_EQ(at(*image, 1, 0), RED) << k.name;
    }
}

TEST(RenderImage, DisposeReleasesTheContext)
{
    auto image = RenderImage::CreateImage(2, 2);
    // This handle keeps the render alive past dispose(), so that its state can be looked at
    // afterwards.
    auto render = std::dynamic_pointer_cast<Render>(image->getRender());
    ASSERT_NE(render, nullptr);
    image->dispose();
    EXPECT_EQ(render->getGraphics(), nullptr);
    render->fillRect(0, 0, 2, 2); // nothing to draw on, and no failure
    EXPECT_THROW(image->getRender(), IllegalStateException);
}
