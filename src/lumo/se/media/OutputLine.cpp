/*
 * Plays one stream of PCM or float audio into a mixer's stereo float mix. Opening picks a decoder
 * for the format and sizes a ring of whole frames; write then copies bytes in, blocking while the
 * ring is full, and mix takes frames out, converts, resamples, scales and adds them to the block.
 * The two sides share byte counters that only grow between resets, and ring offsets are those
 * counters modulo the capacity. Waiting writers and drain sleep on the wake counter, while the
 * interruptions counter tells them that a stop, flush or close happened. A line must be open
 * before it starts, and stateLock is taken before writeLock.
 */
#include "lumo/se/media/OutputLine.h"

#include "lumo/core/Exceptions.h"
#include "lumo/se/media/LineUnavailableException.h"
#include "lumo/se/media/Mixer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <thread>

namespace lumo::se::media {

namespace {

// Sample readers: bytes to a float in [-1, 1). Assembled from bytes, so alignment and host order do not matter.
struct S8 {
    // Full scale is 128, so -128 reads as -1.0 and 127 as about 0.992.
    static constexpr std::size_t size = 1;
    static float read(const std::uint8_t* p) { return static_cast<float>(static_cast<std::int8_t>(p[0])) / 128.0f; }
};
// Unsigned samples are silent at mid-scale: 128 reads as 0.0 and 0 as -1.0.
struct U8 {
    static constexpr std::size_t size = 1;
    static float read(const std::uint8_t* p) { return (static_cast<float>(p[0]) - 128.0f) / 128.0f; }
};
template <bool Big>
std::uint32_t bytes16(const std::uint8_t* p)
{
    return Big ? (std::uint32_t{p[0]} << 8) | p[1] : (std::uint32_t{p[1]} << 8) | p[0];
}
template <bool Big>
struct S16 {
    static constexpr std::size_t size = 2;
    static float read(const std::uint8_t* p)
    {
        // The narrowing to 16 bits before the signed cast restores the sign: 0x8000 becomes -32768
        // and reads as -1.0.
        return static_cast<float>(static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes16<Big>(p)))) / 32768.0f;
    }
};
template <bool Big>
struct U16 {
    static constexpr std::size_t size = 2;
    static float read(const std::uint8_t* p) { return (static_cast<float>(bytes16<Big>(p)) - 32768.0f) / 32768.0f; }
};
template <bool Big>
struct S24 {
    static constexpr std::size_t size = 3;
    static float read(const std::uint8_t* p)
    {
        // The three bytes go into the top of the word so that the sample's sign bit lands on bit
        // 31. 0x800000 becomes 0x80000000, which reads as -1.0; without the shift it would be a
        // positive number.
        const std::uint32_t u =
            Big ? (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8)
                : (std::uint32_t{p[2]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[0]} << 8);
        return static_cast<float>(static_cast<std::int32_t>(u)) / 2147483648.0f; // the top 24 bits, sign kept
    }
};
template <bool Big>
std::uint32_t bytes32(const std::uint8_t* p)
{
    return Big ? (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3]
               : (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}
template <bool Big>
struct S32 {
    static constexpr std::size_t size = 4;
    static float read(const std::uint8_t* p)
    {
        // The division is done in double because a float cannot hold every 32-bit integer; only
        // the result is rounded.
        return static_cast<float>(static_cast<double>(static_cast<std::int32_t>(bytes32<Big>(p))) / 2147483648.0);
    }
};
template <bool Big>
struct F32 {
    static constexpr std::size_t size = 4;
    static float read(const std::uint8_t* p) { return std::bit_cast<float>(bytes32<Big>(p)); }
};
template <bool Big>
struct F64 {
    static constexpr std::size_t size = 8;
    static float read(const std::uint8_t* p)
    {
        // The high word is the first four bytes in big-endian data and the last four in
        // little-endian data; bytes32 then orders the bytes within each word.
        const std::uint64_t hi = bytes32<Big>(Big ? p : p + 4);
        const std::uint64_t lo = bytes32<Big>(Big ? p + 4 : p);
        return static_cast<float>(std::bit_cast<double>((hi << 32) | lo));
    }
};

// Turns whole frames into interleaved stereo, so out needs room for 2 * frames floats whatever the
// channel count. A mono sample goes to both sides, which lets mix treat every line as stereo.
template <class Sample, int Channels>
void decode(const std::uint8_t* in, std::size_t frames, float* out)
{
    for (std::size_t i = 0; i < frames; ++i) {
        const float left = Sample::read(in);
        const float right = Channels == 2 ? Sample::read(in + Sample::size) : left;
        in += Sample::size * Channels;
        out[2 * i] = left;
        out[2 * i + 1] = right;
    }
}

template <class Sample>
OutputLine::Decoder decoderFor(std::int32_t channels)
{
    // Any count other than 1 selects the two-channel reader, so other counts must be ruled out
    // before this point.
    return channels == 1 ? &decode<Sample, 1> : &decode<Sample, 2>;
}

template <template <bool> class Sample>
OutputLine::Decoder decoderFor(std::int32_t channels, bool bigEndian)
{
    return bigEndian ? decoderFor<Sample<true>>(channels) : decoderFor<Sample<false>>(channels);
}

// The format has passed isPlayable.
OutputLine::Decoder decoderOf(const AudioFormat& f)
{
    using E = AudioFormat::Encoding;
    // The format is resolved to one function pointer when the line opens, so mix does not look at
    // encoding, size or byte order while rendering.
    switch (f.encoding) {
    case E::PCM_SIGNED:
        switch (f.sampleSizeInBits) {
        case 8:
            return decoderFor<S8>(f.channels);
        case 16:
            return decoderFor<S16>(f.channels, f.bigEndian);
        case 24:
            return decoderFor<S24>(f.channels, f.bigEndian);
        default:
            return decoderFor<S32>(f.channels, f.bigEndian);
        }
    case E::PCM_UNSIGNED:
        return f.sampleSizeInBits == 8 ? decoderFor<U8>(f.channels) : decoderFor<U16>(f.channels, f.bigEndian);
    case E::PCM_FLOAT:
        return f.sampleSizeInBits == 32 ? decoderFor<F32>(f.channels, f.bigEndian)
                                        : decoderFor<F64>(f.channels, f.bigEndian);
    }
    return nullptr;
}

AudioFormat standardFormat()
{
    return AudioFormat::pcm(44100.0f, 16, 2, false);
}

// Pan and balance share one law: the far side fades linearly, the near side stays at full level, so the centre
// is as loud as a line without the control.
float leftLevel(float position)
{
    // At position 0.5 the left side is at 0.5 and the right at 1.0; at 1.0 the left is silent.
    return position > 0.0f ? 1.0f - position : 1.0f;
}
float rightLevel(float position)
{
    return position < 0.0f ? 1.0f + position : 1.0f;
}

} // namespace

