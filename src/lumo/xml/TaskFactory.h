#pragma once

#include "lumo/vo/effect/Effect.h"
#include "lumo/xml/Registry.h"

#include <concepts>
#include <memory>
#include <string>
#include <string_view>

namespace lumo::xml {

// The element registry of tasks: element names (any letter case) to the effect classes that screen files
// create. The engine's entries are added the first time the registry is used; other components add theirs with
// add. Two engine names ("subanimate", "animate") name tasks that are not effects: they are registered, but
// making one fails as an object of the wrong kind would (ClassCastException), so the creating operations log it
// and give absent (by name) or fail (by "class"). Thread-safe per operation.
class TaskFactory {
public:
    using Factory = Registry<vo::effect::Effect>::Factory;

    // Adds the engine's entries, replacing earlier entries of those names.
    static void Init();

    // Registers factory under name; a null factory is a NullPointerException.
    static void add(std::string_view name, Factory factory);

    // T made without being zeroed first: its members must all have initialisers.
    template <class T>
    requires std::derived_from<T, vo::effect::Effect>
    static void add(std::string_view name) { table().add<T>(name); }

    // The factory registered under name, or an empty one.
    static Factory get(std::string_view name);

    // A new effect of the class registered under name, initialised once; null when the name is not registered
    // (nothing logged) or the effect cannot be made or initialised (logged as an error without source).
    static std::shared_ptr<vo::effect::Effect> Create(std::string_view name,
                                                      const std::shared_ptr<Attributes>& attributes,
                                                      const std::shared_ptr<engine::DataRes>& resources);
    // A new effect of the class named by "class", initialised twice with the same arguments. A missing "class"
    // or an unregistered name is a NullPointerException; a failure to make or initialise it is logged and
    // raised again.
    static std::shared_ptr<vo::effect::Effect> Create(const std::shared_ptr<Attributes>& attributes,
                                                      const std::shared_ptr<engine::DataRes>& resources);
    // As above, with the reference definition of that name in resources as the attributes.
    static std::shared_ptr<vo::effect::Effect> Create(const std::string& referenceName,
                                                      const std::shared_ptr<engine::DataRes>& resources);

    std::shared_ptr<vo::effect::Effect> create(const std::shared_ptr<Attributes>& attributes,
                                               const std::shared_ptr<engine::DataRes>& resources);
    std::shared_ptr<vo::effect::Effect> create(const std::string& name, const std::shared_ptr<Attributes>& attributes,
                                               const std::shared_ptr<engine::DataRes>& resources);

    // A factory for a task class that is not an effect: calling it is a ClassCastException naming the class.
    static Factory notAnEffect(std::string className);

private:
    static Registry<vo::effect::Effect>& table();
    // Adds the engine's task names in their order. Defined in EffectTable.cpp, the only file of the registry
    // that includes the effects: this header, and everyone who makes tasks through it, stays below them.
    static void addEngineEntries();
};

} // namespace lumo::xml
