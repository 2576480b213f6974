#pragma once

#include "lumo/engine/DataManager.h"
#include "lumo/se/media/DecodedSound.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace lumo::media {
class IMediaListener;
}

namespace lumo::se::media {

// An Ogg Vorbis file decoded while it plays (VorbisStream over the resource's bytes), on a pooled line. Its loop
// count is honoured like a PCMSound's, each pass following the last without a gap. Each playback consumes the
// resource's stream: a second START finds it exhausted and plays nothing (logged) unless rewind fetched a fresh
// resource of the same path in between.
class OGGSound : public DecodedSound {
public:
    explicit OGGSound(std::shared_ptr<lumo::engine::DataManager::Resource> resource);
    OGGSound(std::shared_ptr<lumo::engine::DataManager::Resource> resource,
             std::weak_ptr<lumo::media::IMediaListener> listener);

    // The worker threads' priority on the scale 1 to 10: 6 until SetPriority. Recorded only, like the other
    // sounds' priorities (an unprivileged Linux thread cannot rise above normal).
    static std::int32_t PRIORITY();
    static void SetPriority(std::int32_t priority);

    // Queues STOP, takes a fresh resource of the same path from the resource source and, when the sound was
    // playing, queues START again.
    void rewind() override;
    // 0 rewinds; any other position does nothing.
    void setPos(std::int64_t position) override;
    // The resource's path.
    std::string getSrc() const override;

protected:
    // Opens the resource's stream as Ogg Vorbis; false without a stream. Bytes that are no Ogg Vorbis file are
    // an UnsupportedAudioFileException, which the worker logs.
    bool open() override;
    void close() override;
    void beforeStart() override { reachedEnd.store(false); }
    void afterPlay(const std::shared_ptr<OutputLine>& line, bool interrupted) override;

private:
    mutable std::mutex resourceLock;
    std::shared_ptr<lumo::engine::DataManager::Resource> rs;
};

} // namespace lumo::se::media
