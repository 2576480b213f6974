#include "lumo/xml/UTFReader.h"

#include "lumo/core/Exceptions.h"
#include "lumo/util/Utf8.h"

#include <cstring>
#include <string>

namespace lumo::xml {

namespace {

std::int64_t available(std::istream& stream)
{
    // in_avail is -1 when the stream knows it is at its end: no size then, rather than a negative one.
    const std::streamsize count = stream.rdbuf() != nullptr ? stream.rdbuf()->in_avail() : 0;
    return count > 0 ? static_cast<std::int64_t>(count) : 0;
}

constexpr int endOfInput = -1;

// The number of bytes the lax rules take for a sequence that starts with lead.
std::size_t laxLength(unsigned char lead)
{
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 1;
}

bool isContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

} // namespace

UTFReader::UTFReader(std::istream& stream) : UTFReader(stream, available(stream)) {}

UTFReader::UTFReader(std::istream& stream, std::int64_t size) : stream(&stream), size(size) {}

bool UTFReader::fill()
{
    if (stream == nullptr || exhausted)
        return false;
    std::streambuf* buffer = stream->rdbuf();
    if (buffer == nullptr) {
        exhausted = true;
        return false;
    }
    if (begin != 0) {
        std::memmove(input.data(), input.data() + begin, end - begin);
        end -= begin;
        begin = 0;
    }
    const std::streamsize got = buffer->sgetn(input.data() + end, static_cast<std::streamsize>(input.size() - end));
    if (got <= 0) {
        exhausted = true;
        return false;
    }
    end += static_cast<std::size_t>(got);
    return true;
}

int UTFReader::nextByte()
{
    if (begin == end && !fill())
        return endOfInput;
    ++readed;
    return static_cast<unsigned char>(input[begin++]);
}

int UTFReader::continuation()
{
    const int b = nextByte();
    return b == endOfInput ? 0xFF : b; // a sequence cut off by the end of the input still makes one character
}

char32_t UTFReader::decode()
{
    const int c = nextByte();
    char32_t code;
    if (c < 0x80) {
        code = static_cast<char32_t>(c);
    } else if ((c & 0xE0) == 0xC0) {
        code = static_cast<char32_t>(((c & 0x1F) << 6) | (continuation() & 0x3F));
    } else if ((c & 0xF0) == 0xE0) {
        const int b1 = continuation();
        const int b2 = continuation();
        code = static_cast<char32_t>(((c & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F));
    } else if ((c & 0xF8) == 0xF0) {
        const int b1 = continuation();
        const int b2 = continuation();
        const int b3 = continuation();
        code = static_cast<char32_t>(((c & 0x07) << 18) | ((b1 & 0x3F) << 12) | ((b2 & 0x3F) << 6) | (b3 & 0x3F));
    } else {
        code = static_cast<char32_t>(c); // a stray continuation byte, or 0xF8 to 0xFF, stands for itself
    }
    return code > 0x10FFFF ? 0xFFFD : code; // no pair of units can carry a larger code
}

std::int32_t UTFReader::read(std::span<char16_t> buffer, std::int32_t offset, std::int32_t count)
{
    if (offset < 0 || count < 0 || static_cast<std::size_t>(offset) > buffer.size() ||
        static_cast<std::size_t>(count) > buffer.size() - static_cast<std::size_t>(offset))
        throw core::IndexOutOfBoundsException("offset " + std::to_string(offset) + " count " + std::to_string(count) +
                                              " outside " + std::to_string(buffer.size()));
    std::int32_t stored = 0;
    const auto put = [&](char16_t unit) {
        buffer[static_cast<std::size_t>(offset) + static_cast<std::size_t>(stored++)] = unit;
    };
    if (pending != 0 && stored < count) {
        put(pending);
        pending = 0;
    }
    while (stream != nullptr && stored < count) {
        if (begin == end && !fill())
            break;
        char32_t code = decode();
        if (code >= 0x10000) {
            code -= 0x10000;
            put(static_cast<char16_t>(0xD800 + (code >> 10)));
            const auto low = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
            if (stored < count)
                put(low);
            else
                pending = low;
        } else {
            put(static_cast<char16_t>(code));
        }
    }
    return stored;
}

std::size_t UTFReader::wellFormedRun() const
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(input.data());
    std::size_t at = begin;
    while (at < end) {
        // Plain ASCII eight bytes at a time: the common case in markup.
        while (end - at >= 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes + at, sizeof word);
            if ((word & 0x8080808080808080ULL) != 0)
                break;
            at += 8;
        }
        if (at == end)
            break;
        const unsigned char c = bytes[at];
        if (c < 0x80) {
            ++at;
            continue;
        }
        // Only sequences that decode and re-encode to themselves: no overlong forms, no surrogates, nothing past
        // U+10FFFF (the second byte's range carries those rules).
        std::size_t length;
        unsigned char low = 0x80;
        unsigned char highest = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0)
                low = 0xA0;
            else if (c == 0xED)
                highest = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                highest = 0x8F;
        } else {
            break;
        }
        if (end - at < length)
            break; // complete or not, the rest of it has not been taken yet
        if (bytes[at + 1] < low || bytes[at + 1] > highest)
            break;
        bool good = true;
        for (std::size_t k = 2; k < length; ++k)
            good = good && isContinuation(bytes[at + k]);
        if (!good)
            break;
        at += length;
    }
    return at - begin;
}