// The format is read from this->info because the parameter has already been moved from. Members
// are initialised in declaration order, so info has to be declared before format, and format
// before sampleRate.
OutputLine::OutputLine(std::weak_ptr<Mixer> mixer, LineInfo info)
    : mixer(std::move(mixer)), info(std::move(info)), format(this->info.format ? *this->info.format : standardFormat()),
      gain(LineControl::Type::MASTER_GAIN, GAIN_MIN_DB, GAIN_MAX_DB, 0.0f, 0.01f, 1000, "dB"),
      pan(LineControl::Type::PAN, -1.0f, 1.0f, 0.0f, 1.0f / 64.0f, 1000, ""),
      balance(LineControl::Type::BALANCE, -1.0f, 1.0f, 0.0f, 1.0f / 64.0f, 1000, ""), mute(LineControl::Type::MUTE),
      sampleRate(LineControl::Type::SAMPLE_RATE, SAMPLE_RATE_MIN, SAMPLE_RATE_MAX, format.sampleRate, 1.0f, 1000, "FPS")
{}

OutputLine::~OutputLine()
{
    // An open line is owned by its mixer, so it cannot be destroyed while open unless the mixer went first.
}

void OutputLine::open(const AudioFormat& wanted, std::int32_t bufferSize)
{
    std::lock_guard state(stateLock);
    // Opening an open line does nothing, even when another format is asked for; close it first to
    // change the format.
    if (opened.load())
        return;
    if (!wanted.isPlayable())
        throw core::IllegalArgumentException("output line cannot play " + wanted.toString());
    auto owner = mixer.lock();
    if (!owner)
        throw LineUnavailableException("the line's mixer is closed");

    const auto frame = static_cast<std::size_t>(wanted.frameSize);
    // Without a size from the caller or the line info, the ring holds half a second: 44100 Hz with
    // 4-byte frames gives 22050 * 4 = 88200 bytes.
    if (bufferSize == NOT_SPECIFIED)
        bufferSize = info.maxBufferSize != NOT_SPECIFIED
                         ? info.maxBufferSize
                         : static_cast<std::int32_t>(wanted.frameRate / 2.0f) * wanted.frameSize;
    // Rounds down to whole frames but never below one: 1002 bytes with 4-byte frames become 1000,
    // and a negative size becomes 4. A frame therefore never straddles the end of the ring, which
    // mix relies on when it splits a chunk there.
    const std::size_t size = std::max(frame, static_cast<std::size_t>(std::max(bufferSize, 0)) / frame * frame);
    {
        std::lock_guard writer(writeLock);
        format = wanted;
        decoder = decoderOf(wanted);
        ring = std::make_unique<std::uint8_t[]>(size);
        capacity.store(size);
        frameBytes.store(frame);
        bufferBytes.store(static_cast<std::int32_t>(size));
        writePos.store(0);
        readPos.store(0);
        framePosition.store(0);
        phase = 0.0;
    }
    sampleRate.setNeutral(wanted.sampleRate);
    sampleRate.setValue(wanted.sampleRate);
    try {
        // The mixer receives a shared pointer, so the line itself must be held by one. The ring
        // and decoder are ready by now, since rendering may reach the line once it is attached.
        owner->attach(shared_from_this());
    } catch (const core::IllegalStateException& full) {
        throw LineUnavailableException(full.getMessage());
    }
    // Set only after attaching succeeded, so a line the mixer refuses stays closed and open can be
    // tried again.
    opened.store(true);
}

