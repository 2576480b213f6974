/*
 * Checks how property tables are read, written and saved as text files, down to what a killed
 * process leaves on disk. Parsing, escaping and formatting are tested in memory with tables of
 * cases, and a round trip ties them together; load and save work on real files in a temporary
 * folder. Two tests exchange the sync and rename calls that a save uses. That exchange is static,
 * so one test undoes it and the other makes it only in a child process that is killed.
 */
#include "lumo/se/engine/PropertyFile.h"

#include "TempFolder.h"

#include "lumo/core/Exceptions.h"
#include "lumo/test/AttributeList.h"
#include "lumo/test/LogCapture.h"
#include "lumo/xml/Attributes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using lumo::se::engine::PropertyFile;
using lumo::test::entriesOf;
using lumo::test::LogCapture;
using lumo::test::TempFolder;
using lumo::xml::Attributes;
using Entries = std::map<std::string, std::string>;
namespace fs = std::filesystem;

// Starts from an empty table, so the result holds nothing but what the bytes gave.
Entries parsed(std::string_view bytes)
{
    Attributes table;
    PropertyFile::parse(bytes, table);
    return entriesOf(table);
}

void fill(Attributes& table, const Entries& entries)
{
    for (const auto& [key, value] : entries)
        table.set(key, value);
}

// One text and the whole table expected from it; an entry too many fails as surely as one missing.
struct ParseCase {
    const char* why;
    std::string text;
    Entries expected;
};

// How a continuation is read: in "one", blank, backslash, the blank before the backslash stays
// while the next line's indent goes, which gives "one two". The backslash after "two" joins
// "three" with no blank between. Two backslashes at the end of a line are one escaped backslash,
// so that line ends there.
const std::vector<ParseCase> parseCases = {
    {"separators", "a=1\nb:2\nc 3\nd\t4\ne\f5\n", {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}, {"e", "5"}}},
    {"blanks around the separator go, trailing ones stay", "  a  =  x y  \n", {{"a", "x y  "}}},
    {"only one separator is skipped", "a = = b\nc  :=d\n", {{"a", "= b"}, {"c", "=d"}}},
    {"a key alone has the empty value", "alone\nalso=\n", {{"alone", ""}, {"also", ""}}},
    {"comments and blank lines", "# a=1\n  ! b=2\n\n   \n\t\nc=3\n", {{"c", "3"}}},
    {"line ends of all three kinds", "a=1\r\nb=2\rc=3\nd=4", {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}}},
    {"a later line replaces the value", "a=1\na=2\n", {{"a", "2"}}},
    {"continuation skips the next line's indent", "a=one \\\n     two\\\r\n\tthree\n", {{"a", "one twothree"}}},
    {"an even run of backslashes ends the line", "a=x\\\\\nb=y\n", {{"a", "x\\"}, {"b", "y"}}},
    {"a continued line is no comment", "a=1\\\n# not a comment\n", {{"a", "1# not a comment"}}},
    {"a comment does not continue", "# note \\\na=1\n", {{"a", "1"}}},
    {"a continuation at the end of the file ends it", "a=1\\", {{"a", "1"}}},
    {"an empty line ends a continuation", "a=1\\\n\nb=2\n", {{"a", "1"}, {"b", "2"}}},
    {"escaped separators and spaces belong to the key", "a\\=b\\:c\\ d=v\n", {{"a=b:c d", "v"}}},
    {"character escapes", "a=\\t\\n\\r\\f\\\\\\q\\#\n", {{"a", "\t\n\r\f\\q#"}}},
    {"bytes are ISO 8859-1", "k\xE4=\xFC\xA0\n", {{"k\xC3\xA4", "\xC3\xBC\xC2\xA0"}}},
    {"\\u escapes, either case of digits", "a=\\u0041\\u00e4\\u20AC\n", {{"a", "A\xC3\xA4\xE2\x82\xAC"}}},
    {"a surrogate pair is one character", "a=\\uD83D\\uDE00!\n", {{"a", "\xF0\x9F\x98\x80!"}}},
};

