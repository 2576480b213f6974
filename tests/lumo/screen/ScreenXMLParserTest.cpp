#include "lumo/screen/ScreenXMLParser.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Render.h"
#include "lumo/engine/Application.h"
#include "lumo/engine/DataRes.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/event/Events.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/ivo/IVObject.h"
#include "lumo/screen/XMLScreen.h"
#include "lumo/test/FakeApplication.h"
#include "lumo/test/FakeMediaPlayer.h"
#include "lumo/test/InstalledServices.h"
#include "lumo/test/LogCapture.h"
#include "lumo/test/NullRender.h"
#include "lumo/util/Utf8.h"
#include "lumo/vo/VOList.h"
#include "lumo/vo/VOString.h"
#include "lumo/vo/VOText.h"
#include "lumo/xml/Attributes.h"
#include "lumo/xml/IVOFactory.h"
#include "lumo/xml/VOFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <map>

namespace {

using lumo::engine::ScreenManager;
using lumo::screen::ScreenXMLParser;
using lumo::screen::XMLScreen;
using lumo::xml::Attributes;

// The element "probe": an interactive object that keeps the attribute set it was initialised with.
class Probe : public lumo::ivo::IVObject {
public:
    void draw(lumo::core::Render&, std::int32_t, std::int32_t) override {}
    bool process(const std::shared_ptr<lumo::event::Event>&) override { return false; }
    using lumo::ivo::IVObject::process;

    void init(const std::shared_ptr<Attributes>& attributes,
              const std::shared_ptr<lumo::engine::DataRes>& resources) override
    {
        lumo::ivo::IVObject::init(attributes, resources);
        seen = attributes;
        ++inits;
    }

    std::string attr(const char* name) const { return seen->get(name).value_or("-"); }

    std::shared_ptr<Attributes> seen;
    int inits = 0;
};

// The element "dot": a visual object that takes no input.
class Dot : public lumo::vo::VObject {
public:
    void draw(lumo::core::Render&, std::int32_t, std::int32_t) override {}
};

// The element "note": a kind of multi-line text that notes every text it is given (init gives it the absent
// "value", which is not noted).
class Note : public lumo::vo::VOText {
public:
    using lumo::vo::VOText::set;
    void set(const std::optional<std::string>& s) override
    {
        if (s)
            given.push_back(*s);
        lumo::vo::VOText::set(s);
    }
    std::vector<std::string> given;
};

// The element "tweak": changes the definition "big" in place while the screen is built, as an object's init may.
class Tweak : public lumo::vo::VObject {
public:
    void draw(lumo::core::Render&, std::int32_t, std::int32_t) override {}
    void init(const std::shared_ptr<Attributes>& attributes,
              const std::shared_ptr<lumo::engine::DataRes>& resources) override
    {
        lumo::vo::VObject::init(attributes, resources);
        resources->getRefData("big")->set("w", "0.7");
    }
};

// The element "swap": registers Dot as "probe" while the screen is built, as a component may at any time.
class Swap : public lumo::vo::VObject {
public:
    void draw(lumo::core::Render&, std::int32_t, std::int32_t) override {}
    void init(const std::shared_ptr<Attributes>& attributes,
              const std::shared_ptr<lumo::engine::DataRes>& resources) override
    {
        lumo::vo::VObject::init(attributes, resources);
        lumo::xml::VOFactory::add<Dot>("probe");
    }
};

// A screen that makes the element "frame" itself, as the splash screen does.
class FrameScreen : public XMLScreen, public lumo::xml::IVOFactory {
public:
    std::shared_ptr<lumo::vo::VObject> create(const std::string& name, const std::shared_ptr<Attributes>& attributes,
                                              const std::shared_ptr<lumo::engine::DataRes>& resources) override
    {
        if (lumo::util::Utf8::equalsIgnoreCase(name, "grab")) {
            // Keeps the set, then fails: the failure ends the file, and the set is still read afterwards.
            grabbed = attributes;
            throw lumo::core::RuntimeException(std::string("grab failed"));
        }
        if (!lumo::util::Utf8::equalsIgnoreCase(name, "frame"))
            return nullptr;
        auto frame = std::make_shared<Probe>();
        frame->init(attributes, resources);
        return frame;
    }

