#include "lumo/util/StringUtil.h"

#include "lumo/util/Utf8.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <system_error>

namespace lumo::util {

using core::NumberFormatException;

namespace {

[[noreturn]] void malformed(std::string_view text)
{
    throw NumberFormatException("For input string: \"" + std::string(text) + "\"");
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// An optional "-" and one or more digits of the base, nothing else.
std::int64_t readLong(std::string_view digits, int base, std::string_view text)
{
    std::size_t i = 0;
    const bool negative = !digits.empty() && digits[0] == '-';
    if (negative)
        ++i;
    if (i == digits.size())
        malformed(text);
    // The magnitude is gathered unsigned so that the most negative value, one larger than the most positive,
    // still fits.
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    std::uint64_t value = 0;
    for (; i < digits.size(); ++i) {
        const int digit = hexValue(digits[i]);
        if (digit < 0 || digit >= base)
            malformed(text);
        const auto d = static_cast<std::uint64_t>(digit);
        if (value > (limit - d) / static_cast<std::uint64_t>(base))
            malformed(text);
        value = value * static_cast<std::uint64_t>(base) + d;
    }
    return static_cast<std::int64_t>(negative ? 0 - value : value);
}

// Far beyond any exponent that can still change a float or a double, and far from overflowing when digit
// counts are added.
constexpr std::int64_t exponentCap = 1'000'000'000;

// Optional sign and one or more decimal digits from pos to the end; false when that is not what is there.
bool readExponent(std::string_view text, std::size_t pos, std::int64_t& exponent)
{
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    if (pos == text.size())
        return false;
    std::int64_t value = 0;
    for (; pos < text.size(); ++pos) {
        if (!isDigit(text[pos]))
            return false;
        if (value < exponentCap)
            value = value * 10 + (text[pos] - '0');
    }
    exponent = negative ? -value : value;
    return true;
}

// Checks the unsigned number (decimal, or hexadecimal after its "0x") and tells, for a value that is out of
// range, whether it is at least one: the mantissa's leading digit position plus the exponent decides that.
bool checkNumber(std::string_view number, bool hex, bool& atLeastOne)
{
    std::size_t pos = 0;
    std::int64_t leading =
        0; // digits of the integer part from the first non-zero one, or minus the zeros after the point
    bool seenNonZero = false;
    bool seenPoint = false;
    bool seenDigit = false;
    for (; pos < number.size(); ++pos) {
        const char c = number[pos];
        if (c == '.' && !seenPoint) {
            seenPoint = true;
            continue;
        }
        const int digit = hex ? hexValue(c) : (isDigit(c) ? c - '0' : -1);
        if (digit < 0)
            break;
        seenDigit = true;
        if (digit != 0)
            seenNonZero = true;
        if (!seenPoint && seenNonZero)
            ++leading;
        else if (seenPoint && !seenNonZero)
            --leading;
    }
    if (!seenDigit)
        return false;
    std::int64_t exponent = 0;
    if (hex) {
        if (pos == number.size() || (number[pos] != 'p' && number[pos] != 'P'))
            return false;
        if (!readExponent(number, pos + 1, exponent))
            return false;
        atLeastOne = 4 * leading + exponent > 0;
    } else {
        if (pos < number.size()) {
            if (number[pos] != 'e' && number[pos] != 'E')
                return false;
            if (!readExponent(number, pos + 1, exponent))
                return false;
        }
        atLeastOne = leading + exponent >= 1;
    }
    return true;
}

// A decimal without exponent whose digits and power of ten are both exact in F ("0.125", "12.5", the settings
// of the screen files): one division of two exact values, which IEEE arithmetic rounds correctly, so the result
// is the one from_chars gives. False for anything else, which the full rule then reads or rejects.
template <class F>
inline bool exactDecimal(std::string_view number, F& value)
{
    // Digits below 2^24 (float) or 2^53 (double); their powers of ten, up to 10^7 or 10^15, are exact too.
    constexpr std::size_t maxDigits = sizeof(F) == 4 ? 7 : 15;
    const std::size_t size = number.size();
    if (size == 0 || size > maxDigits + 1)
        return false;
    std::uint64_t digits = 0;
    std::size_t point = size;
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(number[i])) - unsigned{'0'};
        if (digit < 10)
            digits = digits * 10 + digit;
        else if (number[i] == '.' && point == size)
            point = i;
        else
            return false;
    }
    if (point == size ? size > maxDigits : size == 1)
        return false; // too many digits, or a point alone
    static constexpr F powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const std::size_t scale = point == size ? 0 : size - point - 1;
    value = static_cast<F>(digits) / powers[scale];
    return true;
}

// Not inlined into its callers: they try the short decimals first, and their own code stays small for them.
template <class F>
[[gnu::noinline]] F parseReal(std::string_view text)
{
    std::string_view body = text;
    while (!body.empty() && static_cast<unsigned char>(body.front()) <= 0x20)
        body.remove_prefix(1);
    while (!body.empty() && static_cast<unsigned char>(body.back()) <= 0x20)
        body.remove_suffix(1);
    bool negative = false;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    // A hexadecimal number ends in its decimal exponent, so a final f or d is always the type letter.
    if (!body.empty() && std::string_view("fFdD").find(body.back()) != std::string_view::npos)
        body.remove_suffix(1);

    if (body == "NaN")
        return std::numeric_limits<F>::quiet_NaN();
    if (body == "Infinity")
        return negative ? -std::numeric_limits<F>::infinity() : std::numeric_limits<F>::infinity();

    const bool hex = body.size() >= 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X');
    if (hex) {
        body.remove_prefix(2);
    } else if (F exact = 0; exactDecimal(body, exact)) {
        return negative ? -exact : exact;
    }
    bool atLeastOne = false;
    if (!checkNumber(body, hex, atLeastOne))
        malformed(text);
    // The number is checked, so from_chars reads all of it; it is correctly rounded and, unlike strtof, does
    // not depend on the locale's decimal point. Rounding to nearest is symmetric, so the sign is applied after.
    F value = 0;
    const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value,
                                              hex ? std::chars_format::hex : std::chars_format::general);
    if (error == std::errc::result_out_of_range)
        value = atLeastOne ? std::numeric_limits<F>::infinity() : F(0);
    else if (error != std::errc() || end != body.data() + body.size())
        malformed(text);
    return negative ? -value : value;
}

} // namespace

