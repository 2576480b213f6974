#include "game/effects/FadeInReveal.h"

#include "lumo/core/Exceptions.h"
#include "lumo/vo/VOList.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using game::effects::FadeInReveal;
using lumo::vo::VOList;

// Two holders that start hidden and transparent, their contents shown: every step shows the holders at the
// rate's alpha (at 0 that alpha still hides them), and only the final one (exactly 1) shows the contents again.
TEST(FadeInReveal, HoldersFadeInAndContentsShowOnlyAtTheEnd)
{
    struct Case {
        float t;
        bool shown;
        bool revealed;
    };
    constexpr Case cases[] = {{0.0f, false, false}, {0.5f, true, false}, {0.999f, true, false}, {1.0f, true, true}};
    const auto holders = {std::make_shared<VOList>(), std::make_shared<VOList>()};
    const auto contents = {std::make_shared<VOList>(), std::make_shared<VOList>()};
    FadeInReveal effect;
    auto content = contents.begin();
    for (const auto& holder : holders) {
        holder->hide();
        holder->setAlpha(0.0f);
        effect.add(holder, *content++);
    }
    for (const Case& c : cases) {
        effect.animate(c.t);
        content = contents.begin();
        for (const auto& holder : holders) {
            EXPECT_EQ(holder->visible(), c.shown) << c.t;
            EXPECT_EQ(holder->getAlpha(), c.t);
            EXPECT_EQ((*content++)->visible(), c.revealed) << c.t;
        }
    }
}

TEST(FadeInReveal, MissingHolderOrContentIsRefused)
{
    FadeInReveal effect;
    EXPECT_THROW(effect.add(nullptr, std::make_shared<VOList>()), lumo::core::NullPointerException);
    EXPECT_THROW(effect.add(std::make_shared<VOList>(), nullptr), lumo::core::NullPointerException);
    EXPECT_TRUE(effect.empty());
    effect.animate(0.5f); // nothing to drive
}

} // namespace
