/*
 * Times libxml2's SAX parser over an in-memory document with empty callbacks, and reports the
 * throughput in bytes.
 */
#include "Libxml2Floor.h"

#include <libxml/parser.h>

#include <cstdint>
#include <cstring>

namespace lumo::bench {

void libxml2Floor(benchmark::State& state, const std::string& xml)
{
    xmlSAXHandler sax;
    std::memset(&sax, 0, sizeof sax);
    // A value other than libxml2's SAX2 magic number makes the parser call the SAX1 element
    // callbacks set below.
    sax.initialized = 1;
    sax.startElement = [](void*, const xmlChar*, const xmlChar**) {};
    sax.endElement = [](void*, const xmlChar*) {};
    sax.characters = [](void*, const xmlChar*, int) {};
    for (auto _ : state)
        benchmark::DoNotOptimize(xmlSAXUserParseMemory(&sax, nullptr, xml.data(), static_cast<int>(xml.size())));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(xml.size()));
}

} // namespace lumo::bench