void OutputLine::open(const AudioFormat& wanted)
{
    open(wanted, NOT_SPECIFIED);
}

void OutputLine::open()
{
    if (!info.format)
        throw core::IllegalArgumentException("an output line of any format needs one to open");
    open(*info.format, NOT_SPECIFIED);
}

void OutputLine::close()
{
    std::lock_guard state(stateLock);
    if (!opened.load())
        return;
    // The flags and the wake-up must come before writeLock is taken below: a writer blocked on a
    // full ring holds that lock while it sleeps and would never let go of it otherwise.
    opened.store(false);
    running.store(false);
    interruptions.fetch_add(1);
    wakeWaiters();
    if (auto owner = mixer.lock())
        owner->detach(this);           // after this the rendering thread no longer reads the ring
    std::lock_guard writer(writeLock); // a writer woken above has left its copy
    ring.reset();
    capacity.store(0);
    writePos.store(0);
    readPos.store(0);
}

void OutputLine::start()
{
    std::lock_guard state(stateLock);
    if (opened.load())
        running.store(true);
}

// Queued data and the resampling phase are kept, so start carries on where the sound broke off. A
// write or drain in progress returns early.
void OutputLine::stop()
{
    std::lock_guard state(stateLock);
    running.store(false);
    interruptions.fetch_add(1);
    wakeWaiters();
}

bool OutputLine::isActive() const
{
    return running.load() && writePos.load() != readPos.load();
}

void OutputLine::flush()
{
    std::lock_guard state(stateLock);
    // mix computes its new readPos from the value it loaded at the start of the block, so without
    // this lock its final store could undo the flush.
    lockReadSide();
    readPos.store(writePos.load());
    framePosition.store(0);
    phase = 0.0;
    unlockReadSide();
    interruptions.fetch_add(1);
    wakeWaiters();
}

// Blocks until the queue is empty, and returns at once if the line is closed or stopped, as
// nothing would then consume the data.
void OutputLine::drain()
{
    const std::uint32_t interrupted = interruptions.load();
    for (;;) {
        // The counter is read before the conditions. If a wake-up comes between the checks and the
        // wait, the value no longer matches and the wait returns at once instead of missing it.
        const std::uint32_t seen = wake.load();
        // Comparing a counter also catches a stop followed quickly by a start, which the running
        // flag alone would hide.
        if (!opened.load() || !running.load() || interruptions.load() != interrupted ||
            writePos.load() == readPos.load())
            return;
        wake.wait(seen);
    }
}

