#pragma once

#include "lumo/core/Animated.h"
#include "lumo/core/Object.h"
#include "lumo/core/Timed.h"
#include "lumo/xml/XMLObject.h"

#include <memory>

namespace lumo::vo {
class VObject;
}

namespace lumo::vo::effect {

// The base of the animation tasks that change one visual object as a function of an animator's rate t
// (normally 0..1, exactly 1.0 on the final call). The effect holds its object; the object knows nothing of it.
// An effect made by the task registry has no object until setSource gives it one: until then animate does
// nothing.
class Effect : public core::Object, public core::Animated, public core::Timed, public xml::XMLObject {
public:
    explicit Effect(std::shared_ptr<VObject> object = nullptr);

    void animate(float t) override = 0;

    bool autokill() const override { return autokillFlag; }
    // Sets the finished flag; the effects that act at the end (a kill, a burst) do their work first.
    void finish() override { finishedFlag = true; }
    bool finished() const override { return finishedFlag; }
    // Reads "autokill" (default: the current value).
    void init(const std::shared_ptr<xml::Attributes>& attributes,
              const std::shared_ptr<engine::DataRes>& resources) override;
    void setAutokill(bool on) override { autokillFlag = on; }
    virtual void setSource(std::shared_ptr<VObject> object) { src = std::move(object); }
    const std::shared_ptr<VObject>& getSource() const { return src; }

protected:
    // The object an effect is built on; a null one is a NullPointerException.
    static VObject& required(const std::shared_ptr<VObject>& object);

    std::shared_ptr<VObject> src;
    bool finishedFlag = false;
    bool autokillFlag = true;
};

} // namespace lumo::vo::effect
