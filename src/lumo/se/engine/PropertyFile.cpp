/*
 * Reads and writes tables as escaped key=value text and replaces such files on disk in one step.
 * load and read gather the bytes, bounded by maxBytes, before parse changes the table; parse joins
 * continued lines, store splits each into key and value, and unescape decodes both. The other way,
 * format builds the text through escape, and save writes it to a temporary file beside the target,
 * syncs it and renames it over the target. removeTemporaries clears what an interrupted save left,
 * going by the names save makes. The shared state is saveCalls, the replaceable fsync and rename.
 */
#include "lumo/se/engine/PropertyFile.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Log.h"
#include "lumo/util/Utf8.h"
#include "lumo/xml/Attributes.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumo::se::engine {

using lumo::core::IOException;
using lumo::core::Log;

namespace {

// The suffix mkostemp replaces; glibc draws its characters from letters and digits.
constexpr std::string_view temporarySuffix = "XXXXXX";

constexpr PropertyFile::SaveCalls systemCalls{::fsync, ::rename};
// Not null at any time: setSaveCalls turns null into systemCalls, so save dereferences it
// unchecked. Only the pointer is kept, so a replacement must outlive the saves that use it.
std::atomic<const PropertyFile::SaveCalls*> saveCalls{&systemCalls};

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\f';
}

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// error is taken by value, so the caller's errno is captured before the string building here can
// change it.
IOException ioFailure(const std::string& what, const std::filesystem::path& path, int error)
{
    return IOException(what + " " + path.string() + " : " + std::strerror(error));
}

// Collects UTF-16 code units (plain bytes are Latin-1 units, "\uXXXX" gives any unit) into UTF-8, joining
// surrogate pairs. A surrogate without its partner cannot be written as UTF-8: it becomes U+FFFD.
class Utf16Text {
public:
    explicit Utf16Text(std::size_t line) : line(line) {}

    void add(char32_t unit)
    {
        // A low unit completes a pending high one: D83D then DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = U+1F600.
        if (unit >= 0xDC00 && unit <= 0xDFFF && high != 0) {
            util::Utf8::append(text, 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
            high = 0;
            return;
        }
        // Any other unit proves a pending high one unpaired, so its replacement is written first
        // and the text keeps its order.
        flushHigh();
        if (unit >= 0xD800 && unit <= 0xDBFF)
            high = unit;
        else if (unit >= 0xDC00 && unit <= 0xDFFF)
            lone();
        else
            util::Utf8::append(text, unit);
    }

    std::string finish()
    {
        // A high surrogate at the very end is still pending and would otherwise vanish.
        flushHigh();
        return std::move(text);
    }

private:
    void flushHigh()
    {
        if (high != 0) {
            high = 0;
            lone();
        }
    }
    void lone()
    {
        Log::warning("unpaired surrogate escape in line " + std::to_string(line) + ", read as U+FFFD");
        util::Utf8::append(text, util::Utf8::replacement);
    }

    std::string text;
    // The high surrogate waiting for its partner; 0 means none, as no surrogate has that value.
    char32_t high = 0;
    std::size_t line;
};

// The escapes of a key or a value (its separator and the line structure already gone).
std::string unescape(std::string_view part, std::size_t line)
{
    Utf16Text out(line);
    std::size_t i = 0;
    while (i < part.size()) {
        const char c = part[i++];
        if (c != '\\') {
            // The cast keeps bytes from 0x80 up at 0x80 to 0xFF where char is signed. Each raw
            // byte is one character: the bytes C3 A9 read as two, while the escape for 00E9 gives
            // one.
            out.add(static_cast<unsigned char>(c));
            continue;
        }
        if (i == part.size())
            break; // a lone backslash at the very end escapes nothing
        const char e = part[i++];
        switch (e) {
        case 't':
            out.add('\t');
            break;
        case 'n':
            out.add('\n');
            break;
        case 'r':
            out.add('\r');
            break;
        case 'f':
            out.add('\f');
            break;
        case 'u': {
            char32_t unit = 0;
            std::size_t digits = 0;
            // Digits are only counted here; i moves past them once all four are valid. After a
            // backslash, u12G4 stops at G, so 'u' is added and 12G4 follows as ordinary text.
            while (digits < 4 && i + digits < part.size()) {
                const int d = hexDigit(part[i + digits]);
                if (d < 0)
                    break;
                unit = unit * 16 + static_cast<char32_t>(d);
                ++digits;
            }
            if (digits == 4) {
                out.add(unit);
                i += 4;
            } else {
                // A hand-edited file: keep what was written, as a backslash before any other letter would.
                Log::warning("malformed \\uxxxx escape in line " + std::to_string(line) + ", kept as text");
                out.add('u');
            }
            break;
        }
        default:
            // The backslash simply drops out, which undoes what escape puts before separators,
            // comment signs, spaces and backslashes.
            out.add(static_cast<unsigned char>(e));
            break;
        }
    }
    return out.finish();
}

// Splits one logical line (continuations joined) into key and value and stores them.
void store(std::string_view line, std::size_t number, xml::Attributes& table)
{
    std::size_t keyEnd = 0;
    // Stays at the end when the line has no separator or blank, making the whole line a key with
    // an empty value.
    std::size_t valueStart = line.size();
    bool separator = false;
    bool escaped = false;
    for (; keyEnd < line.size(); ++keyEnd) {
        const char c = line[keyEnd];
        if (!escaped && (c == '=' || c == ':')) {
            valueStart = keyEnd + 1;
            separator = true;
            break;
        }
        if (!escaped && isBlank(c)) {
            valueStart = keyEnd + 1;
            break;
        }
        // True only after an odd run of backslashes: one before '=' keeps it in the key, while
        // after two the second is itself escaped and '=' ends the key.
        escaped = c == '\\' && !escaped;
    }
    for (; valueStart < line.size(); ++valueStart) {
        const char c = line[valueStart];
        if (isBlank(c))
            continue;
        // One separator may still follow the blanks after a key, but only one: "key = v" gives
        // "v", while "key==v" gives "=v".
        if (!separator && (c == '=' || c == ':')) {
            separator = true;
            continue;
        }
        break;
    }
    // Unescaping comes after the split, so an escaped separator or blank cannot be taken for a
    // real one.
    table.set(unescape(line.substr(0, keyEnd), number), unescape(line.substr(valueStart), number));
}

std::size_t trailingBackslashes(std::string_view text)
{
    // parse needs the parity: of three backslashes two form an escaped one and the third continues
    // the line; with two the line ends.
    std::size_t n = 0;
    while (n < text.size() && text[text.size() - 1 - n] == '\\')
        ++n;
    return n;
}

// "Tue Dec 15 04:53:59 UTC 2026" in English whatever the process locale.
std::string dateLine()
{
    static constexpr const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%s %s %02d %02d:%02d:%02d %s %d", days[tm.tm_wday % 7],
                  months[tm.tm_mon % 12], tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  tm.tm_zone != nullptr ? tm.tm_zone : "UTC", tm.tm_year + 1900);
    return buffer;
}

