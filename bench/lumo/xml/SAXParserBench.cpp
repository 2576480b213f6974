/*
 * Compares the throughput of the SAX parser with that of bare libxml2 on one generated document.
 * The text is built once, on first use, and both benchmarks read that same string, so their
 * figures differ by the parsing work and not by the input.
 */
#include "lumo/test/BytesStream.h"
#include "lumo/xml/Attributes.h"
#include "lumo/xml/SAXHandler.h"
#include "lumo/xml/SAXParser.h"

#include "../Libxml2Floor.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using lumo::engine::DataManager;

// Lists and buttons together; the enclosing screen element is not counted.
constexpr int elementCount = 2000;

// A screen-like file: groups of nested objects, each with 5 to 10 attributes, some with a caption text.
std::string screenFile()
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<screen modal=\"true\" music=\"menu.ogg\">\n";
    int made = 0;
    for (int group = 0; made < elementCount; ++group) {
        xml += "  <list id=\"group" + std::to_string(group) + "\" x=\"0.1\" y=\"0.2\" w=\"0.5\" h=\"0.5\">\n";
        ++made;
        // A full group is one list and nine buttons, so 2,000 elements make 200 groups. Both loops
        // test the total, so a count such as 2,005 would end in a group of one list and four
        // buttons.
        for (int i = 0; i < 9 && made < elementCount; ++i, ++made) {
            // Runs 0 to 5 and then 0 to 2 over the nine buttons, added to the five attributes each
            // button has.
            const int extra = i % 6;
            xml += "    <button id=\"b" + std::to_string(made) + "\" x=\"0." + std::to_string(i) +
                   "\" y=\"0.25\" w=\"0.125\" h=\"0.0625\"";
            const char* more[] = {" font=\"menu menu.hl\"", " image=\"button.png\"", " frames=\"4\"",
                                  " sound=\"click.ogg\"", " visible=\"true\""};
            for (int k = 0; k < extra && k < 5; ++k)
                xml += more[k];
            // Buttons 0, 3 and 6 of a group get a caption, whose entity makes the parser decode
            // text as well as copy it.
            if (i % 3 == 0)
                xml += ">Caption &amp; text " + std::to_string(made) + "</button>\n";
            else
                xml += "/>\n";
        }
        xml += "  </list>\n";
    }
    xml += "</screen>\n";
    return xml;
}

const std::string& document()
{
    static const std::string xml = screenFile();
    return xml;
}

// Overrides no callback, so no work of an application's own is added to the parse.
class NullHandler : public lumo::xml::SAXHandler {};

void SAXParserScreenFile(benchmark::State& state)
{
    const std::string& xml = document();
    // The bytes read in place, as the floor reads them.
    const auto bytes = std::make_shared<const std::string>(xml);
    NullHandler handler;
    for (auto _ : state) {
        // Parser and resource are made anew in each iteration, so their construction is part of
        // the measured time.
        lumo::xml::SAXParser parser;
        auto resource = std::make_shared<DataManager::Resource>(std::make_unique<lumo::test::BytesStream>(bytes),
                                                                static_cast<std::int64_t>(xml.size()));
        benchmark::DoNotOptimize(parser.parse(handler, resource));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(xml.size()));
}
BENCHMARK(SAXParserScreenFile);

// The floor: libxml2 parsing the same bytes.
void SAXParserLibxml2Floor(benchmark::State& state)
{
    lumo::bench::libxml2Floor(state, document());
}
BENCHMARK(SAXParserLibxml2Floor);

} // namespace
