#pragma once

#include <cstdint>
#include <istream>
#include <mutex>
#include <span>

namespace lumo::xml {

// Decodes a byte stream into UTF-16 code units by the lax UTF-8 rules of the engine's XML files (continuation
// bytes are not checked, a stray byte stands for itself) and counts the bytes taken, so that the reading of a
// file can report its progress. The stream is borrowed: it must outlive the reader, which never closes it.
class UTFReader {
public:
    // The expected size is what the stream says it can deliver without blocking (0 when it cannot tell).
    explicit UTFReader(std::istream& stream);
    // A size of 0 or less means there is no size: the progress stays 0.
    UTFReader(std::istream& stream, std::int64_t size);

    UTFReader(const UTFReader&) = delete;
    UTFReader& operator=(const UTFReader&) = delete;

    // Decodes up to count units into buffer from offset; returns the number stored, 0 at the end of the input
    // (never negative). A range outside buffer, or a negative count, is an IndexOutOfBoundsException. A
    // character outside the basic plane is two units; when only one fits, the second comes first in the next
    // call, so no unit is lost.
    std::int32_t read(std::span<char16_t> buffer, std::int32_t offset, std::int32_t count);

    // Bytes taken / expected size; 0 when there is no size.
    float getProgress() const;
    std::int64_t getReaded() const;

    // Stops the decoding: later reads give 0. The stream itself belongs to its owner and stays open.
    void close();

private:
    mutable std::mutex mutex; // guards reading and closing, as the stream has no lock of its own
    std::istream* stream;     // null once closed
    std::int64_t size;
    std::int64_t readed = 0;
    char16_t pending = 0; // the low surrogate of a pair whose high unit filled the caller's buffer

    int nextByte();
    int continuation();
};

} // namespace lumo::xml