TEST(PropertyFile, ParsesTheFileFormat)
{
    for (const auto& c : parseCases)
        EXPECT_EQ(parsed(c.text), c.expected) << c.why;
}

struct DamagedCase {
    const char* why;
    std::string text;
    Entries expected;
    const char* warning;
};

// Files a player edited by hand: read on, each damage logged with its line.
const std::vector<DamagedCase> damagedCases = {
    {"too few digits", "x=1\na=\\u12\n", {{"x", "1"}, {"a", "u12"}}, "malformed \\uxxxx escape in line 2"},
    {"not a digit", "a=\\u12G4b\n", {{"a", "u12G4b"}}, "malformed \\uxxxx escape in line 1"},
    {"a high surrogate alone", "a=\\uD83Dx\n", {{"a", "\xEF\xBF\xBDx"}}, "unpaired surrogate escape in line 1"},
    {"a low surrogate alone", "\n\na=\\uDE00\n", {{"a", "\xEF\xBF\xBD"}}, "unpaired surrogate escape in line 3"},
    {"two high surrogates",
     "a=\\uD83D\\uD83D\\uDE00\n",
     {{"a", "\xEF\xBF\xBD\xF0\x9F\x98\x80"}},
     "unpaired surrogate escape in line 1"},
};

TEST(PropertyFile, ReadsOnPastDamagedEscapes)
{
    for (const auto& c : damagedCases) {
        // A new capture for each case, so that exactly one line means one warning for this text.
        LogCapture log;
        EXPECT_EQ(parsed(c.text), c.expected) << c.why;
        // Fatal, because the next check reads the first line.
        ASSERT_EQ(log.lines().size(), 1u) << c.why;
        EXPECT_NE(log.lines()[0].find(c.warning), std::string::npos) << c.why << ": " << log.lines()[0];
    }
}

// The flag says whether the text is a key. In a key each space is escaped, since a bare one would
// end the key; in a value only a leading space is, since reading skips blanks there. Characters
// outside ASCII come out as UTF-16 units, so one beyond U+FFFF takes two escapes.
struct EscapeCase {
    const char* text;
    bool key;
    const char* expected;
};

const EscapeCase escapeCases[] = {
    {"a b c", true, "a\\ b\\ c"},
    {" a b", false, "\\ a b"},
    {"=:#!", false, "\\=\\:\\#\\!"},
    {"\\\t\n\r\f", false, "\\\\\\t\\n\\r\\f"},
    {"\x01\x7F", false, "\\u0001\\u007F"},
    {"\xC3\xA9\xE2\x82\xAC", false, "\\u00E9\\u20AC"},
    {"\xF0\x9F\x98\x80", true, "\\uD83D\\uDE00"},
    {"~ok", false, "~ok"},
};

TEST(PropertyFile, EscapesEverythingOutsidePrintableAscii)
{
    for (const auto& c : escapeCases) {
        std::string out;
        PropertyFile::escape(c.text, c.key, out);
        EXPECT_EQ(out, c.expected) << c.text;
    }
}

