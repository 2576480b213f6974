#pragma once

#include "lumo/core/Object.h"

#include <atomic>
#include <memory>
#include <string>

namespace lumo::game::stats {

class Stats;

// One named number of a statistics node: a counter, a flag, a running timer or (as a Trigger) a one-shot rule.
// The number is atomic because screens built on worker threads read it while the main thread advances the
// tree; the name is fixed once the value has joined a node. The owner link is weak: a value may outlive its
// node (a handler can drop the node whose trigger is firing).
class Value : public core::Object {
public:
    // A value without a name is named "v" + its identity hash.
    Value(std::string name, float value, const std::shared_ptr<Stats>& stats);
    Value(float value, const std::shared_ptr<Stats>& stats);

    const std::string& getName() const { return name; }

    float get() const { return value.load(std::memory_order_relaxed); }
    void set(float number) { value.store(number, std::memory_order_relaxed); }
    void add(float delta) { value.fetch_add(delta, std::memory_order_relaxed); }

    // The owning node, or null once it is gone or when the value was made without one.
    std::shared_ptr<Stats> getStats() const { return stats.lock(); }

    // Sets the number to 0.
    virtual void reset();

    // name + "=" + the number in the stored form (util::FloatFormat).
    std::string toString() const override;
    using core::Object::toString;

protected:
    std::string name;
    std::atomic<float> value;
    std::weak_ptr<Stats> stats;
};

} // namespace lumo::game::stats