    std::shared_ptr<Attributes> grabbed;
};

class ScreenBuilder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ScreenManager::Reset();
        lumo::xml::VOFactory::add<Probe>("probe");
        lumo::xml::VOFactory::add<Dot>("dot");
        lumo::xml::VOFactory::add<Note>("note");
        ScreenManager::setScreenSize(100, 100);
        screen = make<XMLScreen>();
    }

    void TearDown() override
    {
        screen.reset();
        ScreenManager::Reset();
        lumo::event::Events::getList().clear();
    }

    template <class S>
    std::shared_ptr<S> make()
    {
        auto result = std::make_shared<S>();
        result->setParent(ScreenManager::getInstance());
        result->init(std::make_shared<lumo::engine::DataRes>());
        return result;
    }

    bool read(const std::string& xml)
    {
        source->add("s.xml", xml);
        ScreenXMLParser builder;
        return builder.parse(screen, "s.xml");
    }

    std::shared_ptr<Probe> probe(const char* name) { return std::dynamic_pointer_cast<Probe>(screen->getByName(name)); }

    // The probe's container, by its id.
    lumo::core::Object* parentOf(const char* name) { return probe(name)->getParent(); }

    lumo::test::InstalledServices services;
    const std::shared_ptr<lumo::test::MemoryDataManager>& source = services.source;
    const std::shared_ptr<lumo::test::FakeApplication>& app = services.app;
    std::shared_ptr<XMLScreen> screen;
};

TEST_F(ScreenBuilder, UnregisteredElementBuildsNothingWithItsContent)
{
    lumo::test::LogCapture log;
    EXPECT_TRUE(read(R"(<list id="root"><unknown><probe id="a"/></unknown><probe id="b"/></list>)"));
    EXPECT_EQ(probe("a"), nullptr);
    ASSERT_NE(probe("b"), nullptr);
    EXPECT_EQ(parentOf("b"), screen->getByName("root").get());
    EXPECT_EQ(log.lines(), std::vector<std::string>{}) << "skipped silently";
}

TEST_F(ScreenBuilder, ElementInsideANonContainerBuildsNothing)
{
    EXPECT_TRUE(read(R"(<list id="root"><probe id="a"><probe id="inner"/></probe><probe id="b"/></list>)"));
    EXPECT_EQ(probe("inner"), nullptr);
    EXPECT_EQ(parentOf("b"), screen->getByName("root").get());
    EXPECT_EQ(probe("a")->inits, 1) << "the builder initialises once";
}