// Returns the number of bytes queued, which is less than length when a stop, flush or close cuts
// the call short, and 0 on a closed line. A stopped line still accepts data until its ring is
// full. Concurrent writers take turns, each holding writeLock for its whole call.
std::int32_t OutputLine::write(const std::uint8_t* bytes, std::int32_t offset, std::int32_t length)
{
    if (offset < 0 || length < 0)
        throw core::IllegalArgumentException("write of " + std::to_string(length) + " bytes at " +
                                             std::to_string(offset));
    std::lock_guard writer(writeLock);
    if (!opened.load())
        return 0;
    const std::size_t frame = frameBytes.load();
    if (static_cast<std::size_t>(length) % frame != 0)
        throw core::IllegalArgumentException("write of " + std::to_string(length) + " bytes is not whole frames of " +
                                             std::to_string(frame));
    const std::size_t size = capacity.load();
    const std::uint32_t interrupted = interruptions.load();
    const std::uint8_t* from = bytes + offset;
    std::size_t written = 0;
    const auto total = static_cast<std::size_t>(length);
    while (written < total) {
        const std::uint32_t seen = wake.load();
        if (!opened.load() || interruptions.load() != interrupted)
            break;
        const std::uint64_t end = writePos.load(std::memory_order_relaxed);
        // The acquire pairs with the release in mix: the bytes counted as free have really been
        // read before they are overwritten.
        const std::size_t queued = static_cast<std::size_t>(end - readPos.load(std::memory_order_acquire));
        const std::size_t room = size - queued;
        if (room == 0) {
            wake.wait(seen);
            continue;
        }
        const std::size_t n = std::min(room, total - written);
        const std::size_t at = static_cast<std::size_t>(end % size);
        // Splits the copy at the end of the ring. With size 16, end 28 and n 8, the copy starts at
        // 12, puts 4 bytes there and the other 4 at the beginning; without a wrap the second copy
        // has length 0.
        const std::size_t first = std::min(n, size - at);
        std::memcpy(ring.get() + at, from + written, first);
        std::memcpy(ring.get(), from + written + first, n - first);
        // Published after the copies, with release order, so that mix never sees a position whose
        // bytes are not there yet.
        writePos.store(end + n, std::memory_order_release);
        written += n;
    }
    return static_cast<std::int32_t>(written);
}

std::int32_t OutputLine::available() const
{
    if (!opened.load())
        return 0;
    const std::size_t queued = static_cast<std::size_t>(writePos.load() - readPos.load());
    const std::size_t size = capacity.load();
    // The positions are loaded separately while mix may be moving, so the unsigned difference can
    // wrap to a huge number; that case gives 0.
    return static_cast<std::int32_t>(size > queued ? size - queued : 0);
}

// Counts the queued frames that mix has consumed since the last open or flush, not the frames
// rendered; stop and close leave it as it is.
std::int32_t OutputLine::getFramePosition() const
{
    // Frame positions of 32 bits wrap after 13.5 hours at 44.1 kHz, as a device line's do.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(framePosition.load()));
}

std::int64_t OutputLine::getMicrosecondPosition() const
{
    const float rate = getFormat().frameRate;
    // The position is in frames of the line's own format: 22050 frames at 44100 Hz are 500000
    // microseconds.
    return static_cast<std::int64_t>(static_cast<double>(framePosition.load()) * 1000000.0 / rate);
}

AudioFormat OutputLine::getFormat() const
{
    std::lock_guard state(stateLock);
    return format;
}

LineControl* OutputLine::getControl(LineControl::Type type)
{
    switch (type) {
    case LineControl::Type::MASTER_GAIN:
        return &gain;
    case LineControl::Type::PAN:
        return &pan;
    case LineControl::Type::BALANCE:
        return &balance;
    case LineControl::Type::MUTE:
        return &mute;
    case LineControl::Type::SAMPLE_RATE:
        return &sampleRate;
    }
    return nullptr;
}

const LineControl* OutputLine::getControl(LineControl::Type type) const
{
    return const_cast<OutputLine*>(this)->getControl(type);
}

std::vector<const LineControl*> OutputLine::getControls() const
{
    return {&gain, &mute, &balance, &pan, &sampleRate};
}

void OutputLine::resetControls()
{
    gain.reset();
    pan.reset();
    balance.reset();
    mute.reset();
    sampleRate.reset();
}

std::string OutputLine::toString() const
{
    std::string text = "output line " + getFormat().toString();
    if (isOpen())
        text += ", buffer " + std::to_string(getBufferSize()) + (isRunning() ? ", running" : ", open");
    else
        text += ", closed";
    return text;
}

void OutputLine::wakeWaiters()
{
    // The count has to change before the notification, because a waiter goes back to sleep if it
    // still finds the value it saw.
    wake.fetch_add(1);
    wake.notify_all();
}

void OutputLine::lockReadSide()
{
    while (readSide.test_and_set(std::memory_order_acquire))
        std::this_thread::yield(); // the rendering thread holds it for one block at most
}

void OutputLine::unlockReadSide()
{
    readSide.clear(std::memory_order_release);
}

