#include "lumo/se/app/Edit.h"

#include "FakeHost.h"
#include "lumo/engine/Application.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/event/Events.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/ivo/VOEditBox.h"
#include "lumo/se/app/Screens.h"
#include "lumo/se/app/Window.h"
#include "lumo/test/FakeApplication.h"
#include "lumo/test/FixedFont.h"
#include "lumo/test/InstalledServices.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace lumo::se::app {
namespace {

constexpr std::int32_t OK_EVENT = 11;
constexpr std::int32_t CANCEL_EVENT = 12;

// An edit box whose drawing state (what the field hands it) can be read, and whose check can be made to refuse.
class ProbeBox : public ivo::VOEditBox {
public:
    ProbeBox(std::int32_t maxChars, bool capitals)
    {
        maxLength = maxChars;
        caps = capitals;
        eventCommit = std::make_shared<event::LUMOEvent>(nullptr, OK_EVENT);
        eventCancel = std::make_shared<event::LUMOEvent>(nullptr, CANCEL_EVENT);
    }
    bool check(const std::optional<std::string>& text) override { return !refuse && VOEditBox::check(text); }

    std::int32_t caret() const { return caretPos; }
    std::pair<std::int32_t, std::int32_t> selection() const { return {selStart, selEnd}; }
    std::int32_t scroll() const { return scrollOffset; }

    bool refuse = false;
};

// The application's side of text entry: opening goes to the surface, closing to the open field when it
// serves the box.
class EditingApplication : public lumo::test::FakeApplication {
public:
    Screens* surface = nullptr;

    bool activate(const std::shared_ptr<ivo::VOEditBox>& box) override { return surface->edit(box); }
    bool deactivate(const std::shared_ptr<ivo::VOEditBox>& box, bool commit, bool fire) override
    {
        const auto open = surface->getEdit();
        return open && open->serves(box) && open->deactivate(commit, fire);
    }
};

SDL_Event typed(const char* text)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, text, sizeof(event.text.text) - 1);
    return event;
}

SDL_Event key(SDL_Keycode code, bool pressed)
{
    SDL_Event event{};
    event.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.sym = code;
    return event;
}

SDL_Event press(std::int32_t x, std::int32_t y, std::uint8_t clicks = 1)
{
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = x;
    event.button.y = y;
    event.button.clicks = clicks;
    return event;
}

class EditScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::ScreenManager::setScreenSize(800, 600);
        surface = std::make_shared<Screens>(host);
        // Full screen at twice the logical size: no bars, everything doubled.
        surface->setSize(1600, 1200);
        app->surface = surface.get();
        engine::Application::Init(app);
        event::Events::getList().clear();
    }

    void TearDown() override
    {
        event::Events::getList().clear();
        engine::ScreenManager::Reset();
    }

    // A box at logical (100, 50) showing 5 characters of 10 pixels.
    std::shared_ptr<ProbeBox> box(const char* text, std::int32_t maxChars = -1, bool capitals = false)
    {
        auto made = std::make_shared<ProbeBox>(maxChars, capitals);
        made->setFont(std::make_shared<lumo::test::FixedFont>(10, 12));
        made->setMaxWidth(50);
        made->move(100, 50);
        if (text != nullptr)
            made->set(std::optional<std::string>(text));
        return made;
    }

    // The queued events' ids, in order; the close requests the field queued for itself run on the way.
    static std::vector<std::int32_t> drain()
    {
        std::vector<std::int32_t> ids;
        while (const auto item = event::Events::pop()) {
            if (auto* handler = dynamic_cast<lumo::core::EventHandler*>(item->handler.get()))
                handler->dispatch(item->event);
            else
                ids.push_back(item->event->getID());
        }
        return ids;
    }

    lumo::test::InstalledServices services;
    test::FakeHost host;
    std::shared_ptr<Screens> surface;
    std::shared_ptr<EditingApplication> app = std::make_shared<EditingApplication>();
};

TEST_F(EditScenario, OpensOverTheBoxWithEverythingSelected)
{
    const auto b = box("abc");
    ASSERT_TRUE(b->activate());
    const auto open = surface->getEdit();
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->isActive());
    const geom::Rectangle bounds = open->getBounds();
    const geom::Rectangle logical = b->getRect(nullptr);
    EXPECT_EQ(bounds.x, 2 * logical.x);
    EXPECT_EQ(bounds.y, 2 * logical.y);
    EXPECT_EQ(bounds.width, 100) << "the box's 50 pixels, doubled";
    EXPECT_EQ(bounds.height, 2 * b->getHeight());
    EXPECT_EQ(b->caret(), 3);
    EXPECT_EQ(b->selection(), std::make_pair(0, 3));
    EXPECT_EQ(open->getOldText(), "abc");
}

