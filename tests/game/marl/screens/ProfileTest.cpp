/*
 * Tests the player list against saved profiles and the live game progress. A test first stores
 * players with distinct hint counts, then opens the list, sends it events as its buttons would,
 * and checks the screen, the profile store and HOI1 together. Because the counts differ, a wrong
 * number shows whose progress was loaded. The store has to be filled before the list is opened,
 * and a question or follow-up screen is looked up only after settling.
 */
#include "game/marl/screens/Profile.h"

#include "game/marl/screens/MenuStage.h"

#include "game/marl/screens/AddProfile.h"
#include "game/marl/screens/Confirmation.h"
#include "game/marl/screens/HOMap.h"
#include "game/marl/screens/Menu.h"

#include "lumo/event/KeyCodes.h"
#include "lumo/ivo/Interactive.h"
#include "lumo/ivo/VRadioList.h"
#include "lumo/vo/VOContainer.h"
#include "lumo/vo/VOString.h"
#include "lumo/vo/VObject.h"

#include <gtest/gtest.h>

namespace {

using game::ho::game::HOI1;
using game::marl::screens::Confirmation;
using game::marl::screens::Profile;

class ProfileTest : public game::marl::screens::test::MenuStage {
protected:
    std::shared_ptr<Profile> openList()
    {
        auto list = open(std::make_shared<Profile>());
        manager->updateTo(now);
        return list;
    }

    // Each player with its own hint count (1, 2 …), the first current.
    void playersWithProgress(const std::vector<std::string>& names)
    {
        // The test reads i before lowering it, so the unsigned counter ends at 0 without wrapping.
        // For {"A", "B"} the body runs with i = 1 (B, count 2), then i = 0 (A, count 1); going
        // backwards is what leaves the first name current.
        for (std::size_t i = names.size(); i-- > 0;) {
            profiles->setProfile(names[i]);
            // Has to come between switching the player and setting the count, so that the count
            // goes into this player's game and not the previous one's.
            HOI1::reload();
            HOI1::set("hint.count", static_cast<float>(i + 1));
            HOI1::game()->save(true);
        }
        profiles->save();
    }

    static bool enabled(lumo::screen::Screen& screen, const std::string& name)
    {
        return dynamic_cast<lumo::ivo::Interactive&>(*screen.getByName(name)).enabled();
    }

    // Slots count from 1 but radio indexes from 0, so the player in slot 2 has index 1. The result
    // is null if the named object is not a container.
    static std::shared_ptr<lumo::vo::VOContainer> slot(Profile& list, std::int32_t n)
    {
        return std::dynamic_pointer_cast<lumo::vo::VOContainer>(list.getByName("profile." + std::to_string(n)));
    }

    static std::int32_t selected(Profile& list)
    {
        return std::dynamic_pointer_cast<lumo::ivo::VRadioList>(list.getByName("radio"))->getValueIndex();
    }

    // Moves only the radio selection; a test still sends EVENT_SELECT to confirm it.
    static void choose(Profile& list, std::int32_t index)
    {
        std::dynamic_pointer_cast<lumo::ivo::VRadioList>(list.getByName("radio"))->setValueIndex(index);
    }

    // Asks to delete the player of slot n and answers the question with yes.
    void deleteSlot(Profile& list, std::int32_t n)
    {
        // The event names no slot; the button passed along with it is what ties the request to
        // slot n.
        send(list, Profile::EVENT_DELETE, slot(list, n)->getByName("delete"));
        settle();
        const auto question = top<Confirmation>();
        // A failed ASSERT leaves only this helper, so the calling test carries on with its own
        // checks.
        ASSERT_TRUE(question);
        send(*question, Confirmation::ID_OK);
    }

