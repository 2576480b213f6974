// Feeds bytes to the Ogg video reader the way a playing video reads its file: the demultiplexer, the Theora and
// Vorbis headers and their packets, and the soundtrack on a manual mixer. The playback runs on the calling thread
// on a clock that runs ever faster, so that no due time, however far, keeps the reader waiting; each of its
// sleeps plays a block of the mix, as the device would meanwhile, so that a soundtrack that is full drains.
#include "lumo/core/Log.h"
#include "lumo/engine/DataManager.h"
#include "lumo/se/media/LineManager.h"
#include "lumo/se/media/Mixer.h"
#include "lumo/se/media/OGGVideo.h"
#include "lumo/se/media/vogg/Clock.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

namespace {

class RacingClock : public lumo::se::media::vogg::Clock {
public:
    explicit RacingClock(std::shared_ptr<lumo::se::media::Mixer> mixer) : mixer(std::move(mixer)) {}

    std::int64_t now() override { return t; }
    void sleep(std::int64_t) override
    {
        t += step;
        step = std::min<std::int64_t>(step * 2, std::int64_t{1} << 40);
        mixer->pump(block.data(), block.size() / 2);
        std::this_thread::sleep_for(std::chrono::microseconds(50)); // the sound's worker refills its line
    }

private:
    const std::shared_ptr<lumo::se::media::Mixer> mixer;
    std::array<float, 2 * 4096> block{};
    std::int64_t t = 0;
    std::int64_t step = 1;
};

std::shared_ptr<lumo::se::media::Mixer>& mixer()
{
    static auto manual = lumo::se::media::Mixer::manual();
    return manual;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool setUp = [] {
        lumo::core::Log::setOptions("");
        lumo::se::media::Mixer::setOutput(mixer());
        return true;
    }();
    (void)setUp;
    if (size > (std::size_t{1} << 20))
        return 0;

    auto in = std::make_unique<std::istringstream>(std::string(reinterpret_cast<const char*>(data), size));
    auto resource =
        std::make_shared<lumo::engine::DataManager::Resource>(std::move(in), static_cast<std::int64_t>(size));
    auto video = std::make_shared<lumo::se::media::OGGVideo>(resource);
    video->setClock(std::make_shared<RacingClock>(mixer()));
    video->run();
    if (video->isPlaying() || !video->isFinished())
        __builtin_trap();
    lumo::se::media::LineManager::Pool::Settle();
    return 0;
}
