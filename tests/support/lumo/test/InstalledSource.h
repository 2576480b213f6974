#pragma once

#include "lumo/test/MemoryDataManager.h"

#include <memory>

namespace lumo::test {

// A fresh MemoryDataManager installed as the DataManager for as long as this lives, with the locale manager reset
// at both ends: a test starts with no files, no images and no locale, whatever the test before it left, and
// leaves none behind. Declare it before anything that looks resources up, so that it goes last.
class InstalledSource {
public:
    InstalledSource();
    ~InstalledSource();
    InstalledSource(const InstalledSource&) = delete;
    InstalledSource& operator=(const InstalledSource&) = delete;

    MemoryDataManager* operator->() const { return manager.get(); }

private:
    std::shared_ptr<MemoryDataManager> manager = std::make_shared<MemoryDataManager>();
};

} // namespace lumo::test
