/*
 * Gives the engine typed access to values kept as text or bytes under a section and a key. One
 * process-wide slot holds the storage in use, and the typed getters and setters fetch it from
 * there on each call, so Init has to install one before the first access. Numbers and booleans are
 * turned into text and pass through read and write, whose defaults here convert between text and
 * the bytes of readBytes and writeBytes. Installing or dropping the storage also moves a shared
 * change counter.
 */
#include "lumo/engine/Storage.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Log.h"
#include "lumo/core/ServiceSlot.h"
#include "lumo/util/FloatFormat.h"
#include "lumo/util/StringUtil.h"
#include "lumo/util/Utf8.h"

#include <atomic>
#include <limits>
#include <string_view>

namespace lumo::engine {

namespace {

// Both are constant-initialised, so static initialisers in other source files can already use
// them, whatever order those run in.
constinit core::ServiceSlot<Storage> installed;
constinit std::atomic<std::uint64_t> changeCount{0};

// Stored numbers are the engine's own decimal output, so only that form is accepted: an optional "-" and
// digits, within [min, max].
std::int64_t parseDecimal(std::string_view text, std::int64_t min, std::int64_t max)
{
    // Does not return; the declared result type only lets the checks below write "return fail()".
    const auto fail = [&]() -> std::int64_t {
        throw core::NumberFormatException("For input string: \"" + std::string(text) + "\"");
    };
    std::size_t pos = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        pos = 1;
    // Catches the empty text as well as a lone "-".
    if (pos == text.size())
        return fail();
    // Accumulated as a magnitude so that the minimum, whose magnitude exceeds the maximum, fits.
    const std::uint64_t limit = negative ? static_cast<std::uint64_t>(-(min + 1)) + 1 : static_cast<std::uint64_t>(max);
    std::uint64_t magnitude = 0;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c < '0' || c > '9')
            return fail();
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, so the magnitude never passes the limit or wraps. With the
        // 32-bit maximum 2147483647 and 214748364 read so far, a digit 7 gives (2147483647 - 7) /
        // 10 = 214748364 and is accepted; a digit 8 gives 214748363 and fails.
        if (magnitude > (limit - digit) / 10)
            return fail();
        magnitude = magnitude * 10 + digit;
    }
    if (!negative)
        return static_cast<std::int64_t>(magnitude);
    // -(magnitude) through unsigned: magnitude may be 2^63.
    return static_cast<std::int64_t>(0 - magnitude);
}

// Profiles and settings are files a player edits: a stored number that cannot be read is reported with its key
// and value, and the default stands in for it as for an absent one.
template <class T, class Parse>
T storedNumber(const std::string& section, const std::string& key, T defaultValue, Parse parse)
{
    // Stays outside the try: with no storage installed the exception reaches the caller instead of
    // being hidden behind the default.
    const auto value = Storage::get(section, key);
    if (!value)
        return defaultValue;
    try {
        return parse(*value);
    } catch (const core::NumberFormatException&) {
        core::Log::warning(&typeid(Storage), "unreadable stored number ignored : section '" + section + "' key '" +
                                                 key + "' : '" + *value + "'");
        return defaultValue;
    }
}

} // namespace

// --- the contract's defaults ---

