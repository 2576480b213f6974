// Feeds arbitrary bytes to the XML event reader as a resource, the way every XML file of the program is read.
// Includes resolve to the same bytes or to a few fixed documents, so that include chains and cycles are explored.
#include "lumo/core/Log.h"
#include "lumo/core/RuntimeException.h"
#include "lumo/test/MemoryDataManager.h"
#include "lumo/xml/Attributes.h"
#include "lumo/xml/SAXHandler.h"
#include "lumo/xml/SAXParser.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

namespace {

using lumo::engine::DataManager;

class TouchingHandler : public lumo::xml::SAXHandler {
public:
    std::string bytes;
    std::size_t sum = 0;
    bool runs = false;

    bool takesRuns() const override { return runs; }

    void startDocument() override { ++sum; }
    void endDocument() override { ++sum; }
    void Text(const std::string& text) override { sum += text.size(); }
    void endElement(const std::string& name) override { sum += name.size(); }

    void startElement(const std::string& name, lumo::xml::Attributes& attributes) override
    {
        sum += name.size();
        for (const std::string& key : attributes.names())
            sum += attributes.get(key, std::string()).size();
        if (sum % 7 == 0)
            sum += attributes.clone()->size();
    }

    std::shared_ptr<DataManager::Resource> getResource(const std::string& path) override
    {
        if (path != "self")
            return nullptr; // left to the installed source
        return std::make_shared<DataManager::Resource>(std::make_unique<std::istringstream>(bytes),
                                                       static_cast<std::int64_t>(bytes.size()), path);
    }
};

std::shared_ptr<lumo::test::MemoryDataManager> installSource()
{
    auto source = std::make_shared<lumo::test::MemoryDataManager>();
    source->add("a.xml", "<a><include path=\"b.xml\"/>x&amp;y</a>");
    source->add("b.xml", "<b v=\"1\"><include path=\"a.xml\"/><include path=\"self\"/></b>");
    source->add("r.xml", "<r><replacement chars=\"a;b\" to=\"#0x41;c\" attrs=\"v;text\" entity=\"e\" to2=\"\"/>"
                         "<x v=\"ab\">ab</x></r>");
    source->add("bad.xml", "<a><b></a>");
    DataManager::Init(source);
    // The reader logs every syntax error; keeping those lines would only slow the run down.
    lumo::core::Log::setOptions("");
    return source;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const auto source = installSource();
    TouchingHandler handler;
    handler.bytes.assign(reinterpret_cast<const char*>(data), size);
    // A second document through the same reader shows whether replacements carried over stay sound; it is taken
    // in runs.
    lumo::xml::SAXParser parser;
    for (int round = 0; round < 2; ++round) {
        handler.runs = round == 1;
        auto resource = std::make_shared<DataManager::Resource>(std::make_unique<std::istringstream>(handler.bytes),
                                                                static_cast<std::int64_t>(size), "input");
        try {
            parser.parse(handler, resource);
        } catch (const lumo::core::RuntimeException&) {
            // Malformed replacements and handler failures reach the caller by design.
        }
        (void)parser.getProgress();
    }
    return 0;
}