void appendUnit(std::string& out, char32_t unit)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += digits[(unit >> shift) & 0xF];
}

void appendEscaped(std::string& out, char32_t c)
{
    // The reverse of Utf16Text::add: U+1F600 leaves 0xF600, whose upper bits 0x3D give D83D and
    // whose lower ten, 0x200, give DE00.
    if (c >= 0x10000) {
        appendUnit(out, 0xD800 + ((c - 0x10000) >> 10));
        appendUnit(out, 0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
        appendUnit(out, c);
    }
}

void writeAll(int fd, std::string_view bytes, const std::filesystem::path& path)
{
    while (!bytes.empty()) {
        // write may take fewer bytes than offered, and the rest goes round again. A call
        // interrupted by a signal before it wrote anything is repeated.
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw ioFailure("cannot write", path, errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Owns one descriptor and closes it on leaving the scope, also when an exception passes. Copying
// is barred because two owners would close the same number twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd(fd) {}
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd; }
    // Closes now, so that a failing close (a late write error) is seen.
    int close()
    {
        const int result = ::close(fd);
        // Cleared even when close fails, so the destructor does not close a number that may since
        // belong to another file.
        fd = -1;
        return result;
    }

private:
    int fd;
};

} // namespace

void PropertyFile::parse(std::string_view bytes, xml::Attributes& table)
{
    std::string logical;
    std::size_t pos = 0;
    std::size_t lineNumber = 0;
    while (pos < bytes.size()) {
        ++lineNumber;
        // The number store reports in warnings: the first line of a joined group, not its last.
        const std::size_t first = lineNumber;
        logical.clear();
        bool continued = false;
        bool comment = false;
        // One natural line per turn, joined while a line ends in an odd number of backslashes.
        while (true) {
            // Leading blanks go on continuation lines too, so "a=1," with a backslash, followed by
            // "   2", is stored as "a=1,2".
            while (pos < bytes.size() && isBlank(bytes[pos]))
                ++pos;
            const std::size_t start = pos;
            while (pos < bytes.size() && !isLineEnd(bytes[pos]))
                ++pos;
            std::string_view natural = bytes.substr(start, pos - start);
            if (pos < bytes.size()) {
                // CR LF is one line end; taken apart, the LF would count as an empty line and cut
                // a continuation short.
                if (bytes[pos] == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n')
                    ++pos;
                ++pos;
            }
            // Only a first line can be a comment: a '#' that opens a continuation is data. Leaving
            // at once also means that a backslash ending a comment continues nothing.
            if (!continued && !natural.empty() && (natural[0] == '#' || natural[0] == '!')) {
                comment = true;
                break;
            }
            const bool more = trailingBackslashes(natural) % 2 == 1;
            if (more)
                natural.remove_suffix(1);
            logical += natural;
            if (!more || pos >= bytes.size())
                break;
            continued = true;
            ++lineNumber;
        }
        if (comment || logical.empty())
            continue;
        store(logical, first, table);
    }
}

void PropertyFile::escape(std::string_view text, bool key, std::string& out)
{
    bool first = true;
    util::Utf8::forEachCodePoint(text, [&](char32_t c) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\f':
            out += "\\f";
            break;
        case '=':
        case ':':
        case '#':
        case '!':
            out += '\\';
            out += static_cast<char>(c);
            break;
        case ' ':
            // store ends a key at a bare blank and skips blanks before a value. So each space in a
            // key is escaped, but in a value only a leading one, which is enough to stop the
            // skipping.
            if (key || first)
                out += '\\';
            out += ' ';
            break;
        default:
            // Everything outside printable ASCII becomes an escape, so parse, which takes bytes as
            // Latin-1, gets the same characters back.
            if (c < 0x20 || c > 0x7E)
                appendEscaped(out, c);
            else
                out += static_cast<char>(c);
        }
        first = false;
    });
}