std::optional<std::string> Storage::read(const std::string& section, const std::string& key)
{
    // Absent bytes stay absent, while zero bytes give an empty text, so callers can tell the two
    // apart.
    const auto bytes = readBytes(section, key);
    if (!bytes)
        return std::nullopt;
    const std::string_view raw(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    std::string text;
    text.reserve(raw.size());
    util::Utf8::forEachCodePoint(raw, [&](char32_t c) { util::Utf8::append(text, c); });
    return text;
}

void Storage::write(const std::string& section, const std::string& key, const std::optional<std::string>& text)
{
    if (!text) {
        writeBytes(section, key, std::nullopt);
        return;
    }
    // The text's bytes go out unchanged; an empty text becomes an empty, but present, value.
    writeBytes(section, key, Bytes(text->begin(), text->end()));
}

// --- the installed storage ---

void Storage::Init(std::shared_ptr<Storage> storage)
{
    installed.install(std::move(storage));
    // Counted only after the new storage is in place, so whoever sees the new count also finds the
    // new storage.
    changed();
}

void Storage::Reset()
{
    installed.reset();
    changed();
}

std::shared_ptr<Storage> Storage::getInstance()
{
    return installed.get();
}

bool Storage::initialized()
{
    return installed.installed();
}

std::shared_ptr<Storage> Storage::required()
{
    // Works on its own shared pointer, so the storage stays alive through the caller's call even
    // if Reset runs on another thread meanwhile.
    auto storage = getInstance();
    if (!storage)
        throw core::NullPointerException("Storage not initialized");
    return storage;
}

// Lets a reader that caches stored values notice a change by comparing this count with the one it
// remembered, taken before it read them.
std::uint64_t Storage::changes()
{
    return changeCount.load(std::memory_order_acquire);
}

void Storage::changed()
{
    // After the change: a reader that read the count before the change became readable sees it move.
    changeCount.fetch_add(1, std::memory_order_acq_rel);
}

// --- typed accessors ---

std::optional<std::string> Storage::get(const std::string& section, const std::string& key)
{
    return required()->read(section, key);
}

std::string Storage::get(const std::string& section, const std::string& key, const std::string& defaultValue)
{
    auto value = get(section, key);
    return value ? std::move(*value) : defaultValue;
}

// Without this overload a string literal would pick the bool one, since pointer to bool is a
// built-in conversion and ranks ahead of building a std::string. A null default is refused even
// when the key has a value.
std::string Storage::get(const std::string& section, const std::string& key, const char* defaultValue)
{
    if (defaultValue == nullptr)
        throw core::NullPointerException("default text is null");
    auto value = get(section, key);
    return value ? std::move(*value) : std::string(defaultValue);
}

bool Storage::get(const std::string& section, const std::string& key, bool defaultValue)
{
    const auto value = get(section, key);
    // The default covers only an absent value; any present text goes to parseBoolean.
    return value ? util::StringUtil::parseBoolean(*value) : defaultValue;
}

std::int32_t Storage::get(const std::string& section, const std::string& key, std::int32_t defaultValue)
{
    return storedNumber(section, key, defaultValue, [](std::string_view text) {
        // The cast loses nothing because the range was already enforced: a stored "2147483648" is
        // logged and gives the default.
        return static_cast<std::int32_t>(
            parseDecimal(text, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    });
}

std::int64_t Storage::get(const std::string& section, const std::string& key, std::int64_t defaultValue)
{
    return storedNumber(section, key, defaultValue, [](std::string_view text) {
        return parseDecimal(text, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
    });
}

float Storage::get(const std::string& section, const std::string& key, float defaultValue)
{
    return storedNumber(section, key, defaultValue,
                        [](std::string_view text) { return util::StringUtil::parseFloat(text); });
}

std::optional<Storage::Bytes> Storage::getBytes(const std::string& section, const std::string& key)
{
    return required()->readBytes(section, key);
}

void Storage::set(const std::string& section, const std::string& key, const std::optional<std::string>& text)
{
    required()->write(section, key, text);
}

void Storage::set(const std::string& section, const std::string& key, const std::string& text)
{
    required()->write(section, key, text);
}

// Null stores an absent value, not an empty text. As with get, the overload keeps literals from
// being stored as a bool.
void Storage::set(const std::string& section, const std::string& key, const char* text)
{
    if (text == nullptr)
        required()->write(section, key, std::nullopt);
    else
        required()->write(section, key, std::string(text));
}

void Storage::set(const std::string& section, const std::string& key, bool value)
{
    required()->write(section, key, std::string(value ? "true" : "false"));
}

void Storage::set(const std::string& section, const std::string& key, std::int32_t value)
{
    required()->write(section, key, std::to_string(value));
}

void Storage::set(const std::string& section, const std::string& key, std::int64_t value)
{
    // Yields just an optional "-" and digits, the form parseDecimal accepts, so every value reads
    // back, the minimum included.
    required()->write(section, key, std::to_string(value));
}

void Storage::set(const std::string& section, const std::string& key, float value)
{
    required()->write(section, key, util::FloatFormat::toString(value));
}

void Storage::setBytes(const std::string& section, const std::string& key, const std::optional<Bytes>& bytes)
{
    // Bypasses the text conversion; an absent optional is passed on as it is, just as write does
    // for absent text.
    required()->writeBytes(section, key, bytes);
}

void Storage::remove(const std::string& section, const std::string& key)
{
    required()->deleteValue(section, key);
}

void Storage::removeSection(const std::string& section)
{
    required()->deleteSection(section);
}

} // namespace lumo::engine
