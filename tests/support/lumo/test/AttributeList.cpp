#include "lumo/test/AttributeList.h"

#include "lumo/xml/Attributes.h"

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

} // namespace lumo::test
