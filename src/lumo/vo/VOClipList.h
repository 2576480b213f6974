#pragma once

#include "lumo/vo/VOList.h"

namespace lumo::vo {

// A container whose drawing is clipped to a rectangle given in fractions of the logical screen ("clip.x",
// "clip.y", "clip.w", "clip.h"), placed relative to the container's aligned origin. The clip narrows whatever
// clip the render already has; it never widens it.
class VOClipList : public VOList {
public:
    using VOList::VOList;

    // The clipping rectangle in pixels, relative to the container's aligned origin.
    const geom::Rectangle& getClip() const { return clip; }

    // Narrows the render's clip before the object state is set; a declined preparation restores the clip, so
    // the render is left as it was.
    bool prepare(core::Render& render, std::int32_t x, std::int32_t y) override;
    void release(core::Render& render) override;

    // The container's settings, then the clip from the screen size (plain truncation).
    void init(const std::shared_ptr<xml::Attributes>& attributes,
              const std::shared_ptr<engine::DataRes>& resources) override;
};

} // namespace lumo::vo
