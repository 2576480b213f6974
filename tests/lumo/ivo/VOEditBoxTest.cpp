/*
 * Drives an edit box from both sides: tests queue what a text field would report, and the box
 * takes those reports in only when its update runs. Starting and ending an edit passes through the
 * host, which keeps one current box and asks it before letting go, so a box can refuse and stay
 * active. The checks then read the text, the stored copy, the queued events, the host's log and
 * the recorded drawing. A last test sends the reports from a second thread while the first one
 * updates and draws.
 */
#include "lumo/ivo/VOEditBox.h"

#include "../vo/TextFixture.h"
#include "lumo/engine/Application.h"
#include "lumo/engine/LocaleManager.h"
#include "lumo/engine/Storage.h"
#include "lumo/event/Events.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/ivo/VListButton.h"
#include "lumo/locale/Locale.h"
#include "lumo/test/FakeApplication.h"
#include "lumo/test/MemoryStorage.h"
#include "lumo/test/RecordingRender.h"
#include "lumo/vo/VOList.h"
#include "lumo/vo/VRect.h"
#include "lumo/xml/VOFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <latch>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using lumo::event::Events;
using lumo::event::MouseEvent;
using lumo::ivo::VOEditBox;
using lumo::test::attributes;
using lumo::test::FixedFont;
using lumo::test::MemoryStorage;
using lumo::test::RecordingRender;

namespace {

// The host's side of text entry as the desktop host behaves: one box is edited at a time, a second box first
// ends the first one committed without events, and an end of editing asks the box before the field goes.
class Host : public lumo::test::FakeApplication {
public:
    // The box being edited, or null. It is an owning pointer, so a test that stops in mid-edit
    // must reset it to let the box go.
    std::shared_ptr<VOEditBox> editing;

    bool activate(const std::shared_ptr<VOEditBox>& box) override
    {
        // The base records the call and answers with activateResult, so a refusal leaves the
        // current box untouched.
        if (!FakeApplication::activate(box))
            return false;
        // Must come before the next check, which would otherwise end the editing of the very box
        // that asks to start.
        if (editing == box)
            return true;
        // Commit without events. If the old box refuses, for example because its text is too long,
        // it stays current and the new box does not start.
        if (editing && !editing->deactivate(true, false))
            return false;
        editing = box;
        return true;
    }

    bool deactivate(const std::shared_ptr<VOEditBox>& box, bool commit, bool fire) override
    {
        // Recorded before the checks below, so refused attempts appear in the log too.
        FakeApplication::deactivate(box, commit, fire);
        // The box is asked while it is still current. A refusal, or a call for a box that is not
        // current, leaves the pointer as it was.
        if (box != editing || !box->deactivate(commit, fire))
            return false;
        editing.reset();
        return true;
    }
};

using Posted = std::vector<std::pair<std::int32_t, lumo::core::Object*>>;

class VOEditBoxTest : public lumo::test::text::TextFixture {
protected:
    std::shared_ptr<FixedFont> font;
    const std::shared_ptr<MemoryStorage>& storage = services.storage;
    std::shared_ptr<Host> host = std::make_shared<Host>();
    std::shared_ptr<lumo::vo::VOList> parent = std::make_shared<lumo::vo::VOList>();

    void SetUp() override
    {
        TextFixture::SetUp();
        font = addFont("f", 10, 12);
        lumo::engine::Application::Init(host); // over the fake application
        lumo::xml::VOFactory::add<VOEditBox>("editbox");
    }

    void TearDown() override
    {
        // The event queue is reached through static calls and outlives the fixture, so leftovers
        // are drained here to keep them out of the next test.
        posted();
        host->editing.reset();
        parent->clear();
    }

    // A box read from a screen file (initialised twice), in the parent container; w.max 0.125 is 100 pixels.
    std::shared_ptr<VOEditBox> make(lumo::test::AttributePairs list)
    {
        auto a = attributes(list);
        a->set("class", "editbox");
        // Defaults fill in only what a test left out, so passing w.max as -1 really gives a box
        // without a maximum.
        if (!a->hasValue("font"))
            a->set("font", "f");
        if (!a->hasValue("w.max"))
            a->set("w.max", "0.125");
        auto box = std::dynamic_pointer_cast<VOEditBox>(lumo::xml::VOFactory::Create(a, nullptr));
        parent->add(box);
        return box;
    }

