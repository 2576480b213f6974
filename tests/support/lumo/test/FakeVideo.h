#pragma once

#include "lumo/media/Video.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lumo::core {
class Image;
}

namespace lumo::test {

// A video that decodes nothing: the test hands it its pictures (show), and draw puts the latest one at the
// given place, whole, or nothing before the first. It records the commands it carries out ("START", ...).
class FakeVideo : public media::Video {
public:
    FakeVideo(std::string src, std::int32_t width, std::int32_t height);

    // The next picture; the size stays the one given at construction.
    void show(std::shared_ptr<core::Image> picture) { current = std::move(picture); }

    // The texts of the commands carried out, in order.
    const std::vector<std::string>& commands() const { return seen; }

    std::int32_t getHeight() override { return height; }
    std::int32_t getWidth() override { return width; }
    void draw(core::Render& render, std::int32_t x, std::int32_t y) override;

    using Media::process;
    bool process(const Cmd::Ref& command) override;

    bool finished() override { return false; }
    std::string getSrc() const override { return src; }
    bool isFinished() override { return false; }
    bool isPlaying() override { return playing; }
    void loop(std::int32_t count) override { loopCount = count; }
    std::int32_t loops() const override { return loopCount; }
    void prepare() override {}
    void release() override {}
    void rewind() override {}
    void setBalance(float) override {}
    void setGain(float) override {}
    void setMute(bool) override {}
    void setPan(float) override {}
    void setPitch(float) override {}
    void setPos(std::int64_t) override {}
    void setVolume(float) override {}

private:
    const std::string src;
    const std::int32_t width;
    const std::int32_t height;
    std::shared_ptr<core::Image> current;
    std::vector<std::string> seen;
    std::int32_t loopCount = 1;
    bool playing = false;
};

} // namespace lumo::test
