#pragma once

#include "lumo/core/Render.h"
#include "lumo/event/Event.h"
#include "lumo/ivo/IVObject.h"
#include "lumo/ivo/Stateable.h"
#include "lumo/vo/VObject.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace lumo::test::effect {

// A visual object with what the effects change in reach: its angle, the moves it was told and the states it
// was shown. It is interactive and shows states, so every effect applies to it.
class Probe : public ivo::IVObject, public ivo::Stateable {
public:
    Probe(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) : IVObject(x, y, 0, w, h) {}

    using IVObject::move;
    void move(std::int32_t nx, std::int32_t ny, std::int32_t nz) override
    {
        ++moves;
        IVObject::move(nx, ny, nz);
    }

    std::int32_t getState() const override { return shown; }
    bool setState(std::int32_t s) override
    {
        shown = s;
        return true;
    }

    using IVObject::process;
    bool process(const std::shared_ptr<event::Event>&) override { return false; }

    // Fills its bounds and notes the clip it was drawn under, in its own coordinates.
    void draw(core::Render& render, std::int32_t x, std::int32_t y) override
    {
        if (!prepare(render, x, y))
            return;
        geom::Rectangle clip;
        render.getClip(clip);
        clips.push_back(clip);
        render.fillRect(0, 0, bounds.width, bounds.height);
        release(render);
    }

    float angle() const { return rotateAngle; }

    int moves = 0;
    std::int32_t shown = ivo::Stateable::State::ACTIVE;
    std::vector<geom::Rectangle> clips;
};

// A plain drawable that is neither interactive nor Stateable.
class Plain : public vo::VObject {
public:
    Plain() : VObject(0, 0, 0, 10, 10) {}
    void draw(core::Render&, std::int32_t, std::int32_t) override {}
};

} // namespace lumo::test::effect
