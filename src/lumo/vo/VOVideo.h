#pragma once

#include "lumo/vo/VObject.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace lumo::media {
class Video;
}

namespace lumo::vo {

// A surface that shows a video played by its screen's media player. The medium is fetched (and, with
// autostart, started) the first time it is needed once the object is on a screen; until then, and while the
// player cannot make it, the surface is empty: nothing drawn, size 0 × 0.
class VOVideo : public VObject {
public:
    VOVideo() = default;

    // The stored medium, or the one the screen's player makes for the stored name (started when autostart is
    // set); null outside a screen or when the player cannot make it, and asked again next time.
    virtual std::shared_ptr<media::Video> getMedia();
    // False for no name; otherwise forgets the medium, keeps the name and answers whether getMedia now yields
    // one. The resources are not used: the medium comes through the screen's own context.
    virtual bool setSrc(const std::optional<std::string>& name, const std::shared_ptr<engine::DataRes>& resources);

    const std::string& getSrc() const { return srcPath; }
    bool isAutoStart() const { return autoStart; }

    // The medium's picture size; 0 without a medium.
    std::int32_t getWidth() override;
    std::int32_t getHeight() override;

    // The medium's latest picture at the origin; nothing without a medium.
    void draw(core::Render& render, std::int32_t x, std::int32_t y) override;

    // After the object settings: "start" (autostart, default true), then "src".
    void init(const std::shared_ptr<xml::Attributes>& attributes,
              const std::shared_ptr<engine::DataRes>& resources) override;

protected:
    std::shared_ptr<media::Video> media;
    std::string srcPath;
    bool autoStart = true;
};

} // namespace lumo::vo
