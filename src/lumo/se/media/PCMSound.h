#pragma once

#include "lumo/se/media/DecodedSound.h"

#include <memory>
#include <string>

namespace lumo::media {
class IMediaListener;
}

namespace lumo::se::media {

// A sound file that the platform's audio-file readers decoded into signed PCM (AudioFileReader), played on a
// pooled line. The data stay with the sound between playbacks: a START after a playback that reached its end
// plays it again from the start, one after a STOP goes on where the STOP left it. Loops are honoured: a loop
// count of n plays the data n times in a row (0 and 1 once), -1 until STOP.
class PCMSound : public DecodedSound {
public:
    PCMSound(std::unique_ptr<PCMStream> stream, std::weak_ptr<lumo::media::IMediaListener> listener,
             std::string name = {});

    // Replaces the data; their format becomes the sound's.
    void setStream(std::unique_ptr<PCMStream> stream);

    // Back to the start of the data when they can go back (always, for what the readers deliver).
    void rewind() override;
    // Only the start can be reached: 0 rewinds, any other position does nothing.
    void setPos(std::int64_t position) override;
    std::string getSrc() const override { return name; }

protected:
    bool open() override;

private:
    const std::string name;
};

} // namespace lumo::se::media
