#pragma once

#include <memory>

namespace lumo::engine {
class DataRes;
}

namespace lumo::xml {

class Attributes;

// What every object that a screen file can create implements: it reads its settings from its element's
// attribute set, finding files and images through the screen's resource context. init may run twice with the
// same arguments, so it must be idempotent.
class XMLObject {
public:
    virtual ~XMLObject() = default;

    virtual void init(const std::shared_ptr<Attributes>& attributes,
                      const std::shared_ptr<engine::DataRes>& resources) = 0;
};

} // namespace lumo::xml
