#pragma once

#include <istream>
#include <memory>
#include <streambuf>
#include <string>

namespace lumo::test {

// An input stream over bytes it shares rather than copies: a test's in-memory file is read as it is, as a file
// on disk would be, without a copy of the whole text per read. Seeking works as on a string stream.
class BytesStream : public std::istream {
public:
    explicit BytesStream(std::shared_ptr<const std::string> bytes);

private:
    class Buffer : public std::streambuf {
    public:
        explicit Buffer(const std::string& bytes);

    protected:
        pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
        pos_type seekpos(pos_type pos, std::ios_base::openmode which) override;
    };

    std::shared_ptr<const std::string> bytes;
    Buffer buffer;
};

} // namespace lumo::test