TEST_F(ScreenBuilder, ReferenceDefinitionsGiveDefaults)
{
    EXPECT_TRUE(read(R"(<list>
        <ref.probe x="0.1" y="0.2"/>
        <ref.big w="0.3" y="0.4"/>
        <probe id="a" x="0.5"/>
        <probe.big id="b"/>
        <ref.a k="1" only="a"/>
        <ref.b k="2" extra="b"/>
        <ref.a.b k="3"/>
    </list>)"));
    EXPECT_EQ(probe("a")->attr("x"), "0.5") << "the element's own value wins";
    EXPECT_EQ(probe("a")->attr("y"), "0.2");
    // probe.big: its own values, then PROBE, then BIG; made by the class of its first part.
    EXPECT_EQ(probe("b")->attr("y"), "0.2");
    EXPECT_EQ(probe("b")->attr("w"), "0.3");
    const auto a = screen->getDataRes()->getRefData("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->toString(), "{extra=b, k=3, only=a}");
}

// The definitions of a name are merged once and kept: a definition made again, changed in place or given child
// sets must still reach every element after the change.
TEST_F(ScreenBuilder, ChangedDefinitionsReachTheElementsAfterTheChange)
{
    lumo::xml::VOFactory::add<Tweak>("tweak");
    EXPECT_TRUE(read(R"(<list>
        <ref.big w="0.3" h="0.4"/>
        <ref.p1 a="1"/><ref.p2 b="2"/><ref.p3 c="3"/>
        <probe.big id="a"/>
        <ref.big w="0.5"/>
        <probe.big id="b"/>
        <probe.p1.p2.p3.big id="f"/>
        <tweak/>
        <probe.big id="c"/>
        <probe.p1.p2.p3.big id="g"/>
        <ref.box x="0.1"/>
        <probe.box id="d"/>
        <ref.box y="0.2"><probe.box id="in"/></ref.box>
        <list.box id="e"/>
    </list>)"));
    EXPECT_EQ(probe("a")->attr("w"), "0.3");
    EXPECT_EQ(probe("b")->attr("w"), "0.5") << "made again";
    EXPECT_EQ(probe("b")->attr("h"), "0.4") << "a definition made again keeps the earlier one under it";
    EXPECT_EQ(probe("c")->attr("w"), "0.7") << "changed in place";
    // A name of many parts: the definition changed is its last.
    EXPECT_EQ(probe("f")->attr("w") + probe("f")->attr("a") + probe("f")->attr("c"), "0.513");
    EXPECT_EQ(probe("g")->attr("w") + probe("g")->attr("b"), "0.72") << "changed in place, a name of many parts";
    EXPECT_EQ(probe("d")->attr("x"), "0.1");
    const auto e = std::dynamic_pointer_cast<lumo::vo::VOList>(screen->getByName("e"));
    ASSERT_NE(e, nullptr);
    const auto inside = std::dynamic_pointer_cast<Probe>(e->getByName("in"));
    ASSERT_NE(inside, nullptr) << "the definition's child set makes a child of the list";
    EXPECT_EQ(inside->attr("x"), "0.1");
    EXPECT_EQ(inside->attr("y"), "0.2");
}

// Whether no set under set is set itself or one of the sets between them.
bool endsEverywhere(const Attributes& set, std::vector<const Attributes*>& path)
{
    if (std::find(path.begin(), path.end(), &set) != path.end())
        return false;
    const auto childs = set.getChilds();
    if (!childs)
        return true;
    path.push_back(&set);
    for (std::int32_t i = 0; i < childs->size(); ++i) {
        if (!endsEverywhere(*childs->get(i), path))
            return false;
    }
    path.pop_back();
    return true;
}

// An element of a definition's own name inside that definition takes the definition's values but not its child
// sets: those would come to hold the element's set, which is one of them, and the sets would hold each other for
// ever (every reading of such a file kept its sets). The definition is used as usual once it is complete.
TEST_F(ScreenBuilder, ADefinitionInsideItselfGivesItsValuesNotItsChildSets)
{
    EXPECT_TRUE(read(R"(<list>
        <ref.box y="0.2"><probe id="first"/><list id="wrap"><list.box id="again" x="0.1"/></list></ref.box>
        <list.box id="made"/>
    </list>)"));
    const auto box = screen->getDataRes()->getRefData("BOX");
    ASSERT_NE(box, nullptr);
    std::vector<const Attributes*> path;
    EXPECT_TRUE(endsEverywhere(*box, path)) << box->toString();

    const auto made = std::dynamic_pointer_cast<lumo::vo::VOList>(screen->getByName("made"));
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->getByName("first"), nullptr);
    const auto again = made->getByName("again");
    ASSERT_NE(again, nullptr) << "the element inside is made with the definition";
    EXPECT_EQ(again->y, 20) << "the definition's value: 0.2 of 100 - 1, rounded";
    EXPECT_EQ(std::dynamic_pointer_cast<lumo::vo::VOList>(again)->size(), 0) << "but none of its child sets";
}

// The builder keeps what it worked out per element name, for every name of the file: with many names, each element
// still finds its own name's definitions, also where names differ only in their middle.
TEST_F(ScreenBuilder, EveryElementNameFindsItsOwnDefinitions)
{
    constexpr int count = 150;
    const auto key = [](int i) {
        std::string digits = std::to_string(1000 + i);
        return 'd' + digits.substr(1); // d000 ... d149: names of one length
    };
    std::string xml = "<list>";
    for (int i = 0; i < count; ++i)
        xml += "<ref." + key(i) + " k=\"" + std::to_string(i) + "\"/>";
    for (int i = 0; i < count; ++i) {
        // Twice each: the second element finds the name already known.
        for (const char* copy : {"a", "b"}) {
            xml += "<probe.pad.";
            xml += key(i) + ".pad.end id=\"" + copy + std::to_string(i) + "\"/>";
        }
    }
    xml += "</list>";
    ASSERT_TRUE(read(xml));
    for (int i = 0; i < count; ++i) {
        for (const char* copy : {"a", "b"}) {
            const std::string id = copy + std::to_string(i);
            const auto made = probe(id.c_str());
            ASSERT_NE(made, nullptr) << id;
            EXPECT_EQ(made->attr("k"), std::to_string(i)) << id;
        }
    }
}

// An element's set is made again for the next element only when its object did not keep it: probes keep theirs,
// dots do not, and each probe still reads its own values, among dots and probes of one name and of others. A set
// a dot or an unknown element left is made again for a probe made through "class", with nothing of theirs.
TEST_F(ScreenBuilder, SetsKeptByTheirObjectsStayTheirs)
{
    EXPECT_TRUE(read(R"(<list>
        <ref.probe w="0.5"/>
        <dot id="d1" x="0.9"/>
        <probe id="a" x="0.1"/>
        <dot id="d2" x="0.8" y="0.8"/>
        <probe id="b" y="0.2"/>
        <dot.probe id="d3" h="0.7"/>
        <probe.dot id="c" h="0.3"/>
        <unknown id="u" x="0.6"/>
        <probe id="d" aw="4"/>
        <dot.probe class="probe" id="e" x="0.2"/>
        <unknown id="u2" y="0.6"/>
        <unknown class="probe" id="f"/>
    </list>)"));
    const std::map<std::string, std::string> expected{{"a", "{id=a, w=0.5, x=0.1}"},
                                                      {"b", "{id=b, w=0.5, y=0.2}"},
                                                      {"c", "{h=0.3, id=c, w=0.5}"},
                                                      {"d", "{aw=4, id=d, w=0.5}"},
                                                      {"e", "{class=probe, id=e, w=0.5, x=0.2}"},
                                                      {"f", "{class=probe, id=f}"}};
    for (const auto& [id, text] : expected) {
        ASSERT_NE(probe(id.c_str()), nullptr) << id;
        EXPECT_EQ(probe(id.c_str())->seen->toString(), text) << id;
    }
}

// The builder asks the registry once per element name while the registry stays unchanged: a class registered
// while a screen is read makes the elements after it.
TEST_F(ScreenBuilder, ClassRegisteredDuringTheReadingMakesTheLaterElements)
{
    lumo::xml::VOFactory::add<Swap>("swap");
    EXPECT_TRUE(read(R"(<list><probe id="a"/><swap/><probe id="b"/></list>)"));
    lumo::xml::VOFactory::add<Probe>("probe");
    EXPECT_NE(probe("a"), nullptr);
    EXPECT_EQ(probe("b"), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<Dot>(screen->getByName("b")), nullptr);
}

TEST_F(ScreenBuilder, ParamElementsExtendTheScreenParameters)
{
    source->add("p.xml", R"(<list><param cursor="arrow"><probe x="1"/></param></list>)");
    screen->setInitXML("p.xml");
    screen->init();
    EXPECT_EQ(screen->params()->get("cursor"), "arrow");
    EXPECT_EQ(screen->getCursorRefName(), "arrow");
    const auto childs = screen->params()->getChilds();
    ASSERT_NE(childs, nullptr);
    ASSERT_EQ(childs->size(), 1);
    EXPECT_EQ(childs->get(0)->toString(), "{class=probe, x=1}");
}

TEST_F(ScreenBuilder, FocusedAttributeFocusesTheObject)
{
    EXPECT_TRUE(read(R"(<list id="root"><probe id="a"/><probe id="b" focused="true"/><dot focused="true"/></list>)"));
    EXPECT_EQ(screen->getFocus(), probe("b"));
}

TEST_F(ScreenBuilder, MalformedNumberDropsOnlyItsElement)
{
    lumo::test::LogCapture log;
    EXPECT_TRUE(read(R"(<list><probe id="a"/><probe id="b"/><probe id="c" x="0.x"/><probe id="d"/></list>)"));
    EXPECT_NE(probe("a"), nullptr);
    EXPECT_NE(probe("b"), nullptr);
    EXPECT_EQ(probe("c"), nullptr);
    EXPECT_NE(probe("d"), nullptr);
    const auto lines = log.lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("[E]"); }), 1)
        << log.text();
}

TEST_F(ScreenBuilder, OtherFailuresEndTheFileKeepingWhatWasBuilt)
{
    lumo::test::LogCapture log;
    EXPECT_FALSE(read(R"(<list><probe id="a"/><replacement chars="x" to="#zz"/><probe id="b"/></list>)"));
    EXPECT_NE(probe("a"), nullptr);
    EXPECT_EQ(probe("b"), nullptr);
    EXPECT_NE(log.text().find("[E] : ScreenXMLParser : NumberFormatException"), std::string::npos) << log.text();
}

TEST_F(ScreenBuilder, ListsMadeByTheReadingTakeChildrenFromAnotherThreadAfterIt)
{
    // The screen moves on to another thread once built, also when the reading stopped inside a list: each list
    // the reading made takes a child added there, while the builder is still about.
    struct Case {
        const char* name;
        const char* xml;
        bool result;
    };
    const Case cases[] = {
        {"whole file", R"(<list id="outer"><list id="inner"><probe id="a"/></list><probe id="b"/></list>)", true},
        {"stopped inside the lists",
         R"(<list id="outer"><list id="inner"><probe id="a"/><replacement chars="x" to="#zz"/></list></list>)", false},
        {"stopped in an included file inside the lists",
         R"(<list id="outer"><list id="inner"><probe id="a"/><include path="inc.xml"/></list></list>)", false},
    };
    source->add("inc.xml", R"(<list id="third"><probe id="c"/><replacement chars="x" to="#zz"/></list>)");
    for (const Case& c : cases) {
        screen = make<XMLScreen>();
        lumo::test::LogCapture log;
        source->add("s.xml", c.xml);
        // The builder outlives the reading, as one kept for later files would.
        ScreenXMLParser builder;
        EXPECT_EQ(builder.parse(screen, "s.xml"), c.result) << c.name;
        for (const char* id : {"outer", "inner", "third"}) {
            auto list = std::dynamic_pointer_cast<lumo::vo::VOList>(screen->getByName(id));
            if (list == nullptr)
                continue;
            const std::int32_t before = list->size();
            auto added = std::async(std::launch::async, [&list] { return list->add(std::make_shared<Dot>()); });
            ASSERT_EQ(added.wait_for(std::chrono::seconds(20)), std::future_status::ready) << c.name << " " << id;
            EXPECT_TRUE(added.get());
            EXPECT_EQ(list->size(), before + 1) << c.name << " " << id;
        }
    }
}

TEST_F(ScreenBuilder, FailureThatEndsTheFileNamesFileAndLine)
{
    // The failing element sits on the included file's third line and the include on the screen file's second:
    // each file of the chain says where it stopped.
    source->add("inc.xml", "<list>\n<probe id=\"i\"/>\n<replacement chars=\"x\" to=\"#zz\"/>\n</list>");
    lumo::test::LogCapture log;
    EXPECT_FALSE(read("<list>\n<include path=\"inc.xml\"/>\n<probe id=\"b\"/></list>"));
    EXPECT_NE(log.text().find("'inc.xml' : reading stopped at line 3"), std::string::npos) << log.text();
    EXPECT_NE(log.text().find("'s.xml' : reading stopped at line 2"), std::string::npos) << log.text();
    EXPECT_EQ(probe("b"), nullptr);
}

TEST_F(ScreenBuilder, ResWithoutPathIsReportedAndTheReadingGoesOn)
{
    lumo::test::LogCapture log;
    EXPECT_TRUE(read(R"(<list><res/><res path="img"/><probe id="a"/></list>)"));
    EXPECT_NE(probe("a"), nullptr);
    EXPECT_EQ(screen->getDataRes()->getPaths(), std::vector<std::string>{"img"});
    EXPECT_NE(log.text().find("[E] : ScreenXMLParser : RuntimeException : wrong path attribute."), std::string::npos)
        << log.text();
}

TEST_F(ScreenBuilder, IncludesAreFoundThroughTheScreenSearchPaths)
{
    source->add("sub/part.xml", R"(<probe id="inc"/>)");
    EXPECT_TRUE(read(R"(<list id="root"><res path="sub"/><include path="part.xml"/></list>)"));
    ASSERT_NE(probe("inc"), nullptr);
    EXPECT_EQ(parentOf("inc"), screen->getByName("root").get());
}

// How deep the containers under the screen nest, following the first child that is a container.
std::size_t nesting(const lumo::vo::VOList& root)
{
    std::size_t depth = 0;
    const lumo::vo::VOList* level = &root;
    while (level != nullptr) {
        const lumo::vo::VOList* next = nullptr;
        for (std::int32_t i = 0; i < level->size() && next == nullptr; ++i)
            next = level->get(i)->asList();
        level = next;
        ++depth;
    }
    return depth - 1;
}

std::string nested(std::size_t depth, const std::string& inside)
{
    std::string text;
    for (std::size_t i = 0; i < depth; ++i)
        text += "<list>";
    text += inside;
    for (std::size_t i = 0; i < depth; ++i)
        text += "</list>";
    return text;
}

// However deep a screen file nests its objects, one file or several included in each other, the builder stops at
// its bound: the first element beyond it is logged and skipped with its content, and the reading goes on. What
// was built runs its frames and takes a click (in time linear in its objects: a container's union is built once).
TEST_F(ScreenBuilder, ObjectsNestNoDeeperThanTheBoundIncludedFilesCountedIn)
{
    struct Case {
        const char* what;
        std::size_t depth;
        const char* include;
    };
    source->add("b.xml", nested(200, R"(<include path="c.xml"/>)"));
    source->add("c.xml", nested(200, ""));
    const Case cases[] = {
        {"one file 100000 deep", 100000, ""},
        {"three files of 200 included in each other", 200, R"(<include path="b.xml"/>)"},
    };
    for (const Case& c : cases) {
        screen = make<XMLScreen>();
        lumo::test::LogCapture log;
        EXPECT_TRUE(read(nested(c.depth, c.include))) << c.what;
        EXPECT_EQ(nesting(*screen->getRoot()), ScreenXMLParser::maxNesting) << c.what;
        const auto lines = log.lines();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& l) {
                                    return l.starts_with("[E] : ScreenXMLParser : RuntimeException : element list "
                                                         "skipped: objects nested deeper than 256");
                                }),
                  1)
            << c.what;

        screen->start();
        lumo::test::NullRender render;
        for (int frame = 0; frame < 3; ++frame) {
            screen->update(30);
            screen->show(render);
        }
        for (const std::int32_t id : {lumo::event::MouseEvent::MOUSE_PRESSED, lumo::event::MouseEvent::MOUSE_RELEASED})
            screen->dispatch(std::make_shared<lumo::event::MouseEvent>(nullptr, id, 0, 0, 5, 5, 1));
        lumo::event::Events::getList().clear();
    }
}

TEST_F(ScreenBuilder, MissingFileBuildsNothing)
{
    ScreenXMLParser builder;
    EXPECT_FALSE(builder.parse(screen, "nowhere.xml"));
    EXPECT_EQ(screen->last(), nullptr);
}

TEST_F(ScreenBuilder, ScreenThatMakesObjectsIsAskedFirst)
{
    auto splash = make<FrameScreen>();
    screen = splash;
    // Directly inside the screen, and further down as the bottom of the builder's stack.
    EXPECT_TRUE(read(R"(<list id="root"><FRAME id="f"/><list><frame id="g"/></list></list>)"));
    ASSERT_NE(probe("f"), nullptr);
    ASSERT_NE(probe("g"), nullptr);
    EXPECT_EQ(probe("f")->inits, 1) << "what a factory returns is not initialised again";
    EXPECT_EQ(lumo::xml::VOFactory::get("frame"), nullptr);
    // The sets the factory's objects keep read their own elements after the reading is over.
    EXPECT_EQ(probe("f")->seen->toString(), "{id=f}");
    EXPECT_EQ(probe("g")->seen->toString(), "{id=g}");
}

// A factory that keeps an element's set and then fails ends the file; the set it kept still reads that element.
TEST_F(ScreenBuilder, SetKeptByAFailingFactoryStaysReadable)
{
    auto splash = make<FrameScreen>();
    screen = splash;
    lumo::test::LogCapture log;
    EXPECT_FALSE(read(R"(<list><ref.grab w="0.5"/><frame id="f"/><grab id="g" x="0.25"/><frame id="h"/></list>)"));
    ASSERT_NE(splash->grabbed, nullptr);
    EXPECT_EQ(splash->grabbed->toString(), "{id=g, w=0.5, x=0.25}");
    EXPECT_NE(probe("f"), nullptr);
    EXPECT_EQ(probe("h"), nullptr);
}

TEST_F(ScreenBuilder, ProgressReachesTheHostGrowing)
{
    std::string xml = "<list>";
    for (int i = 0; i < 2000; ++i)
        xml += "<probe id=\"p" + std::to_string(i) + "\"/>";
    xml += "</list>";
    EXPECT_TRUE(read(xml));
    const std::vector<float> progress = app->loadProgress();
    ASSERT_GT(progress.size(), 2u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end(), std::less_equal<>())) << "strictly growing";
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
}

// --- element text ---

std::vector<std::string> linesOf(lumo::vo::VOText& text)
{
    std::vector<std::string> lines;
    for (std::int32_t i = 0; i < text.getLines(); ++i)
        lines.push_back(text.getLine(i));
    return lines;
}

struct ElementTextCase {
    const char* xml; // the object with the id "t" is a multi-line text
    std::vector<std::string> lines;
};

const ElementTextCase elementTextCases[] = {
    {R"(<list><text id="t">Hello</text></list>)", {"Hello"}},
    {"<list><text id=\"t\">one\ntwo</text></list>", {"one", "two"}},
    {R"(<list><text id="t" value="attribute">element</text></list>)", {"element"}}, // read after the attributes
    {R"(<list><text id="t">a &amp; b</text></list>)", {"a & b"}},
    {R"(<list><text id="t"/></list>)", {}}, // no text: nothing laid out
};

TEST_F(ScreenBuilder, MultiLineTextsTakeTheTextOfTheirElement)
{
    for (const auto& c : elementTextCases) {
        screen = make<XMLScreen>();
        EXPECT_TRUE(read(c.xml)) << c.xml;
        auto text = std::dynamic_pointer_cast<lumo::vo::VOText>(screen->getByName("t"));
        ASSERT_NE(text, nullptr) << c.xml;
        EXPECT_EQ(linesOf(*text), c.lines) << c.xml;
    }
}

TEST_F(ScreenBuilder, KindsOfMultiLineTextTakeTheirTextThroughSet)
{
    EXPECT_TRUE(read(R"(<list> <note id="n">first</note> <note id="m"/> </list>)"));
    auto first = std::dynamic_pointer_cast<Note>(screen->getByName("n"));
    auto empty = std::dynamic_pointer_cast<Note>(screen->getByName("m"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(first->given, std::vector<std::string>{"first"}) << "the white space around it is the list's";
    EXPECT_EQ(empty->given, std::vector<std::string>{});
}

TEST_F(ScreenBuilder, TextOfOtherElementsIsIgnored)
{
    lumo::test::LogCapture log;
    EXPECT_TRUE(read(R"(<list id="root">list text<string id="s" value="kept">string text</string>)"
                     R"(<probe id="p">probe text</probe><param>param text</param><unknown>lost</unknown></list>)"));
    auto string = std::dynamic_pointer_cast<lumo::vo::VOString>(screen->getByName("s"));
    ASSERT_NE(string, nullptr);
    EXPECT_EQ(string->getString(), "kept") << "a one-line text is not a multi-line one";
    EXPECT_NE(probe("p"), nullptr);
    EXPECT_EQ(screen->params()->toString().find("text"), std::string::npos);
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
}

} // namespace
