#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <span>
#include <string>
#include <string_view>

namespace lumo::xml {

// Decodes a byte stream by the lax UTF-8 rules of the engine's XML files (continuation bytes are not checked, a
// stray byte stands for itself) and counts the bytes taken, so that the reading of a file can report its
// progress. The stream is borrowed: it must outlive the reader, which never closes it. A reader belongs to the
// thread that reads its document (the one that asks for the progress, too), so it has no lock.
class UTFReader {
public:
    // The expected size is what the stream says it can deliver without blocking (0 when it cannot tell).
    explicit UTFReader(std::istream& stream);
    // A size of 0 or less means there is no size: the progress stays 0.
    UTFReader(std::istream& stream, std::int64_t size);

    UTFReader(const UTFReader&) = delete;
    UTFReader& operator=(const UTFReader&) = delete;

    // Decodes up to count UTF-16 units into buffer from offset; returns the number stored, 0 at the end of the
    // input (never negative). A range outside buffer, or a negative count, is an IndexOutOfBoundsException. A
    // character outside the basic plane is two units; when only one fits, the second comes first in the next
    // call, so no unit is lost.
    std::int32_t read(std::span<char16_t> buffer, std::int32_t offset, std::int32_t count);

    // The next piece of the input as UTF-8: the characters read would decode, a high and a low surrogate unit
    // in a row as the one character they make and any other surrogate unit as U+FFFD. Well-formed UTF-8 is
    // handed out as it is, a view of the reader's own buffer, without being decoded. Empty at the end of the
    // input. The view holds until the next call on this reader. A document is read with one of the two reads.
    std::string_view readUtf8();

    // Bytes taken / expected size; 0 when there is no size.
    float getProgress() const;
    std::int64_t getReaded() const;

    // Stops the decoding: later reads give nothing. The stream itself belongs to its owner and stays open.
    void close();

private:
    static constexpr std::size_t bufferSize = 4096;

    std::istream* stream; // null once closed
    std::int64_t size;
    std::int64_t readed = 0;
    char16_t pending = 0; // the low surrogate of a pair whose high unit filled the caller's buffer
    char16_t high = 0;    // readUtf8: a high surrogate unit waiting for the unit after it

    // Bytes taken from the stream and not yet decoded: input[begin, end).
    std::array<char, bufferSize> input{};
    std::size_t begin = 0;
    std::size_t end = 0;
    bool exhausted = false; // the stream has given its last byte
    std::string output;     // readUtf8's re-encoded piece, when the input was not well-formed

    // Moves the undecoded bytes to the front and tops the buffer up from the stream; false when nothing came.
    bool fill();
    int nextByte();
    int continuation();
    // One character by the lax rules from the bytes taken; a code above U+FFFF stands for a pair of units.
    char32_t decode();
    // The length of the run of complete, well-formed sequences at the front of the buffer.
    std::size_t wellFormedRun() const;
    // Re-encodes one UTF-16 unit the way readUtf8 hands it out.
    void putUnit(char16_t unit);
};

} // namespace lumo::xml
