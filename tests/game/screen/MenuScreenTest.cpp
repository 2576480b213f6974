#include "game/screen/MenuScreen.h"

#include "ShellStage.h"

#include "lumo/event/KeyCodes.h"
#include "lumo/event/KeyEvent.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/vo/VButton.h"

#include <gtest/gtest.h>

namespace {

using game::screen::MenuScreen;
using lumo::event::KeyEvent;
using Ids = std::vector<std::int32_t>;

// A menu that writes down the engine events that reach it.
class RecordingMenu : public MenuScreen {
public:
    bool process(const std::shared_ptr<lumo::event::Event>& event) override
    {
        if (event->isLUMOEvent())
            processed.push_back(event->getID());
        return MenuScreen::process(event);
    }
    Ids processed;
};

// A focused button that writes down the key events offered to it and sends 42 when activated.
class Witness : public lumo::vo::VButton {
public:
    bool dispatch(const std::shared_ptr<lumo::event::Event>& event) override
    {
        if (event->isKeyEvent())
            keys.push_back(event->getID());
        return VButton::dispatch(event);
    }
    Ids keys;
};

class MenuScreenTest : public game::screen::test::ShellStage {
protected:
    void SetUp() override
    {
        ShellStage::SetUp();
        openMenu();
    }

    // A new menu on top, its witness focused.
    void openMenu()
    {
        menu = open(std::make_shared<RecordingMenu>());
        witness = std::make_shared<Witness>();
        witness->setSize(10, 10);
        menu->add(witness);
        witness->setEvent(std::make_shared<lumo::event::LUMOEvent>(witness, 42));
        menu->setFocus(witness);
    }

    std::shared_ptr<RecordingMenu> menu;
    std::shared_ptr<Witness> witness;
};

struct KeyCase {
    const char* what;
    std::int32_t id;
    std::int32_t code;
    bool consumed;
    bool closes;
    bool reachesObjects;
};

const KeyCase keyCases[] = {
    // The press goes on, so that the objects see a whole key stroke; the release closes.
    {"Escape pressed", KeyEvent::KEY_PRESSED, lumo::event::VK_ESCAPE, false, false, true},
    {"Escape released", KeyEvent::KEY_RELEASED, lumo::event::VK_ESCAPE, true, true, false},
    {"Backspace released", KeyEvent::KEY_RELEASED, lumo::event::VK_BACK_SPACE, true, true, false},
    {"Backspace pressed", KeyEvent::KEY_PRESSED, lumo::event::VK_BACK_SPACE, false, false, true},
    // Enter activates the focused button, whose event 42 the menu does not handle.
    {"Enter released", KeyEvent::KEY_RELEASED, lumo::event::VK_ENTER, true, false, true},
};

TEST_F(MenuScreenTest, KeysCloseOnReleaseOfEscapeOrBackspaceOnly)
{
    for (const KeyCase& c : keyCases) {
        SCOPED_TRACE(c.what);
        openMenu();

        EXPECT_EQ(key(*menu, c.id, c.code), c.consumed);
        EXPECT_EQ(menu->closed(), c.closes);
        EXPECT_EQ(!witness->keys.empty(), c.reachesObjects);
    }
}

TEST_F(MenuScreenTest, EnterActivatesTheFocusedButton)
{
    key(*menu, KeyEvent::KEY_RELEASED, lumo::event::VK_ENTER);
    EXPECT_EQ(menu->processed, Ids{42});
    EXPECT_FALSE(menu->closed());
}

TEST_F(MenuScreenTest, EventZeroClosesAndMinusOneEndsTheProgram)
{
    EXPECT_FALSE(send(*menu, 7)) << "no menu command";
    EXPECT_FALSE(manager->finished());
    EXPECT_TRUE(send(*menu, -1));
    EXPECT_TRUE(manager->finished());
    EXPECT_FALSE(menu->closed());
    EXPECT_TRUE(send(*menu, 0));
    EXPECT_TRUE(menu->closed());
}

TEST_F(MenuScreenTest, AClosedMenuLetsTheKeyGoToTheScreenBelow)
{
    menu->close();
    EXPECT_FALSE(key(*menu, KeyEvent::KEY_RELEASED, lumo::event::VK_ESCAPE));
}

} // namespace
