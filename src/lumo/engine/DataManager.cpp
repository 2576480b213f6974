/*
 * Holds the single resource source the program has installed and builds the Resource objects that
 * wrap opened streams. Init fills the slot, getInstance reads it and Reset empties it. A Resource
 * owns its stream and either measures it on construction or takes the size it is told.
 */
#include "lumo/engine/DataManager.h"

#include "lumo/core/ClassName.h"
#include "lumo/core/Exceptions.h"
#include "lumo/core/ServiceSlot.h"

#include <cstdio>

namespace lumo::engine {

namespace {

constinit core::ServiceSlot<DataManager> installed;

std::unique_ptr<std::istream> requireStream(std::unique_ptr<std::istream> is)
{
    if (!is)
        throw core::NullPointerException("resource stream is null");
    return is;
}

std::int64_t available(std::istream& is)
{
    // in_avail is -1 when the stream knows it is at its end; the size is a count, never negative.
    const std::streamsize count = is.rdbuf() != nullptr ? is.rdbuf()->in_avail() : 0;
    return count > 0 ? static_cast<std::int64_t>(count) : 0;
}

std::string identity(const std::istream* is)
{
    if (is == nullptr)
        return "null";
    char hex[24];
    std::snprintf(hex, sizeof hex, "%llx", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(is)));
    // Dereferencing inside typeid gives the stream's dynamic type, such as a file stream, and
    // would throw on null, hence the early return above.
    return core::ClassName::full(typeid(*is)) + "@" + hex;
}

} // namespace

// Members initialise in declaration order, is before size, so available reads a stream that
// requireStream has already checked and that is already in place. Declaring size first would
// dereference an unset pointer.
DataManager::Resource::Resource(std::unique_ptr<std::istream> stream)
    : is(requireStream(std::move(stream))), size(available(*is))
{}

DataManager::Resource::Resource(std::unique_ptr<std::istream> stream, std::int64_t size)
    : is(std::move(stream)), size(size)
{}

DataManager::Resource::Resource(std::unique_ptr<std::istream> stream, std::int64_t size,
                                std::optional<std::string> path)
    : is(std::move(stream)), size(size), path(std::move(path))
{}

std::string DataManager::Resource::toString() const
{
    return core::Object::toString() + "[path=" + (path ? *path : std::string("null")) +
           " size=" + std::to_string(size) + " is=" + identity(is.get()) + "]";
}

void DataManager::Init(std::shared_ptr<DataManager> source)
{
    installed.install(std::move(source));
}

void DataManager::Reset()
{
    installed.reset();
}

std::shared_ptr<DataManager> DataManager::getInstance()
{
    return installed.get();
}

} // namespace lumo::engine
