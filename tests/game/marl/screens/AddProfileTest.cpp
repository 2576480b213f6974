/*
 * Tests the screen that asks for a new player's name, once on its own and once opened from the
 * player list. Alone, it is built with the names already taken, and the tests drive its edit box
 * directly, watching the "ok" button follow the box's text. From the list, a create event brings
 * the screen up, and its OK event must switch the current player before the screen closes and the
 * list takes the new name. A switch that fails has to leave player, game, list and screen as they
 * were.
 */
#include "game/marl/screens/AddProfile.h"

#include "game/marl/screens/MenuStage.h"

#include "game/marl/screens/NameBox.h"
#include "game/marl/screens/Profile.h"

#include "lumo/event/Events.h"
#include "lumo/ivo/Interactive.h"

#include <gtest/gtest.h>

namespace {

using game::ho::game::HOI1;
using game::marl::screens::AddProfile;

std::string repeated(const std::string& text, std::size_t times)
{
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

class AddProfileTest : public game::marl::screens::test::MenuStage {
protected:
    // Opens the screen with the given names as the existing ones and runs one frame before handing
    // it over.
    std::shared_ptr<AddProfile> openAdd(std::vector<std::string> names)
    {
        auto add = open(std::make_shared<AddProfile>(std::move(names)));
        manager->updateTo(now);
        return add;
    }

    static bool okEnabled(AddProfile& add)
    {
        return dynamic_cast<lumo::ivo::Interactive&>(*add.getByName("ok")).enabled();
    }
};

TEST_F(AddProfileTest, NamesMustBeNewNotBlankAndShortEnough)
{
    struct Case {
        const char* what;
        std::string name;
        bool withLength; // the box's "length" of 16
        bool accepted;
    };
    // The two limits are separate: 16 letters of two bytes make 32 bytes and pass, 17 make only 34
    // bytes and are refused for their count of characters. The byte limit comes from two digits a
    // byte: 127 bytes give 254 digits, 128 give 256.
    const Case cases[] = {
        {"empty", "", true, false},
        {"blanks only", "   ", true, false},
        {"an existing name in other letters", "ann", true, false},
        {"an existing accented name in capitals", "\xC3\x89MILE", true, false},
        {"blanks around a new name", " Bob ", true, true},
        {"16 characters of two bytes", repeated("\xC3\x84", 16), true, true},
        {"17 characters", repeated("\xC3\x84", 17), true, false},
        {"127 bytes", repeated("a", 127), false, true},
        // The player's file would be named by 256 hexadecimal digits: more than a file name holds.
        {"128 bytes", repeated("a", 128), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        manager->clear();
        // This page has an edit box without a length, so only the byte limit is left to refuse a
        // name. The cases using it stand last, because nothing here puts the former page back.
        if (!c.withLength)
            source->add("screen/profile/add.xml", R"(<list><ref.edit-box eventid="13"/><listbutton id="edit-btn"/>
                <rectbutton id="ok" eventid="13" aw="5" ah="5"/></list>)");
        auto add = openAdd({"Ann", "\xC3\x89mile"});
        const auto& box = add->getEdit();
        ASSERT_TRUE(box);
        // The check alone and the button after a real change of text must agree, so a name refused
        // by one cannot get through by the other.
        EXPECT_EQ(box->check(c.name), c.accepted);
        box->set(c.name);
        EXPECT_EQ(okEnabled(*add), c.accepted);
    }
}

TEST_F(AddProfileTest, TheFirstNameCannotBeAbandoned)
{
    // With no existing player there is nobody to go back to, so the box refuses to be left.
    auto add = openAdd({});
    const auto& box = add->getEdit();
    ASSERT_TRUE(box->activate());
    EXPECT_FALSE(box->deactivate(false, true));
    EXPECT_TRUE(box->isActive());

    // The queue may already hold events, so its size is compared before and after rather than with
    // zero.
    const std::size_t queued = lumo::event::Events::getList().size();
    EXPECT_FALSE(box->deactivate(true, true)) << "an empty name cannot be committed either";
    EXPECT_TRUE(box->isActive());
    EXPECT_EQ(lumo::event::Events::getList().size(), queued) << "nothing sent";
}

TEST_F(AddProfileTest, CancellingRestoresTheOldName)
{
    auto add = openAdd({"Ann"});
    const auto& box = add->getEdit();
    box->set("Bob");
    ASSERT_TRUE(box->activate());
    // Differs from the existing "Ann" only in its capital, so it counts as taken and turns the
    // button off until the cancel brings "Bob" back.
    box->set("ann");
    EXPECT_FALSE(okEnabled(*add));
    EXPECT_TRUE(box->deactivate(false, true));
    EXPECT_EQ(box->getString(), "Bob");
    EXPECT_TRUE(okEnabled(*add));
    EXPECT_FALSE(box->isActive());
}

TEST_F(AddProfileTest, OkMakesTheNewPlayerCurrentAndTellsTheList)
{
    storePlayers({"A"});
    // Set in the running game only; it must turn up in A's stored values once OK has switched to
    // the new player.
    HOI1::set("hint.count", 3);
    auto list = open(std::make_shared<game::marl::screens::Profile>());
    manager->updateTo(now);
    send(*list, game::marl::screens::Profile::EVENT_CREATE);
    settle();
    const auto add = top<AddProfile>();
    ASSERT_TRUE(add);
    const auto before = HOI1::game();
    app->clearLog();
    // Takes the sounds made so far, so that the last check sees only the one OK causes.
    sounds(*list);

    add->getEdit()->set(" Bob ");
    EXPECT_TRUE(send(*add, AddProfile::EVENT_OK));

    ASSERT_TRUE(profiles->saved("A"));
    EXPECT_EQ(std::stof(profiles->saved("A")->at("game.hint.count")), 3.0f);
    EXPECT_EQ(profiles->getProfile(), " Bob ");
    EXPECT_EQ(app->count("save"), 1u);
    EXPECT_NE(HOI1::game(), before);
    EXPECT_TRUE(add->closed());
    EXPECT_EQ(list->getNames(), (std::vector<std::string>{" Bob ", "A"}));
    EXPECT_EQ(sounds(*list), std::vector<std::string>{"chime"});
}

TEST_F(AddProfileTest, APlayerThatCannotBeStoredLeavesThePreviousOneCurrent)
{
    storePlayers({"A"});
    auto list = open(std::make_shared<game::marl::screens::Profile>());
    manager->updateTo(now);
    send(*list, game::marl::screens::Profile::EVENT_CREATE);
    settle();
    const auto add = top<AddProfile>();
    ASSERT_TRUE(add);
    const auto before = HOI1::game();
    app->clearLog();
    profiles->failSwitchTo("Bob");

    add->getEdit()->set("Bob");
    // The event counts as handled even though the switch fails; the failure shows in the log and
    // in the screen staying open.
    EXPECT_TRUE(send(*add, AddProfile::EVENT_OK));

    ASSERT_EQ(complaints().size(), 1u);
    EXPECT_TRUE(complaints().front().starts_with("[E]"));
    EXPECT_EQ(profiles->getProfile(), "A");
    EXPECT_FALSE(add->closed());
    EXPECT_EQ(app->count("save"), 0u);
    EXPECT_EQ(HOI1::game(), before);
    EXPECT_EQ(list->getNames(), std::vector<std::string>{"A"}) << "no 13 reached the list";
}

TEST_F(AddProfileTest, CancelCloses)
{
    auto add = openAdd({"A"});
    EXPECT_TRUE(send(*add, AddProfile::EVENT_CANCEL));
    EXPECT_TRUE(add->closed());
}

} // namespace
