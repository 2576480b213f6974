#pragma once

#include "lumo/vo/effect/Effect.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace lumo::vo {
class VObject;
}

namespace game::effects {

// Holders that fade in together, each revealing its content once the fade is over: a holder is visible from the
// first step on with its alpha at the rate (0 to 1), its content hidden until the rate reaches 1 and visible from
// then on. One task for a whole row of holders, such as a bag bar being filled, where a show, a fade and a reveal
// per holder would make three.
class FadeInReveal : public lumo::vo::effect::Effect {
public:
    FadeInReveal() = default;

    // Room for that many holders, so that adding them allocates once.
    void reserve(std::size_t count) { entries.reserve(count); }
    // A holder and its content, both driven from the next step on; a null one is a NullPointerException.
    void add(std::shared_ptr<lumo::vo::VObject> holder, std::shared_ptr<lumo::vo::VObject> content);
    bool empty() const { return entries.empty(); }
    std::size_t size() const { return entries.size(); }

    void animate(float t) override;

private:
    struct Entry {
        std::shared_ptr<lumo::vo::VObject> holder;
        std::shared_ptr<lumo::vo::VObject> content;
    };

    std::vector<Entry> entries;
};

} // namespace game::effects