TEST_F(EditScenario, TypingReachesTheBoxWithTheScrollInLogicalPixels)
{
    const auto b = box(nullptr);
    ASSERT_TRUE(b->activate());
    EXPECT_EQ(b->getString(), "") << "a box without text gets the empty one";
    const auto open = surface->getEdit();
    EXPECT_TRUE(open->processEvent(typed("abcdefgh")));
    EXPECT_TRUE(open->processEvent(key(SDLK_LEFT, true)));
    EXPECT_TRUE(open->processEvent(key(SDLK_LEFT, false)));
    b->update(0); // the reports arrive on the main thread
    EXPECT_EQ(b->getString(), "abcdefgh");
    EXPECT_EQ(b->caret(), 7);
    // Eight characters in a five-character box at scale 2: the field scrolled 60 surface pixels, the box
    // draws its text 30 logical pixels to the left.
    EXPECT_EQ(b->scroll(), 30);
}

TEST_F(EditScenario, TypingFollowsTheBoxRules)
{
    const auto b = box("ab", 3, true);
    ASSERT_TRUE(b->activate());
    const auto open = surface->getEdit();
    open->processEvent(key(SDLK_END, true));
    open->processEvent(typed("cde"));
    b->update(0);
    EXPECT_EQ(b->getString(), "abC");
}

// The platform counts the clicks: the second press of a double click selects the word under it, and moving
// on from there drags nothing.
TEST_F(EditScenario, ADoubleClickSelectsAWord)
{
    const auto b = box("ab cd");
    ASSERT_TRUE(b->activate());
    const auto open = surface->getEdit();
    const geom::Rectangle field = open->getBounds();
    // Characters are 20 surface pixels wide at scale 2: 75 pixels in lies on the "c", nearest the boundary after it.
    const std::int32_t x = field.x + 75;
    const std::int32_t y = field.y + 2;
    EXPECT_TRUE(open->processEvent(press(x, y)));
    b->update(0);
    EXPECT_EQ(b->selection(), std::make_pair(4, 4)) << "one press puts the caret";
    EXPECT_TRUE(open->processEvent(press(x, y, 2)));
    SDL_Event moved{};
    moved.type = SDL_MOUSEMOTION;
    moved.motion.state = SDL_BUTTON_LMASK;
    moved.motion.x = field.x;
    moved.motion.y = y;
    EXPECT_FALSE(open->processEvent(moved));
    b->update(0);
    EXPECT_EQ(b->selection(), std::make_pair(3, 5));
    EXPECT_EQ(b->caret(), 5);
}

struct EndCase {
    const char* name;
    SDL_Keycode key;
    bool refuse;
    const char* text;
    bool editing;
    std::vector<std::int32_t> events;
};

const EndCase endCases[] = {
    {"Enter commits and notifies", SDLK_RETURN, false, "xy", false, {OK_EVENT}},
    {"Escape restores and notifies", SDLK_ESCAPE, false, "abc", false, {CANCEL_EVENT}},
    {"a refused commit keeps editing", SDLK_RETURN, true, "xy", true, {}},
};

TEST_F(EditScenario, EnterAndEscapeOnRelease)
{
    for (const auto& c : endCases) {
        const auto b = box("abc");
        b->refuse = c.refuse;
        ASSERT_TRUE(b->activate()) << c.name;
        const auto open = surface->getEdit();
        open->processEvent(typed("xy"));
        open->processEvent(key(c.key, true));
        b->update(0);
        EXPECT_TRUE(b->isActive()) << c.name << ": nothing happens on the press";
        open->processEvent(key(c.key, false));
        b->update(0);
        EXPECT_EQ(b->getString(), c.text) << c.name;
        EXPECT_EQ(b->isActive(), c.editing) << c.name;
        EXPECT_EQ(open->isActive(), c.editing) << c.name;
        EXPECT_EQ(open->processEvent(typed("z")), c.editing) << c.name << ": a closed field takes no input";
        EXPECT_EQ(drain(), c.events) << c.name;
        b->refuse = false;
        b->deactivate();
    }
}