std::string PropertyFile::format(const xml::Attributes& table, std::string_view comment)
{
    std::string out = "#";
    // A comment of several lines stays a comment on each; its characters are written as in values.
    util::Utf8::forEachCodePoint(comment, [&](char32_t c) {
        // Without a '#' of its own the next line of the comment would be read back as an entry.
        if (c == '\n' || c == '\r')
            out += "\r\n#";
        else if (c < 0x20 || c > 0x7E)
            appendEscaped(out, c);
        else
            out += static_cast<char>(c);
    });
    out += "\r\n#";
    out += dateLine();
    out += "\r\n";
    for (const std::string& name : table.names()) {
        // Only strings are written; entries of other types are left out and so do not return from
        // a load.
        const auto value = table.getObject(name);
        if (!value || !std::holds_alternative<std::string>(*value))
            continue;
        escape(name, true, out);
        out += '=';
        escape(std::get<std::string>(*value), false, out);
        out += "\r\n";
    }
    return out;
}

bool PropertyFile::load(const std::filesystem::path& path, xml::Attributes& table)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file is an ordinary answer and leaves the table as it was; other failures
        // throw.
        if (errno == ENOENT)
            return false;
        throw ioFailure("cannot open", path, errno);
    }
    FileDescriptor file(fd);
    struct stat info {};
    // Asks the open descriptor rather than the path, so the checks hold for the file actually
    // read. A folder can be opened read-only, hence the type test.
    if (::fstat(fd, &info) != 0)
        throw ioFailure("cannot read", path, errno);
    if (!S_ISREG(info.st_mode))
        throw IOException("not a file : " + path.string());
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        throw IOException("longer than " + std::to_string(maxBytes) + " bytes : " + path.string());
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t have = 0;
    // The file may grow while it is read; one byte past the bound shows that it did.
    bytes.resize(bytes.size() + 1);
    while (true) {
        // For an unchanged file of 100 bytes the buffer has 101, so after the contents a read with
        // room for one byte returns 0 and ends the loop. A file that grew fills the buffer, which
        // doubles up to maxBytes + 1; filling that shows the bound is passed.
        if (have == bytes.size()) {
            if (bytes.size() > maxBytes)
                throw IOException("longer than " + std::to_string(maxBytes) + " bytes : " + path.string());
            bytes.resize(std::min(maxBytes + 1, bytes.size() * 2));
        }
        const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw ioFailure("cannot read", path, errno);
        }
        if (n == 0)
            break;
        have += static_cast<std::size_t>(n);
    }
    bytes.resize(have);
    parse(bytes, table);
    return true;
}

