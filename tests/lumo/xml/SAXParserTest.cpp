/*
 * Feeds small documents to the XML reader and compares the calls its handler receives, written as
 * text lines, with the expected ones. The fixture runs every parameterised test twice, with a
 * handler that takes events singly and with one that takes them in runs, and both must give the
 * same lines. Besides plain events the tests cover replacements, entities, included documents,
 * error messages, failing input and progress. The last test compares the two ways directly on long
 * documents, including the log and the progress at each element. Replacements stay with a reader
 * between documents, so tables of cases use a new reader for each case.
 */
#include "lumo/xml/SAXParser.h"

#include "lumo/core/Exceptions.h"
#include "lumo/test/InstalledSource.h"
#include "lumo/test/LogCapture.h"
#include "lumo/xml/Attributes.h"
#include "lumo/xml/SAXHandler.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using lumo::core::IllegalArgumentException;
using lumo::core::NullPointerException;
using lumo::core::NumberFormatException;
using lumo::core::RuntimeException;
using lumo::engine::DataManager;
using lumo::test::InstalledSource;
using lumo::test::LogCapture;
using lumo::xml::Attributes;
using lumo::xml::SAXHandler;
using lumo::xml::SAXParser;
using Lines = std::vector<std::string>;

namespace {

// Writes every call as one line, attributes in their text form.
class RecordingHandler : public SAXHandler {
public:
    Lines lines;
    std::map<std::string, std::string> files; // what getResource finds itself
    std::set<const Attributes*> sets;         // every attribute set startElement was given
    bool emptyAfterReturn = true;
    std::string failOn; // an element name whose start throws
    bool runs = false;  // whether the reader may hand the events over a run at a time

    bool takesRuns() const override { return runs; }

    void startDocument() override { lines.push_back("startDocument"); }
    void endDocument() override { lines.push_back("endDocument"); }
    void Text(const std::string& text) override { lines.push_back("text [" + text + "]"); }
    void endElement(const std::string& name) override { lines.push_back("end " + name); }

    void startElement(const std::string& name, Attributes& attributes) override
    {
        // The set is turned into text at once because the reader empties and reuses it after the
        // call.
        lines.push_back("start " + name + " " + attributes.toString());
        sets.insert(&attributes);
        // The line is recorded before the throw, so a refused element is still the last start in
        // the list.
        if (name == failOn)
            throw IllegalArgumentException(std::string("refused"));
    }

    // A null answer sends the reader on to the installed source; a path found here is not
    // requested there.
    std::shared_ptr<DataManager::Resource> getResource(const std::string& path) override
    {
        const auto it = files.find(path);
        if (it == files.end())
            return nullptr;
        return std::make_shared<DataManager::Resource>(std::make_unique<std::istringstream>(it->second),
                                                       static_cast<std::int64_t>(it->second.size()), path);
    }
};

// A negative size stands for the text's real length. Zero is passed on as it is, which the
// progress test uses. The resource gets no path, so error messages for it carry no file name.
std::shared_ptr<DataManager::Resource> resourceOf(const std::string& text, std::int64_t size = -1)
{
    return std::make_shared<DataManager::Resource>(std::make_unique<std::istringstream>(text),
                                                   size < 0 ? static_cast<std::int64_t>(text.size()) : size);
}

// Every case is read both ways: tag by tag, and by a handler that takes the events in runs.
class SAXParserTest : public ::testing::TestWithParam<bool> {
protected:
    InstalledSource source;
    LogCapture log;
    RecordingHandler handler;
    // One reader serves all parse calls of a test, so replacements from an earlier call still act
    // in a later one.
    SAXParser parser;

    // The mode must be set before the first parse, since the reader asks the handler for it.
    SAXParserTest() { handler.runs = GetParam(); }

    bool parse(const std::string& xml) { return parser.parse(handler, resourceOf(xml)); }

