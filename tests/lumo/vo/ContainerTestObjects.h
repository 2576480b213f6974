#pragma once

#include "lumo/core/EventHandler.h"
#include "lumo/core/Render.h"
#include "lumo/core/Timed.h"
#include "lumo/core/Updatable.h"
#include "lumo/event/Event.h"
#include "lumo/ivo/IVObject.h"
#include "lumo/ivo/Stateable.h"
#include "lumo/vo/VObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Small scene objects for the container and interaction tests. Each writes what happens to it into a journal
// the test reads ("draw A", "update A", "activate W"...).
namespace lumo::test::scene {

using Journal = std::vector<std::string>;

// A drawable, updatable box: draws one rectangle of its bounds size and notes draws and updates.
class Box : public vo::VObject, public core::Updatable {
public:
    Box(std::string name, Journal& journal, std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t w,
        std::int32_t h)
        : VObject(x, y, z, w, h), name(std::move(name)), journal(&journal)
    {}

    void draw(core::Render& render, std::int32_t x, std::int32_t y) override
    {
        if (!prepare(render, x, y))
            return;
        journal->push_back("draw " + name);
        render.fillRect(0, 0, bounds.width, bounds.height);
        release(render);
    }

    bool update(std::int64_t) override
    {
        journal->push_back("update " + name);
        if (onUpdate)
            onUpdate(*this);
        return false;
    }

    float angle() const { return rotateAngle; }

    std::string name;
    Journal* journal;
    std::function<void(Box&)> onUpdate;
};

// A box that finishes when told to, like an animation with autokill.
class FinishingBox : public Box, public core::Timed {
public:
    using Box::Box;
    bool autokill() const override { return autokillOn; }
    bool finished() const override { return done; }
    void setAutokill(bool on) override { autokillOn = on; }

    bool done = false;
    bool autokillOn = true;
};

// An interactive widget that shows its state, as buttons do: notes every state it is told and every activation.
class Widget : public ivo::IVObject, public ivo::Stateable {
public:
    Widget(std::string name, Journal& journal, std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t w,
           std::int32_t h)
        : IVObject(x, y, z, w, h), name(std::move(name)), journal(&journal)
    {}

    void draw(core::Render& render, std::int32_t x, std::int32_t y) override
    {
        if (!prepare(render, x, y))
            return;
        journal->push_back("draw " + name);
        release(render);
    }

    std::int32_t getState() const override { return IVObject::getState(); }
    bool setState(std::int32_t s) override
    {
        states.push_back(s);
        return true;
    }

    bool activate() override
    {
        journal->push_back("activate " + name);
        return IVObject::activate();
    }

    using IVObject::process;
    bool process(const std::shared_ptr<event::Event>& event) override
    {
        journal->push_back("process " + name);
        engineEvents.push_back(event);
        return consumeEngineEvents;
    }

    std::string name;
    Journal* journal;
    std::vector<std::int32_t> states;
    std::vector<std::shared_ptr<event::Event>> engineEvents;
    bool consumeEngineEvents = false;
};

// An interactive object that does not show its state: the mouse passes through it.
class Plain : public ivo::IVObject {
public:
    using IVObject::IVObject;
    void draw(core::Render&, std::int32_t, std::int32_t) override {}
    using IVObject::process;
    bool process(const std::shared_ptr<event::Event>&) override { return false; }
};

// Stands in for the screen at the top of a tree: records what climbs to it.
class FakeScreen : public core::Object, public core::EventHandler {
public:
    bool dispatch(const std::shared_ptr<event::Event>& event) override
    {
        received.push_back(event);
        return handles;
    }
    bool process(const std::shared_ptr<event::Event>&) override { return false; }

    std::vector<std::shared_ptr<event::Event>> received;
    bool handles = false;
};

} // namespace lumo::test::scene
