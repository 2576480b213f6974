#pragma once

#include "lumo/engine/DataManager.h"
#include "lumo/se/media/DecodedSound.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace lumo::media {
class IMediaListener;
}

namespace lumo::se::media {

// An Ogg Vorbis file decoded while it plays, on an output line of its own rather than one from the pool: the
// line is opened for the decoded format when playing starts and closed when it ends. STOP closes the line at
// once, which ends the playing. The file plays once whatever the loop count.
class OGGStreamSound : public DecodedSound {
public:
    // resource's stream must be able to go back to its start for rewind to work.
    explicit OGGStreamSound(std::shared_ptr<lumo::engine::DataManager::Resource> resource);
    OGGStreamSound(std::shared_ptr<lumo::engine::DataManager::Resource> resource,
                   std::weak_ptr<lumo::media::IMediaListener> listener);

    // The worker threads' priority on the scale 1 to 10: 6 until SetPriority. Recorded only.
    static std::int32_t PRIORITY();
    static void SetPriority(std::int32_t priority);

    // A new line for the format from the mixer that sounds use, opened for it (half a second of buffer).
    static std::shared_ptr<OutputLine> getLine(const AudioFormat& format);

    using Media::process;
    // STOP also stops and closes the line.
    bool process(const Cmd::Ref& command) override;

    // Stops, puts the file's stream back to its start and starts again when it was playing.
    void rewind() override;
    // 0 rewinds; any other position does nothing.
    void setPos(std::int64_t position) override;
    std::string getSrc() const override;

protected:
    bool open() override;
    void close() override;
    void beforeStart() override { reachedEnd.store(false); }
    std::shared_ptr<OutputLine> takeLine(const AudioFormat& format) override;
    void applyControls() override;
    void afterPlay(const std::shared_ptr<OutputLine>& line, bool interrupted) override;

private:
    const std::shared_ptr<lumo::engine::DataManager::Resource> is;
};

} // namespace lumo::se::media
