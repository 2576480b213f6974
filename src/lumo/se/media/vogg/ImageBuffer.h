#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace lumo::core {
class Render;
}

namespace lumo::se::core {
class Image;
}

namespace lumo::se::media::vogg {

// The frame image of a video: the picture decoder writes each converted frame here on the video's worker, and
// the screen draws the latest one on the main thread. One engine image of the frame size is made at the first
// frame and overwritten by every later one.
//
// Threads: every operation takes the buffer's lock, so a frame is never drawn half-copied.
class ImageBuffer {
public:
    // Called on the worker after each complete frame, with the frame's media time (tests and diagnostics).
    using FrameListener = std::function<void(std::int64_t time)>;

    ImageBuffer() = default;
    ImageBuffer(const ImageBuffer&) = delete;
    ImageBuffer& operator=(const ImageBuffer&) = delete;
    ~ImageBuffer();

    // Writes a frame of w × h opaque ARGB pixels: under the buffer's lock, writer gets the frame's pixel rows
    // (row r at pixels + r × stride) to fill in place and returns whether it did; a frame of another size gets a
    // new image first. Converting straight into the image saves a copy of every frame.
    using Writer = bool (*)(void* context, std::uint32_t* pixels, std::size_t stride);
    bool fill(std::int32_t w, std::int32_t h, Writer writer, void* context);
    // The frame delivered last is complete; time is its media time.
    void imageComplete(std::int64_t time);

    // Draws the frame with its top-left corner at (x, y); nothing before the first frame.
    void draw(lumo::core::Render& render, std::int32_t x, std::int32_t y);

    // The frame size; 0 before the first delivery.
    std::int32_t getWidth() const;
    std::int32_t getHeight() const;
    // Complete frames delivered so far, and the media time of the last one (-1 before the first).
    std::int64_t frames() const;
    std::int64_t lastTime() const;
    // A copy of the current frame's pixels, row by row (empty before the first frame).
    std::vector<std::uint32_t> pixels() const;

    void setFrameListener(FrameListener listener);

    // Drops the image; the next delivery makes a new one.
    void release();

private:
    mutable std::mutex lock;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::shared_ptr<lumo::se::core::Image> img;
    std::int64_t count = 0;
    std::int64_t last = -1;
    FrameListener listener;
};

} // namespace lumo::se::media::vogg
