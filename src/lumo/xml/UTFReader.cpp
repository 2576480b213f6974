#include "lumo/xml/UTFReader.h"

#include "lumo/core/Exceptions.h"

#include <string>

namespace lumo::xml {

namespace {

std::int64_t available(std::istream& stream)
{
    // in_avail is -1 when the stream knows it is at its end: no size then, rather than a negative one.
    const std::streamsize count = stream.rdbuf() != nullptr ? stream.rdbuf()->in_avail() : 0;
    return count > 0 ? static_cast<std::int64_t>(count) : 0;
}

constexpr int end = -1;

} // namespace

UTFReader::UTFReader(std::istream& stream) : UTFReader(stream, available(stream)) {}

UTFReader::UTFReader(std::istream& stream, std::int64_t size) : stream(&stream), size(size) {}

int UTFReader::nextByte()
{
    std::streambuf* buffer = stream->rdbuf();
    if (buffer == nullptr)
        return end;
    const auto c = buffer->sbumpc();
    if (std::char_traits<char>::eq_int_type(c, std::char_traits<char>::eof()))
        return end;
    ++readed;
    return static_cast<unsigned char>(std::char_traits<char>::to_char_type(c));
}

int UTFReader::continuation()
{
    const int b = nextByte();
    return b == end ? 0xFF : b; // a sequence cut off by the end of the input still makes one character
}

std::int32_t UTFReader::read(std::span<char16_t> buffer, std::int32_t offset, std::int32_t count)
{
    if (offset < 0 || count < 0 || static_cast<std::size_t>(offset) > buffer.size() ||
        static_cast<std::size_t>(count) > buffer.size() - static_cast<std::size_t>(offset))
        throw core::IndexOutOfBoundsException("offset " + std::to_string(offset) + " count " +
                                              std::to_string(count) + " outside " +
                                              std::to_string(buffer.size()));
    std::lock_guard<std::mutex> guard(mutex);
    std::int32_t stored = 0;
    if (pending != 0 && stored < count) {
        buffer[static_cast<std::size_t>(offset + stored++)] = pending;
        pending = 0;
    }
    while (stream != nullptr && stored < count) {
        const int c = nextByte();
        if (c == end)
            break;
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
            code = static_cast<char32_t>(((c & 0x07) << 18) | ((b1 & 0x3F) << 12) | ((b2 & 0x3F) << 6) |
                                         (b3 & 0x3F));
        } else {
            code = static_cast<char32_t>(c); // a stray continuation byte, or 0xF8 to 0xFF, stands for itself
        }
        if (code > 0x10FFFF) {
            code = 0xFFFD; // no pair of units can carry it
        }
        if (code >= 0x10000) {
            code -= 0x10000;
            buffer[static_cast<std::size_t>(offset + stored++)] = static_cast<char16_t>(0xD800 + (code >> 10));
            const auto low = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
            if (stored < count)
                buffer[static_cast<std::size_t>(offset + stored++)] = low;
            else
                pending = low;
        } else {
            buffer[static_cast<std::size_t>(offset + stored++)] = static_cast<char16_t>(code);
        }
    }
    return stored;
}

float UTFReader::getProgress() const
{
    std::lock_guard<std::mutex> guard(mutex);
    if (size <= 0)
        return 0.0f;
    return static_cast<float>(readed) / static_cast<float>(size);
}

std::int64_t UTFReader::getReaded() const
{
    std::lock_guard<std::mutex> guard(mutex);
    return readed;
}

void UTFReader::close()
{
    std::lock_guard<std::mutex> guard(mutex);
    stream = nullptr;
    pending = 0;
}

} // namespace lumo::xml
