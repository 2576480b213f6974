#pragma once

#include "lumo/core/Render.h"
#include "lumo/event/FocusEvent.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/screen/Screen.h"

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace lumo::test::screens {

// The shared, thread-safe log of a scenario: one line per thing a screen saw or did.
class Journal {
public:
    void add(std::string line)
    {
        std::lock_guard guard(mutex);
        lines.push_back(std::move(line));
    }

    std::vector<std::string> take()
    {
        std::lock_guard guard(mutex);
        return std::exchange(lines, {});
    }

private:
    std::mutex mutex;
    std::vector<std::string> lines;
};

// A screen that writes what happens to it to a journal: "A init", "A update 16" (only updates that run, i.e.
// while started), "A show" (drawn), "A got GET(B)" (a focus event and the screen it is about), "A got event 5",
// "A got mouse 501", "A process 5". It takes the engine-event ids in handled; onInit and onProcess let a test
// act at those moments.
class ScriptedScreen : public screen::Screen {
public:
    ScriptedScreen(std::string name, std::shared_ptr<Journal> journal)
        : name(std::move(name)), journal(std::move(journal))
    {}

    const std::string name;
    std::set<std::int32_t> handled;
    std::function<void(ScriptedScreen&)> onInit;
    std::function<void(ScriptedScreen&, std::int32_t)> onProcess;

    using screen::Screen::init;
    void init() override
    {
        journal->add(name + " init");
        if (onInit)
            onInit(*this);
    }

    bool update(std::int64_t dt) override
    {
        if (started())
            journal->add(name + " update " + std::to_string(dt));
        return screen::Screen::update(dt);
    }

    void show(core::Render& render) override
    {
        if (visible())
            journal->add(name + " show");
        screen::Screen::show(render);
    }
    using screen::Screen::show;

    bool dispatch(const std::shared_ptr<event::Event>& event) override
    {
        journal->add(name + " got " + describe(*event));
        return screen::Screen::dispatch(event);
    }

    bool process(const std::shared_ptr<event::Event>& event) override
    {
        const std::int32_t id = event->getID();
        if (dynamic_cast<event::LUMOEvent*>(event.get()) != nullptr && handled.count(id) > 0) {
            journal->add(name + " process " + std::to_string(id));
            if (onProcess)
                onProcess(*this, id);
            return true;
        }
        return screen::Screen::process(event);
    }

    static std::string describe(const event::Event& event)
    {
        if (dynamic_cast<const event::FocusEvent*>(&event) != nullptr) {
            const auto* about = dynamic_cast<const ScriptedScreen*>(event.getSource().get());
            const char* type = event.getID() == event::FocusEvent::GET ? "GET" : event.getID() == 0 ? "LOST" : "?";
            return std::string(type) + "(" + (about != nullptr ? about->name : "?") + ")";
        }
        if (dynamic_cast<const event::MouseEvent*>(&event) != nullptr)
            return "mouse " + std::to_string(event.getID());
        return "event " + std::to_string(event.getID());
    }

private:
    const std::shared_ptr<Journal> journal;
};

} // namespace lumo::test::screens
