#pragma once

#include <initializer_list>
#include <memory>
#include <utility>

namespace lumo::xml {
class Attributes;
}

namespace lumo::test {

using AttributePairs = std::initializer_list<std::pair<const char*, const char*>>;

// The attributes a widget would be read from in a screen file, written inline so a test shows its setup.
std::shared_ptr<xml::Attributes> attributes(AttributePairs pairs);

} // namespace lumo::test
