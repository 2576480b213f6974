#pragma once

#include "lumo/media/Media.h"

namespace lumo::media {

// A sound effect or a music track; the host's sounds implement the playing operations of Media.
class Sound : public Media {
public:
    Sound();
    ~Sound() override;
};

} // namespace lumo::media
