#pragma once

#include "lumo/core/Exceptions.h"
#include "lumo/core/Object.h"

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace lumo::util {

// The text operations behind list-valued attributes and settings: exact-delimiter splitting, number and boolean
// reading with the engine's "0x" convention, plain replacement and joining. Every number reader fails with a
// NumberFormatException naming the text; none of them falls back to a default.
//
// Texts are UTF-8. An absent text is an empty std::optional: split gives absent for it, the other operations
// that take one fail with a NullPointerException.
class StringUtil {
public:
    template <class T>
    static constexpr bool isText = std::same_as<T, std::string> || std::same_as<T, std::string_view>;

    // The pieces of str between the non-overlapping occurrences of delimiter, found left to right; empty
    // pieces are kept wherever they fall ("a;;b;" gives a, "", b, ""). An empty delimiter occurs nowhere, so
    // the result is str as the only piece.
    static std::vector<std::string> split(std::string_view str, std::string_view delimiter);

    template <class T>
    requires isText<T>
    static std::optional<std::vector<std::string>> split(const std::optional<T>& str, std::string_view delimiter)
    {
        if (!str)
            return std::nullopt;
        return split(std::string_view(*str), delimiter);
    }

    // The pieces of split, each read by parseInt; any piece that is not a number, the empty one included,
    // fails the whole call.
    static std::vector<std::int32_t> split2Ints(std::string_view str, std::string_view delimiter);

    // The pieces of split, each read by parseFloat.
    static std::vector<float> split2Floats(std::string_view str, std::string_view delimiter);

    // str cut after every character (code point) that occurs in chars, the separator staying at the end of its
    // piece; no piece is empty and the pieces join back to str.
    static std::vector<std::string> splitByChars(std::string_view str, std::string_view chars);

    template <class T>
    requires isText<T>
    static std::vector<std::int32_t> split2Ints(const std::optional<T>& str, std::string_view delimiter)
    {
        return split2Ints(present(str), delimiter);
    }

    template <class T>
    requires isText<T>
    static std::vector<float> split2Floats(const std::optional<T>& str, std::string_view delimiter)
    {
        return split2Floats(present(str), delimiter);
    }

    template <class T>
    requires isText<T>
    static std::vector<std::string> splitByChars(const std::optional<T>& str, std::string_view chars)
    {
        return splitByChars(present(str), chars);
    }

    // parseLong narrowed to the low 32 bits, so "0xFFFFFFFF" gives -1 and an ARGB colour keeps all its bits.
    static std::int32_t parseInt(std::string_view text);

    // Hexadecimal after a leading "0x" (lower-case x only), decimal otherwise; then an optional "-" and one or
    // more digits, nothing else (no "+", no white space). Must fit in 64 bits; "0x-1F" gives -31.
    static std::int64_t parseLong(std::string_view text);

    // A floating-point literal: characters up to U+0020 at either end ignored; an optional sign; then NaN,
    // Infinity, a decimal number (digits with an optional point, an optional e/E exponent) or a hexadecimal one
    // (0x or 0X, digits with an optional point, a required p/P exponent); then an optional type letter f, F, d
    // or D. The result is the nearest float (or double): too large gives an infinity, too small a zero.
    static float parseFloat(std::string_view text);
    static double parseDouble(std::string_view text);

    // True exactly for "true" in any letter case.
    static bool parseBoolean(std::string_view text);

    static std::string toString(bool value);

    // str with every occurrence of from replaced by to, left to right; the inserted text is never searched
    // again ("aaa", "a" -> "ba" gives "bababa"). An empty from occurs nowhere: str comes back unchanged.
    static std::string replaceAll(std::string_view str, std::string_view from, std::string_view to);

    // The items' text forms joined by separator; empty for no items. An item is a text, an integer, a boolean
    // or an engine Object (by reference, pointer or shared pointer); an absent item is a NullPointerException.
    template <std::ranges::input_range R>
    static std::string combine(const R& items, std::string_view separator)
    {
        std::string result;
        bool first = true;
        for (const auto& item : items) {
            if (!first)
                result += separator;
            first = false;
            result += textOf(item);
        }
        return result;
    }

private:
    template <class T>
    static std::string_view present(const std::optional<T>& str)
    {
        if (!str)
            throw core::NullPointerException("text is absent");
        return *str;
    }

    [[noreturn]] static void absentItem();

    static std::string textOf(std::string_view text) { return std::string(text); }
    static std::string textOf(const std::string& text) { return text; }
    static std::string textOf(const core::Object& object) { return object.toString(); }

    static std::string textOf(const char* text)
    {
        if (text == nullptr)
            absentItem();
        return text;
    }

    template <class T>
    requires isText<T>
    static std::string textOf(const std::optional<T>& text)
    {
        if (!text)
            absentItem();
        return std::string(*text);
    }

    template <class T>
    requires std::same_as<T, bool>
    static std::string textOf(T value) { return toString(value); }

    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) static std::string textOf(T value)
    {
        return std::to_string(value);
    }

    template <std::derived_from<core::Object> T>
    static std::string textOf(const T* object)
    {
        if (object == nullptr)
            absentItem();
        return object->toString();
    }

    template <std::derived_from<core::Object> T>
    static std::string textOf(const std::shared_ptr<T>& object)
    {
        return textOf(static_cast<const T*>(object.get()));
    }
};

} // namespace lumo::util
