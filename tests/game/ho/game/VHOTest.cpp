#include "game/ho/game/VHO.h"

#include "ItemStage.h"

#include "game/ho/game/CaseObject.h"
#include "game/ho/game/InteractiveObject.h"
#include "game/ho/game/VHOI.h"

#include "lumo/game/stats/Stats.h"
#include "lumo/game/stats/Value.h"
#include "lumo/ivo/IVObject.h"
#include "lumo/util/Utf8.h"
#include "lumo/xml/VOFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace game::ho::game {
namespace {

class VHOTest : public test::ItemStage {
protected:
    void SetUp() override
    {
        ItemStage::SetUp();
        lumo::xml::VOFactory::add<VHO>("hoi");
    }

    void TearDown() override
    {
        lumo::xml::VOFactory::add<VHOI>("hoi");
        VHO::Enable(true);
        ItemStage::TearDown();
    }

    std::shared_ptr<VHO> object(const std::string& name) const
    {
        return std::dynamic_pointer_cast<VHO>(scene->getByName(name));
    }
};

TEST_F(VHOTest, UniqueNumberFollowsTheDefinitionNotItsOrder)
{
    openScene(R"(<hoi id="a" sid="key" ax="1" ay="2"/><hoi ay="2" sid="key" ax="1" id="a2"/>
                 <hoi sid="key" ax="1" ay="2" id="a"/><hoi id="a" sid="key" ax="1" ay="3"/>)");
    std::vector<std::shared_ptr<VHO>> all;
    lumo::vo::VOList::lookUp<VHO>(*scene->getRoot(), all);
    ASSERT_EQ(all.size(), 4U);
    // The objects by their definition: "a" at y 2 twice, "a2", and "a" at y 3.
    std::vector<std::shared_ptr<VHO>> same;
    std::shared_ptr<VHO> other;
    std::shared_ptr<VHO> moved;
    for (const auto& each : all) {
        if (each->getY() == 3)
            moved = each;
        else if (each->isID("a2"))
            other = each;
        else
            same.push_back(each);
    }
    ASSERT_EQ(same.size(), 2U);
    ASSERT_TRUE(other && moved);
    EXPECT_EQ(same[0]->getUID(), same[1]->getUID()) << "the same attributes in another order";
    EXPECT_NE(same[0]->getUID(), moved->getUID()) << "one value changed";
    EXPECT_NE(same[0]->getUID(), other->getUID()) << "another id";
    EXPECT_EQ(moved->name(), "key");

    // Two objects of one name keep their used marks apart.
    task()->get("key")->set(2.0f);
    same[0]->commit(true);
    EXPECT_EQ(episode()->get(same[0]->completeKey(), 0.0f), 1.0f);
    EXPECT_EQ(episode()->get(moved->completeKey(), 0.0f), 0.0f);
    EXPECT_EQ(task()->get("key", 0.0f), 1.0f);
    EXPECT_TRUE(same[1]->checkComplete(false));
    EXPECT_FALSE(moved->checkComplete(false));
}

// Saved progress holds the number, so its text form is fixed: name="value" in name order, single spaces. Reading
// the attributes changes nothing in them, so an object read twice keeps its number.
TEST_F(VHOTest, UniqueNumberIsTheHashOfTheSortedTextForm)
{
    // Long texts too: one long value, and many values that begin and end outside ASCII.
    const std::string longValue(300, 'v');
    std::string manyAttributes;
    std::string manyText;
    for (char c = 'a'; c <= 'p'; ++c) {
        const std::string name = std::string("n") + c;
        const std::string value = "\xC3\xA9" + std::string(20, c) + "\xF0\x9F\x98\x80";
        manyAttributes += " " + name + "=\"" + value + "\"";
        manyText += name + "=\"" + value + "\" ";
    }
    // Names and values outside ASCII too: the number is over the text's UTF-16 units.
    openScene(R"(<hoi id="a" sid="key" ax="1"/><hoi z="2" id="b" eventid="5"/>)"
              "<hoi id=\"c\" sid=\"caf\xC3\xA9\" hint=\"\xF0\x9F\x98\x80 \xD0\x9A\"/>"
              "<hoi \xC3\xA9t\xC3\xA9=\"1\" id=\"d\"/>"
              "<hoi note=\"" +
              longValue +
              "\" id=\"e\"/>"
              "<hoi" +
              manyAttributes + " id=\"f\"/>");
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"a", R"(ax="1" id="a" sid="key")"},
        {"b", R"(eventid="5" id="b" z="2")"},
        {"c", "hint=\"\xF0\x9F\x98\x80 \xD0\x9A\" id=\"c\" sid=\"caf\xC3\xA9\""},
        {"d", "id=\"d\" \xC3\xA9t\xC3\xA9=\"1\""}, // a name after "id" in byte order
        {"e", "id=\"e\" note=\"" + longValue + "\""},
        {"f", "id=\"f\" " + manyText.substr(0, manyText.size() - 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto made = object(c.name);
        ASSERT_TRUE(made);
        EXPECT_EQ(made->getUID(), lumo::util::Utf8::hash(c.text));
        made->init(made->params(), scene->getDataRes());
        EXPECT_EQ(made->getUID(), lumo::util::Utf8::hash(c.text)) << "read again";
    }
    EXPECT_EQ(object("a")->completeKey(), "key." + std::to_string(object("a")->getUID()) + ".complete");
}

// "searchable" decides when it is there, in any letter case and also when false; else "vhoi" does.
TEST_F(VHOTest, SearchableElseVhoi)
{
    openScene(R"(<hoi id="a" searchable="true"/><hoi id="b" searchable="TRUE" vhoi="false"/>
                 <hoi id="c" searchable="false" vhoi="true"/><hoi id="d" searchable="" vhoi="true"/>
                 <hoi id="e" vhoi="True"/><hoi id="f" vhoi="yes"/><hoi id="g"/>)");
    struct Case {
        const char* name;
        bool searchable;
    };
    constexpr Case cases[] = {{"a", true}, {"b", true},  {"c", false}, {"d", false},
                              {"e", true}, {"f", false}, {"g", false}};
    for (const Case& c : cases)
        EXPECT_EQ(object(c.name)->isSearchable(), c.searchable) << c.name;

    // Read from the attributes as they are now.
    object("g")->params()->set("searchable", "true");
    EXPECT_TRUE(object("g")->isSearchable());
    object("a")->params()->remove("searchable");
    EXPECT_FALSE(object("a")->isSearchable());
}

TEST_F(VHOTest, NameIsTheSidElseTheId)
{
    openScene(R"(<hoi id="lamp"/><hoi id="x" sid="vase"/>)");
    EXPECT_EQ(object("lamp")->name(), "lamp");
    EXPECT_EQ(object("x")->name(), "vase");
}

TEST_F(VHOTest, ActivatorsDecideWhichHeldItemUsesIt)
{
    openScene(R"(<hoi id="door" case.activator="key crowbar"/><hoi id="box" cursorname="coin"/>
                 <hoi id="both" case.activator="key" cursorname="coin"/><hoi id="free"/>)");
    struct Case {
        const char* name;
        std::optional<std::string> held;
        bool used;
    };
    const Case cases[] = {
        {"door", std::nullopt, false}, {"door", "key", true},  {"door", "crowbar", true},
        {"door", "ke", false},         {"door", "Key", false}, {"box", "coin", true},
        {"box", std::nullopt, false},  {"both", "key", true},  {"both", "coin", false},
        {"free", std::nullopt, true},  {"free", "key", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " with " + c.held.value_or("nothing"));
        EXPECT_EQ(object(c.name)->canActivate(c.held), c.used);
    }
}

TEST_F(VHOTest, CommitAndRollbackTurnTheNamedObjectsBothWays)
{
    openScene(R"(<rect id="shown" visible="false"/><button id="opened" visible="false"/><rect id="gone"/>
                 <hoi id="lever" obj.show="shown" obj.enable="opened" obj.hide="gone" action="2"/>
                 <hoi id="old" object="shown" interactive.object="opened" hide.oncomplete="gone"/>)");
    const auto opened = std::dynamic_pointer_cast<lumo::ivo::IVObject>(scene->getByName("opened"));
    for (const char* name : {"lever", "old"}) {
        SCOPED_TRACE(name);
        object(name)->commit(false);
        EXPECT_TRUE(scene->getByName("shown")->visible());
        EXPECT_TRUE(opened->visible());
        EXPECT_TRUE(opened->enabled());
        EXPECT_EQ(episode()->get("new.opened", 0.0f), 1.0f);
        EXPECT_FALSE(scene->getByName("gone")->visible());

        object(name)->rollback();
        EXPECT_FALSE(scene->getByName("shown")->visible());
        EXPECT_FALSE(opened->visible());
        EXPECT_FALSE(opened->enabled());
        EXPECT_TRUE(scene->getByName("gone")->visible());
        episode()->get("new.opened")->set(0.0f);
    }
    // "action" 2 shows the object disabled; the default 1 hides it; the rollback leaves it alone.
    EXPECT_TRUE(object("lever")->visible());
    EXPECT_FALSE(object("lever")->enabled());
    EXPECT_FALSE(object("old")->visible());
}

// A scene's check asks the task once per name; each object still ends as a check of its own would leave it, also
// when an earlier object's results change a value of a later object's name.
TEST_F(VHOTest, ASceneCheckLeavesEachObjectAsItsOwnCheckWould)
{
    for (const bool together : {false, true}) {
        SCOPED_TRACE(together ? "one set-up" : "one by one");
        openScene(R"(<hoi id="d1" sid="door"/><hoi id="lever" obj.enable="door"/><hoi id="d2" sid="door" z="1"/>
                     <hoi id="vase"/><hoi id="v2" sid="vase" z="1"/>)");
        task()->get("door")->set(2.0f);
        task()->get("new.door")->set(0.0f);
        task()->get("vase")->set(1.0f);
        task()->get("new.vase")->set(1.0f);
        episode()->get(object("lever")->completeKey())->set(1.0f);
        episode()->get(object("v2")->completeKey())->set(1.0f);
        struct Case {
            const char* name;
            bool used;                   // then hidden by its results
            bool target;                 // the task asks for its name
            std::optional<bool> enabled; // an unused one: after every object's check
        };
        const Case cases[] = {
            {"d1", false, true, false}, // checked before the lever set "new.door"
            {"lever", true, false, std::nullopt}, {"d2", false, true, true},
            {"vase", false, true, true},          {"v2", true, true, std::nullopt},
        };
        VHO::SetUp setUp(nullptr);
        for (const Case& c : cases) {
            const auto checked = object(c.name);
            EXPECT_EQ(together ? checked->checkComplete(true, setUp) : checked->checkComplete(true), c.used) << c.name;
            EXPECT_EQ(together ? checked->isTarget(setUp) : checked->isTarget(), c.target) << c.name;
        }
        for (const Case& c : cases) {
            EXPECT_EQ(object(c.name)->visible(), !c.used) << c.name;
            if (c.enabled) {
                EXPECT_EQ(object(c.name)->enabled(), *c.enabled) << c.name;
            }
        }
        EXPECT_EQ(task()->get("new.door", 0.0f), 1.0f);
        EXPECT_EQ(task()->get("door", 0.0f), 2.0f) << "a check lowers no count";
    }
}

TEST_F(VHOTest, TheClassSwitchMakesEveryObjectRefuse)
{
    openScene(R"(<hoi id="a" eventid="1"/><hoi id="b" eventid="1"/>)");
    task()->get("new.a")->set(1.0f);
    task()->get("new.b")->set(1.0f);
    object("a")->checkComplete(false);
    object("b")->checkComplete(false);
    VHO::Enable(false);
    EXPECT_FALSE(VHO::IsEnabled());
    EXPECT_FALSE(object("a")->activate());
    EXPECT_FALSE(object("b")->activate());
    VHO::Enable(true);
    EXPECT_TRUE(object("a")->activate());
}

} // namespace
} // namespace game::ho::game
