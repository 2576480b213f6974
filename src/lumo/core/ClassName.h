#pragma once

#include <string>
#include <typeinfo>

namespace lumo::core {

// Readable names of dynamic types for log lines: the full name with its namespaces ("lumo::vo::VOList") and the
// short name without them ("VOList"); a nested class keeps its enclosing class before a dollar sign
// ("Media$Cmd").
class ClassName {
public:
    static std::string full(const std::type_info& type);
    static std::string shortName(const std::type_info& type);

    template <class T>
    static std::string full(const T& object)
    {
        return full(typeid(object));
    }

    template <class T>
    static std::string shortName(const T& object)
    {
        return shortName(typeid(object));
    }
};

} // namespace lumo::core