    // The events queued since the last call: id and handler.
    static Posted posted()
    {
        // Popping empties the queue, so a second call in a row returns nothing. The handlers are
        // raw pointers meant for comparison only.
        Posted result;
        while (const auto item = Events::pop())
            result.emplace_back(item->event->getID(), item->handler.get());
        return result;
    }

    std::optional<std::string> stored(const std::string& key) const
    {
        // Storage joins section and key with a dot, so "name" is found under "User.name". An
        // absent entry gives nullopt, which keeps "never written" apart from an empty text.
        const auto table = storage->table();
        const auto found = table.find("User." + key);
        return found == table.end() ? std::nullopt : std::optional<std::string>(found->second);
    }

    // Types as the host's field does: the whole text, then the caret at its end.
    static void type(VOEditBox& box, const std::string& text)
    {
        box.queueSet(text);
        // The size counts bytes, which equals the number of characters for the plain ASCII texts
        // used here.
        box.queueCaretPos(static_cast<std::int32_t>(text.size()));
    }

    static bool caretShown(VOEditBox& box)
    {
        RecordingRender render;
        box.draw(render, 0, 0);
        const auto& lines = render.log();
        // The caret is recognised by its opaque colour line. The selection is filled with
        // 0x55000000, so it is not mistaken for a caret.
        return std::find(lines.begin(), lines.end(), "setColor 0xff000000") != lines.end();
    }
};

TEST_F(VOEditBoxTest, EnterCommitsOnlyWithinTheLengthLimit)
{
    const auto box = make({{"length", "8"}, {"storage", "name"}, {"event.ok", "5"}, {"event.cancel", "6"}});
    ASSERT_TRUE(box->activate());
    EXPECT_TRUE(box->isActive());

    type(*box, "abcdefghi");
    box->queueDeactivate(true, true);
    EXPECT_EQ(box->getString(), std::string("")); // nothing before the update on the main thread
    box->update(16);
    // The text is taken over even though the commit that follows it is refused: the limit is
    // checked when editing ends, not while typing.
    EXPECT_EQ(box->getString(), std::string("abcdefghi"));
    EXPECT_TRUE(box->isActive()); // nine characters: refused, editing goes on
    EXPECT_TRUE(posted().empty());

    type(*box, "abcdefgh");
    box->queueDeactivate(true, true);
    box->update(16);
    EXPECT_FALSE(box->isActive());
    EXPECT_EQ(box->getString(), std::string("abcdefgh"));
    EXPECT_EQ(posted(), (Posted{{5, parent.get()}}));
    EXPECT_EQ(stored("name"), std::string("abcdefgh"));
    // Two endings are logged for one activation: the refused one with nine characters and the
    // accepted one with eight.
    EXPECT_EQ(host->log(), (std::vector<std::string>{"activate", "deactivate commit fire", "deactivate commit fire"}));
}

TEST_F(VOEditBoxTest, EscapeRestoresTheOldTextAndPostsTheCancelEvent)
{
    storage->write("User", "name", std::string("abc"));
    const auto box = make({{"storage", "name"}, {"event.ok", "5"}, {"event.cancel", "6"}});
    ASSERT_TRUE(box->activate());
    type(*box, "abcxyz");
    box->update(16);
    EXPECT_EQ(stored("name"), std::string("abcxyz")); // every change reaches the storage at once

    box->queueDeactivate(false, true);
    type(*box, "late"); // on its way when editing ended: dropped
    box->update(16);
    EXPECT_FALSE(box->isActive());
    EXPECT_EQ(box->getString(), std::string("abc"));
    // Typing had already overwritten the stored text with "abcxyz", so cancelling has to write the
    // old text back as well as restore it in the box.
    EXPECT_EQ(stored("name"), std::string("abc"));
    EXPECT_EQ(posted(), (Posted{{6, parent.get()}}));

    const auto silent = make({{"event.ok", "5"}}); // no cancel event
    ASSERT_TRUE(silent->activate());
    silent->queueDeactivate(false, true);
    silent->update(16);
    EXPECT_FALSE(silent->isActive());
    EXPECT_TRUE(posted().empty());
}

TEST_F(VOEditBoxTest, DeactivatingFromTheEngineRestoresWithoutEvent)
{
    const auto box = make({{"value", "old"}, {"event.ok", "5"}, {"event.cancel", "6"}});
    ASSERT_TRUE(box->activate());
    type(*box, "new");
    box->update(16);
    EXPECT_TRUE(parent->deactivate()); // a container ends the editing of its children
    EXPECT_FALSE(box->isActive());
    EXPECT_EQ(box->getString(), std::string("old"));
    // A cancel event is configured, yet none is queued, because this ending is asked for without
    // firing. The log line shows neither commit nor fire.
    EXPECT_TRUE(posted().empty());
    EXPECT_EQ(host->log().back(), "deactivate");
}

TEST_F(VOEditBoxTest, SecondBoxCommitsTheFirstWithoutEventUnlessItsCheckRefuses)
{
    const auto first = make({{"length", "3"}, {"event.ok", "5"}});
    const auto second = make({{"event.ok", "7"}});
    ASSERT_TRUE(first->activate());
    type(*first, "abcd");
    first->update(16);
    // Four characters exceed the limit of three, so the first box refuses its commit and the host
    // turns the second one away.
    EXPECT_FALSE(second->activate());
    EXPECT_TRUE(first->isActive());
    EXPECT_FALSE(second->isActive());

    type(*first, "abc");
    first->update(16);
    EXPECT_TRUE(second->activate());
    EXPECT_FALSE(first->isActive());
    EXPECT_EQ(first->getString(), std::string("abc"));
    EXPECT_TRUE(posted().empty());
}

TEST_F(VOEditBoxTest, HostRefusingLeavesTheBoxIdle)
{
    host->activateResult = false;
    const auto box = make({});
    EXPECT_FALSE(box->activate());
    EXPECT_FALSE(box->isActive());
}

TEST_F(VOEditBoxTest, CaretBlinksWithTheCountdown)
{
    const auto box = make({{"value", "abc"}});
    EXPECT_FALSE(caretShown(*box));
    ASSERT_TRUE(box->activate());
    // Frames of 30 ms: visible for six frames, hidden from the seventh (past -200 the countdown becomes 200),
    // back after a further 210 ms.
    const std::vector<bool> expected = {true,  true,  true,  true,  true,  true,  false,
                                        false, false, false, false, false, false, true};
    std::vector<bool> shown;
    for (std::size_t frame = 0; frame < expected.size(); ++frame) {
        // The update comes before the drawing, so each entry shows the state after that frame.
        // From 200 the countdown reaches 20 after six more frames, still hidden, and -10 after the
        // seventh, where the caret returns.
        box->update(30);
        shown.push_back(caretShown(*box));
    }
    EXPECT_EQ(shown, expected);
}

TEST_F(VOEditBoxTest, EditingDrawsTextSelectionAndCaretWithinTheMaximumWidth)
{
    const auto box = make({{"value", "hello world"}});
    box->scaleTo(0.5f, 0.5f); // the render is scaled by prepare: sizes stay unscaled
    ASSERT_TRUE(box->activate());
    // Caret at 4, selection from 1 to 3, text scrolled by 20 pixels.
    box->queueSet("hello world", 4, 1, 3, 20);
    box->update(10);
    RecordingRender render;
    box->draw(render, 0, 0);
    const auto& lines = render.log();
    // The comparison starts at the colour save. The transform was saved earlier, which is why its
    // restore still closes the list.
    const auto first = std::find(lines.begin(), lines.end(), "save COLOR");
    ASSERT_NE(first, lines.end()) << render.logText();
    const std::vector<std::string> body(first, lines.end());
    // With characters 10 wide, the selection starts at 1 * 10 - 20 = -10 and is (3 - 1) * 10 = 20
    // wide. The caret is centred on 4 * 10 - 20 = 20, so its 2 pixel bar starts at 19. The scale
    // of 0.5 appears in none of these numbers.
    EXPECT_EQ(body, (std::vector<std::string>{
                        "save COLOR",
                        "save CLIP",
                        "clipRect (0,0) 100x12",
                        "drawString \"hello world\" (-20,0)",
                        "setColor 0x55000000",
                        "fillRect (-10,0) 20x12",
                        "restore CLIP",
                        "setColor 0xff000000",
                        "fillRect (19,0) 2x12",
                        "restore COLOR",
                        "restore TRANSFORM",
                    }))
        << render.logText();
    EXPECT_EQ(render.stackDepth(), 0U);
}

TEST_F(VOEditBoxTest, WithoutMaximumWidthTheEditedTextIsClippedAway)
{
    const auto box = make({{"value", "abc"}, {"w.max", "-1"}});
    ASSERT_TRUE(box->activate());
    RecordingRender render;
    render.setClip(0, 0, 800, 600); // an empty clip must not come back as no clip
    box->draw(render, 0, 0);
    EXPECT_NE(render.logText().find("clipRect (0,0) 0x12"), std::string::npos) << render.logText();
    ASSERT_TRUE(render.getDeviceClip().has_value());
    EXPECT_EQ(render.getDeviceClip()->getWidth(), 800.0);
}

TEST_F(VOEditBoxTest, InitTwiceKeepsTheStoredText)
{
    storage->write("User", "name", std::string("Alice"));
    const auto box = make({{"storage", "name"}, {"value", "Bob"}});
    EXPECT_EQ(box->getString(), std::string("Alice"));
    EXPECT_EQ(stored("name"), std::string("Alice"));

    const auto fresh = make({{"storage", "other"}, {"value", "Bob"}});
    // Once a storage key is named, "value" is not used, even when nothing is stored yet, and
    // creating the box writes nothing.
    EXPECT_EQ(fresh->getString(), std::string(""));
    EXPECT_EQ(stored("other"), std::nullopt);

    const auto plain = make({{"value", "Bob"}});
    EXPECT_EQ(plain->getString(), std::string("Bob"));
}

TEST_F(VOEditBoxTest, PasswordIsMaskedAndNeverStored)
{
    storage->write("User", "secret", std::string("leaked"));
    const auto box = make({{"storage", "secret"}, {"pass", "true"}, {"value", "pw"}});
    EXPECT_EQ(box->getString(), std::string("pw")); // a stored text is not read either
    EXPECT_EQ(box->getDrawStr(), std::string("**"));
    EXPECT_EQ(box->getBounds().width, 20);

    ASSERT_TRUE(box->activate());
    type(*box, "hunter2");
    box->update(16);
    // Even an explicit save must leave the stored entry alone.
    box->save();
    EXPECT_EQ(stored("secret"), std::string("leaked"));
    RecordingRender render;
    box->draw(render, 0, 0);
    EXPECT_NE(render.logText().find("drawString \"*******\" (0,0)"), std::string::npos) << render.logText();
    // Measured on the masked text: three characters of 10 pixels.
    EXPECT_EQ(box->getCurretPos(3), 30);
}

TEST_F(VOEditBoxTest, EmptyIdleBoxShowsLabelAndHint)
{
    auto en = std::make_shared<lumo::locale::Locale>("en", "English", std::nullopt, std::nullopt);
    en->set("label.name", "Name: ", std::nullopt);
    en->set("hint.name", "type here", std::nullopt);
    lumo::engine::LocaleManager::add(en);

    const auto both = make({{"label", "label.name"}, {"hint", "hint.name"}, {"w.max", "-1"}});
    EXPECT_EQ(both->getDrawStr(), std::string("Name: type here"));
    // Six characters of label and nine of hint, 10 pixels each.
    EXPECT_EQ(both->getBounds().width, 150);
    both->set(std::string("Bob"));
    EXPECT_EQ(both->getDrawStr(), std::string("Bob"));

    const auto hintOnly = make({{"hint", "hint.name"}, {"w.max", "-1"}});
    EXPECT_EQ(hintOnly->getDrawStr(), std::string("type here"));
    EXPECT_EQ(hintOnly->getBounds().width, 90);
    EXPECT_EQ(hintOnly->getLabel(), std::nullopt);
    EXPECT_EQ(hintOnly->getHint(), std::string("type here"));
}

// The box itself ignores the pointer; screen files put it into a list button, whose click (and Enter) starts
// the editing. An empty box is 0 wide, so the button holds the field's frame too.
TEST_F(VOEditBoxTest, AClickReachesTheBoxThroughTheListButtonAroundIt)
{
    lumo::xml::VOFactory::add<lumo::ivo::VListButton>("listbutton");
    lumo::xml::VOFactory::add<lumo::vo::VRect>("rect");
    const auto press = [](std::int32_t id, std::int32_t x) {
        return std::make_shared<MouseEvent>(nullptr, id, 0, 0, x, 55, 1);
    };
    const auto click = [&](lumo::vo::VOList& target, std::int32_t x) {
        target.dispatch(press(MouseEvent::MOUSE_PRESSED, x));
        target.dispatch(press(MouseEvent::MOUSE_RELEASED, x));
    };

    // The minimum width makes the empty box 100 pixels wide, from 50 to 150, so the click at 60
    // does hit it and is ignored rather than missed.
    const auto bare = make({{"w.min", "0.125"}, {"ax", "50"}, {"ay", "50"}});
    click(*parent, 60);
    EXPECT_FALSE(bare->isActive());
    parent->clear();

    auto a = attributes({{"class", "listbutton"}, {"ax", "50"}, {"ay", "50"}});
    a->addChild(attributes({{"class", "rect"}, {"z", "-1"}, {"aw", "120"}, {"ah", "20"}}));
    a->addChild(attributes({{"class", "editbox"},
                            {"id", "name"},
                            {"font", "f"},
                            {"w.min", "0.125"},
                            {"w.max", "0.125"},
                            {"ax", "4"},
                            {"ay", "2"}}));
    const auto button = lumo::xml::VOFactory::Create(a, nullptr);
    parent->add(button);
    const auto box =
        std::dynamic_pointer_cast<VOEditBox>(std::dynamic_pointer_cast<lumo::vo::VOList>(button)->getByName("name"));
    ASSERT_NE(box, nullptr);

    // The rect ends at 50 + 120 = 170, so 200 falls outside the button.
    click(*parent, 200); // beside the box
    EXPECT_FALSE(box->isActive());
    click(*parent, 60);
    EXPECT_TRUE(box->isActive());
    EXPECT_EQ(host->editing, box);
}

// The host's field reports from its own thread while the main thread updates and draws the box.
TEST(VOEditBoxThreads, ReportsFromTheHostThreadArriveInOrderOnTheMainThread)
{
    lumo::test::InstalledServices services;
    auto host = std::make_shared<Host>();
    lumo::engine::Application::Init(host); // over the fake application
    auto box = std::make_shared<VOEditBox>();
    box->setFont(std::make_shared<FixedFont>(10, 12));
    box->setMaxWidth(100);
    ASSERT_TRUE(box->activate());

    constexpr int reports = 2000;
    std::atomic<bool> done{false};
    std::latch start(2); // the field reports while the frames run
    std::thread field([&] {
        start.arrive_and_wait();
        for (int i = 1; i <= reports; ++i) {
            box->queueSet(std::to_string(i));
            // The caret soon lies far beyond a text of at most four digits, so updating and
            // drawing also have to cope with positions out of range.
            box->queueCaretPos(i);
            box->queueSelection(0, i % 3);
            box->queueScrollOffset(i % 7);
        }
        done = true;
    });
    RecordingRender render;
    start.arrive_and_wait();
    // Each frame shows one of the reported texts, and never one older than the frame before showed.
    int shown = 0;
    int wentBack = 0;
    int unknown = 0;
    while (!done) {
        box->update(16);
        box->draw(render, 0, 0);
        // Keeps the log from growing over an unknown number of frames.
        render.clearLog();
        const std::string text = box->getString().value_or("");
        // Until the first report arrives the text is empty, and std::stoi would throw on it.
        if (text.empty())
            continue;
        const int value = std::stoi(text);
        // Converting back catches a mixed-up text that std::stoi would accept by its leading
        // digits.
        if (value < 1 || value > reports || std::to_string(value) != text)
            ++unknown;
        if (value < shown)
            ++wentBack;
        shown = value;
    }
    field.join();
    // Reports queued after the loop's last update are still waiting. Once the thread has joined,
    // one more update must bring in the final text.
    box->update(16);
    EXPECT_EQ(wentBack, 0);
    EXPECT_EQ(unknown, 0);
    EXPECT_EQ(box->getString(), std::to_string(reports));

    host->editing.reset();
}

} // namespace
