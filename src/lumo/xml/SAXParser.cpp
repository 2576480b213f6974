#include "lumo/xml/SAXParser.h"

#include "lumo/core/ClassName.h"
#include "lumo/core/Exceptions.h"
#include "lumo/core/Log.h"
#include "lumo/core/ScopeGuard.h"
#include "lumo/util/StringUtil.h"
#include "lumo/util/Utf8.h"
#include "lumo/xml/Attributes.h"
#include "lumo/xml/SAXHandler.h"
#include "lumo/xml/UTFReader.h"

#include <libxml/SAX2.h>
#include <libxml/dict.h>
#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <span>

namespace lumo::xml {

using core::Log;
using util::Utf8;

namespace {

const char* chars(const xmlChar* s)
{
    return reinterpret_cast<const char*>(s);
}

// The length of an attribute value up to its first ampersand: the whole value when it holds no reference. One
// pass of the library's vectorised scan over each value instead of a scan for its end and another for a reference:
// a locale file's texts run to dozens of bytes.
std::size_t plainLength(const char* raw)
{
    return std::strcspn(raw, "&");
}

// The platform's plain integer reading: an optional "-", one or more digits of the base, nothing else, the
// value within 32 bits.
std::int32_t parsePlainInt(const std::string& digits, int base)
{
    std::size_t at = 0;
    const bool negative = !digits.empty() && digits[0] == '-';
    if (negative)
        at = 1;
    if (at == digits.size())
        throw core::NumberFormatException("For input string: \"" + digits + "\"");
    std::int64_t value = 0;
    for (; at < digits.size(); ++at) {
        const char c = digits[at];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'z')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'Z')
            d = c - 'A' + 10;
        else
            d = base;
        if (d >= base)
            throw core::NumberFormatException("For input string: \"" + digits + "\"");
        value = value * base + d;
        if (value > std::int64_t{0x80000000})
            throw core::NumberFormatException("For input string: \"" + digits + "\"");
    }
    if (negative)
        value = -value;
    if (value > 0x7FFFFFFF)
        throw core::NumberFormatException("For input string: \"" + digits + "\"");
    return static_cast<std::int32_t>(value);
}

// A to item: "#0x" + hexadecimal or "#" + decimal code, narrowed to one UTF-16 unit, or the item itself.
std::string convertItem(const std::string& item)
{
    if (item.empty())
        throw core::IllegalArgumentException("empty replacement text");
    if (item[0] != '#')
        return item;
    const bool hex = item.compare(0, 3, "#0x") == 0;
    const std::int32_t code = parsePlainInt(item.substr(hex ? 3 : 1), hex ? 16 : 10);
    const auto unit = static_cast<char32_t>(static_cast<std::uint32_t>(code) & 0xFFFF);
    // A lone surrogate unit is no character of its own in UTF-8: it reads as the replacement character.
    return Utf8::fromCodePoint(unit >= 0xD800 && unit <= 0xDFFF ? Utf8::replacement : unit);
}

std::vector<std::string> convert(const std::vector<std::string>& items)
{
    std::vector<std::string> result;
    result.reserve(items.size());
    for (const std::string& item : items)
        result.push_back(convertItem(item));
    return result;
}

const std::string& requireTo(const std::optional<std::string>& to)
{
    if (!to)
        throw core::NullPointerException("replacement without \"to\"");
    return *to;
}

core::RuntimeException sizeError(std::size_t from, std::size_t to)
{
    return core::RuntimeException("invalid replacement size from:" + std::to_string(from) +
                                  " to:" + std::to_string(to));
}

void silent(void*, const char*, ...) {}

void initLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------

std::int32_t SAXParser::Replacement::compareTo(const util::Comparable& other) const
{
    const auto* that = dynamic_cast<const Replacement*>(&other);
    if (that == nullptr)
        throw core::ClassCastException(core::ClassName::full(typeid(other)) + " is no Replacement");
    return static_cast<std::int32_t>(Utf8::length(that->from)) - static_cast<std::int32_t>(Utf8::length(from));
}

std::string SAXParser::Replacement::toString() const
{
    return core::Object::toString() + "[from=" + from + " to=" + to + "]";
}

// ---------------------------------------------------------------------------------------------------------------