TEST(PropertyFile, WrittenTablesReadBackEqual)
{
    // Entries that would be misread if written bare: blanks at the start of a value, a key
    // beginning with '#', separators inside a key, and a value ending in a backslash, which would
    // continue the line.
    const Entries entries = {
        {"plain", "value"},
        {"key with spaces", "  leading and trailing  "},
        {"sep=:#!", "a=b:c#d!e"},
        {"", "empty key"},
        {"empty value", ""},
        {"back\\slash", "C:\\path\\"},
        {"controls", "\t\n\r\f\x01\x1F"},
        {"latin", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xC2\xA0"},
        {"\xE2\x82\xAC key", "\xE6\x97\xA5\xE6\x9C\xAC"},
        {"astral", "\xF0\x9F\x98\x80\xF0\x9D\x84\x9E"},
        {"# not a comment", "! nor this"},
    };
    Attributes table;
    fill(table, entries);
    const std::string bytes = PropertyFile::format(table, "USER CONFIG");
    // Holds for a signed and an unsigned char alike: a byte above 0x7F is negative in the one and
    // above 0x7E in the other, so it fails either way.
    for (const char c : bytes)
        ASSERT_TRUE(c == '\r' || c == '\n' || (c >= 0x20 && c <= 0x7E)) << static_cast<int>(c);
    EXPECT_EQ(parsed(bytes), entries);
}

TEST(PropertyFile, FormatStartsWithCommentAndDateAndEndsLinesInCrLf)
{
    Attributes table;
    table.set("b", "2");
    table.set("a", "1");
    // A value that is a set and not a string; the four lines counted below leave no room for it.
    table.set("nested", std::make_shared<Attributes>());
    const std::string bytes = PropertyFile::format(table, "USER CONFIG");

    std::vector<std::string> lines;
    std::size_t start = 0;
    // Cuts at each CR LF and goes on two bytes later. If the text ends in CR LF, start finishes
    // exactly at its size; otherwise the rest would be left over.
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::string line = bytes.substr(start, end - start);
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "a lone CR or LF: " << line;
        lines.push_back(line);
    }
    EXPECT_EQ(start, bytes.size()) << "the last line ends in CR LF";
    ASSERT_EQ(lines.size(), 4u) << "a nested set is not written";
    EXPECT_EQ(lines[0], "#USER CONFIG");
    // The moment of writing is not known to the test, so only the form of the date line is
    // checked.
    EXPECT_TRUE(std::regex_match(lines[1], std::regex("#(Mon|Tue|Wed|Thu|Fri|Sat|Sun) [A-Z][a-z]{2} [0-3][0-9] "
                                                      "[0-2][0-9]:[0-5][0-9]:[0-6][0-9] [^ ]+ [0-9]{4}")))
        << lines[1];
    // Put in as b, then a, yet written a first: the order of insertion does not decide.
    EXPECT_EQ(lines[2], "a=1");
    EXPECT_EQ(lines[3], "b=2");

    // Each line of the comment gets its own '#', or the second would be read as an entry. "#line
    // one" with CR LF is 11 bytes, so two lines make 22 and the cut falls just before the date.
    EXPECT_EQ(PropertyFile::format(Attributes(), "line one\nline two").substr(0, 22), "#line one\r\n#line two\r\n");
}

TEST(PropertyFile, SaveReplacesTheFileWholeAndLeavesNoTemporary)
{
    TempFolder dir;
    // Neither folder exists yet; save has to create them.
    const fs::path file = dir / "deep/er/settings.ini";
    Attributes first;
    first.set("a", "1");
    first.set("b", "2");
    PropertyFile::save(file, first, "USER CONFIG");
    Attributes second;
    // Has neither a nor b, so either of them in the loaded table would mean that the old content
    // survived.
    second.set("c", "3");
    PropertyFile::save(file, second, "USER CONFIG");

    Attributes loaded;
    // load adds to the table it is given: an entry the file does not mention stays.
    loaded.set("kept", "x");
    ASSERT_TRUE(PropertyFile::load(file, loaded));
    EXPECT_EQ(entriesOf(loaded), (Entries{{"c", "3"}, {"kept", "x"}}));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"settings.ini"});
}

TEST(PropertyFile, FailuresLeaveTablesAndFilesAsTheyWere)
{
    TempFolder dir;
    Attributes table;
    table.set("kept", "x");

    // A file that is not there is an ordinary answer, false; one that is there but cannot be read
    // throws.
    EXPECT_FALSE(PropertyFile::load(dir / "missing", table));

    fs::create_directories(dir / "folder");
    EXPECT_THROW(PropertyFile::load(dir / "folder", table), lumo::core::IOException);

    // Longer than the bound: refused whole, not read in part (the file is sparse, so it costs nothing).
    const fs::path big = dir / "big";
    // The valid first line would put a into the table if the file were read in part, which the
    // comparison below would show.
    TempFolder::write(big, "a=1\n");
    fs::resize_file(big, PropertyFile::maxBytes + 1);
    EXPECT_THROW(PropertyFile::load(big, table), lumo::core::IOException);
    // A stream has no file size to ask for, yet the same bound applies.
    std::istringstream longStream(std::string(PropertyFile::maxBytes + 1, 'x'));
    EXPECT_THROW(PropertyFile::read(longStream, table), lumo::core::IOException);

    EXPECT_EQ(entriesOf(table), (Entries{{"kept", "x"}}));

    // The target is a folder: the rename fails, and the temporary goes with it.
    EXPECT_THROW(PropertyFile::save(dir / "folder", table, "USER CONFIG"), lumo::core::IOException);
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path()))
        ++count;
    EXPECT_EQ(count, 2u) << "only the folder and the big file";
}

