/*
 * Keeps one process-wide table of element factories in a function-local static and forwards the
 * class's operations to it. Static calls go straight through table(), and the virtual create forms
 * reach it by way of the matching static Create. Because table() fills itself, no caller has to
 * run Init first, even during static initialisation.
 */
#include "lumo/xml/VOFactory.h"

namespace lumo::xml {

Registry<vo::VObject>& VOFactory::table()
{
    // Filled on first use, whichever thread or static initialiser comes first.
    static Registry<vo::VObject> registry;
    // The comma expression makes the filling part of a static's initialisation, which the language
    // runs once while other threads wait. The registry is passed as an argument because a call to
    // table() from inside addEngineEntries would re-enter this unfinished initialisation.
    static const bool filled = (addEngineEntries(registry), true);
    static_cast<void>(filled);
    return registry;
}

void VOFactory::Init()
{
    // When this is the first use, table() has already added the entries and they are added again
    // here, which replaces them and raises version().
    addEngineEntries(table());
}

void VOFactory::add(std::string_view name, Factory factory)
{
    table().add(name, std::move(factory));
}

VOFactory::Factory VOFactory::get(std::string_view name)
{
    return table().get(name);
}

std::uint64_t VOFactory::version()
{
    return table().version();
}

[[gnu::hot]] std::shared_ptr<vo::VObject> VOFactory::CreateWith(const Factory& factory, std::string_view name,
                                                                const std::shared_ptr<Attributes>& attributes,
                                                                const std::shared_ptr<engine::DataRes>& resources)
{
    return table().createWith(factory, name, attributes, resources);
}

std::shared_ptr<vo::VObject> VOFactory::Create(std::string_view name, const std::shared_ptr<Attributes>& attributes,
                                               const std::shared_ptr<engine::DataRes>& resources)
{
    return table().create(name, attributes, resources);
}

std::shared_ptr<vo::VObject> VOFactory::Create(const std::shared_ptr<Attributes>& attributes,
                                               const std::shared_ptr<engine::DataRes>& resources)
{
    return table().create(attributes, resources);
}

std::shared_ptr<vo::VObject> VOFactory::Create(const std::string& referenceName,
                                               const std::shared_ptr<engine::DataRes>& resources)
{
    return table().create(referenceName, resources);
}

std::shared_ptr<vo::VObject> VOFactory::create(const std::shared_ptr<Attributes>& attributes,
                                               const std::shared_ptr<engine::DataRes>& resources)
{
    return Create(attributes, resources);
}

std::shared_ptr<vo::VObject> VOFactory::create(const std::string& name, const std::shared_ptr<Attributes>& attributes,
                                               const std::shared_ptr<engine::DataRes>& resources)
{
    return Create(std::string_view(name), attributes, resources);
}

} // namespace lumo::xml