// One document on its way through libxml2's push parser. libxml2 calls back into C++ from C frames, so no
// failure may cross them: a callback catches it, stops the parser, and the failure is raised again once
// libxml2 has returned.
struct SAXParser::Document {
    SAXParser& parser;
    SAXHandler& handler;
    xmlParserCtxtPtr ctxt = nullptr;
    // What a start tag's name asks of the reader.
    enum class Role : std::uint8_t { element, include, replacement };
    // An element name met in this document, under the address libxml2 gives it.
    struct Name {
        const xmlChar* key = nullptr; // null: a free slot
        const std::string* text = nullptr;
        Role role = Role::element;
    };
    // libxml2 keeps every element name once, in its dictionary, for as long as the document is read: a name met
    // again is found by its address, in a table open-addressed by it (a power of two in size, at most half
    // full), instead of being compared and copied for every element. The texts stay where they are made.
    std::vector<Name> names;
    std::size_t nameCount = 0;
    std::deque<std::string> nameTexts;
    // A name the dictionary does not hold (none is expected) is copied for its element alone, one text per depth;
    // each text stays where it is while the list grows.
    std::vector<std::unique_ptr<std::string>> loose;
    // One name per open element, null for one not passed to the handler (include, replacement): open[0, depth).
    // libxml2 stops at the first end tag that does not match its start tag, so an end tag always ends the last
    // entry.
    std::vector<const std::string*> open;
    std::size_t depth = 0;
    std::string text;                      // the run of text since the last tag
    std::vector<Attributes::Field> fields; // the attributes of the start tag at hand, as the handler sees them
    std::vector<std::string> values;       // the values of those that had to be built anew
    // stopped: libxml2 is told to stop, and nothing more it reports is taken; halted: nothing more reaches the
    // handler either (a failure, a syntax error, or the reader's failure once what came before it is delivered).
    bool stopped = false;
    bool halted = false;
    std::exception_ptr failure;
    int failureLine = 0;    // where the handler failed, for the log
    std::string_view piece; // the rest of the reader's last piece, not yet handed to libxml2
    std::optional<std::string> syntaxError;
    xmlEntity entity{}; // handed to libxml2 for one reference at a time

    // Runs. For a handler that asks for them, what libxml2 reports is held and handed over a run at a time:
    // libxml2's code that reads a tag and a handler's that builds what the tag names do not fit in the processor's
    // instruction cache together, and taken tag by tag each pushes the other out on every element. A start tag is
    // held as the handler would see it (references resolved, replacements made): its values copied, since libxml2
    // frees its own once the callback returns, its names those of the name table. A run is handed over when it is
    // full, before an include or a replacement element (they act while the document is read), before a syntax error
    // is reported, and at the end. Each event keeps the line and the reader's progress it came with; the handler
    // sees them as it would have then.
    enum class Kind : std::uint8_t { start, end, text, readFailure };
    struct Held {
        // start: the element's name; none for a name the dictionary does not hold, which is then the field in
        // front of the element's first
        const std::string* name = nullptr;
        std::uint32_t first = 0; // start: its first field in heldFields; text: its first byte in heldBytes
        std::uint32_t count = 0; // start: its fields; text: its bytes
        int line = 0;
        float progress = 0.0f;
        Kind kind = Kind::start;
        Role role = Role::element;
    };
    static constexpr std::size_t runEvents = 128;
    static constexpr std::size_t runBytes = 16384;
    const bool runs;
    std::vector<Held> held;
    // The held start tags' fields: names in the name table's texts (or in heldBytes), values in heldBytes.
    std::vector<Attributes::Field> heldFields;
    // The held bytes, heldBytes[0, heldUsed). The store grows only while nothing is held, so the views into it
    // stay good for as long as their events are held.
    std::vector<char> heldBytes;
    std::size_t heldUsed = 0;
    std::exception_ptr heldFailure; // the reader's, held after the events that came before it
    std::size_t heldRun = 0;        // the bytes of text held since the last tag: bounded as the handler's text is
    const Held* current = nullptr;  // the event being delivered

    Document(SAXParser& parser, SAXHandler& handler) : parser(parser), handler(handler), runs(handler.takesRuns()) {}
    ~Document()
    {
        if (ctxt == nullptr)
            return;
        // libxml2 makes a document of its own to hold the declarations of a document type declaration.
        if (ctxt->myDoc != nullptr)
            xmlFreeDoc(ctxt->myDoc);
        xmlFreeParserCtxt(ctxt);
    }
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    static Document& of(void* data) { return *static_cast<Document*>(data); }

