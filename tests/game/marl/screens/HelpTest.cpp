/*
 * Drives the help screen through a generated page file and checks what a player would see and
 * hear. Each test opens the screen with a chosen number of pages, sends it events directly, then
 * reads the page back as one comparable snapshot. Taking a snapshot also moves time forward, so
 * button states are those of the frame after the event.
 */
#include "game/marl/screens/Help.h"

#include "game/marl/screens/MenuStage.h"

#include "lumo/ivo/IVObject.h"
#include "lumo/ivo/Interactive.h"
#include "lumo/vo/VOAnimation.h"
#include "lumo/vo/VOLocaleString.h"
#include "lumo/vo/VOString.h"

#include <gtest/gtest.h>

namespace {

using game::marl::screens::Help;

class HelpTest : public game::marl::screens::test::MenuStage {
protected:
    std::shared_ptr<Help> openHelp(std::int32_t frames)
    {
        // The file has to be in the source before the screen opens; its frame count becomes the
        // total in the counter, so 3 gives "1/3".
        source->add("screen/help/help.xml", helpFile(frames));
        auto help = open(std::make_shared<Help>());
        manager->updateTo(now);
        return help;
    }

    // The frame counts from 0 while title and counter count from 1: frame 2 goes with "help.h3"
    // and "3/3".
    struct Page {
        std::int32_t frame;
        std::string title;
        std::string counter;
        bool prev;
        bool next;
        bool operator==(const Page&) const = default;
    };

    // The page as shown after the next frame.
    Page page(Help& help)
    {
        advance(30);
        const auto title = std::dynamic_pointer_cast<lumo::vo::VOLocaleString>(help.getByName("page-h"));
        const auto counter = std::dynamic_pointer_cast<lumo::vo::VOLocaleString>(help.getByName("page-n"));
        counter->checkLocale();
        // The title is compared by its locale key, the counter by its resolved text.
        return {std::dynamic_pointer_cast<lumo::vo::VOAnimation>(help.getByName("pages"))->getFrame(),
                title->getName().value_or(""), counter->getString().value_or(""),
                dynamic_cast<lumo::ivo::Interactive&>(*help.getByName("prev")).enabled(),
                dynamic_cast<lumo::ivo::Interactive&>(*help.getByName("next")).enabled()};
    }
};

TEST_F(HelpTest, PagesTurnWithinTheStrip)
{
    auto help = openHelp(3);
    EXPECT_EQ(page(*help), (Page{0, "help.h1", "1/3", false, true}));

    // One press more than there are pages to turn: frames go 0, 1, 2 and stay at 2, yet the third
    // press is still handled and still clicks.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(send(*help, Help::EVENT_NEXT));
    EXPECT_EQ(page(*help), (Page{2, "help.h3", "3/3", true, false}));
    EXPECT_EQ(sounds(*help), (std::vector<std::string>{"click", "click", "click"}));

    EXPECT_TRUE(send(*help, Help::EVENT_PREV));
    EXPECT_EQ(page(*help), (Page{1, "help.h2", "2/3", true, true}));
}

TEST_F(HelpTest, OnePageHasNoWayToTurn)
{
    auto help = openHelp(1);
    EXPECT_EQ(page(*help), (Page{0, "help.h1", "1/1", false, false}));
    send(*help, Help::EVENT_PREV);
    EXPECT_EQ(page(*help).frame, 0);
}

TEST_F(HelpTest, HoverAndClose)
{
    auto help = openHelp(3);
    const auto next = std::dynamic_pointer_cast<lumo::ivo::IVObject>(help->getByName("next"));
    next->getHandler().set(lumo::ivo::Stateable::State::HIGLIGHTED, next.get());
    // Drops the sounds made so far, so that the next check sees the hover alone.
    sounds(*help);
    EXPECT_TRUE(send(*help, Help::EVENT_HOVER, next));
    EXPECT_EQ(sounds(*help), std::vector<std::string>{"hover"});
    // An id the screen does not handle is reported as false.
    EXPECT_FALSE(send(*help, 7));
    EXPECT_TRUE(send(*help, lumo::screen::Screen::EVENT_ID_CLOSE));
    EXPECT_TRUE(help->closed());
}

} // namespace