// What a save asked of the file system, in order: which object was synced or renamed, by its inode.
struct FileCall {
    // The inode stays with a file when it is renamed, so the temporary can be recognised
    // afterwards under its final name.
    std::string what;
    ino_t inode;
    bool operator==(const FileCall&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const FileCall& call)
    {
        return out << call.what << " (inode " << call.inode << ")";
    }
};

// Global because the save calls are plain functions with nowhere to keep state. It must be cleared
// before the save that counts.
std::vector<FileCall> fileCalls;

// Notes the call and then really syncs, so the save runs as usual. The descriptor carries no name,
// so its type tells a folder from a file.
int recordSync(int fd)
{
    struct stat info {};
    fstat(fd, &info);
    fileCalls.push_back({S_ISDIR(info.st_mode) ? "sync folder" : "sync file", info.st_ino});
    return fsync(fd);
}

int recordRename(const char* from, const char* to)
{
    struct stat info {};
    // Asked before renaming, because the old name is gone afterwards.
    stat(from, &info);
    fileCalls.push_back({"rename to " + fs::path(to).filename().string(), info.st_ino});
    return rename(from, to);
}

// The new bytes are on disk before the rename makes them the file, and the rename is on disk before the save
// returns: the temporary synced, then renamed, then its folder synced.
TEST(PropertyFile, SaveSyncsTheTemporaryThenRenamesThenSyncsTheFolder)
{
    TempFolder dir;
    const fs::path file = dir / "profile/416e6e";
    Attributes table;
    table.set("a", "1");
    PropertyFile::save(file, table, "USER CONFIG"); // the folder exists, so that only the second save counts

    const PropertyFile::SaveCalls recording{recordSync, recordRename};
    // Keeps the address of a local object, so it has to be taken back before that object goes, on
    // the way out through an exception too.
    PropertyFile::setSaveCalls(&recording);
    fileCalls.clear();
    table.set("b", "2");
    try {
        PropertyFile::save(file, table, "USER CONFIG");
    } catch (...) {
        PropertyFile::setSaveCalls(nullptr);
        throw;
    }
    PropertyFile::setSaveCalls(nullptr);

    // Read after the save: the file now has the inode of the temporary that was synced and
    // renamed, which ties the first two calls to the same object.
    struct stat written {};
    struct stat folder {};
    ASSERT_EQ(stat(file.c_str(), &written), 0);
    ASSERT_EQ(stat(file.parent_path().c_str(), &folder), 0);
    EXPECT_EQ(fileCalls, (std::vector<FileCall>{{"sync file", written.st_ino},
                                                {"rename to 416e6e", written.st_ino},
                                                {"sync folder", folder.st_ino}}));
}

// The writer's end of a pipe on which it says it is about to rename its temporary, and then waits to be killed.
int renameAnnounce = -1;

// Takes the place of rename and does not return, so the old file stays and the finished temporary
// lies beside it. _exit ends the child without running the exit handlers it inherited from the
// test process.
int announceRenameAndWait(const char*, const char*)
{
    const char at = 'r';
    if (write(renameAnnounce, &at, 1) != 1)
        _exit(3);
    // pause returns after a handled signal, hence the loop.
    for (;;)
        pause();
}

