#pragma once

#include "lumo/core/Object.h"
#include "lumo/engine/DataManager.h"
#include "lumo/util/Comparable.h"
#include "lumo/util/SortedVector.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace lumo::xml {

class Attributes;
class SAXHandler;
class UTFReader;

// The event reader of every XML file of the system: turns a document into calls on a SAXHandler and applies
// the rules common to all files. An "include" element reads another file in its place (a file already being
// read along the chain of includes is skipped with an error); a "replacement" element adds text replacements
// for chosen attribute values and element text, which stay for the reader's lifetime, and entity texts, which
// stay for the current document. A reader and its handler are used by one thread.
class SAXParser : public core::Object {
public:
    // One text replacement; the sorted list puts longer texts to find first.
    class Replacement : public core::Object, public util::Comparable {
    public:
        Replacement(std::string from, std::string to) : from(std::move(from)), to(std::move(to)) {}

        const std::string from;
        const std::string to;

        // Length of other's from minus length of this one's from, in characters.
        std::int32_t compareTo(const util::Comparable& other) const override;
        std::string toString() const override;
        using core::Object::toString;
    };

    // A text event or attribute value longer than this, after entity texts and replacements, is rejected as a
    // syntax error, so that a small file cannot make the reader build an unbounded text.
    static constexpr std::size_t maxTextLength = 10'000'000;

    // Includes nested deeper than this are skipped with an error (names that differ may still reach the
    // same file, so the set of files being read alone cannot bound the nesting).
    static constexpr int maxIncludeDepth = 64;

    SAXParser();
    ~SAXParser() override;
    SAXParser(const SAXParser&) = delete;
    SAXParser& operator=(const SAXParser&) = delete;

    // Reads the resource's document, calling handler. True when the end of the document was reached; false
    // when the resource (or its stream) is absent, when the input or startDocument failed (logged), or on a
    // syntax error (logged with this reader as source; the events already delivered stand). A failure of the
    // handler, or a malformed replacement, passes to the caller. The stream stays with the resource.
    bool parse(SAXHandler& handler, const std::shared_ptr<engine::DataManager::Resource>& resource);

    // The current document's decoder progress, 0 before the first document. Asked after every event by the
    // screen builder, so it is kept here: it moves only when the decoder hands out a piece.
    float getProgress() const { return progress; }

    // Whether ";" + name occurs anywhere in the listed attribute names (a substring test).
    bool needReplace(std::string_view name) const { return replaceAttr && listedForReplacement(name); }

    // text with every replacement applied, longest text to find first; each replacement sees the output of
    // the earlier ones but never searches what it inserted itself. A result longer than maxTextLength is a
    // RuntimeException.
    std::string replace(std::string text) const;

    // Adds ";" + attrs to the replaced attribute names, then one replacement per pair of the ";"-separated
    // chars and to lists. Lists of different lengths are logged as an error and add nothing (false). A "#"
    // or "#0x" to item is one character by its decimal or hexadecimal code; a malformed code, an empty to
    // item or an absent to list is a failure.
    static bool setReplacement(SAXParser& reader, const std::optional<std::string>& chars,
                               const std::optional<std::string>& to, const std::optional<std::string>& attrs);

    // Defines entity texts (the ";"-separated lists, to items converted as above) for the rest of the current
    // document; a name defined again takes the later text.
    static bool setEntityReplacement(SAXParser& reader, const std::string& entity,
                                     const std::optional<std::string>& to);

private:
    struct Document; // the libxml2 side of the document being read

    using Reading = std::set<std::string>;

    // needReplace past its first test (most documents list nothing).
    bool listedForReplacement(std::string_view name) const;

    std::shared_ptr<Attributes> attr;
    std::shared_ptr<util::SortedVector<Replacement>> replaces;
    std::shared_ptr<UTFReader> reader;
    float progress = 0.0f; // reader's progress, taken after each piece it hands out
    std::optional<std::string> replaceAttr;
    bool replaceText = false;
    std::map<std::string, std::string, std::less<>> entities; // this document's entity texts

    // The files being read along the chain of includes that led here, shared with the nested readers.
    std::shared_ptr<Reading> reading;
    int depth = 0;

    SAXParser(std::shared_ptr<Reading> reading, int depth);

    // parse, with key naming the file in the set of files being read (none when absent).
    bool read(SAXHandler& handler, const std::shared_ptr<engine::DataManager::Resource>& resource,
              const std::optional<std::string>& key);

    friend struct Document;
};

} // namespace lumo::xml
