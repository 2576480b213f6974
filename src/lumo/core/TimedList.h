#pragma once

#include "lumo/core/Timed.h"
#include "lumo/core/Updatable.h"
#include "lumo/util/Vector.h"

#include <cstdint>
#include <memory>

namespace lumo::core {

// A list of Timed items that sheds the finished ones on every update. It advances nothing itself: the items
// are driven elsewhere.
class TimedList : public util::Vector<Timed>, public Updatable {
public:
    TimedList() = default;

    // Removes every finished item; the result is always false.
    bool update(std::int64_t dt) override;

protected:
    std::shared_ptr<util::Vector<Timed>> newEmpty() const override { return std::make_shared<TimedList>(); }
};

} // namespace lumo::core
