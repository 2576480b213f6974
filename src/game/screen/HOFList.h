#pragma once

#include "game/screen/HOFRecord.h"

#include "lumo/util/SortedVector.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace game::screen {

// The records of a hall of fame in order, the highest score first.
class HOFList : public lumo::util::SortedVector<HOFRecord> {
public:
    using HOFRecord = game::screen::HOFRecord;

    // A record of that score made now, without parameters.
    void addRecord(std::int32_t score);
    // Without a time the record is made now.
    void addRecord(std::int32_t score, std::optional<std::int64_t> time, HOFRecord::Params params);
    // An index outside the list is an IndexOutOfBoundsException.
    std::shared_ptr<HOFRecord> getRecord(std::int32_t index) const { return get(index); }
};

} // namespace game::screen
