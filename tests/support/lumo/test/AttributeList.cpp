/*
 * Builds attribute sets from name and value pairs, lays one list of settings over another, and
 * reads a set back as a map sorted by name.
 */
#include "lumo/test/AttributeList.h"

#include "lumo/xml/Attributes.h"

#include <algorithm>

namespace lumo::test {

std::shared_ptr<xml::Attributes> attributes(AttributePairs pairs)
{
    auto a = std::make_shared<xml::Attributes>();
    for (const auto& [name, value] : pairs)
        a->set(name, value);
    return a;
}

std::shared_ptr<xml::Attributes> attributes(const AttributeSettings& settings)
{
    auto a = std::make_shared<xml::Attributes>();
    for (const auto& [name, value] : settings)
        a->set(name, value);
    return a;
}

AttributeSettings mergedOver(const AttributeSettings& element, const AttributeSettings& definition)
{
    // Starting from the element's settings gives them precedence: a=1 over a=2, b=3 becomes a=1,
    // b=3. The search below also covers entries already added, so of two definition entries with
    // one name the first stays.
    AttributeSettings merged = element;
    for (const auto& entry : definition) {
        const bool given =
            std::any_of(merged.begin(), merged.end(), [&](const auto& own) { return own.first == entry.first; });
        if (!given)
            merged.push_back(entry);
    }
    return merged;
}

std::map<std::string, std::string> entriesOf(const xml::Attributes& table)
{
    std::map<std::string, std::string> result;
    for (const std::string& name : table.names())
        result[name] = *table.get(name);
    return result;
}

} // namespace lumo::test
