#pragma once

#include "lumo/core/Exceptions.h"
#include "lumo/core/Log.h"
#include "lumo/core/Object.h"
#include "lumo/engine/DataRes.h"
#include "lumo/util/Utf8.h"
#include "lumo/xml/Attributes.h"

#include <atomic>
#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace lumo::xml {

// A table from element names to the classes that screen files create by name, matched without regard to letter
// case. A class is a factory that makes a default-constructed Base; the creating operations then initialise it
// from an attribute set: once when the element name is given, twice (as containers do) when the name comes from
// the attribute "class". Components may add or replace entries at any time, from any thread. A class added by
// type is made without being zeroed first (see core::Object::makeShared): its members all have initialisers.
template <class Base>
requires requires(Base& object, const std::shared_ptr<Attributes>& attributes,
                  const std::shared_ptr<engine::DataRes>& resources)
{
    object.init(attributes, resources);
}
class Registry {
public:
    using Factory = std::function<std::shared_ptr<Base>()>;

    // Registers factory under name, replacing an earlier class of that name.
    void add(std::string_view name, Factory factory)
    {
        if (!factory)
            throw core::NullPointerException("no factory for " + std::string(name));
        std::lock_guard<std::mutex> guard(mutex);
        map.insert_or_assign(util::Utf8::toUpper(name), std::move(factory));
        changes.fetch_add(1, std::memory_order_release);
    }

    // A count that grows with every add, never 0: whoever keeps a factory from get sees whether it is current
    // (read the count before calling get).
    std::uint64_t version() const { return changes.load(std::memory_order_acquire); }

    template <class T>
    requires std::derived_from<T, Base>
    void add(std::string_view name)
    {
        if constexpr (std::derived_from<T, core::Object>)
            add(name, [] { return std::static_pointer_cast<Base>(core::Object::makeShared<T>()); });
        else
            add(name, [] { return std::static_pointer_cast<Base>(std::make_shared<T>()); });
    }

    // The factory registered under name, or an empty one.
    Factory get(std::string_view name) const
    {
        // One key buffer per thread: looking up an element's name allocates nothing once it has grown.
        thread_local std::string key;
        util::Utf8::toUpper(name, key);
        std::lock_guard<std::mutex> guard(mutex);
        const auto found = map.find(key);
        return found != map.end() ? found->second : Factory();
    }

    // A new object of the class registered under name, initialised once; null when the name is not registered
    // (nothing logged) or the object cannot be made or initialised (logged as an error).
    std::shared_ptr<Base> create(std::string_view name, const std::shared_ptr<Attributes>& attributes,
                                 const std::shared_ptr<engine::DataRes>& resources) const
    {
        return createWith(get(name), name, attributes, resources);
    }

    // The same with the factory get(name) gave, for callers that keep it (see version).
    std::shared_ptr<Base> createWith(const Factory& factory, std::string_view name,
                                     const std::shared_ptr<Attributes>& attributes,
                                     const std::shared_ptr<engine::DataRes>& resources) const
    {
        if (!factory)
            return nullptr;
        try {
            std::shared_ptr<Base> object = make(factory, name);
            object->init(attributes, resources);
            return object;
        } catch (const core::RuntimeException& failure) {
            core::Log::error(failure);
            return nullptr;
        }
    }

    // A new object of the class named by the attribute "class", initialised twice with the same arguments. A
    // missing "class" or an unregistered name is a NullPointerException; a failure to make or initialise the
    // object is logged as an error and raised again.
    std::shared_ptr<Base> create(const std::shared_ptr<Attributes>& attributes,
                                 const std::shared_ptr<engine::DataRes>& resources) const
    {
        if (!attributes)
            throw core::NullPointerException("no attributes");
        const std::optional<std::string> name = attributes->get("class");
        if (!name)
            throw core::NullPointerException("no \"class\" attribute");
        const Factory factory = get(*name);
        if (!factory)
            throw core::NullPointerException("no class registered as " + *name);
        try {
            std::shared_ptr<Base> object = make(factory, *name);
            // Twice, as containers initialise the children they make: settings that act on the current state
            // (a rotation, a scale) therefore apply twice.
            object->init(attributes, resources);
            object->init(attributes, resources);
            return object;
        } catch (const core::RuntimeException& failure) {
            core::Log::error(failure);
            throw;
        }
    }

    // As above, with the reference definition of that name in resources as the attributes; a missing
    // definition is a NullPointerException.
    std::shared_ptr<Base> create(const std::string& referenceName,
                                 const std::shared_ptr<engine::DataRes>& resources) const
    {
        if (!resources)
            throw core::NullPointerException("no resources");
        std::shared_ptr<Attributes> attributes = resources->getRefData(referenceName);
        if (!attributes)
            throw core::NullPointerException("no reference definition " + referenceName);
        return create(attributes, resources);
    }

private:
    mutable std::mutex mutex;
    std::map<std::string, Factory, std::less<>> map;
    std::atomic<std::uint64_t> changes{1};

    static std::shared_ptr<Base> make(const Factory& factory, std::string_view name)
    {
        std::shared_ptr<Base> object = factory();
        if (!object)
            throw core::RuntimeException("cannot make an object of the class registered as " + std::string(name));
        return object;
    }
};

} // namespace lumo::xml