void UTFReader::putUnit(char16_t unit)
{
    if (high != 0) {
        const char16_t h = high;
        high = 0;
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            util::Utf8::append(output, 0x10000 + ((char32_t{h} - 0xD800) << 10) + (char32_t{unit} - 0xDC00));
            return;
        }
        util::Utf8::append(output, util::Utf8::replacement);
    }
    if (unit >= 0xD800 && unit <= 0xDBFF)
        high = unit;
    else if (unit >= 0xDC00 && unit <= 0xDFFF)
        util::Utf8::append(output, util::Utf8::replacement);
    else
        util::Utf8::append(output, unit);
}

std::string_view UTFReader::readUtf8()
{
    output.clear();
    if (stream == nullptr)
        return {};
    if (pending != 0) {
        putUnit(pending);
        pending = 0;
    }
    for (;;) {
        if (begin == end && !fill())
            break;
        if (high == 0 && output.empty()) {
            const std::size_t run = wellFormedRun();
            if (run > 0) {
                readed += static_cast<std::int64_t>(run);
                begin += run;
                return {input.data() + begin - run, run};
            }
        }
        // A malformed sequence, or one cut by the end of the buffer: decode character by character up to the end
        // of what has been taken, so that a file in another encoding still goes in pieces of a buffer each.
        const std::size_t length = laxLength(static_cast<unsigned char>(input[begin]));
        if (end - begin < length && !exhausted) {
            if (!output.empty())
                break;
            if (fill())
                continue;
        }
        const char32_t code = decode();
        if (code >= 0x10000) {
            putUnit(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            putUnit(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            putUnit(static_cast<char16_t>(code));
        }
        if (begin == end && !output.empty())
            break; // a high unit alone waits for what the next bytes bring
    }
    if (high != 0 && begin == end && exhausted) {
        high = 0;
        util::Utf8::append(output, util::Utf8::replacement); // the input ended before the high unit's partner
    }
    return output;
}

float UTFReader::getProgress() const
{
    if (size <= 0)
        return 0.0f;
    return static_cast<float>(readed) / static_cast<float>(size);
}

std::int64_t UTFReader::getReaded() const
{
    return readed;
}

void UTFReader::close()
{
    stream = nullptr;
    pending = 0;
    high = 0;
    begin = end = 0;
}

} // namespace lumo::xml
