#pragma once

#include <cstdint>
#include <memory>

namespace lumo::media {

class Media;

// What a medium reports its progress to: in practice the player that created it. Reports come from whatever
// thread queues a command or plays the medium, so an implementation must accept them from several threads.
class IMediaListener {
public:
    // The status values of update. Only UPDATE, START and FINISH are ever reported.
    class Status {
    public:
        static constexpr std::int32_t UPDATE = -1; // a command was queued: the medium wants its update
        static constexpr std::int32_t START = 0;   // playback started
        static constexpr std::int32_t FINISH = 1;  // playback ended
        static constexpr std::int32_t STOP = 2;
        static constexpr std::int32_t PAUSE = 3;
        static constexpr std::int32_t RESUME = 4;

        Status() = delete;
    };

    virtual ~IMediaListener() = default;

    virtual void update(const std::shared_ptr<Media>& medium, std::int32_t status) = 0;
};

} // namespace lumo::media
