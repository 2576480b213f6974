#include "lumo/engine/CursorManager.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/ServiceSlot.h"
#include "lumo/engine/DataRes.h"
#include "lumo/util/StringUtil.h"
#include "lumo/util/Utf8.h"
#include "lumo/xml/Attributes.h"
#include "lumo/xml/VOFactory.h"

#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace lumo::engine {

namespace {

// The class-wide state. Each access is one step under a lock; no step spans making a cursor or a call into
// the service, so two threads making the same cursor may both make it and the later store wins.
struct State {
    core::ServiceSlot<CursorManager> instance;
    core::ServiceSlot<DataRes> res{std::make_shared<DataRes>("cursors")};

    // Guards the registry below.
    std::mutex mutex;
    std::unordered_map<std::string, std::shared_ptr<vo::VObject>> map;
    std::optional<std::string> last;
    std::shared_ptr<vo::VObject> defaultCursor;
};

State& state()
{
    static State s;
    return s;
}

std::shared_ptr<vo::VObject> cached(const std::string& name)
{
    State& s = state();
    std::lock_guard guard(s.mutex);
    const auto found = s.map.find(name);
    return found != s.map.end() ? found->second : nullptr;
}

void store(const std::string& name, const std::shared_ptr<vo::VObject>& cursor)
{
    State& s = state();
    std::lock_guard guard(s.mutex);
    s.map.insert_or_assign(name, cursor);
}

std::shared_ptr<CursorManager> service()
{
    std::shared_ptr<CursorManager> manager = state().instance.get();
    if (!manager)
        throw core::NullPointerException("no cursor service installed");
    return manager;
}

std::shared_ptr<vo::VObject> fromDefinition(const std::shared_ptr<xml::Attributes>& definition,
                                            const std::shared_ptr<DataRes>& resources)
{
    // The definition keeps the class it was given, so later readers of it see the same element.
    if (!definition->hasValue("class"))
        definition->set("class", "image");
    const std::string element = definition->get("class", "image");
    std::shared_ptr<vo::VObject> cursor = xml::VOFactory::Create(std::string_view(element), definition, resources);
    if (cursor)
        cursor->init(definition, resources); // a second time, as every object made from an attribute set
    return cursor;
}

std::shared_ptr<vo::VObject> fromImage(const std::string& name, const std::shared_ptr<DataRes>& resources)
{
    const std::vector<std::string> pieces = util::StringUtil::split(name, "#");
    std::string file = pieces[0];
    std::int32_t x = 0;
    std::int32_t y = 0;
    if (pieces.size() > 1) {
        const std::vector<std::string> coordinates = util::StringUtil::split(pieces[1], ",");
        if (coordinates.size() < 2)
            throw core::IndexOutOfBoundsException("cursor " + name + " needs two coordinates after #");
        x = util::StringUtil::parseInt(coordinates[0]);
        y = util::StringUtil::parseInt(coordinates[1]);
    }
    if (!util::Utf8::toLower(file).ends_with(".png"))
        file += ".png";
    // Asked first, so that a missing image makes no cursor; the element finds it again in the context's cache.
    if (!resources->getImage(file))
        return nullptr;
    // An image element at the absolute position (x, y), of whatever class the element registry holds for
    // "image", as a definition without a class would make it.
    auto element = std::make_shared<xml::Attributes>();
    element->set("src", file);
    element->set("ax", x);
    element->set("ay", y);
    return xml::VOFactory::Create(std::string_view("image"), element, resources);
}

} // namespace

void CursorManager::Init(std::shared_ptr<CursorManager> manager)
{
    state().instance.install(std::move(manager));
}

void CursorManager::Init(std::shared_ptr<DataRes> resources)
{
    state().res.install(std::move(resources));
}

void CursorManager::Reset()
{
    State& s = state();
    s.instance.reset();
    s.res.reset();
}

std::shared_ptr<CursorManager> CursorManager::getInstance()
{
    return state().instance.get();
}

std::shared_ptr<vo::VObject> CursorManager::CreateCursor(const std::optional<std::string>& name,
                                                         const std::shared_ptr<DataRes>& resources)
{
    if (!name)
        return nullptr;
    if (auto cursor = cached(*name))
        return cursor;
    if (!resources)
        throw core::NullPointerException("no resource context for the cursor " + *name);
    std::shared_ptr<vo::VObject> cursor;
    if (const std::shared_ptr<xml::Attributes> definition = resources->getRefData(*name))
        cursor = fromDefinition(definition, resources);
    else
        cursor = fromImage(*name, resources);
    if (cursor)
        store(*name, cursor);
    return cursor;
}

void CursorManager::SetCursor(const std::optional<std::string>& name)
{
    SetCursor(name, state().res.get());
}

void CursorManager::SetCursor(const std::optional<std::string>& name, const std::shared_ptr<DataRes>& resources)
{
    {
        State& s = state();
        std::lock_guard guard(s.mutex);
        if (s.last && s.last == name)
            return;
    }
    const std::shared_ptr<CursorManager> manager = service();
    manager->setCursor(CreateCursor(name, resources));
    State& s = state();
    std::lock_guard guard(s.mutex);
    s.last = name;
}

void CursorManager::SetCursors(bool on)
{
    service()->setCursors(on);
}

void CursorManager::SetDefaultCursor(std::shared_ptr<vo::VObject> cursor)
{
    State& s = state();
    std::lock_guard guard(s.mutex);
    s.defaultCursor = std::move(cursor);
}

std::shared_ptr<vo::VObject> CursorManager::getDefaultCursor()
{
    State& s = state();
    std::lock_guard guard(s.mutex);
    return s.defaultCursor;
}

void CursorManager::SetDefaultCursor()
{
    const std::shared_ptr<CursorManager> manager = service();
    std::shared_ptr<vo::VObject> cursor;
    {
        State& s = state();
        std::lock_guard guard(s.mutex);
        cursor = s.defaultCursor;
    }
    if (cursor)
        manager->setCursor(cursor);
    else
        manager->setDefaultCursor();
    State& s = state();
    std::lock_guard guard(s.mutex);
    s.last = std::nullopt;
}

} // namespace lumo::engine