TEST_F(EditScenario, PressElsewhereCommitsSilentlyBeforeThePress)
{
    const auto b = box("abc");
    ASSERT_TRUE(b->activate());
    const auto open = surface->getEdit();
    open->processEvent(typed("xyz"));
    // On the field: the caret goes where it was pressed (surface x 200 + 2 × 10 is after one character).
    EXPECT_TRUE(open->processEvent(press(open->getBounds().x + 20, open->getBounds().y + 1)));
    EXPECT_FALSE(open->processEvent(press(5, 5)));
    open->closeSilently();
    event::Events::post(std::make_shared<event::LUMOEvent>(nullptr, 99), nullptr); // the press, queued after
    // The field's latest state is committed although the box has not applied its reports yet.
    EXPECT_EQ(drain(), std::vector<std::int32_t>{99}) << "no OK event";
    EXPECT_FALSE(b->isActive());
    EXPECT_EQ(b->getString(), "xyz");
    EXPECT_EQ(b->caret(), 1);
}

TEST_F(EditScenario, OpeningAnotherBoxCommitsTheFirstSilently)
{
    const auto first = box("one");
    const auto second = box("two");
    ASSERT_TRUE(first->activate());
    surface->getEdit()->processEvent(typed("uno"));
    ASSERT_TRUE(second->activate());
    EXPECT_FALSE(first->isActive());
    EXPECT_EQ(first->getString(), "uno");
    EXPECT_TRUE(surface->getEdit()->serves(second));
    EXPECT_TRUE(drain().empty());

    // The first box refusing keeps it open and the second one closed.
    second->refuse = true;
    ASSERT_FALSE(first->activate());
    EXPECT_TRUE(second->isActive());
    EXPECT_TRUE(surface->getEdit()->serves(second));
    second->refuse = false;
    EXPECT_TRUE(second->deactivate());
}

TEST_F(EditScenario, TheBoxDeactivatedByTheEngineRestoresItsText)
{
    const auto b = box("abc");
    ASSERT_TRUE(b->activate());
    surface->getEdit()->processEvent(typed("xyz"));
    EXPECT_TRUE(b->deactivate());
    b->update(0);
    EXPECT_EQ(b->getString(), "abc");
    EXPECT_FALSE(surface->getEdit()->isActive());
    EXPECT_TRUE(drain().empty());
}

// The window hands an open entry its keys and text, and queues the entry's silent commit ahead of a press
// elsewhere.
TEST_F(EditScenario, TheWindowRoutesInputToTheOpenEntry)
{
    const auto window = Window::Create(host, surface, "test");
    host.setWindow(window);
    const auto b = box("abc");
    ASSERT_TRUE(b->activate());
    window->processEvent(key(SDLK_x, true));
    window->processEvent(typed("x"));
    window->processEvent(key(SDLK_x, false));
    EXPECT_FALSE(event::Events::hasItems()) << "the engine sees none of the entry's keys";

    SDL_Event elsewhere = press(5, 5);
    window->processEvent(elsewhere);
    const auto close = event::Events::pop();
    const auto pressed = event::Events::pop();
    ASSERT_NE(close, nullptr);
    ASSERT_NE(pressed, nullptr);
    EXPECT_EQ(close->handler, surface->getEdit()) << "first the entry's commit";
    EXPECT_EQ(pressed->event->getID(), event::MouseEvent::MOUSE_PRESSED) << "then the press";
    auto* handler = dynamic_cast<lumo::core::EventHandler*>(close->handler.get());
    ASSERT_NE(handler, nullptr);
    handler->dispatch(close->event);
    EXPECT_FALSE(b->isActive());
    EXPECT_EQ(b->getString(), "x");

    window->processEvent(key(SDLK_y, true));
    EXPECT_TRUE(event::Events::hasItems()) << "with the entry closed, keys reach the engine again";
}

using EditThreads = EditScenario;

// The event thread types while the main thread runs frames; the commit then holds exactly what was typed.
TEST_F(EditThreads, TypingOnTheEventThreadWhileFramesRun)
{
    const auto b = box("");
    ASSERT_TRUE(b->activate());
    const auto open = surface->getEdit();
    std::atomic<bool> done{false};
    std::thread field([&] {
        for (int i = 1; i <= 300; ++i) {
            open->processEvent(typed("a"));
            if (i % 10 == 0)
                open->processEvent(key(SDLK_BACKSPACE, true));
        }
        done = true;
    });
    std::size_t longest = 0;
    while (!done) {
        b->update(16);
        longest = std::max(longest, b->getString().value_or("").size());
    }
    field.join();
    EXPECT_LE(longest, 271U) << "never more than was typed";
    ASSERT_TRUE(app->deactivate(b, true, false));
    EXPECT_EQ(b->getString(), std::string(270, 'a'));
    EXPECT_EQ(b->caret(), 270);
}

} // namespace
} // namespace lumo::se::app
