/*
 * Passes each lookup on to the base source and notes the names that gave an image, until
 * takeImages hands them over.
 */
#include "RecordingSource.h"

namespace program::episode {

std::shared_ptr<lumo::core::Image> RecordingSource::getImage(const std::string& name)
{
    std::shared_ptr<lumo::core::Image> image = lumo::se::engine::DataManager::getImage(name);
    if (image) {
        std::lock_guard guard(lock);
        images.push_back(name);
    }
    return image;
}

std::vector<std::string> RecordingSource::takeImages()
{
    std::lock_guard guard(lock);
    std::vector<std::string> taken;
    // Swapping with an empty vector under the lock means no name is lost or handed out twice.
    taken.swap(images);
    return taken;
}

} // namespace program::episode