    // Searches everything logged so far, so a test that checks a second message clears the log
    // first.
    bool logged(const std::string& text) const { return log.text().find(text) != std::string::npos; }
};

// When result is false, lines still holds the events delivered before the fault; text waiting at
// that moment is not among them.
struct EventCase {
    const char* name;
    const char* xml;
    bool result;
    Lines lines; // between startDocument and endDocument (endDocument only when result is true)
};

// Attributes print in name order, not document order. In the lax case the bytes FF and 80 stand
// for U+00FF and U+0080, and the two three-byte groups are the surrogates D83D and DE00, which
// join into U+1F600, written as F0 9F 98 80.
const EventCase eventCases[] = {
    {"text run joins CDATA and references, drops comments and PIs",
     "<a x=\"1\">t<![CDATA[<c>]]><!--x-->d &amp;&#65;&#x42;<?pi x?>e</a>",
     true,
     {"start a {x=1}", "text [t<c>d &ABe]", "end a"}},
    {"white space inside an element is text; the prolog gives nothing",
     "<?xml version=\"1.0\"?>\n<!-- c -->\n<a> <b/>\n</a>\n",
     true,
     {"start a {}", "text [ ]", "start b {}", "end b", "text [\n]", "end a"}},
    {"decoded as UTF-8 whatever the declaration names",
     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a v=\"\xC3\xA9\">\xE2\x82\xAC</a>",
     true,
     {"start a {v=\xC3\xA9}", "text [\xE2\x82\xAC]", "end a"}},
    {"bytes that are no UTF-8 read by the lax rules, whatever the declaration names",
     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a v=\"\xFF\">\x80\xED\xA0\xBD\xED\xB8\x80</a>",
     true,
     {"start a {v=\xC3\xBF}", "text [\xC2\x80\xF0\x9F\x98\x80]", "end a"}},
    {"names at one depth that begin alike each reach the handler whole",
     "<a><items/><item/><it>t</it><ITEM x=\"1\"/><items/></a>",
     true,
     {"start a {}", "start items {}", "end items", "start item {}", "end item", "start it {}", "text [t]", "end it",
      "start ITEM {x=1}", "end ITEM", "start items {}", "end items", "end a"}},
    {"a reference at the start, middle or end of a value, beside plain values",
     "<a v=\"&amp;x\" w=\"x&amp;\" u=\"x&amp;y\" p=\"plain\" e=\"\" r=\"&#38;\"/>",
     true,
     {"start a {e=, p=plain, r=&, u=x&y, v=&x, w=x&}", "end a"}},
    {"namespaces off", "<q:a xmlns:q=\"u\" q:b=\"1\"/>", true, {"start q:a {q:b=1, xmlns:q=u}", "end q:a"}},
    {"letter case of include and replacement ignored, their end tags dropped",
     "<a><Include path=\"nowhere\"></Include><REPLACEMENT chars=\"a\" to=\"b\" attrs=\"v\"></REPLACEMENT>"
     "<c v=\"a\"/></a>",
     true,
     {"start a {}", "start c {v=b}", "end c", "end a"}},
    {"a document type declaration defines no entity",
     "<!DOCTYPE a [<!ENTITY e \"x\">]><a>1&e;</a>",
     false,
     {"start a {}"}},
    {"undefined entity", "<a><b>1</b>2&x;3</a>", false, {"start a {}", "start b {}", "text [1]", "end b"}},
    {"entity before its definition", "<a>&c;<replacement entity=\"c\" to=\"C\"/>&c;</a>", false, {"start a {}"}},
    {"truncated document", "<a><b>text", false, {"start a {}", "start b {}"}},
    {"mismatched end tag; the pending text is not delivered", "<a><b>t</a>", false, {"start a {}", "start b {}"}},
    {"no root element", "", false, {}},
    {"text after the root", "<a/>x", false, {"start a {}", "end a"}},
};

TEST_P(SAXParserTest, DeliversEventsInDocumentOrder)
{
    for (const auto& c : eventCases) {
        // A new handler and reader keep a case's replacement, such as "a" to "b" for v, from
        // changing the values of later cases.
        RecordingHandler h;
        h.runs = GetParam();
        SAXParser p;
        log.clear();
        EXPECT_EQ(p.parse(h, resourceOf(c.xml)), c.result) << c.name;
        // The start of the document is reported before anything is read from it, so even the empty
        // text yields this line.
        Lines expected{"startDocument"};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        if (c.result)
            expected.push_back("endDocument");
        EXPECT_EQ(h.lines, expected) << c.name;
        // The log was cleared for this case, so the message found must come from its own fault.
        if (!c.result) {
            EXPECT_TRUE(logged("[E] : SAXParser : ")) << c.name << "\n" << log.text();
        }
    }
}

TEST_P(SAXParserTest, SyntaxErrorNamesLineAndColumn)
{
    EXPECT_FALSE(parse("<a>\n<b>&nope;</b></a>"));
    EXPECT_TRUE(logged("Entity 'nope' not defined at line 2, column")) << log.text();
    log.clear();
    EXPECT_FALSE(parse("<a>\n\n<b></c></a>"));
    EXPECT_TRUE(logged("at line 3, column")) << log.text();
    // A file's error names the file too.
    log.clear();
    const std::string broken = "<a>\n\n<b></c></a>";
    EXPECT_FALSE(parser.parse(handler, std::make_shared<DataManager::Resource>(
                                           std::make_unique<std::istringstream>(broken),
                                           static_cast<std::int64_t>(broken.size()), "screens/broken.xml")));
    EXPECT_TRUE(logged("'screens/broken.xml' : ")) << log.text();
    EXPECT_TRUE(logged("at line 3, column")) << log.text();
}

TEST_P(SAXParserTest, EveryNameOfALongDocumentReachesTheHandlerWhole)
{
    // Hundreds of names, each met at several depths and again after many others, read by the including document
    // and by an included one made of the same names: each start and end carries its own element's name.
    std::string body;
    Lines inner;
    for (int i = 0; i < 300; ++i) {
        // Every third name gets a suffix made from i: 0 gives n0.part0 and 150 gives n0.part150,
        // while 1 and 151 both give n1. The list thus mixes names that return with names that
        // merely begin alike.
        const std::string name = "n" + std::to_string(i % 150) + (i % 3 == 0 ? ".part" + std::to_string(i) : "");
        // 7 and 150 share no factor, so each block of 150 rounds meets every inner name once, in
        // an order different from the outer ones: d0, d7, d14 and so on.
        const std::string deep = "d" + std::to_string((i * 7) % 150);
        body += "<" + name + "><" + deep + "/></" + name + ">";
        for (const std::string& line : {"start " + name + " {}", "start " + deep + " {}", "end " + deep, "end " + name})
            inner.push_back(line);
    }
    source->add("inc.xml", "<i>" + body + "</i>");
    EXPECT_TRUE(parse("<a>" + body + "<INCLUDE path=\"inc.xml\"/>" + body + "</a>"));
    Lines expected{"startDocument", "start a {}"};
    expected.insert(expected.end(), inner.begin(), inner.end());
    // The included document brings its own start and end of document, nested between the two
    // copies of the including one's elements.
    expected.insert(expected.end(), {"startDocument", "start i {}"});
    expected.insert(expected.end(), inner.begin(), inner.end());
    expected.insert(expected.end(), {"end i", "endDocument"});
    expected.insert(expected.end(), inner.begin(), inner.end());
    expected.insert(expected.end(), {"end a", "endDocument"});
    EXPECT_EQ(handler.lines, expected);
}

// The handler borrows the attribute set for the length of one call; whatever it wants to keep must
// be cloned.
TEST_P(SAXParserTest, AttributeSetIsReusedAndEmptiedAfterEachElement)
{
    class Keeping : public RecordingHandler {
    public:
        std::shared_ptr<Attributes> kept;
        void startElement(const std::string& name, Attributes& attributes) override
        {
            RecordingHandler::startElement(name, attributes);
            if (name == "a")
                kept = attributes.clone();
        }
    } h;
    h.runs = GetParam();
    EXPECT_TRUE(parser.parse(h, resourceOf("<a x=\"1\"><b y=\"2\"/></a>")));
    // Two elements were started but one address was seen, so both were given the same set.
    EXPECT_EQ(h.sets.size(), 1u);
    // Looking through the pointer after the parse relies on the reader, which is still alive, to
    // hold the set.
    EXPECT_TRUE((*h.sets.begin())->isEmpty());
    EXPECT_EQ(h.kept->get("x"), "1");
}

// Without input not even startDocument is called, which sets this apart from an empty document
// that starts and then fails.
TEST_P(SAXParserTest, ResourceWithoutStreamReadsNothing)
{
    auto resource = resourceOf("<a/>");
    resource->setStream(nullptr);
    EXPECT_FALSE(parser.parse(handler, resource));
    EXPECT_FALSE(parser.parse(handler, nullptr));
    EXPECT_TRUE(handler.lines.empty());
}

// An exception from startElement passes through the reader unchanged, and neither later elements
// nor endDocument follow. One from startDocument is logged instead and turned into a false result.
TEST_P(SAXParserTest, HandlerFailureEndsTheReadingAndReachesTheCaller)
{
    handler.failOn = "b";
    EXPECT_THROW(parse("<a><b/><c/></a>"), IllegalArgumentException);
    EXPECT_EQ(handler.lines, (Lines{"startDocument", "start a {}", "start b {}"}));

    class FailingStart : public SAXHandler {
    public:
        void startDocument() override { throw RuntimeException(std::string("no start")); }
    } failing;
    EXPECT_FALSE(parser.parse(failing, resourceOf("<a/>")));
    EXPECT_TRUE(logged("[E] : RuntimeException : no start")) << log.text();
}

// In abcabc the longer "bc" goes first and gives ayay, then "a" gives xyxy. The attribute cap is
// changed although attrs names just caption, so a name need not be listed whole; other and the
// element's text stay as they are.
TEST_P(SAXParserTest, ReplacesChosenAttributesLongestTextFirst)
{
    EXPECT_TRUE(parse("<r><replacement chars=\"a;bc\" to=\"x;y\" attrs=\"caption\"/>"
                      "<e caption=\"abcabc\" cap=\"abc\" other=\"abc\">abc</e></r>"));
    EXPECT_EQ(handler.lines[2], "start e {cap=xy, caption=xyxy, other=abc}");
    EXPECT_EQ(handler.lines[3], "text [abc]");
}

// For aab, "ab" to "b" leaves ab, which is not searched again for "ab"; then "b" to "bb" gives
// abb. The second replacement has no attrs of its own but acts on text, because the first one
// listed it for the whole reader.
TEST_P(SAXParserTest, ReplacesTextWhenTextIsListed)
{
    // The shorter replacement sees the longer one's output, never its own.
    EXPECT_TRUE(parse("<r><replacement chars=\"ab\" to=\"b\" attrs=\"text\"/><replacement chars=\"b\" to=\"bb\"/>"
                      "<e>aab</e></r>"));
    EXPECT_EQ(handler.lines[3], "text [abb]");
    EXPECT_TRUE(parser.needReplace("text"));
    EXPECT_FALSE(parser.needReplace("caption"));
}

// Entity copy gives o directly and entity o gives it by the code 0x6F; the replacement then turns
// both into 0. In the second document the replacement still works, while the entity is undefined
// in the third.
TEST_P(SAXParserTest, ReplacementsLastForTheReaderEntitiesForOneDocument)
{
    EXPECT_TRUE(parse("<r><replacement chars=\"o\" to=\"0\" attrs=\"v;text\"/>"
                      "<replacement entity=\"copy;o\" to=\"o;#0x6F\"/><e v=\"o&copy;\">&copy;&o;</e></r>"));
    // An entity's text is replaced like the characters around it.
    EXPECT_EQ(handler.lines[2], "start e {v=00}");
    EXPECT_EQ(handler.lines[3], "text [00]");

    handler.lines.clear();
    EXPECT_TRUE(parse("<e v=\"o\"/>"));
    EXPECT_EQ(handler.lines[1], "start e {v=0}");
    handler.lines.clear();
    EXPECT_FALSE(parse("<e>&copy;</e>"));
}

// The XML reader resolves &lt; and &amp; in the attribute before the list is split at semicolons,
// so the second item is <b>&. When the entity is used, its text is not read as markup again, so no
// element b appears.
TEST_P(SAXParserTest, EntityTextIsPlainCharactersInTextAndAttributes)
{
    ASSERT_TRUE(parse("<r><replacement entity=\"copy;m\" to=\"#0xA9;&lt;b>&amp;\"/>"
                      "<e v=\"&copy;-&m;-&amp;\">&copy;&m;</e></r>"));
    EXPECT_EQ(handler.lines[2], "start e {v=\xC2\xA9-<b>&-&}");
    EXPECT_EQ(handler.lines[3], "text [\xC2\xA9<b>&]");
}

// A null expected means that the item must fail with NumberFormatException.
struct ToCase {
    const char* to;
    const char* expected;
};

// Codes are read as 32-bit integers and narrowed to one UTF-16 unit.
const ToCase toCases[] = {
    {"#0x41", "A"},
    {"#65", "A"},
    {"#0x10041", "A"},
    {"#-1", "\xEF\xBF\xBF"},
    {"#0xD800", "\xEF\xBF\xBD"}, // a lone surrogate has no character of its own
    {"#", nullptr},
    {"#0x", nullptr},
    {"#+1", nullptr},
    {"#1 ", nullptr},
    {"#2147483648", nullptr},
    {"#0xG", nullptr},
    {"ab#", "ab#"},
};

// 0x10041 keeps its low 16 bits, 0x0041, and gives A; -1 becomes 0xFFFF. 2147483648 is one past
// the largest 32-bit integer and fails. A # that does not lead the item, as in ab#, is plain text.
TEST_P(SAXParserTest, ConvertsCodesInToItems)
{
    for (const auto& c : toCases) {
        RecordingHandler h;
        h.runs = GetParam();
        SAXParser p;
        const std::string xml =
            std::string("<r><replacement chars=\"z\" to=\"") + c.to + "\" attrs=\"v\"/><e v=\"z\"/></r>";
        if (c.expected == nullptr) {
            EXPECT_THROW(p.parse(h, resourceOf(xml)), NumberFormatException) << c.to;
            // The exception is thrown while the replacement element is read, so the element e
            // after it is not reported.
            EXPECT_EQ(h.lines.back(), "start r {}") << c.to;
        } else {
            EXPECT_TRUE(p.parse(h, resourceOf(xml))) << c.to;
            EXPECT_EQ(h.lines[2], std::string("start e {v=") + c.expected + "}") << c.to;
        }
    }
}

// Lists of unequal length are logged and replace nothing, yet reading goes on. An item list ending
// in a separator, or a missing to attribute, throws to the caller instead.
TEST_P(SAXParserTest, MalformedReplacementLists)
{
    EXPECT_TRUE(parse("<r><replacement chars=\"a;b\" to=\"x\" attrs=\"v\"/><e v=\"ab\"/></r>"));
    EXPECT_TRUE(logged("[E] : SAXParser : RuntimeException : invalid replacement size from:2 to:1")) << log.text();
    // The attribute names are taken over even though the pairs were refused: v counts as
    // replaceable, but its value ab stays.
    EXPECT_TRUE(parser.needReplace("v"));
    EXPECT_EQ(handler.lines[2], "start e {v=ab}");

    EXPECT_THROW(parse("<r><replacement chars=\"a;b\" to=\"x;\"/></r>"), IllegalArgumentException);
    EXPECT_THROW(parse("<r><replacement chars=\"a\"/></r>"), NullPointerException);
    EXPECT_THROW(parse("<r><replacement entity=\"a\"/></r>"), NullPointerException);

    log.clear();
    EXPECT_TRUE(parse("<r><replacement entity=\"a;b\" to=\"x\"/></r>"));
    EXPECT_TRUE(logged("invalid replacement size from:2 to:1")) << log.text();
}

// The list ";a" splits into an empty item and "a". The empty one is paired with x but has no
// effect, so bab becomes byb and no x appears.
TEST_P(SAXParserTest, EmptyTextToReplaceMatchesNowhere)
{
    EXPECT_TRUE(parse("<r><replacement chars=\";a\" to=\"x;y\" attrs=\"v\"/><e v=\"bab\"/></r>"));
    EXPECT_EQ(handler.lines[2], "start e {v=byb}");
    EXPECT_EQ(parser.replace(""), "");
}

// One a becomes 1000 characters, so 100 of them give 100,000. The second text has one a more than
// the limit divided by 1000, rounded down, so its result must exceed the limit whatever that is.
TEST_P(SAXParserTest, ReplacementCannotGrowATextWithoutBound)
{
    ASSERT_TRUE(SAXParser::setReplacement(parser, "a", std::string(1000, 'b'), "v"));
    EXPECT_EQ(parser.replace(std::string(100, 'a')).size(), 100'000u);
    EXPECT_THROW(parser.replace(std::string(SAXParser::maxTextLength / 1000 + 1, 'a')), RuntimeException);
}

// The value a in inc.xml stays a, though the including document replaces it with b. Its undefined
// entity leaves the inner c and its document without end lines, and the including document
// continues with mine.xml.
TEST_P(SAXParserTest, IncludedDocumentReadsInPlace)
{
    source->add("inc.xml", "<c v=\"a\">&e;</c>");
    handler.files["mine.xml"] = "<d/>";
    // The included documents see neither the replacements nor the entities of the including one.
    EXPECT_TRUE(parse("<a><replacement chars=\"a\" to=\"b\" attrs=\"v\"/><include path=\"inc.xml\"/>"
                      "<include path=\"mine.xml\"></include><b/></a>"));
    EXPECT_EQ(handler.lines,
              (Lines{"startDocument", "start a {}", "startDocument", "start c {v=a}", "startDocument", "start d {}",
                     "end d", "endDocument", "start b {}", "end b", "end a", "endDocument"}));
    // The first included file's syntax error (its undefined entity) ends only its own reading.
    EXPECT_TRUE(logged("Entity 'e' not defined")) << log.text();
    // The source was asked for inc.xml alone, because the handler supplied mine.xml itself.
    EXPECT_EQ(source->requests(), (Lines{"inc.xml"}));
}

// Neither a path that nobody knows nor an include without a path stops the document, and neither
// adds an event.
TEST_P(SAXParserTest, MissingIncludeIsWarnedAndSkipped)
{
    EXPECT_TRUE(parse("<a><include path=\"gone.xml\"/><include/><b/></a>"));
    EXPECT_TRUE(logged("[W] : SAXParser : failed to resolve file name: gone.xml")) << log.text();
    EXPECT_EQ(handler.lines, (Lines{"startDocument", "start a {}", "start b {}", "end b", "end a", "endDocument"}));
}

// A document may not be included while it is still being read, directly or through others. For
// a.xml, which includes b.xml, the skipped step is b's include of a, so each of the two is read
// once.
TEST_P(SAXParserTest, IncludeCyclesAreSkipped)
{
    source->add("self.xml", "<s><include path=\"self.xml\"/></s>");
    source->add("a.xml", "<x><include path=\"b.xml\"/></x>");
    source->add("b.xml", "<y><include path=\"a.xml\"/></y>");

    EXPECT_TRUE(parser.parse(handler, source->getResource("self.xml")));
    EXPECT_EQ(handler.lines, (Lines{"startDocument", "start s {}", "end s", "endDocument"}));
    EXPECT_TRUE(logged("[E] : SAXParser : RuntimeException : include of self.xml skipped")) << log.text();

    handler.lines.clear();
    log.clear();
    EXPECT_TRUE(parser.parse(handler, source->getResource("a.xml")));
    EXPECT_EQ(handler.lines, (Lines{"startDocument", "start x {}", "startDocument", "start y {}", "end y",
                                    "endDocument", "end x", "endDocument"}));
    EXPECT_TRUE(logged("include of a.xml skipped")) << log.text();

    // A document without a path is caught one level down.
    handler.lines.clear();
    // The outermost text has no path to compare, so self.xml is opened once and its include of
    // itself is the one skipped.
    EXPECT_TRUE(parse("<t><include path=\"self.xml\"/></t>"));
    EXPECT_EQ(handler.lines, (Lines{"startDocument", "start t {}", "startDocument", "start s {}", "end s",
                                    "endDocument", "end t", "endDocument"}));
}

// Unlike a syntax error, which ends the included document alone, a handler's exception ends both:
// b is not reached and neither document gets an end line.
TEST_P(SAXParserTest, FailureInIncludedDocumentEndsTheIncludingOne)
{
    source->add("inc.xml", "<c/>");
    handler.failOn = "c";
    EXPECT_THROW(parse("<a><include path=\"inc.xml\"/><b/></a>"), IllegalArgumentException);
    EXPECT_EQ(handler.lines, (Lines{"startDocument", "start a {}", "startDocument", "start c {}"}));
}

// A stream that gives its text and then fails, as a file on a vanishing medium does.
class FailingBuffer : public std::streambuf {
public:
    explicit FailingBuffer(std::string text) : text(std::move(text))
    {
        // The parameter has been moved from and hides the member, so this-> is needed to reach the
        // stored text. The pointers lead into that member's storage, which must stay unchanged
        // while the buffer is read.
        setg(this->text.data(), this->text.data(), this->text.data() + this->text.size());
    }

protected:
    // Called when the stored text is used up; throwing here takes the place of an end of file.
    int_type underflow() override { throw RuntimeException(std::string("medium gone")); }

private:
    std::string text;
};

// The reader fails while libxml2 is asking for more input: the failure must not cross libxml2's frames, and
// reaches the caller once libxml2 has returned, the events before it delivered.
TEST_P(SAXParserTest, InputFailureMidDocumentReachesTheCaller)
{
    // The stream in the resource merely points to this buffer, so the buffer is declared first and
    // outlives it. The long run of spaces keeps b well ahead of the failure.
    FailingBuffer buffer("<a><b/>" + std::string(10000, ' ') + "<c>");
    auto resource = std::make_shared<DataManager::Resource>(std::make_unique<std::istream>(&buffer), 20000);
    try {
        parser.parse(handler, resource);
        // Reached if parse returns normally, which would mean that the failure was swallowed.
        ADD_FAILURE() << "no failure";
    } catch (const RuntimeException& failure) {
        EXPECT_STREQ(failure.what(), "medium gone");
    }
    // The spaces and the element c had been supplied but not yet delivered when the input failed,
    // so they are missing here.
    EXPECT_EQ(handler.lines, (Lines{"startDocument", "start a {}", "start b {}", "end b"}));
}

// The text is made exactly 200 bytes long: 3 for the start tag, 190 letters, 5 for the end tag and
// its line break, and 2 of filling. A stated size of 0 gives no measure, so progress is 0 and not
// the 1 left by the parse before.
TEST_P(SAXParserTest, ProgressFollowsTheDecoder)
{
    EXPECT_EQ(parser.getProgress(), 0.0f);
    std::string xml = "<a>" + std::string(190, 'x') + "</a>\n";
    xml.resize(200, ' ');
    xml.back() = '\n';
    EXPECT_TRUE(parse(xml));
    EXPECT_EQ(parser.getProgress(), 1.0f);
    EXPECT_TRUE(parser.parse(handler, resourceOf(xml, 0)));
    EXPECT_EQ(parser.getProgress(), 0.0f);
}

// The parameter is false, then true; the function gives the two sets of tests readable names in
// place of numbers.
INSTANTIATE_TEST_SUITE_P(TagByTagAndInRuns, SAXParserTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "InRuns" : "TagByTag"; });

// A handler that also writes the reader's progress at every element it is given.
class ProgressHandler : public RecordingHandler {
public:
    // Must be set before the parse, since each element's start and end reads the progress through
    // it.
    const SAXParser* reader = nullptr;
    std::set<float> progress;

