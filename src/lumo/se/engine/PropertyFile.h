#pragma once

#include <cstddef>
#include <filesystem>
#include <istream>
#include <string>
#include <string_view>

namespace lumo::xml {
class Attributes;
}

namespace lumo::se::engine {

// The key/value text files of the host: the settings files ("config.ini") and one profile per player. On disk
// they are ISO 8859-1 lines with "#" and "!" comments, backslash escapes, "\uXXXX" for every character outside
// printable ASCII and continuation lines; in memory every key and value is UTF-8. Players edit these files, so
// reading never fails on their content: what cannot be decoded is logged and read as well as it can be. Writing
// replaces a file whole: a crash at any moment leaves the old file or the new one.
class PropertyFile {
public:
    // The largest file read. A longer one is refused as an I/O error rather than read in part: a part that a
    // later save wrote back would lose the rest.
    static constexpr std::size_t maxBytes = std::size_t{16} << 20;

    // Decodes the text of a property file and stores every entry in table, a later line with the same key
    // replacing the earlier value. A malformed "\u" escape keeps its characters without the backslash, a lone
    // surrogate becomes U+FFFD; both are logged as warnings with their line number.
    static void parse(std::string_view bytes, xml::Attributes& table);

    // The whole file for table: "#" + comment, "#" + the local date and time, then key=value for every text
    // entry in the table's order (nested sets are not settings and are left out). Lines end in CR LF; every
    // byte is printable ASCII apart from the line ends.
    static std::string format(const xml::Attributes& table, std::string_view comment);

    // One key or value in its escaped form, appended to out. Spaces are escaped everywhere in a key and only
    // at the start of a value, which is where a reader would otherwise drop them.
    static void escape(std::string_view text, bool key, std::string& out);

    // Reads the file at path and stores its entries in table. False when nothing exists there, the table
    // unchanged. Anything else that keeps the file from being read whole (a folder, no permission, longer than
    // maxBytes) is an IOException, and the table is unchanged.
    static bool load(const std::filesystem::path& path, xml::Attributes& table);

    // Reads a whole stream of at most maxBytes and stores its entries in table; a longer stream or a read error
    // is an IOException, the table unchanged.
    static void read(std::istream& in, xml::Attributes& table);

    // Writes format(table, comment) to path: the missing folders are made, the bytes go to a temporary
    // dot-file beside path, are synced and renamed over path, and the folder is synced. A failure is an
    // IOException and leaves the old file as it was.
    static void save(const std::filesystem::path& path, const xml::Attributes& table, std::string_view comment);

    // Whether fileName is what save names a temporary: "." + the target's name + "." + six letters or digits.
    static bool isTemporary(std::string_view fileName);

    // Removes the temporaries that killed saves left in folder: regular files named as isTemporary says, nothing
    // else. Each removal is noted; a folder or file that cannot be read or removed is logged and passed over.
    static void removeTemporaries(const std::filesystem::path& folder);

    // The calls that make a save durable. Tests replace them to see which the save makes and in what order.
    struct SaveCalls {
        int (*fsync)(int fd);
        int (*rename)(const char* from, const char* to);
    };
    // For tests: the calls every later save makes; null gives the system's back.
    static void setSaveCalls(const SaveCalls* calls);
};

} // namespace lumo::se::engine