// Adds up to frames stereo frames to out, which already holds the other lines' sound, and leaves
// the rest untouched when the queue runs short. It runs on the rendering thread, so it tries the
// read side once and never waits for it.
void OutputLine::mix(float* out, std::size_t frames, std::int32_t rate) noexcept
{
    if (!running.load(std::memory_order_acquire) || frames == 0)
        return;
    if (readSide.test_and_set(std::memory_order_acquire))
        return; // a flush is resetting the read side: this block does without the line

    const std::size_t frame = frameBytes.load(std::memory_order_relaxed);
    const std::size_t size = capacity.load(std::memory_order_relaxed);
    const std::uint64_t start = readPos.load(std::memory_order_relaxed);
    const std::size_t queued = static_cast<std::size_t>(writePos.load(std::memory_order_acquire) - start) / frame;
    if (queued == 0) {
        unlockReadSide();
        return;
    }

    // Decibels to a factor: 0 dB gives 1.0 and -20 dB gives 0.1. Muting zeroes the level but
    // frames are still consumed, so playback moves on silently.
    const float level = mute.getBoolean() ? 0.0f : std::pow(10.0f, gain.getValue() / 20.0f);
    const float p = pan.getValue();
    const float b = balance.getValue();
    const float left = level * leftLevel(p) * leftLevel(b);
    const float right = level * rightLevel(p) * rightLevel(b);
    // Queued frames advanced per output frame: a 22050 Hz line in a 44100 Hz mix gives 0.5, so
    // each queued frame covers two output frames.
    const double step = static_cast<double>(sampleRate.getValue()) / static_cast<double>(rate);

    std::size_t consumed = 0; // frames of the queue behind us
    std::size_t done = 0;     // frames of out written
    double at = phase;
    while (done < frames && consumed < queued) {
        const std::size_t n = std::min(queued - consumed, CHUNK_FRAMES);
        const std::size_t offset = static_cast<std::size_t>((start + consumed * frame) % size);
        // With a 16-byte ring, 4-byte frames, offset 12 and n 3, one frame is decoded here and the
        // other two from the start of the ring.
        const std::size_t before = std::min(n, (size - offset) / frame); // frames up to the end of the ring
        decoder(ring.get() + offset, before, scratch.data());
        if (before < n)
            decoder(ring.get(), n - before, scratch.data() + 2 * before);

        // A fraction left over from another rate keeps the line on the interpolating path, even at
        // step 1, until the queue runs dry or is flushed.
        if (step == 1.0 && at == 0.0) {
            // Same rate as the mix: frame for frame.
            const std::size_t m = std::min(n, frames - done);
            float* o = out + 2 * done;
            for (std::size_t i = 0; i < m; ++i) {
                o[2 * i] += scratch[2 * i] * left;
                o[2 * i + 1] += scratch[2 * i + 1] * right;
            }
            done += m;
            consumed += m;
            continue;
        }

        // Linear interpolation between the frame at i and the next.
        std::size_t i = 0;
        while (done < frames && i < n) {
            float l1;
            float r1;
            if (i + 1 < n) {
                l1 = scratch[2 * i + 2];
                r1 = scratch[2 * i + 3];
            } else if (consumed + n < queued) {
                // Here i is n - 1, so consumed grows by n - 1 and the next chunk begins with this
                // same frame, its successor now beside it. This makes progress only while a chunk
                // holds at least two frames.
                break; // the next frame is queued but not decoded: take it with the next chunk
            } else {
                l1 = scratch[2 * i]; // the last queued frame: hold it
                r1 = scratch[2 * i + 1];
            }
            const auto f = static_cast<float>(at);
            const float l0 = scratch[2 * i];
            const float r0 = scratch[2 * i + 1];
            out[2 * done] += (l0 + (l1 - l0) * f) * left;
            out[2 * done + 1] += (r0 + (r1 - r0) * f) * right;
            ++done;
            at += step;
            // The whole part moves i and the fraction stays in at. With step 0.5, at goes 0, 0.5,
            // then 1.0, which becomes 0 with i one further.
            const auto whole = static_cast<std::size_t>(at);
            at -= static_cast<double>(whole);
            i += whole;
        }
        consumed += i;
    }
    if (consumed >= queued) {
        // A step above 1 can jump past the last frame. Without the clamp readPos would overtake
        // writePos, and the unsigned queue length would wrap.
        consumed = queued;
        at = 0.0; // ran dry: the next data starts on its first frame
    }
    phase = at;
    // Stored once, after all decoding, because from here on a writer may overwrite these frames.
    readPos.store(start + consumed * frame, std::memory_order_release);
    framePosition.fetch_add(static_cast<std::int64_t>(consumed), std::memory_order_relaxed);
    unlockReadSide();
    if (consumed > 0)
        wakeWaiters();
}

} // namespace lumo::se::media