    void create()
    {
        xmlSAXHandler sax;
        std::memset(&sax, 0, sizeof sax);
        // A handler that takes runs has callbacks of its own: the others' stay as short as they can be.
        const charactersSAXFunc characters = runs ? &onHeldCharacters : &onCharacters;
        sax.getEntity = &onGetEntity;
        sax.characters = characters;
        sax.ignorableWhitespace = characters;
        sax.cdataBlock = characters;
        sax.warning = &silent;
        sax.error = &silent;
        sax.fatalError = &silent;
        sax.initialized = 1;
        // libxml2 pulls the input as it needs it: fed in pieces instead, it scanned ahead for the end of every tag
        // before reading the tag.
        ctxt = xmlCreateIOParserCtxt(&sax, this, &onRead, nullptr, this, XML_CHAR_ENCODING_UTF8);
        if (ctxt == nullptr)
            throw core::RuntimeException("cannot create the XML parser");
        // SAX1 keeps namespaces off; it replaces the element callbacks with libxml2's own, so ours go in after.
        // No XML_PARSE_NOENT and no external subset callback: nothing outside the document is ever loaded.
        xmlCtxtUseOptions(ctxt, XML_PARSE_NONET | XML_PARSE_IGNORE_ENC | XML_PARSE_SAX1);
        ctxt->sax->startElement = runs ? &onHeldStart : &onStartElement;
        ctxt->sax->endElement = runs ? &onHeldEnd : &onEndElement;
        ctxt->sax->externalSubset = nullptr;
        ctxt->sax->internalSubset = nullptr;
        ctxt->sax->resolveEntity = nullptr;
        ctxt->sax->entityDecl = nullptr;
        ctxt->sax->getParameterEntity = nullptr;
        ctxt->sax->reference = nullptr;
        ctxt->sax->processingInstruction = nullptr;
        ctxt->sax->comment = nullptr;
        ctxt->sax->startDocument = nullptr;
        ctxt->sax->endDocument = nullptr;
        ctxt->sax->setDocumentLocator = nullptr;
        ctxt->replaceEntities = 0;
        xmlSwitchEncoding(ctxt, XML_CHAR_ENCODING_UTF8);
    }

    void halt()
    {
        halted = true;
        stopped = true;
        xmlStopParser(ctxt);
    }

    // A fault in what is read, found while libxml2 reads: it comes after everything held before it.
    void syntax(const std::string& message)
    {
        deliver();
        if (halted)
            return;
        syntaxError = message + " at line " + std::to_string(xmlSAX2GetLineNumber(ctxt)) + ", column " +
                      std::to_string(xmlSAX2GetColumnNumber(ctxt));
        halt();
    }

    // Takes libxml2's own verdict after a chunk.
    void check()
    {
        if (failure || syntaxError || ctxt->wellFormed)
            return;
        const xmlError* error = xmlCtxtGetLastError(ctxt);
        std::string message = error != nullptr && error->message != nullptr ? error->message : "malformed XML";
        while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
            message.pop_back();
        const int line = error != nullptr ? error->line : xmlSAX2GetLineNumber(ctxt);
        const int column = error != nullptr ? error->int2 : xmlSAX2GetColumnNumber(ctxt);
        syntaxError = message + " at line " + std::to_string(line) + ", column " + std::to_string(column);
        stopped = true;
        halted = true;
    }

    // Runs f for the handler; a failure ends the delivery and the reading.
    template <class F>
    void guard(F&& f)
    {
        if (halted)
            return;
        try {
            f();
        } catch (...) {
            failure = std::current_exception();
            failureLine = current != nullptr ? current->line : xmlSAX2GetLineNumber(ctxt);
            halt();
        }
    }

    // Runs f to hold an event. A failure while holding one (want of memory, a replacement that would grow a value
    // past its bound) comes after what is held before it.
    template <class F>
    void hold(F&& f)
    {
        if (stopped)
            return;
        try {
            f();
        } catch (...) {
            const std::exception_ptr thrown = std::current_exception();
            deliver();
            if (!halted) {
                failure = thrown;
                failureLine = xmlSAX2GetLineNumber(ctxt);
                halt();
            }
        }
    }

    // An event of the kind at libxml2's place, with the reader's progress.
    Held eventHere(Kind kind) const
    {
        Held event{};
        event.kind = kind;
        event.line = ctxt->input != nullptr ? ctxt->input->line : 0;
        event.progress = parser.progress;
        return event;
    }

    Held& holdEvent(Kind kind) { return held.emplace_back(eventHere(kind)); }

    // Makes room for n more held bytes: what is held is delivered first when they do not fit.
    void roomFor(std::size_t n)
    {
        if (heldUsed + n <= heldBytes.size())
            return;
        deliver();
        if (n > heldBytes.size())
            heldBytes.resize(std::max(n, runBytes));
    }

