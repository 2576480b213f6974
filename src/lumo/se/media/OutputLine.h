#pragma once

#include "lumo/se/media/AudioFormat.h"
#include "lumo/se/media/LineControl.h"
#include "lumo/se/media/LineInfo.h"
#include "lumo/se/media/MixerInput.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lumo::se::media {

class Mixer;

// A source of PCM bytes played through a mixer: the writer fills a ring buffer of the line's format, the mixer's
// rendering thread converts what is queued to stereo float at the line's sample rate, applies gain, pan, balance
// and mute, and adds it to the mix. A line is created closed, is mixed only while open, and plays only while
// started.
//
// Threads: one writer at a time (write blocks while the buffer is full, as a device line does); any thread may
// start, stop, flush, drain, close or set controls; the rendering thread never blocks on the line: while a flush
// resets the read side it skips the line for one block.
class OutputLine final : public MixerInput, public std::enable_shared_from_this<OutputLine> {
public:
    static constexpr std::int32_t NOT_SPECIFIED = LineInfo::NOT_SPECIFIED;
    static constexpr float GAIN_MIN_DB = -80.0f;
    static constexpr float GAIN_MAX_DB = 6.0206f; // twice the amplitude
    static constexpr float SAMPLE_RATE_MIN = 1000.0f;
    static constexpr float SAMPLE_RATE_MAX = 192000.0f;

    // Made by Mixer::getLine; the line holds its mixer weakly, so a line kept in a pool does not keep a closed
    // device alive.
    OutputLine(std::weak_ptr<Mixer> mixer, LineInfo info);
    OutputLine(const OutputLine&) = delete;
    OutputLine& operator=(const OutputLine&) = delete;
    ~OutputLine() override;

    const LineInfo& getLineInfo() const { return info; }
    // Whether the line plays through that mixer (false once its own mixer is gone).
    bool belongsTo(const std::shared_ptr<Mixer>& other) const { return other && mixer.lock() == other; }

    // Opens the line with the format and a buffer of bufferSize bytes (rounded down to whole frames, at least one
    // frame; NOT_SPECIFIED: the description's largest size, else half a second) and attaches it to its mixer.
    // An open line stays as it is. A format the line cannot play is an IllegalArgumentException; a mixer that is
    // gone or full a LineUnavailableException.
    void open(const AudioFormat& format, std::int32_t bufferSize);
    void open(const AudioFormat& format);
    // With the description's format; a description without one is an IllegalArgumentException.
    void open();
    // Detaches the line from the mixer, drops what is queued and wakes a blocked writer or drain.
    void close();
    bool isOpen() const { return opened.load(); }

    void start();
    // Playing pauses where it is; what is queued stays. A blocked write returns with what it wrote so far.
    void stop();
    bool isRunning() const { return running.load(); }
    // Running with data to play.
    bool isActive() const;

    // Drops what is queued and restarts the frame position at 0.
    void flush();
    // Waits until the queued data has been played; returns at once when the line is stopped or closed, and early
    // when it is stopped, flushed or closed meanwhile.
    void drain();

    // Queues length bytes from bytes + offset, blocking while the buffer is full. Returns the number of bytes
    // queued: fewer when the line is stopped, flushed or closed during the call, 0 when it is not open. A length
    // that is not a whole number of frames is an IllegalArgumentException.
    std::int32_t write(const std::uint8_t* bytes, std::int32_t offset, std::int32_t length);

    // Bytes that write can queue now without blocking; 0 when not open.
    std::int32_t available() const;
    // The buffer size the line was opened with (NOT_SPECIFIED before the first open).
    std::int32_t getBufferSize() const { return bufferBytes.load(); }

    // Frames played since the line was opened or last flushed.
    std::int64_t getLongFramePosition() const { return framePosition.load(); }
    std::int32_t getFramePosition() const;
    std::int64_t getMicrosecondPosition() const;

    // The open format; before the first open, the description's format (or 16-bit stereo at 44.1 kHz).
    AudioFormat getFormat() const;

    // Every line has the five controls; the sample rate's neutral value is the rate of the open format.
    LineControl* getControl(LineControl::Type type);
    const LineControl* getControl(LineControl::Type type) const;
    std::vector<const LineControl*> getControls() const;
    // Every control back to neutral: 0 dB, centre, unmuted, the format's own rate.
    void resetControls();

    // E.g. "output line PCM_SIGNED 44100.0 Hz, 16 bit, stereo, 4 bytes/frame, little-endian, buffer 4096, open".
    std::string toString() const;

    void mix(float* out, std::size_t frames, std::int32_t rate) noexcept override;

    // Frames decoded per step of the mix; the scratch for them belongs to the line, so mixing allocates nothing.
    static constexpr std::size_t CHUNK_FRAMES = 256;

    // Turns frames frames of the line's format into interleaved stereo floats.
    using Decoder = void (*)(const std::uint8_t* in, std::size_t frames, float* out);

private:
    void wakeWaiters();
    // Spins until the rendering thread is not in the line's mix; then the read side is ours.
    void lockReadSide();
    void unlockReadSide();

    const std::weak_ptr<Mixer> mixer;
    const LineInfo info;

    // Guards open, close, start, stop and flush against each other; never taken by the rendering thread.
    mutable std::mutex stateLock;
    // Serialises writers, and close against a writer that is still copying.
    std::mutex writeLock;

    AudioFormat format;
    Decoder decoder = nullptr;
    std::unique_ptr<std::uint8_t[]> ring;
    // Atomic because available() reads them without a lock while another thread may open the line.
    std::atomic<std::size_t> capacity{0}; // bytes, whole frames
    std::atomic<std::size_t> frameBytes{0};

    std::atomic<bool> opened{false};
    std::atomic<bool> running{false};
    std::atomic<std::int32_t> bufferBytes{NOT_SPECIFIED};
    // Byte counts since open; the writer owns writePos, the rendering thread readPos (flush too, under the
    // read-side flag).
    std::atomic<std::uint64_t> writePos{0};
    std::atomic<std::uint64_t> readPos{0};
    std::atomic<std::int64_t> framePosition{0};
    // Set while the rendering thread mixes the line or a flush resets the read side.
    std::atomic_flag readSide = ATOMIC_FLAG_INIT;
    // Bumped when space frees up or the line is stopped, flushed or closed; blocked writers and drains wait on it.
    std::atomic<std::uint32_t> wake{0};
    // Bumped on stop, flush and close, so that a blocked write or drain knows to give up.
    std::atomic<std::uint32_t> interruptions{0};

    // Rendering-thread state.
    double phase = 0.0; // position between the first queued frame and the next, for rates other than the mix's
    std::array<float, 2 * CHUNK_FRAMES> scratch{};

    LineControl gain;
    LineControl pan;
    LineControl balance;
    LineControl mute;
    LineControl sampleRate;
};

} // namespace lumo::se::media
