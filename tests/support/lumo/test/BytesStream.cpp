/*
 * Serves reads straight from a shared string, which the stream keeps alive while its buffer's get
 * area spans exactly those bytes. Seeking moves the read position within that area.
 */
#include "lumo/test/BytesStream.h"

namespace lumo::test {

// The base starts without a buffer because the member is not constructed yet. In the class bytes
// stands before buffer, so the string is in place when buffer refers to it; it must not be null.
BytesStream::BytesStream(std::shared_ptr<const std::string> shared)
    : std::istream(nullptr), bytes(std::move(shared)), buffer(*bytes)
{
    // Besides attaching the buffer, this clears the bad state that the null buffer left.
    rdbuf(&buffer);
}

BytesStream::Buffer::Buffer(const std::string& bytes)
{
    // The get area only reads; nothing is ever written through it.
    char* begin = const_cast<char*>(bytes.data());
    setg(begin, begin, begin + bytes.size());
}

BytesStream::Buffer::pos_type BytesStream::Buffer::seekoff(off_type off, std::ios_base::seekdir dir,
                                                           std::ios_base::openmode which)
{
    if ((which & std::ios_base::in) == 0)
        return pos_type(off_type(-1));
    const off_type size = egptr() - eback();
    off_type base = 0;
    if (dir == std::ios_base::cur)
        base = gptr() - eback();
    else if (dir == std::ios_base::end)
        base = size;
    const off_type target = base + off;
    // The end itself is a valid target: with 10 bytes, 10 succeeds and 11 fails, leaving the
    // position unchanged.
    if (target < 0 || target > size)
        return pos_type(off_type(-1));
    setg(eback(), eback() + target, egptr());
    return pos_type(target);
}

BytesStream::Buffer::pos_type BytesStream::Buffer::seekpos(pos_type pos, std::ios_base::openmode which)
{
    return seekoff(off_type(pos), std::ios_base::beg, which);
}

} // namespace lumo::test
