#pragma once

#include "lumo/se/engine/DataManager.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace program::episode {

// The desktop resource source that also notes the name of every picture it decodes, as asked (with the locale's
// folder when the lookup found the picture there): which pictures a screen uses, and from which folder.
class RecordingSource : public lumo::se::engine::DataManager {
public:
    std::shared_ptr<lumo::core::Image> getImage(const std::string& name) override;

    // The names decoded since the last call, in the order asked.
    std::vector<std::string> takeImages();

private:
    std::mutex lock;
    std::vector<std::string> images;
};

} // namespace program::episode
