#pragma once

#include <memory>
#include <string>

namespace lumo::engine {
class DataRes;
}

namespace lumo::vo {
class VObject;
}

namespace lumo::xml {

class Attributes;

// An object that makes the visual objects of some elements itself, in place of the element registry.
class IVOFactory {
public:
    virtual ~IVOFactory() = default;

    // A new, initialised visual object for the element, or null to decline and let the reader ask further.
    virtual std::shared_ptr<vo::VObject> create(const std::string& name, const std::shared_ptr<Attributes>& attributes,
                                                const std::shared_ptr<engine::DataRes>& resources) = 0;
};

} // namespace lumo::xml
