#pragma once

#include "lumo/core/Object.h"
#include "lumo/util/Comparable.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace game::screen {

// One entry of the hall of fame: a score, the wall-clock time it was made (milliseconds since 1970-01-01 UTC)
// and optional text parameters (a name, a level …). Its text form is what the profile stores:
// score;time[;parameter…], a parameter's ";" and backslash each written after a backslash. Records order by
// score, the highest first.
class HOFRecord : public lumo::core::Object, public lumo::util::Comparable {
public:
    using Params = std::optional<std::vector<std::string>>;
    // Milliseconds since 1970-01-01 UTC.
    using Clock = std::function<std::int64_t()>;

    // Without a time the record is made now, by the class-wide clock.
    HOFRecord(std::int32_t score, std::optional<std::int64_t> time, Params params);
    // Reads the stored form: fields split at ";" that no backslash escapes (empty ones kept), the score in
    // decimal, then the time when there is a second field and the parameters from the third on. A score or
    // time that is not a plain decimal number in range is a NumberFormatException.
    explicit HOFRecord(const std::string& text);

    // Higher scores first: negative when this score is the higher one. A record compared with anything else
    // is a ClassCastException.
    std::int32_t compareTo(const lumo::util::Comparable& other) const override;
    const void* orderFamily() const override;

    std::string toString() const override;
    using lumo::core::Object::toString;

    std::int32_t getScore() const { return score; }
    std::int64_t getTime() const { return time; }
    const Params& getParams() const { return params; }

    // The wall clock that stamps new records; null goes back to the system clock.
    static void setClock(Clock clock);
    static std::int64_t now();

private:
    std::int32_t score;
    std::int64_t time;
    Params params;
};

} // namespace game::screen
