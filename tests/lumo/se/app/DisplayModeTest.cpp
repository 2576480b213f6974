/*
 * Checks which full-screen mode is chosen for a desktop and how a mode of another aspect is
 * corrected in height. Each table row gives choose a desktop, the modes on offer and the keep
 * flag, with the logical screen fixed at 800 × 600. An empty result means that no mode qualifies.
 */
#include "lumo/se/app/DisplayMode.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace lumo::se::app {
namespace {

struct ChoiceCase {
    const char* name;
    DisplayMode desktop;
    // The order counts, since a later mode can replace the one already chosen: 800 × 600 after
    // 1024 × 768 wins, but 60 Hz after 75 Hz at equal size does not.
    std::vector<DisplayMode> modes;
    // When set, the desktop's own mode wins even if the list lacks it, provided it holds the
    // logical screen; 800 × 500 is too low for 600 lines, so the list decides.
    bool keepResolution;
    std::optional<DisplayMode> expected;
};

// Logical screen 800 × 600 throughout.
const ChoiceCase choiceCases[] = {
    // 800 × 600 differs in aspect by more than 0.15; 1920 × 1080 is larger than the 1280 × 720 already chosen.
    {"wide desktop",
     {1920, 1080, 32, 60},
     {{800, 600, 32, 60}, {1280, 720, 32, 60}, {1920, 1080, 32, 60}},
     false,
     DisplayMode{1280, 720, 32, 60}},
    {"equal modes, higher rate later",
     {1920, 1080, 32, 60},
     {{1280, 720, 32, 60}, {1280, 720, 32, 75}},
     false,
     DisplayMode{1280, 720, 32, 75}},
    {"equal modes, higher rate first",
     {1920, 1080, 32, 60},
     {{1280, 720, 32, 75}, {1280, 720, 32, 60}},
     false,
     DisplayMode{1280, 720, 32, 75}},
    {"fewer bits never replace",
     {1920, 1080, 32, 60},
     {{1280, 720, 32, 60}, {1280, 720, 16, 60}},
     false,
     DisplayMode{1280, 720, 32, 60}},
    {"a smaller later mode replaces",
     {1024, 768, 32, 60},
     {{1024, 768, 32, 60}, {800, 600, 32, 60}},
     false,
     DisplayMode{800, 600, 32, 60}},
    {"too small for the logical screen",
     {1920, 1080, 32, 60},
     {{640, 360, 32, 60}, {1024, 576, 32, 60}, {1600, 900, 32, 60}},
     false,
     DisplayMode{1600, 900, 32, 60}},
    {"nothing qualifies", {1920, 1080, 32, 60}, {{800, 600, 32, 60}, {640, 480, 32, 60}}, false, std::nullopt},
    {"keep the desktop's resolution",
     {1920, 1080, 32, 60},
     {{1280, 720, 32, 60}},
     true,
     DisplayMode{1920, 1080, 32, 60}},
    {"a desktop too small to keep", {800, 500, 32, 60}, {{1280, 800, 32, 60}}, true, DisplayMode{1280, 800, 32, 60}},
    {"one desktop mode (a virtual display)",
     {1024, 768, 24, 0},
     {{1024, 768, 24, 0}},
     false,
     DisplayMode{1024, 768, 24, 0}},
};

TEST(DisplayMode, FullScreenChoice)
{
    for (const auto& c : choiceCases) {
        EXPECT_EQ(DisplayMode::choose(c.desktop, c.modes, 800, 600, c.keepResolution), c.expected) << c.name;
    }
}

TEST(DisplayMode, HeightRateCorrectsForAnotherAspect)
{
    // A 4:3 mode spread over a 5:4 screen: 1.25 / 1.333.
    EXPECT_FLOAT_EQ(DisplayMode::heightRate({1280, 1024, 32, 60}, {1024, 768, 32, 60}), 0.9375F);
    // Both aspects are 16:9, so the differing sizes cancel out and no correction remains.
    EXPECT_FLOAT_EQ(DisplayMode::heightRate({1920, 1080, 32, 60}, {1280, 720, 32, 60}), 1.0F);
    EXPECT_EQ(DisplayMode({1280, 720, 32, 60}).toString(), "1280x720 bits32 hz:60");
}

} // namespace
} // namespace lumo::se::app