std::vector<std::string> StringUtil::split(std::string_view str, std::string_view delimiter)
{
    std::vector<std::string> pieces;
    if (delimiter.empty()) {
        pieces.emplace_back(str);
        return pieces;
    }
    // Counted first, so that the list is allocated once: font lists are split for every string of a locale.
    std::size_t count = 1;
    for (std::size_t found = str.find(delimiter); found != std::string_view::npos;
         found = str.find(delimiter, found + delimiter.size()))
        ++count;
    pieces.reserve(count);
    std::size_t start = 0;
    for (std::size_t found; (found = str.find(delimiter, start)) != std::string_view::npos;
         start = found + delimiter.size())
        pieces.emplace_back(str.substr(start, found - start));
    pieces.emplace_back(str.substr(start));
    return pieces;
}

std::vector<std::int32_t> StringUtil::split2Ints(std::string_view str, std::string_view delimiter)
{
    std::vector<std::int32_t> values;
    for (const std::string& piece : split(str, delimiter))
        values.push_back(parseInt(piece));
    return values;
}

std::vector<float> StringUtil::split2Floats(std::string_view str, std::string_view delimiter)
{
    std::vector<float> values;
    for (const std::string& piece : split(str, delimiter))
        values.push_back(parseFloat(piece));
    return values;
}

std::vector<std::string> StringUtil::splitByChars(std::string_view str, std::string_view chars)
{
    // Separators are whole characters: comparing bytes would cut a multi-byte character that merely shares a
    // lead byte with one of chars.
    std::vector<std::string_view> separators;
    for (std::size_t pos = 0; pos < chars.size();) {
        const std::size_t start = pos;
        Utf8::decode(chars, pos);
        separators.push_back(chars.substr(start, pos - start));
    }
    std::vector<std::string> pieces;
    std::size_t pieceStart = 0;
    for (std::size_t pos = 0; pos < str.size();) {
        const std::size_t start = pos;
        Utf8::decode(str, pos);
        const std::string_view character = str.substr(start, pos - start);
        for (const std::string_view separator : separators) {
            if (separator == character) {
                pieces.emplace_back(str.substr(pieceStart, pos - pieceStart));
                pieceStart = pos;
                break;
            }
        }
    }
    if (pieceStart < str.size())
        pieces.emplace_back(str.substr(pieceStart));
    return pieces;
}

std::int32_t StringUtil::parseInt(std::string_view text)
{
    // Keeping the low 32 bits is the intended narrowing; through unsigned it is well defined.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(parseLong(text))));
}

std::int64_t StringUtil::parseLong(std::string_view text)
{
    if (text.starts_with("0x"))
        return readLong(text.substr(2), 16, text);
    return readLong(text, 10, text);
}

// The plain decimals of the screen files ("0.125") skip the trimming, sign, suffix and word checks, and the call
// to the full rule with them: a text without them needs none of its work.
[[gnu::hot]] float StringUtil::parseFloat(std::string_view text)
{
    if (float exact = 0; exactDecimal(text, exact))
        return exact;
    return parseReal<float>(text);
}

double StringUtil::parseDouble(std::string_view text)
{
    if (double exact = 0; exactDecimal(text, exact))
        return exact;
    return parseReal<double>(text);
}

bool StringUtil::parseBoolean(std::string_view text)
{
    constexpr std::string_view word = "true";
    if (text.size() != word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = text[i];
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != word[i])
            return false;
    }
    return true;
}

std::string StringUtil::toString(bool value)
{
    return value ? "true" : "false";
}

std::string StringUtil::replaceAll(std::string_view str, std::string_view from, std::string_view to)
{
    if (from.empty())
        return std::string(str);
    // Built forward in one pass, which yields the same text as replacing in place and resuming after the
    // inserted text.
    std::string result;
    std::size_t start = 0;
    for (std::size_t found; (found = str.find(from, start)) != std::string_view::npos; start = found + from.size()) {
        result += str.substr(start, found - start);
        result += to;
    }
    result += str.substr(start);
    return result;
}

void StringUtil::absentItem()
{
    throw core::NullPointerException("combine: an item is absent");
}

} // namespace lumo::util
