#pragma once

#include "lumo/media/Media.h"

#include <cstdint>

namespace lumo::core {
class Render;
}

namespace lumo::media {

// A video: a medium with a picture that a visual object draws where it stands. The host decodes and draws.
class Video : public Media {
public:
    Video();
    ~Video() override;

    // The picture size in pixels; 0 while there is no picture.
    virtual std::int32_t getHeight() = 0;
    virtual std::int32_t getWidth() = 0;

    // Draws the current picture with its top-left corner at (x, y); nothing before the first picture.
    virtual void draw(core::Render& render, std::int32_t x, std::int32_t y) = 0;
};

} // namespace lumo::media
