#include "game/screen/HOFRecord.h"

#include "lumo/core/Exceptions.h"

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

// A parameter's ";" and backslash are written with a backslash before them, so that the parameter reads back
// whole; a parameter without them is written as it is.
void appendEscaped(std::string& out, const std::string& param)
{
    for (const char c : param) {
        if (c == ';' || c == '\\')
            out += '\\';
        out += c;
    }
}

// The fields between unescaped ";", empty ones kept, each with its escapes undone. Only a backslash before ";"
// or before another backslash escapes: any other (in a record written before parameters were escaped) is read
// as it stands.
std::vector<std::string> splitFields(const std::string& text)
{
    std::vector<std::string> fields(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' && i + 1 < text.size() && (text[i + 1] == ';' || text[i + 1] == '\\'))
            fields.back() += text[++i];
        else if (c == ';')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

} // namespace

HOFRecord::HOFRecord(std::int32_t score, std::optional<std::int64_t> time, Params params)
    : score(score), time(time ? *time : now()), params(std::move(params))
{}

HOFRecord::HOFRecord(const std::string& text) : score(0), time(0)
{
    const std::vector<std::string> fields = splitFields(text);
    score = parseDecimal<std::int32_t>(fields.at(0));
    if (fields.size() > 1)
        time = parseDecimal<std::int64_t>(fields[1]);
    if (fields.size() > 2)
        params.emplace(fields.begin() + 2, fields.end());
}

std::int32_t HOFRecord::compareTo(const lumo::util::Comparable& other) const
{
    if (other.orderFamily() != &family)
        throw lumo::core::ClassCastException("a hall-of-fame record compared with another kind");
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
        for (const std::string& param : *params) {
            text += ';';
            appendEscaped(text, param);
        }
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
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace game::screen
