/*
 * Checks what reading stats XML leaves in a node: its values, section, period and triggers. Most
 * tests pass a text or a file to a node and then compare what that node itself holds with what it
 * can see through the tree. Two things outside the text affect the result: numbers stored
 * beforehand under the node's section, which win over the file's, and the shared resource object,
 * which carries templates from one read to the next. Tests that need isolation therefore make a
 * new node or a new resource object for each case.
 */
#include "lumo/game/stats/XMLStatsParser.h"

#include "StatsFixture.h"

#include "lumo/core/Exceptions.h"

#include <gtest/gtest.h>

namespace lumo::game::stats {
namespace {

using test::StatsFixture;

class XMLStatsParserTest : public StatsFixture {
protected:
    // Gives null for no trigger as well as for several, so one null check by the caller covers
    // both.
    std::shared_ptr<Trigger> onlyTrigger(const std::shared_ptr<Stats>& node)
    {
        const auto list = node->getTriggers();
        return list.size() == 1 ? list[0] : nullptr;
    }
};

TEST_F(XMLStatsParserTest, StoredNumberBeatsTheFilesInitialValue)
{
    // The number has to be stored before the read. The file's 3 then loses to the stored 1, while
    // fresh, with nothing stored, takes the file's 2.
    store("hints", "hint.count", "1.0");
    read(root, R"(<stats><init storage="hints"/><values hint.count="3" fresh="2"/></stats>)");
    EXPECT_EQ(root->get("hint.count")->get(), 1.0f);
    EXPECT_EQ(root->get("fresh")->get(), 2.0f);
}

TEST_F(XMLStatsParserTest, ValueSeenFromTheNodeAlreadySuppressesTheEntry)
{
    root->add("hint.count")->set(1.0f);
    const auto child = root->createChild();
    read(child, R"(<stats><values hint.count="3"/></stats>)");
    // The child gets no entry of its own, not even a copy of the root's 1; the file's 3 is dropped
    // because the name can already be seen.
    EXPECT_EQ(own(child, "hint.count"), std::nullopt);
    EXPECT_EQ(child->get("hint.count")->get(), 1.0f);
}

TEST_F(XMLStatsParserTest, InitAfterValuesStillAppliesItsSection)
{
    store("s", "a", "7.0");
    read(root, R"(<stats><values a="2" b="2"/><init storage="s" update.dt="50"/></stats>)");
    EXPECT_EQ(root->getStorage(), std::optional<std::string>("s"));
    EXPECT_EQ(root->getPeriod(), 50);
    // The value a was first read as 2 without a section and is replaced by the stored 7 once the
    // later init names s; b has nothing stored there and keeps 2.
    EXPECT_EQ(root->get("a")->get(), 7.0f);
    EXPECT_EQ(root->get("b")->get(), 2.0f);
}

// Wherever a value stands in the file, it ends with the stored number of the section the file's init elements
// leave the node with; an init element without a section leaves the numbers read so far as they are.
TEST_F(XMLStatsParserTest, EveryValueOfTheFileTakesTheSectionItsInitElementsEndWith)
{
    for (const char* section : {"s", "t"}) {
        // Section s holds 7 and 8, section t holds 4 and 5, and the files below give 1 and 2, so a
        // result shows at once where it came from.
        store(section, "a", section == std::string("s") ? "7" : "4");
        store(section, "b", section == std::string("s") ? "8" : "5");
    }
    struct Case {
        const char* body;
        float a;
        float b;
    };
    // In the second row a is 1, becomes 7 with section s and ends at 4 with section t. In the last
    // row the bare init takes the section away: a keeps the 7 it already had, but b is read
    // without a section and gets the file's 2.
    const Case cases[] = {
        {R"(<values a="1"/><init storage="s"/><values b="2"/>)", 7.0f, 8.0f},
        {R"(<values a="1"/><init storage="s"/><values b="2"/><init storage="t"/>)", 4.0f, 5.0f},
        {R"(<init storage="s"/><values a="1"/><init storage="t"/><values b="2"/>)", 4.0f, 5.0f},
        {R"(<init storage="s"/><values a="1"/><init storage="s"/><values b="2"/>)", 7.0f, 8.0f},
        {R"(<values a="1"/><init/><values b="2"/>)", 1.0f, 2.0f},
        {R"(<init storage="s"/><values a="1"/><init/><values b="2"/>)", 7.0f, 2.0f},
    };
    for (const Case& c : cases) {
        const auto node = root->createChild();
        read(node, std::string("<stats>") + c.body + "</stats>");
        // The comparison is with an optional, so a value missing from the node's own table fails
        // too.
        EXPECT_EQ(own(node, "a"), c.a) << c.body;
        EXPECT_EQ(own(node, "b"), c.b) << c.body;
        // Dropping the node lets the next case start without an a or b already in the tree, which
        // could suppress the file's entries.
        root->removeChild(node);
    }
}

TEST_F(XMLStatsParserTest, TemplatesMergeUnderTheElementsOwnAttributes)
{
    struct Case {
        const char* what;
        const char* body;
        const char* condition;
        std::int32_t eventid;
    };
    // In the first row the condition comes from the template, but the element's own event id 5
    // beats the template's 4.
    const Case cases[] = {
        {"the template gives what the element lacks",
         R"(<ref.base condition="a=1" eventid="4"/><trigger.base eventid="5"/>)", "a=1", 5},
        {"the element's own condition wins", R"(<ref.base condition="a=1"/><trigger.base condition="a=2"/>)", "a=2",
         Trigger::noEvent},
        {"template names in any letter case", R"(<ref.Base condition="a=1"/><trigger.BASE/>)", "a=1", Trigger::noEvent},
        {"a missing template is skipped", R"(<trigger.none condition="a=3"/>)", "a=3", Trigger::noEvent},
        {"class names the kind", R"(<rule class="trigger" condition="a=4"/>)", "a=4", Trigger::noEvent},
        {"class from a template", R"(<ref.rule class="trigger"/><rule condition="a=5"/>)", "a=5", Trigger::noEvent},
    };
    for (const auto& c : cases) {
        // Templates live in the resource object, and several cases define one named base, so a
        // shared object would let one case's template reach the next.
        const auto node = std::make_shared<Stats>(handler, std::make_shared<engine::DataRes>());
        read(node, std::string("<stats>") + c.body + "</stats>");
        const auto rule = onlyTrigger(node);
        ASSERT_NE(rule, nullptr) << c.what;
        // Exactly one condition shows that an element's own condition replaces the template's and
        // is not added to it.
        ASSERT_EQ(rule->getConditions().size(), 1u) << c.what;
        // Targets are printed as floats, so "a=1" comes back as "a=1.0".
        EXPECT_EQ(rule->getConditions()[0].toString(), std::string(c.condition) + ".0") << c.what;
        EXPECT_EQ(rule->getEvent()->getID(), c.eventid) << c.what;
    }
}

TEST_F(XMLStatsParserTest, DottedNamesMergeTheirPartsInOrder)
{
    // The element values.A.B gives x=1, y=1 and z=2 besides its own value; values.C then adds just
    // w, as the other names can already be seen.
    read(root, R"(<stats>
        <ref.A x="1" y="1"/>
        <ref.B y="2" z="2"/>
        <ref.C.A.B w="3"/>
        <values.A.B own="0"/>
        <values.C/>
    </stats>)");
    // values.A.B: A's y before B's; values.C: A's and B's attributes merged into C when C was defined.
    const auto child = root->createChild();
    read(child, R"(<stats><values.B.A/></stats>)");
    EXPECT_EQ(root->get("x", -1.0f), 1.0f);
    EXPECT_EQ(root->get("y", -1.0f), 1.0f);
    EXPECT_EQ(root->get("z", -1.0f), 2.0f);
    EXPECT_EQ(root->get("w", -1.0f), 3.0f);
    EXPECT_EQ(root->get("own", -1.0f), 0.0f);
    const auto defined = res->getRefData("C");
    ASSERT_NE(defined, nullptr);
    // The template C keeps its own w and takes y from A, named before B; the text lists the
    // attributes in key order.
    EXPECT_EQ(defined->toString(), "{w=3, x=1, y=1, z=2}");
    // The child sees the root's values; B's y = 2 would only show where nothing is seen yet.
    EXPECT_EQ(own(child, "y"), std::nullopt);
}

TEST_F(XMLStatsParserTest, TemplateOrderDecidesWhichPartWins)
{
    // The two nodes share templates but no tree, so the y of the first is not seen from the second
    // and cannot suppress its entry.
    const auto first = std::make_shared<Stats>(handler, res);
    const auto second = std::make_shared<Stats>(handler, res);
    read(first, R"(<stats><ref.A y="1"/><ref.B y="2"/><values.A.B/></stats>)");
    read(second, R"(<stats><values.B.A/></stats>)"); // templates of an earlier file with the same context
    EXPECT_EQ(first->get("y", -1.0f), 1.0f);
    EXPECT_EQ(second->get("y", -1.0f), 2.0f);
}

TEST_F(XMLStatsParserTest, UnlistedElementsAreIgnoredButTheirChildrenRead)
{
    // The attribute kind does not choose an element's kind as class does, so group is passed over
    // and the values inside it are still read.
    read(root, R"(<stats><group kind="values"><values a="1"/><misc b="1"/></group><Values c="1"/>
                  <TRIGGER condition="a=1"/></stats>)");
    // The default of -1 stands for absence, as no value in the text is negative.
    EXPECT_EQ(root->get("a", -1.0f), 1.0f);
    EXPECT_EQ(root->get("b", -1.0f), -1.0f);
    EXPECT_EQ(root->get("c", -1.0f), -1.0f) << "element names are compared exactly";
    EXPECT_TRUE(root->getTriggers().empty());
}

TEST_F(XMLStatsParserTest, IncludedFileIsReadInPlace)
{
    file("common.xml", R"(<common><values shared="4"/><trigger name="rule" condition="shared=4"/></common>)");
    // The included file has a root element of another name; its value and trigger land in the node
    // being read, not in a child.
    read(root, R"(<stats><values a="1"/><include path="common.xml"/></stats>)");
    EXPECT_EQ(root->get("shared", -1.0f), 4.0f);
    EXPECT_EQ(root->getTriggers().size(), 1u);
}

TEST_F(XMLStatsParserTest, SecondLoadFillsANewChild)
{
    file("a.xml", R"(<stats><values a="1"/></stats>)");
    file("b.xml", R"(<stats><values b="1"/></stats>)");
    const auto node = std::make_shared<Stats>(handler, res);
    // The first load fills the node itself and returns it; the second returns a new child, so
    // callers must use the returned node to reach what was read.
    EXPECT_EQ(node->load("a.xml"), node);
    const auto child = node->load("b.xml");
    ASSERT_NE(child, node);
    EXPECT_EQ(child->getParent(), node);
    EXPECT_EQ(child->getXmlFile(), std::optional<std::string>("b.xml"));
    EXPECT_EQ(child->getRes(), res);
    EXPECT_EQ(own(child, "b"), std::optional<float>(1.0f));
    EXPECT_EQ(own(node, "b"), std::nullopt);
    EXPECT_TRUE(node->isLoaded());
}

TEST_F(XMLStatsParserTest, MissingFileLeavesTheNodeEmpty)
{
    EXPECT_EQ(root->load("nowhere.xml"), root);
    // A node counts as loaded even when its file was not found, so this flag does not tell
    // success; the log does, by naming the file.
    EXPECT_TRUE(root->isLoaded());
    EXPECT_TRUE(root->getValues().empty());
    EXPECT_NE(log.text().find("nowhere.xml"), std::string::npos);
}

TEST_F(XMLStatsParserTest, AutomaticNameIsTheSameAcrossRunsAndAttributeOrders)
{
    const char* orders[] = {
        R"(<stats><trigger condition="a=1" eventid="5" speech="x"/></stats>)",
        R"(<stats><trigger speech="x" eventid="5" condition="a=1"/></stats>)",
    };
    std::vector<std::string> names;
    for (const char* text : orders) {
        // New nodes and resource objects make the two reads independent, so equal names can come
        // only from the attributes.
        const auto node = std::make_shared<Stats>(handler, std::make_shared<engine::DataRes>());
        read(node, text);
        const auto rule = onlyTrigger(node);
        ASSERT_NE(rule, nullptr);
        names.push_back(rule->getName());
    }
    EXPECT_EQ(names[0], names[1]);
    EXPECT_EQ(names[0].front(), 't');

    // The name keys the stored state: a fired unnamed trigger stays fired for the player.
    root->setStorage("s");
    // The stored number must be in place before the read, which looks it up under the generated
    // name. A name that changed between runs would miss it and leave the trigger armed.
    store("s", names[0], "1.0");
    read(root, orders[0]);
    EXPECT_EQ(onlyTrigger(root)->get(), 1.0f);
}

TEST_F(XMLStatsParserTest, MalformedNumberStopsTheReadWithTheException)
{
    // A bad target or event id in a trigger fails while the file is read, unlike an action's
    // number, which fails at firing. The period must be a whole number, so 1.5 is refused as well.
    const char* bad[] = {
        R"(<values bad="x"/>)",
        R"(<values class="values"/>)", // "class" is read as a value like any other attribute
        R"(<trigger condition="a>=x"/>)", R"(<trigger condition="a=1" eventid="five"/>)", R"(<init update.dt="1.5"/>)",
    };
    for (const char* element : bad) {
        const auto node = std::make_shared<Stats>(handler, res);
        EXPECT_THROW(
            read(node, std::string(R"(<stats><values before="1"/>)") + element + R"(<values after="1"/></stats>)"),
            core::NumberFormatException)
            << element;
        // The read is not undone on failure: what stood before the bad element stays in the node,
        // and nothing after it is read.
        EXPECT_EQ(node->get("before", -1.0f), 1.0f) << element;
        EXPECT_EQ(node->get("after", -1.0f), -1.0f) << element;
    }
}

} // namespace
} // namespace lumo::game::stats
