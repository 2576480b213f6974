#pragma once

#include "lumo/vo/VObject.h"
#include "lumo/xml/IVOFactory.h"
#include "lumo/xml/Registry.h"

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace lumo::vo {
class VObject;
}

namespace lumo::xml {

// The element registry of visual objects: element names (any letter case) to the classes that screen files and
// containers create. The engine's entries are added the first time the registry is used; other components add
// theirs with add, replacing an entry of the same name for every later screen. Thread-safe per operation.
class VOFactory : public IVOFactory {
public:
    using Factory = Registry<vo::VObject>::Factory;

    // Adds the engine's entries, replacing earlier entries of those names.
    static void Init();

    // Registers factory (making a default-constructed object) under name; a null factory is a
    // NullPointerException.
    static void add(std::string_view name, Factory factory);

    // T made without being zeroed first: its members must all have initialisers.
    template <class T>
    requires std::derived_from<T, vo::VObject>
    static void add(std::string_view name) { table().add<T>(name); }

    // The factory registered under name, or an empty one.
    static Factory get(std::string_view name);
    // A count that grows with every add, never 0: a factory from get is current while the count stands (read
    // it before calling get).
    static std::uint64_t version();

    // A new object of the class registered under name, initialised once; null when the name is not registered
    // (nothing logged) or the object cannot be made or initialised (logged as an error without source).
    static std::shared_ptr<vo::VObject> Create(std::string_view name, const std::shared_ptr<Attributes>& attributes,
                                               const std::shared_ptr<engine::DataRes>& resources);
    // The same with the factory get(name) gave, for a caller that keeps it.
    static std::shared_ptr<vo::VObject> CreateWith(const Factory& factory, std::string_view name,
                                                   const std::shared_ptr<Attributes>& attributes,
                                                   const std::shared_ptr<engine::DataRes>& resources);
    // A new object of the class named by "class", initialised twice with the same arguments. A missing "class"
    // or an unregistered name is a NullPointerException; a failure to make or initialise the object is logged
    // and raised again.
    static std::shared_ptr<vo::VObject> Create(const std::shared_ptr<Attributes>& attributes,
                                               const std::shared_ptr<engine::DataRes>& resources);
    // As above, with the reference definition of that name in resources as the attributes; a missing
    // definition is a NullPointerException.
    static std::shared_ptr<vo::VObject> Create(const std::string& referenceName,
                                               const std::shared_ptr<engine::DataRes>& resources);

    // The static Create forms, for callers that take an IVOFactory.
    std::shared_ptr<vo::VObject> create(const std::shared_ptr<Attributes>& attributes,
                                        const std::shared_ptr<engine::DataRes>& resources);
    std::shared_ptr<vo::VObject> create(const std::string& name, const std::shared_ptr<Attributes>& attributes,
                                        const std::shared_ptr<engine::DataRes>& resources) override;

private:
    // The table, with the engine's entries from its first use on.
    static Registry<vo::VObject>& table();
    // Adds the engine's element names in their order. Defined in ElementTable.cpp, the only file of the registry
    // that includes the widgets: this header, and everyone who makes objects through it, stays below them.
    static void addEngineEntries(Registry<vo::VObject>& registry);
};

} // namespace lumo::xml