    // Copies bytes into the room made for them.
    std::string_view holdBytes(std::string_view bytes)
    {
        char* at = heldBytes.data() + heldUsed;
        if (!bytes.empty())
            std::memcpy(at, bytes.data(), bytes.size());
        heldUsed += bytes.size();
        return {at, bytes.size()};
    }

    void deliverIfFull()
    {
        if (held.size() >= runEvents)
            deliver();
    }

    // Hands every held event to the handler in order and forgets them. libxml2 is not reading meanwhile: nothing
    // is held while a run is delivered.
    void deliver()
    {
        if (held.empty())
            return;
        const float progress = parser.progress;
        for (const Held& event : held) {
            if (halted)
                break;
            current = &event;
            parser.progress = event.progress;
            switch (event.kind) {
            case Kind::start:
                guard([&] { deliverStart(event); });
                break;
            case Kind::end:
                guard([&] { endTag(); });
                break;
            case Kind::text:
                guard([&] { text.append(heldBytes.data() + event.first, event.count); });
                break;
            case Kind::readFailure:
                failure = heldFailure;
                failureLine = event.line;
                halted = true;
                break;
            }
        }
        current = nullptr;
        parser.progress = progress;
        held.clear();
        heldFields.clear();
        heldUsed = 0;
        heldFailure = nullptr;
    }

    void deliverStart(const Held& event)
    {
        Name tag{nullptr, event.name, event.role};
        if (tag.text == nullptr)
            tag = looseName(heldFields[event.first - 1].first);
        startTag(tag, std::span<const Attributes::Field>(heldFields).subspan(event.first, event.count));
    }

    // Reads the whole document, pulling the input through onRead.
    void run()
    {
        xmlParseDocument(ctxt);
        deliver();
        check();
    }

    // libxml2's input: the reader's pieces, as much of each as fits. A failure of the reader ends the input and
    // is raised again once libxml2 has returned.
    static int onRead(void* data, char* buffer, int length)
    {
        Document& doc = of(data);
        if (doc.stopped || length <= 0)
            return 0;
        try {
            if (doc.piece.empty()) {
                doc.piece = doc.parser.reader->readUtf8();
                doc.parser.progress = doc.parser.reader->getProgress();
            }
        } catch (...) {
            doc.parser.progress = doc.parser.reader->getProgress();
            if (doc.held.empty() || doc.ctxt == nullptr) {
                doc.failure = std::current_exception();
                doc.failureLine = doc.ctxt != nullptr ? xmlSAX2GetLineNumber(doc.ctxt) : 0;
                doc.halted = true;
            } else {
                // After what is held, which came before it; delivered once libxml2 returns, not from inside its
                // reading. Holding it may fail for want of memory: then the failure is that one.
                try {
                    doc.heldFailure = std::current_exception();
                    doc.holdEvent(Kind::readFailure);
                } catch (...) {
                    doc.failure = std::current_exception();
                    doc.failureLine = xmlSAX2GetLineNumber(doc.ctxt);
                    doc.halted = true;
                }
            }
            doc.stopped = true;
            return -1;
        }
        const std::size_t n = std::min(doc.piece.size(), static_cast<std::size_t>(length));
        std::memcpy(buffer, doc.piece.data(), n);
        doc.piece.remove_prefix(n);
        return static_cast<int>(n);
    }

    [[gnu::hot]] void flushText()
    {
        if (text.empty())
            return;
        if (parser.replaceText) {
            const std::string run = parser.replace(text);
            text.clear();
            handler.Text(run);
            return;
        }
        // Cleared after the call, keeping its storage for the next run; a failure stops the reading anyway.
        handler.Text(text);
        text.clear();
    }

    // libxml2 writes an ampersand as "&#38;" and a reference to one of our entities as "&name;" in the value
    // (it cannot hold their texts as plain characters), so both are resolved here.
    std::string attributeValue(const char* raw)
    {
        std::string value;
        for (const char* p = raw; *p != 0;) {
            if (*p != '&') {
                const char* q = std::strchr(p, '&');
                const std::size_t n = q != nullptr ? static_cast<std::size_t>(q - p) : std::strlen(p);
                value.append(p, n);
                p += n;
            } else if (std::strncmp(p, "&#38;", 5) == 0) {
                value += '&';
                p += 5;
            } else {
                const char* semicolon = std::strchr(p, ';');
                const std::string name(p + 1, semicolon != nullptr ? semicolon : p + std::strlen(p));
                const auto found = parser.entities.find(name);
                if (semicolon == nullptr || found == parser.entities.end()) {
                    syntax("Entity '" + name + "' not defined");
                    return value;
                }
                value += found->second;
                p = semicolon + 1;
            }
            if (value.size() > maxTextLength) {
                syntax("attribute value too long");
                return value;
            }
        }
        return value;
    }