    // Matches part of a line, so text before or after the wanted words does not matter.
    bool logged(const std::string& text) const
    {
        for (const std::string& line : log.lines()) {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }
};

TEST_F(ProfileTest, ChoosingAnotherPlayerSavesTheOneLeft)
{
    playersWithProgress({"A", "B"});
    auto list = openList();
    EXPECT_EQ(selected(*list), 0);
    // Changed in the live game only. The store still holds 1 for A, so finding 5 there later
    // proves that the selection saved A before switching.
    HOI1::set("hint.count", 5);
    const auto before = HOI1::game();

    choose(*list, 1);
    EXPECT_TRUE(send(*list, Profile::EVENT_SELECT));

    const auto savedA = profiles->saved("A");
    ASSERT_TRUE(savedA);
    EXPECT_EQ(std::stof(savedA->at("game.hint.count")), 5.0f);
    EXPECT_EQ(profiles->getProfile(), "B");
    EXPECT_NE(HOI1::game(), before);
    EXPECT_EQ(HOI1::get("hint.count"), 2.0f) << "B's own progress";
    EXPECT_TRUE(list->closed());
}

TEST_F(ProfileTest, ChoosingTheCurrentPlayerOnlyCloses)
{
    playersWithProgress({"A", "B"});
    auto list = openList();
    const auto before = HOI1::game();
    // Taken after the setup, which saves too, so that only saves caused by the selection would
    // show.
    const int saves = profiles->saves();

    EXPECT_TRUE(send(*list, Profile::EVENT_SELECT));

    EXPECT_TRUE(list->closed());
    EXPECT_EQ(profiles->saves(), saves);
    EXPECT_EQ(HOI1::game(), before);
}

TEST_F(ProfileTest, OkWithoutASelectionDoesNothing)
{
    playersWithProgress({"Z", "A", "B"});
    // Z was listed first and hence current. A and B stay, so the index of -1 does not come from an
    // empty list.
    profiles->removeProfile("Z"); // no current player: nothing is selected
    auto list = openList();
    ASSERT_EQ(selected(*list), -1);
    EXPECT_TRUE(send(*list, Profile::EVENT_SELECT));
    EXPECT_FALSE(list->closed());
}

TEST_F(ProfileTest, DeletingTheCurrentPlayerMarksTheNextUntilOk)
{
    playersWithProgress({"A", "B"});
    auto list = openList();

    deleteSlot(*list, 1);

    EXPECT_TRUE(logged("CONFIRM : A"));
    EXPECT_TRUE(logged("DELETING : A"));
    EXPECT_EQ(profiles->getProfiles(), std::vector<std::string>{"B"});
    EXPECT_FALSE(profiles->getProfile().has_value());
    EXPECT_EQ(list->getSelected(), "B");
    // B has moved up from index 1 to 0. It is only marked here: the store has no current player
    // until EVENT_SELECT arrives.
    EXPECT_EQ(selected(*list), 0);
    EXPECT_FALSE(slot(*list, 2)->getByName("delete")->visible());

    EXPECT_TRUE(send(*list, Profile::EVENT_SELECT));
    EXPECT_EQ(profiles->getProfile(), "B");
}

TEST_F(ProfileTest, NoAnswerDeletesNothing)
{
    playersWithProgress({"A", "B"});
    auto list = openList();
    send(*list, Profile::EVENT_DELETE, slot(*list, 2)->getByName("delete"));
    settle();
    const auto question = top<Confirmation>();
    ASSERT_TRUE(question);
    EXPECT_TRUE(send(*question, Confirmation::ID_CANCEL));
    EXPECT_TRUE(question->closed());
    EXPECT_EQ(profiles->getProfiles().size(), 2u);
}

TEST_F(ProfileTest, AfterTheCurrentPlayerIsDeletedTheNextMenuLoadsTheNewPlayersProgress)
{
    playersWithProgress({"A", "B"});
    auto list = openList();
    deleteSlot(*list, 1);
    send(*list, lumo::screen::Screen::EVENT_ID_CLOSE); // Cancel
    manager->clear();

    auto menu = open(std::make_shared<game::marl::screens::Menu>());
    manager->updateTo(now);
    EXPECT_EQ(profiles->getProfile(), "B");
    // A had 1 and B has 2, so a leftover of the deleted player's game would be noticed.
    EXPECT_EQ(HOI1::get("hint.count"), 2.0f) << "B's progress, not the deleted player's";
    send(*menu, game::marl::screens::Menu::EVENT_PLAY);
    ASSERT_TRUE(top<game::marl::screens::HOMap>());

    EXPECT_EQ(std::stof(profiles->table().at("game.hint.count")), 2.0f);
}

TEST_F(ProfileTest, WithoutPlayersTheListCannotBeLeft)
{
    auto list = openList();
    for (const std::int32_t code : {lumo::event::VK_ESCAPE, lumo::event::VK_BACK_SPACE}) {
        // All four pairs of key and event must be reported as handled while the list stays open.
        for (const std::int32_t id : {lumo::event::KeyEvent::KEY_PRESSED, lumo::event::KeyEvent::KEY_RELEASED})
            EXPECT_TRUE(key(*list, id, code));
    }
    EXPECT_FALSE(list->closed());
    EXPECT_FALSE(enabled(*list, "button_ok"));
    EXPECT_FALSE(enabled(*list, "button_cancel"));
    EXPECT_TRUE(enabled(*list, "create"));

    manager->clear();
    // With one player the same Escape press closes the list, which shows that the missing players
    // were what held it open.
    playersWithProgress({"A"});
    list = openList();
    EXPECT_TRUE(key(*list, lumo::event::KeyEvent::KEY_PRESSED, lumo::event::VK_ESCAPE));
    EXPECT_TRUE(list->closed());
}

TEST_F(ProfileTest, SlotsShowThePlayersAndCreateStopsAtTheMaximum)
{
    struct Case {
        const char* what;
        std::vector<std::string> players;
        bool create;
    };
    const Case cases[] = {
        {"three of five", {"A", "B", "C"}, true},
        {"five of five", {"A", "B", "C", "D", "E"}, false},
    };
    // Players stay in the store between cases. The second case repeats A, B and C, so the
    // leftovers do not change its total of five.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        manager->clear();
        playersWithProgress(c.players);
        auto list = openList();
        for (std::int32_t n = 1; n <= 5; ++n) {
            // With three players, slot 3 holds one (3 <= 3) and slot 4 does not, so slot 4 must
            // show its empty mark and its name is not read.
            const bool holds = n <= static_cast<std::int32_t>(c.players.size());
            const auto s = slot(*list, n);
            EXPECT_EQ(s->getByName("check")->visible(), holds) << n;
            EXPECT_EQ(s->getByName("empty")->visible(), !holds) << n;
            if (holds) {
                const auto name = std::dynamic_pointer_cast<lumo::vo::VOString>(s->getByName("name"));
                EXPECT_EQ(name->getString(), c.players[static_cast<std::size_t>(n - 1)]);
            }
        }
        EXPECT_EQ(enabled(*list, "create"), c.create);
        EXPECT_TRUE(enabled(*list, "button_ok"));
    }
}

TEST_F(ProfileTest, CreateOpensTheNewPlayerScreenWithTheNames)
{
    playersWithProgress({"A", "B"});
    auto list = openList();
    EXPECT_TRUE(send(*list, Profile::EVENT_CREATE));
    settle();
    const auto add = top<game::marl::screens::AddProfile>();
    ASSERT_TRUE(add);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(add->getProfiles(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(add->getParent(), list);
}

} // namespace
