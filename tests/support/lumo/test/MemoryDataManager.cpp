/*
 * Serves texts and images from two maps, with one mutex guarding both maps and the list of names
 * asked for. A lookup records its name before it searches, so misses are listed too.
 */
#include "lumo/test/MemoryDataManager.h"

#include "lumo/test/BytesStream.h"

namespace lumo::test {

void MemoryDataManager::add(const std::string& name, std::string text)
{
    std::lock_guard<std::mutex> guard(mutex);
    files[name] = std::make_shared<const std::string>(std::move(text));
}

void MemoryDataManager::addImage(const std::string& name, std::shared_ptr<core::Image> image)
{
    std::lock_guard<std::mutex> guard(mutex);
    images[name] = std::move(image);
}

std::shared_ptr<core::Image> MemoryDataManager::getImage(const std::string& name)
{
    std::lock_guard<std::mutex> guard(mutex);
    asked.push_back(name);
    const auto it = images.find(name);
    return it != images.end() ? it->second : nullptr;
}

std::shared_ptr<engine::DataManager::Resource> MemoryDataManager::getResource(const std::string& name)
{
    std::lock_guard<std::mutex> guard(mutex);
    asked.push_back(name);
    const auto it = files.find(name);
    if (it == files.end())
        return nullptr;
    // The stream shares ownership of the bytes, while its read position belongs to this call's
    // result alone.
    return std::make_shared<Resource>(std::make_unique<BytesStream>(it->second),
                                      static_cast<std::int64_t>(it->second->size()), name);
}

std::vector<std::string> MemoryDataManager::requests() const
{
    std::lock_guard<std::mutex> guard(mutex);
    // Copied under the lock, so the caller can walk the list while other threads go on looking
    // things up.
    return asked;
}

void MemoryDataManager::clearRequests()
{
    std::lock_guard<std::mutex> guard(mutex);
    asked.clear();
}

} // namespace lumo::test