    void startElement(const std::string& name, Attributes& attributes) override
    {
        // The number is noted before the event, so each start and end line follows the progress it
        // was delivered at.
        note();
        RecordingHandler::startElement(name, attributes);
    }
    void endElement(const std::string& name) override
    {
        note();
        RecordingHandler::endElement(name);
    }

private:
    // Writing the progress among the events makes it part of the later comparison: a run that
    // reported the position of its end for all its elements would differ. The set collects the
    // distinct values.
    void note()
    {
        const float now = reader->getProgress();
        progress.insert(now);
        lines.push_back(std::to_string(now));
    }
};

struct RunCase {
    const char* name;
    std::string xml;
    bool readFails; // the medium vanishes after the text
};

// Long documents, read in many pieces (so that the progress moves), with runs of text that cross the pieces and
// faults after hundreds of events. An element named "late" makes the handler fail.
std::vector<RunCase> runCases()
{
    // Builds the inside of the root element from 400 small elements, with a few extras at chosen
    // places; late adds an element that the handler refuses.
    const auto body = [](bool late) {
        std::string text;
        for (int i = 0; i < 400; ++i) {
            // For i = 14 this writes e0 with n="14", v="x&amp;y" and the text t14. The changing
            // number of y letters gives the later replacement something to find.
            text += "<e" + std::to_string(i % 7) + " n=\"" + std::to_string(i) + "\" v=\"x&amp;" +
                    std::string(i % 13, 'y') + "\">t" + std::to_string(i) + "</e" + std::to_string(i % 7) + ">\n";
            // Defined in the middle so that elements before and after it differ. The value written
            // for i = 160 holds four y letters and is delivered as x&YY, while those up to 150
            // keep their letters.
            if (i == 150)
                text += "<replacement chars=\"yy\" to=\"Y\" attrs=\"v;text\"/><replacement entity=\"ent\" to=\"Z\"/>";
            // The long text starts right behind the included document and ends in an entity, so
            // one piece of text has to be joined from several parts.
            if (i == 160)
                text += "<include path=\"inc.xml\"/>" + std::string(9000, 'w') + "&ent;";
            // True for 200, 250, 300 and 350, which uses the entity and the replacement in both an
            // attribute and text well after their definition.
            if (i > 160 && i % 50 == 0)
                text += "<u v=\"&ent;\">yy&ent;</u>";
            if (late && i == 300)
                text += "<late/>";
        }
        return text;
    };
    // The faulty endings stand after the whole body, so many events must already have been
    // delivered. The last case leaves the root element open, and the input fails where more is
    // expected.
    return {
        {"whole", "<r>" + body(false) + "</r>", false},
        {"the handler fails late", "<r>" + body(true) + "</r>", false},
        {"an undefined entity late", "<r>" + body(false) + "<b>&nope;</b></r>", false},
        {"malformed late", "<r>" + body(false) + "<b></c></r>", false},
        {"the medium vanishes late", "<r>" + body(false), true},
    };
}

// Reads every case in both ways and gathers events, progress, outcome and log into one string per
// way; the two strings must be equal.
TEST(SAXParserRunsTest, TheHandlerSeesRunsAsItSeesTagByTag)
{
    InstalledSource source;
    source->add("inc.xml", "<i a=\"1\">inner</i>");
    for (const RunCase& c : runCases()) {
        std::string seen[2];
        // The flag also serves as the index into seen: false is 0 and true is 1.
        for (const bool runs : {false, true}) {
            LogCapture log;
            // Reader, handler and log are new for each pass, so the second starts without the
            // replacements and messages of the first.
            SAXParser parser;
            ProgressHandler handler;
            handler.runs = runs;
            handler.reader = &parser;
            handler.failOn = "late";
            const std::string& xml = c.xml;
            std::string outcome;
            try {
                if (c.readFails) {
                    FailingBuffer buffer(xml);
                    // The stated size is twice the text's length, as for a file whose second half
                    // cannot be read.
                    outcome = std::to_string(parser.parse(
                        handler, std::make_shared<DataManager::Resource>(std::make_unique<std::istream>(&buffer),
                                                                         static_cast<std::int64_t>(xml.size()) * 2)));
                } else {
                    outcome = std::to_string(parser.parse(handler, resourceOf(xml)));
                }
            } catch (const RuntimeException& failure) {
                outcome = std::string("failed: ") + failure.what();
            }
            // These two checks guard the comparison itself: two short or empty records would be
            // equal as well, and more than three progress values show that the input was read in
            // several pieces.
            EXPECT_GT(handler.lines.size(), 1000u) << c.name;
            EXPECT_GT(handler.progress.size(), 3u) << c.name;
            for (const std::string& line : handler.lines)
                seen[runs] += line + "\n";
            // The log's lines without the stack traces under them, which differ by the way taken.
            seen[runs] += outcome + "\n";
            std::istringstream logged(log.text());
            for (std::string line; std::getline(logged, line);) {
                // Everything but the trace lines is kept, so the two ways must log the same
                // messages in the same order.
                if (!line.starts_with("\tat "))
                    seen[runs] += line + "\n";
            }
        }
        EXPECT_EQ(seen[true], seen[false]) << c.name;
    }
}

} // namespace
