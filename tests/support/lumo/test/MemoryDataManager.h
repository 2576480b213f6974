#pragma once

#include "lumo/engine/DataManager.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace lumo::test {

// A resource source over in-memory tables (name -> bytes, name -> image) that records every name asked for, in
// order, so that tests can check which candidates a lookup tried.
class MemoryDataManager : public engine::DataManager {
public:
    void add(const std::string& name, std::string text);
    void addImage(const std::string& name, std::shared_ptr<core::Image> image);

    std::shared_ptr<core::Image> getImage(const std::string& name) override;
    // A new stream over the bytes on every call, its size the byte count and its path the name.
    std::shared_ptr<Resource> getResource(const std::string& name) override;

    // Every name passed to getImage or getResource, oldest first.
    std::vector<std::string> requests() const;
    void clearRequests();

private:
    mutable std::mutex mutex;
    // Shared with the streams handed out, so a file replaced while one is read stays whole for that reader.
    std::map<std::string, std::shared_ptr<const std::string>> files;
    std::map<std::string, std::shared_ptr<core::Image>> images;
    std::vector<std::string> asked;
};

} // namespace lumo::test