    static std::size_t slotOf(const xmlChar* key, std::size_t mask)
    {
        return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(key) * 0x9E3779B97F4A7C15u) >> 32) & mask;
    }

    // The element name at key, met before or not.
    [[gnu::always_inline]] Name nameOf(const xmlChar* key)
    {
        if (!names.empty()) {
            const std::size_t mask = names.size() - 1;
            for (std::size_t i = slotOf(key, mask); names[i].key != nullptr; i = (i + 1) & mask) {
                if (names[i].key == key)
                    return names[i];
            }
        }
        return addName(key);
    }

    static Role roleOf(std::string_view name)
    {
        if (Utf8::equalsIgnoreCase(name, "include"))
            return Role::include;
        if (Utf8::equalsIgnoreCase(name, "replacement"))
            return Role::replacement;
        return Role::element;
    }

    // A name the dictionary does not hold, kept for its element alone at its depth.
    Name looseName(std::string_view name)
    {
        while (loose.size() <= depth)
            loose.push_back(std::make_unique<std::string>());
        std::string& text = *loose[depth];
        text.assign(name);
        return Name{nullptr, &text, roleOf(text)};
    }

    // nameOf for a name not met before; one the dictionary does not hold comes without a text (see looseName).
    Name addName(const xmlChar* key)
    {
        // An address stands for its name only while the dictionary holds the name, which it then does for the
        // whole document.
        if (ctxt == nullptr || ctxt->dict == nullptr || xmlDictOwns(ctxt->dict, key) != 1)
            return Name{key, nullptr, roleOf(chars(key))};
        const std::string& text = nameTexts.emplace_back(chars(key));
        const Name name{key, &text, roleOf(text)};
        if ((nameCount + 1) * 2 > names.size()) {
            std::vector<Name> grown(std::max<std::size_t>(64, names.size() * 2));
            for (const Name& kept : names) {
                if (kept.key != nullptr)
                    place(grown, kept);
            }
            names = std::move(grown);
        }
        place(names, name);
        ++nameCount;
        return name;
    }

    static void place(std::vector<Name>& table, const Name& name)
    {
        const std::size_t mask = table.size() - 1;
        std::size_t i = slotOf(name.key, mask);
        while (table[i].key != nullptr)
            i = (i + 1) & mask;
        table[i] = name;
    }

    // The attributes of a start tag as the handler sees them, in fields: libxml2's own texts, and only a value that
    // holds a reference, or whose name is listed for replacement, built anew in a scratch text of this document.
    // False when the reading stops on one of them.
    [[gnu::always_inline]] bool readFields(const xmlChar** atts)
    {
        std::size_t count = 0;
        for (const xmlChar** a = atts; a != nullptr && *a != nullptr; a += 2)
            ++count;
        fields.clear();
        if (values.size() < count)
            values.resize(count); // before any view of them is taken: the texts must not move afterwards
        for (std::size_t i = 0; i < count; ++i) {
            const std::string_view attrName = chars(atts[2 * i]);
            const char* raw = atts[2 * i + 1] != nullptr ? chars(atts[2 * i + 1]) : "";
            const std::size_t plain = plainLength(raw);
            std::string_view value(raw, plain);
            if (raw[plain] != 0) {
                values[i] = attributeValue(raw);
                if (stopped)
                    return false;
                value = values[i];
            }
            if (parser.needReplace(attrName)) {
                values[i] = parser.replace(std::string(value));
                value = values[i];
            }
            fields.emplace_back(attrName, value);
        }
        return true;
    }

    // The element's name goes to its place among the open elements' names: the handler and the end tag read it
    // there.
    void enter(const Name& tag)
    {
        if (depth == open.size())
            open.emplace_back();
        open[depth] = tag.text;
    }

    [[gnu::always_inline]] void startTag(const Name& tag, std::span<const Attributes::Field> tagFields)
    {
        flushText();
        enter(tag);
        Attributes& attr = *parser.attr;
        attr.borrowFields(tagFields);
        ++depth; // the name is already in its place, open[depth]
        if (tag.role == Role::include) {
            open[depth - 1] = nullptr;
            const std::optional<std::string> path = attr.get("path");
            attr.clear();
            include(path);
        } else if (tag.role == Role::replacement) {
            open[depth - 1] = nullptr;
            const std::optional<std::string> chars = attr.get("chars");
            const std::optional<std::string> to = attr.get("to");
            const std::optional<std::string> attrs = attr.get("attrs");
            const std::optional<std::string> entityNames = attr.get("entity");
            attr.clear();
            if (chars)
                setReplacement(parser, chars, to, attrs);
            if (entityNames)
                setEntityReplacement(parser, *entityNames, to);
        } else {
            handler.startElement(*tag.text, attr);
            attr.clear();
        }
    }

    void include(const std::optional<std::string>& path)
    {
        if (!path) {
            Log::warning(&parser, "failed to resolve file name: null");
            return;
        }
        std::shared_ptr<engine::DataManager::Resource> resource = handler.getResource(*path);
        if (!resource) {
            const std::shared_ptr<engine::DataManager> source = engine::DataManager::getInstance();
            if (!source)
                throw core::NullPointerException("no resource source installed");
            resource = source->getResource(*path);
        }
        if (!resource) {
            Log::warning(&parser, "failed to resolve file name: " + *path);
            return;
        }
        const std::string key = resource->getPath().value_or(*path);
        if (parser.reading->contains(key)) {
            Log::error(&parser, "include of " + key + " skipped: the file is already being read");
            return;
        }
        if (parser.depth >= maxIncludeDepth) {
            Log::error(&parser, "include of " + key + " skipped: includes nested too deep");
            return;
        }
        SAXParser nested(parser.reading, parser.depth + 1);
        nested.read(handler, resource, key);
    }

    [[gnu::hot]] void endTag()
    {
        flushText();
        if (depth == 0)
            return;
        // Taken off first, so that a failure in the handler leaves the stack as after the element; its name is
        // the end tag's, and stays where it is while the handler runs (nothing starts an element meanwhile).
        const std::string* name = open[--depth];
        if (name != nullptr)
            handler.endElement(*name);
    }

    [[gnu::hot]] static void onStartElement(void* data, const xmlChar* name, const xmlChar** atts)
    {
        Document& doc = of(data);
        doc.guard([&] { doc.startNow(doc.nameOf(name), name, atts); });
    }

    static void onHeldStart(void* data, const xmlChar* name, const xmlChar** atts) { of(data).holdStart(name, atts); }

    // A start tag handed over as it is read.
    [[gnu::hot]] void startNow(Name tag, const xmlChar* name, const xmlChar** atts)
    {
        if (tag.text == nullptr)
            tag = looseName(chars(name));
        if (readFields(atts))
            startTag(tag, fields);
    }

    // A start tag read for a handler that takes runs.
    void holdStart(const xmlChar* name, const xmlChar** atts)
    {
        Name tag;
        hold([&] { tag = nameOf(name); });
        if (stopped)
            return;
        if (tag.role != Role::element) {
            // An include or a replacement acts now, after what came before it.
            deliver();
            heldRun = 0;
            guard([&] { startNow(tag, name, atts); });
            return;
        }
        hold([&] {
            if (!readFields(atts))
                return;
            // Attribute names are the dictionary's, as element names are, and kept by the name table; the values
            // are copied, and so is a name the dictionary does not hold.
            const std::size_t count = fields.size();
            std::size_t bytes = tag.text == nullptr ? std::strlen(chars(name)) : 0;
            for (std::size_t i = 0; i < count; ++i) {
                Attributes::Field& field = fields[i];
                const Name attrName = nameOf(atts[2 * i]);
                if (attrName.text != nullptr)
                    field.first = *attrName.text;
                else
                    bytes += field.first.size();
                bytes += field.second.size();
            }
            roomFor(bytes);
            // The event is held last, once all it refers to is.
            Held event = eventHere(Kind::start);
            event.name = tag.text;
            event.role = tag.role;
            if (tag.text == nullptr)
                heldFields.emplace_back(holdBytes(chars(name)), std::string_view());
            event.first = static_cast<std::uint32_t>(heldFields.size());
            event.count = static_cast<std::uint32_t>(count);
            for (std::size_t i = 0; i < count; ++i) {
                const Attributes::Field& field = fields[i];
                // A name still in libxml2's own text is one the table does not keep.
                const bool keptName = field.first.data() != chars(atts[2 * i]);
                heldFields.emplace_back(keptName ? field.first : holdBytes(field.first), holdBytes(field.second));
            }
            held.push_back(event);
            heldRun = 0;
        });
        deliverIfFull();
    }

    [[gnu::hot]] static void onEndElement(void* data, const xmlChar* /*name*/)
    {
        Document& doc = of(data);
        doc.guard([&] { doc.endTag(); });
    }

    static void onHeldEnd(void* data, const xmlChar* /*name*/)
    {
        Document& doc = of(data);
        doc.hold([&] {
            doc.holdEvent(Kind::end);
            doc.heldRun = 0;
        });
        doc.deliverIfFull();
    }

    [[gnu::hot]] static void onCharacters(void* data, const xmlChar* characters, int len)
    {
        Document& doc = of(data);
        if (doc.stopped || len <= 0)
            return;
        if (doc.text.size() + static_cast<std::size_t>(len) > maxTextLength) {
            doc.syntax("text too long");
            return;
        }
        doc.text.append(chars(characters), static_cast<std::size_t>(len));
    }

    static void onHeldCharacters(void* data, const xmlChar* characters, int len)
    {
        Document& doc = of(data);
        if (doc.stopped || len <= 0)
            return;
        const std::string_view piece(chars(characters), static_cast<std::size_t>(len));
        const std::size_t n = piece.size();
        if (doc.heldRun + n > maxTextLength) {
            doc.syntax("text too long");
            return;
        }
        doc.hold([&] {
            doc.roomFor(n);
            // A run of text in pieces is held as one piece: its bytes follow on.
            if (!doc.held.empty() && doc.held.back().kind == Kind::text) {
                doc.holdBytes(piece);
                doc.held.back().count += static_cast<std::uint32_t>(n);
            } else {
                Held event = doc.eventHere(Kind::text);
                event.first = static_cast<std::uint32_t>(doc.heldUsed);
                event.count = static_cast<std::uint32_t>(n);
                doc.holdBytes(piece);
                doc.held.push_back(event);
            }
            doc.heldRun += n;
        });
        doc.deliverIfFull();
    }

    // Only the five predefined entities (resolved by libxml2 before it asks) and the texts defined by
    // replacement elements exist; anything else is an error, whatever a document type declaration says.
    static xmlEntityPtr onGetEntity(void* data, const xmlChar* name)
    {
        Document& doc = of(data);
        // libxml2 also looks names up while it reads a document type declaration; those are none of ours.
        const xmlParserInputState state = doc.ctxt->instate;
        if (doc.stopped || (state != XML_PARSER_CONTENT && state != XML_PARSER_ATTRIBUTE_VALUE))
            return nullptr;
        const auto found = doc.parser.entities.find(std::string_view(chars(name)));
        if (found == doc.parser.entities.end()) {
            doc.syntax("Entity '" + std::string(chars(name)) + "' not defined");
            return nullptr;
        }
        xmlEntity& e = doc.entity;
        std::memset(&e, 0, sizeof e);
        e.type = XML_ENTITY_DECL;
        e.name = reinterpret_cast<const xmlChar*>(found->first.c_str());
        e.content = reinterpret_cast<xmlChar*>(const_cast<char*>(""));
        if (state == XML_PARSER_ATTRIBUTE_VALUE) {
            // Kept as a reference in the value (see attributeValue); marked checked and free of "<".
            e.etype = XML_INTERNAL_GENERAL_ENTITY;
            e.checked = 2;
        } else {
            // An empty "predefined" entity makes libxml2 inline nothing; the text goes in here as plain
            // characters, so no markup in it is ever recognised.
            e.etype = XML_INTERNAL_PREDEFINED_ENTITY;
            const std::string& value = found->second;
            (doc.runs ? onHeldCharacters : onCharacters)(data, reinterpret_cast<const xmlChar*>(value.data()),
                                                         static_cast<int>(value.size()));
        }
        return &e;
    }
};

