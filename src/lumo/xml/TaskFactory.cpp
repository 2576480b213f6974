/*
 * Keeps one process-wide table of effect factories by name and makes effects from it. Every
 * lookup, registration and creation reaches the table through table(), which fills it on first
 * use, so callers need not run Init first. The creating overloads just pass their arguments to the
 * registry, and the member forms go through the static ones, so a TaskFactory object holds no
 * state.
 */
#include "lumo/xml/TaskFactory.h"

#include "lumo/core/Exceptions.h"

#include <mutex>

namespace lumo::xml {

Registry<vo::effect::Effect>& TaskFactory::table()
{
    static Registry<vo::effect::Effect> registry;
    static std::once_flag once;
    // The engine's entries are added through add, which comes back here: the filling thread passes straight
    // through, every other thread waits until the table is filled.
    static thread_local bool filling = false;
    // Entering call_once again on the same flag from inside its own callback would deadlock.
    if (!filling) {
        std::call_once(once, [] {
            filling = true;
            try {
                addEngineEntries();
            } catch (...) {
                // An exception leaves once unset, so the next call fills again; with filling still
                // true, this thread would skip that and use a partly filled table.
                filling = false;
                throw;
            }
            filling = false;
        });
    }
    return registry;
}

void TaskFactory::Init()
{
    // If the table is still unused, the first add in here triggers the fill in table(), and the
    // entries are then added again over themselves.
    addEngineEntries();
}

void TaskFactory::add(std::string_view name, Factory factory)
{
    table().add(name, std::move(factory));
}

TaskFactory::Factory TaskFactory::get(std::string_view name)
{
    return table().get(name);
}

std::shared_ptr<vo::effect::Effect> TaskFactory::Create(std::string_view name,
                                                        const std::shared_ptr<Attributes>& attributes,
                                                        const std::shared_ptr<engine::DataRes>& resources)
{
    return table().create(name, attributes, resources);
}

std::shared_ptr<vo::effect::Effect> TaskFactory::Create(const std::shared_ptr<Attributes>& attributes,
                                                        const std::shared_ptr<engine::DataRes>& resources)
{
    return table().create(attributes, resources);
}

std::shared_ptr<vo::effect::Effect> TaskFactory::Create(const std::string& referenceName,
                                                        const std::shared_ptr<engine::DataRes>& resources)
{
    return table().create(referenceName, resources);
}

std::shared_ptr<vo::effect::Effect> TaskFactory::create(const std::shared_ptr<Attributes>& attributes,
                                                        const std::shared_ptr<engine::DataRes>& resources)
{
    return Create(attributes, resources);
}

std::shared_ptr<vo::effect::Effect> TaskFactory::create(const std::string& name,
                                                        const std::shared_ptr<Attributes>& attributes,
                                                        const std::shared_ptr<engine::DataRes>& resources)
{
    return Create(std::string_view(name), attributes, resources);
}

TaskFactory::Factory TaskFactory::notAnEffect(std::string className)
{
    // The closure owns the name and throws only when called, so registering it succeeds.
    return [className = std::move(className)]() -> std::shared_ptr<vo::effect::Effect> {
        throw core::ClassCastException(className + " is not an effect");
    };
}

} // namespace lumo::xml
