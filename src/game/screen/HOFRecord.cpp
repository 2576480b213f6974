#include "game/screen/HOFRecord.h"

#include "lumo/core/Exceptions.h"
#include "lumo/util/StringUtil.h"

#include <charconv>
#include <chrono>
#include <mutex>
#include <system_error>

namespace game::screen {

namespace {

// The address is the order family's tag.
const char family = 0;

std::mutex clockLock;
HOFRecord::Clock& clockSlot()
{
    static HOFRecord::Clock clock;
    return clock;
}

// An optional "-" and decimal digits, nothing else, in the range of T.
template <class T>
T parseDecimal(const std::string& text)
{
    T value{};
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [end, error] = std::from_chars(first, last, value, 10);
    if (text.empty() || error != std::errc() || end != last)
        throw lumo::core::NumberFormatException("For input string: \"" + text + "\"");
    return value;
}

} // namespace

HOFRecord::HOFRecord(std::int32_t score, std::optional<std::int64_t> time, Params params)
    : score(score), time(time ? *time : now()), params(std::move(params))
{
}

HOFRecord::HOFRecord(const std::string& text) : score(0), time(0)
{
    const std::vector<std::string> fields = lumo::util::StringUtil::split(text, ";");
    score = parseDecimal<std::int32_t>(fields.at(0));
    if (fields.size() > 1)
        time = parseDecimal<std::int64_t>(fields[1]);
    if (fields.size() > 2)
        params.emplace(fields.begin() + 2, fields.end());
}

std::int32_t HOFRecord::compareTo(const lumo::util::Comparable& other) const
{
    if (other.orderFamily() != &family)
        throw lumo::core::ClassCastException(std::string("a hall-of-fame record compared with another kind"));
    const auto& record = static_cast<const HOFRecord&>(other);
    // Compared, not subtracted: the difference of two scores far apart does not fit in 32 bits.
    return (record.score > score) - (record.score < score);
}

const void* HOFRecord::orderFamily() const
{
    return &family;
}

std::string HOFRecord::toString() const
{
    std::string text = std::to_string(score) + ";" + std::to_string(time);
    if (params) {
        for (const std::string& param : *params)
            text += ";" + param;
    }
    return text;
}

void HOFRecord::setClock(Clock clock)
{
    std::lock_guard guard(clockLock);
    clockSlot() = std::move(clock);
}

std::int64_t HOFRecord::now()
{
    Clock clock;
    {
        std::lock_guard guard(clockLock);
        clock = clockSlot();
    }
    // Called outside the lock, so that a slow clock holds up no other caller.
    if (clock)
        return clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace game::screen