// ---------------------------------------------------------------------------------------------------------------

SAXParser::SAXParser() : SAXParser(std::make_shared<Reading>(), 0) {}

SAXParser::SAXParser(std::shared_ptr<Reading> reading, int depth)
    : attr(std::make_shared<Attributes>()), reading(std::move(reading)), depth(depth)
{
    initLibrary();
}

SAXParser::~SAXParser() = default;

bool SAXParser::parse(SAXHandler& handler, const std::shared_ptr<engine::DataManager::Resource>& resource)
{
    return read(handler, resource, resource ? resource->getPath() : std::nullopt);
}

bool SAXParser::read(SAXHandler& handler, const std::shared_ptr<engine::DataManager::Resource>& resource,
                     const std::optional<std::string>& key)
{
    if (!resource || resource->getStream() == nullptr)
        return false;

    // The file stays in the set while it is read, so that an include along the chain can see it.
    Reading& chain = *reading;
    const bool marked = key && chain.insert(*key).second;
    const core::ScopeGuard mark([&chain, &key, marked] {
        if (marked)
            chain.erase(*key);
    });

    Document doc(*this, handler);
    try {
        reader = std::make_shared<UTFReader>(*resource->getStream(), resource->getSize());
        progress = reader->getProgress();
        entities.clear();
        doc.create();
        handler.startDocument();
    } catch (const core::RuntimeException& failure) {
        Log::error(failure);
        return false;
    }

    // The reader hands out well-formed input as it is and re-encodes only what its lax rules decode otherwise.
    doc.run();
    // The file's name with the line: the reader of the log finds the fault without knowing which file ran. A
    // failure of the handler (a malformed number, say) goes on to the caller, which logs what it was.
    const auto& path = resource->getPath();
    const std::string where = path ? "'" + *path + "' : " : std::string();
    if (doc.failure) {
        Log::error(this, where + "reading stopped at line " + std::to_string(doc.failureLine));
        std::rethrow_exception(doc.failure);
    }
    if (doc.syntaxError) {
        Log::error(this, core::RuntimeException(where + *doc.syntaxError));
        return false;
    }
    doc.guard([&] { doc.flushText(); });
    if (doc.failure)
        std::rethrow_exception(doc.failure);
    handler.endDocument();
    return true;
}

