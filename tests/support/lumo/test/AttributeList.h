#pragma once

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lumo::xml {
class Attributes;
}

namespace lumo::test {

using AttributePairs = std::initializer_list<std::pair<const char*, const char*>>;
// Settings kept in a table of cases, or built up by a test before it makes the set.
using AttributeSettings = std::vector<std::pair<std::string, std::string>>;

// The attributes a widget would be read from in a screen file, written inline so a test shows its setup.
std::shared_ptr<xml::Attributes> attributes(AttributePairs pairs);
std::shared_ptr<xml::Attributes> attributes(const AttributeSettings& settings);

// The settings of an element over its definition's as one table: the element's, then each of the definition's
// whose name the element does not set.
AttributeSettings mergedOver(const AttributeSettings& element, const AttributeSettings& definition);

// A set's own entries by name, for comparing a whole table with what a test expects.
std::map<std::string, std::string> entriesOf(const xml::Attributes& table);

} // namespace lumo::test
