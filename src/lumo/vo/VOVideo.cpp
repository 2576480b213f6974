/*
 * Shows a video that is fetched on demand. Size queries, drawing and setSrc all go through
 * getMedia, which keeps the medium once it has one and otherwise asks the screen's player for it.
 */
#include "lumo/vo/VOVideo.h"

#include "lumo/engine/MediaPlayer.h"
#include "lumo/engine/ScreenContext.h"
#include "lumo/media/Video.h"
#include "lumo/xml/Attributes.h"

namespace lumo::vo {

std::shared_ptr<media::Video> VOVideo::getMedia()
{
    if (media || srcPath.empty())
        return media;
    auto* screen = dynamic_cast<engine::ScreenContext*>(getScreen());
    if (screen == nullptr)
        return nullptr;
    const std::shared_ptr<engine::MediaPlayer> player = screen->player();
    if (!player)
        return nullptr;
    media = player->getVideo(srcPath, screen->getDataRes());
    // Reached only when the medium has just been fetched, so later calls do not start it again.
    if (media && autoStart)
        media->start();
    return media;
}

bool VOVideo::setSrc(const std::optional<std::string>& name, const std::shared_ptr<engine::DataRes>& /*resources*/)
{
    if (!name)
        return false;
    // Dropped first, or getMedia would return the old medium without looking at the new name.
    media = nullptr;
    srcPath = *name;
    return getMedia() != nullptr;
}

std::int32_t VOVideo::getWidth()
{
    const std::shared_ptr<media::Video> video = getMedia();
    return video ? video->getWidth() : 0;
}

std::int32_t VOVideo::getHeight()
{
    const std::shared_ptr<media::Video> video = getMedia();
    return video ? video->getHeight() : 0;
}

void VOVideo::draw(core::Render& render, std::int32_t x, std::int32_t y)
{
    const std::shared_ptr<media::Video> video = getMedia();
    if (!video)
        return;
    const Drawing drawing(*this, render, x, y);
    if (drawing)
        video->draw(render, 0, 0);
}

void VOVideo::init(const std::shared_ptr<xml::Attributes>& attributes,
                   const std::shared_ptr<engine::DataRes>& resources)
{
    VObject::init(attributes, resources);
    // Read before "src", because setSrc may fetch the medium and start it right away.
    autoStart = attributes->get("start", autoStart);
    setSrc(attributes->get("src"), resources);
}

} // namespace lumo::vo