bool SAXParser::listedForReplacement(std::string_view name) const
{
    std::string needle = ";";
    needle += name;
    return replaceAttr->find(needle) != std::string::npos;
}

std::string SAXParser::replace(std::string text) const
{
    if (!replaces)
        return text;
    for (const auto& r : replaces->toVector()) {
        if (r->from.empty())
            continue; // the empty text occurs nowhere
        std::size_t count = 0;
        for (std::size_t p = text.find(r->from); p != std::string::npos; p = text.find(r->from, p + r->from.size()))
            ++count;
        if (count == 0)
            continue;
        // The length is known before anything is built, so a short text cannot grow without bound.
        const std::size_t grow = r->to.size() > r->from.size() ? r->to.size() - r->from.size() : 0;
        if (grow != 0 && count > (maxTextLength - std::min(text.size(), maxTextLength)) / grow)
            throw core::RuntimeException(std::string("replaced text longer than ") + std::to_string(maxTextLength) +
                                         " bytes");
        std::string result;
        result.reserve(text.size() - count * r->from.size() + count * r->to.size());
        std::size_t from = 0;
        for (std::size_t p = text.find(r->from); p != std::string::npos; p = text.find(r->from, from)) {
            result.append(text, from, p - from);
            result += r->to;
            from = p + r->from.size();
        }
        result.append(text, from, std::string::npos);
        text = std::move(result);
    }
    return text;
}