// A writer process killed at many points of its saves: the file is always one of the two tables, whole, and what
// the killed writer left beside it is cleared away at start-up.
TEST(PropertyFileCrash, KilledWriterLeavesTheOldOrTheNewFile)
{
    TempFolder dir;
    const fs::path file = dir / "profile" / "416e6e";
    Attributes older;
    Attributes newer;
    // The tables differ in every value, and newer has 301 entries to older's 300, so a cut or
    // mixed file equals neither.
    for (int i = 0; i < 300; ++i) {
        older.set("stats.key" + std::to_string(i), "old value " + std::to_string(i) + " \xC3\xA4");
        newer.set("stats.key" + std::to_string(i), "new value " + std::to_string(i * 7));
    }
    newer.set("only.new", "1");
    // The length of one save here, to spread the kills over a few of them.
    const auto start = std::chrono::steady_clock::now();
    // Also leaves a whole file in place before the first kill.
    for (int n = 0; n < 5; ++n)
        PropertyFile::save(file, n % 2 == 0 ? newer : older, "USER CONFIG");
    const auto saveMicros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count() / 5;

    // One writer, saving the two tables in turn until it is killed: after a pause given in microseconds, or, for
    // none, at its first rename, with the temporary written and synced beside the old file. Gives whether the kill
    // left a temporary behind.
    const auto killedWriter = [&](std::optional<long> pauseMicros) -> bool {
        int ready[2];
        EXPECT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        EXPECT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            renameAnnounce = ready[1];
            const PropertyFile::SaveCalls stopping{fsync, announceRenameAndWait};
            // With a pause, the child reports before its first save, so the parent's time starts
            // there. Without one, the report comes from the rename call itself.
            if (pauseMicros) {
                const char go = 'g';
                if (write(ready[1], &go, 1) != 1)
                    _exit(2);
            } else {
                PropertyFile::setSaveCalls(&stopping);
            }
            try {
                // Saves without end; the child leaves by the kill or by _exit and so cannot run on
                // into the rest of the test.
                for (int n = 0;; ++n)
                    PropertyFile::save(file, n % 2 == 0 ? newer : older, "USER CONFIG");
            } catch (...) {
                _exit(1);
            }
        }
        // With its own writing end closed, the parent's read gives 0 if the child dies without
        // reporting, instead of waiting for ever.
        close(ready[1]);
        char said = 0;
        EXPECT_EQ(read(ready[0], &said, 1), 1);
        close(ready[0]);
        if (pauseMicros)
            usleep(static_cast<useconds_t>(*pauseMicros));
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is gone, so nothing writes to the folder while it is examined. A
        // child that gave up by itself shows an exit status, not a signal.
        EXPECT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status)) << "the writer failed on its own, status " << status;

        Attributes loaded;
        EXPECT_TRUE(PropertyFile::load(file, loaded));
        EXPECT_TRUE(loaded.equals(older) || loaded.equals(newer)) << loaded.size() << " entries";
        // Looked for before the clearing, which would remove it.
        bool leftover = false;
        for (const auto& entry : fs::directory_iterator(file.parent_path()))
            leftover = leftover || entry.path().filename() != file.filename();
        {
            const LogCapture quiet;
            PropertyFile::removeTemporaries(file.parent_path());
        }
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(file.parent_path()))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{file.filename().string()});
        return leftover;
    };

    // Kills before, during and after the writes, spread over three saves.
    constexpr int spread = 60;
    for (int round = 0; round < spread && !HasFailure(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // 37 shares no factor with 60, so the rounds take each of the 60 steps once, in mixed
        // order. With a save of 1000 microseconds, round 1 waits 3000 * 37 / 60 = 1850 and round 2
        // waits 3000 * 14 / 60 = 700. The result is not checked, since it depends on where the
        // kill lands.
        killedWriter(saveMicros * 3 * ((round * 37) % spread) / spread);
    }
    // Kills that land inside a save for certain: the writer waits at its rename, its temporary written and synced.
    for (int round = 0; round < 2 && !HasFailure(); ++round) {
        SCOPED_TRACE("killed at its rename, round " + std::to_string(round));
        EXPECT_TRUE(killedWriter(std::nullopt)) << "the temporary is there until start-up clears it";
    }
}

} // namespace