void PropertyFile::read(std::istream& in, xml::Attributes& table)
{
    std::string bytes;
    char buffer[8192];
    // The last, short block makes read fail but still shows in gcount, so the second test lets it
    // through.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > maxBytes)
            throw IOException("stream longer than " + std::to_string(maxBytes) + " bytes");
    }
    // Plain end of input does not set badbit; a real read error does, and then nothing is parsed.
    if (in.bad())
        throw IOException("cannot read stream");
    parse(bytes, table);
}

void PropertyFile::save(const std::filesystem::path& path, const xml::Attributes& table, std::string_view comment)
{
    const std::string bytes = format(table, comment);
    // The temporary must be in the target's own folder because rename cannot cross file systems. A
    // bare file name has no parent path and means the current folder.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        throw IOException("cannot create " + folder.string() + " : " + error.message());

    // A dot-file, so that a temporary left by a crash is never listed as a profile.
    std::string leaf = ".";
    leaf += path.filename().string();
    leaf += '.';
    leaf += temporarySuffix;
    const std::string pattern = (folder / leaf).string();
    // mkostemp fills in the suffix in place, so it needs a writable, null-terminated copy. For
    // "a.cfg" the pattern is ".a.cfg.XXXXXX".
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        throw ioFailure("cannot create a file in", folder, errno);
    const std::filesystem::path temporary(name.data());
    FileDescriptor file(fd);
    // Loaded once, so one save uses the same calls throughout even if setSaveCalls runs meanwhile.
    const SaveCalls& calls = *saveCalls.load();
    try {
        writeAll(fd, bytes, temporary);
        // The contents must reach the disk before the rename, or a crash could leave the target's
        // name on a partial file. Until the rename the old file is untouched.
        if (calls.fsync(fd) != 0)
            throw ioFailure("cannot sync", temporary, errno);
        if (file.close() != 0)
            throw ioFailure("cannot close", temporary, errno);
        if (calls.rename(temporary.c_str(), path.c_str()) != 0)
            throw ioFailure("cannot replace", path, errno);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    // The rename is durable only once the folder's entry is on disk.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        throw ioFailure("cannot open", folder, errno);
    FileDescriptor folderFile(dir);
    // EINVAL is accepted because some file systems cannot sync a folder. Other errors throw
    // although the new file already stands under path.
    if (calls.fsync(dir) != 0 && errno != EINVAL)
        throw ioFailure("cannot sync", folder, errno);
}

bool PropertyFile::isTemporary(std::string_view fileName)
{
    // "." + at least one character + "." + the suffix.
    if (fileName.size() < 3 + temporarySuffix.size() || fileName.front() != '.')
        return false;
    // The dot before the suffix: in ".a.AbC123", the shortest match with 9 characters, it is at 9
    // - 6 - 1 = 2.
    const std::size_t dot = fileName.size() - temporarySuffix.size() - 1;
    if (fileName[dot] != '.')
        return false;
    return std::all_of(fileName.begin() + static_cast<std::ptrdiff_t>(dot) + 1, fileName.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

// Goes by name and file type alone, so it would also take the temporary of a save still running;
// call it when none is.
void PropertyFile::removeTemporaries(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) {
        if (error != std::errc::no_such_file_or_directory)
            Log::warning("cannot look for unfinished saves in " + folder.string() + " : " + error.message());
        return;
    }
    // Stepped with an error code: a folder that fails half-way must not fail the start-up that cleans it.
    for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::filesystem::directory_entry& entry = *entries;
        if (!isTemporary(entry.path().filename().string()))
            continue;
        // A link or a folder of that name is not what a save leaves behind.
        std::error_code statusError;
        if (entry.is_symlink(statusError) || !entry.is_regular_file(statusError))
            continue;
        std::error_code removeError;
        // remove gives false without an error when the file is already gone, and that case is
        // passed over silently.
        if (std::filesystem::remove(entry.path(), removeError))
            Log::note("removed an unfinished save : " + entry.path().string());
        else if (removeError)
            Log::warning("cannot remove an unfinished save " + entry.path().string() + " : " + removeError.message());
    }
    // A failed increment makes the iterator equal to the end, so the loop stops and its error is
    // reported here.
    if (error)
        Log::warning("cannot look for unfinished saves in " + folder.string() + " : " + error.message());
}

void PropertyFile::setSaveCalls(const SaveCalls* calls)
{
    saveCalls.store(calls != nullptr ? calls : &systemCalls);
}

} // namespace lumo::se::engine