bool SAXParser::setReplacement(SAXParser& reader, const std::optional<std::string>& chars,
                               const std::optional<std::string>& to, const std::optional<std::string>& attrs)
{
    std::string names = reader.replaceAttr.value_or("");
    if (attrs)
        names += ";" + *attrs;
    reader.replaceAttr = std::move(names);
    reader.replaceText = reader.replaceAttr->find(";text") != std::string::npos;

    if (!chars)
        throw core::NullPointerException("replacement without \"chars\"");
    const std::vector<std::string> fromItems = util::StringUtil::split(*chars, ";");
    const std::vector<std::string> toItems = util::StringUtil::split(requireTo(to), ";");
    if (fromItems.size() != toItems.size()) {
        Log::error(&reader, sizeError(fromItems.size(), toItems.size()));
        return false;
    }
    const std::vector<std::string> converted = convert(toItems);
    if (!reader.replaces)
        reader.replaces = std::make_shared<util::SortedVector<Replacement>>();
    for (std::size_t i = 0; i < fromItems.size(); ++i)
        reader.replaces->add(std::make_shared<Replacement>(fromItems[i], converted[i]));
    return true;
}

bool SAXParser::setEntityReplacement(SAXParser& reader, const std::string& entity, const std::optional<std::string>& to)
{
    const std::vector<std::string> names = util::StringUtil::split(entity, ";");
    const std::vector<std::string> texts = convert(util::StringUtil::split(requireTo(to), ";"));
    if (names.size() != texts.size()) {
        Log::error(&reader, sizeError(names.size(), texts.size()));
        return false;
    }
    for (std::size_t i = 0; i < names.size(); ++i)
        reader.entities.insert_or_assign(names[i], texts[i]);
    return true;
}

} // namespace lumo::xml
