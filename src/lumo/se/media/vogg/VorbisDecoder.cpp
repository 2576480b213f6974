/*
 * Turns Vorbis packets into interleaved 16-bit PCM and writes it to a RawSound. consume reads
 * three headers; the next packet makes start set up synthesis and create the sound, and from then
 * on decode converts and writes. The sound's position, added to startTime, gives the media time
 * that getKeyTime reports. soundLock guards the snd pointer, because setPaused may be called from
 * another thread while the worker creates or releases the sound.
 */
#include "lumo/se/media/vogg/VorbisDecoder.h"

#include "lumo/core/Log.h"
#include "lumo/se/media/AudioFormat.h"
#include "lumo/se/media/RawSound.h"
#include "lumo/se/media/vogg/Packet.h"
#include "lumo/util/Numeric.h"

#include <vorbis/codec.h>

#include <algorithm>
#include <string>

namespace lumo::se::media::vogg {

namespace {} // namespace

struct VorbisDecoder::State {
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    int headers = 0;
    bool synthesis = false; // dsp and block are set up
    bool failed = false;
    bool released = false;

    State()
    {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~State() { free(); }

    void free()
    {
        if (released)
            return;
        released = true;
        // The block and dsp are cleared only if start set them up. They go before info, which the
        // dsp state points to.
        if (synthesis) {
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        synthesis = false;
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
};

VorbisDecoder::VorbisDecoder(std::string file, std::shared_ptr<Clock> clock)
    : file(std::move(file)), clock(std::move(clock)), state(std::make_unique<State>()), convbuffer(8192)
{}

VorbisDecoder::~VorbisDecoder()
{
    // Freeing the state alone would not stop the sound; release also waits for its worker.
    release();
}

std::int16_t VorbisDecoder::toPcm(float sample)
{
    // Decoded samples can go beyond full scale, so the result is clamped: 1.0 gives 32767, and 1.5
    // would give about 49150 but is held at 32767.
    const std::int32_t v = util::Numeric::toInt(static_cast<double>(sample) * 32767.0);
    return static_cast<std::int16_t>(std::clamp(v, -32768, 32767));
}

void VorbisDecoder::fail(const char* message)
{
    lumo::core::Log::error(*this, file.empty() ? std::string(message) : file + ": " + message);
    state->failed = true;
}

bool VorbisDecoder::discards()
{
    return state->failed || state->released;
}

void VorbisDecoder::consume(const Packet& packet)
{
    if (discards())
        return;
    if (packet.bos)
        active.store(true);
    if (state->headers < 3) {
        ogg_packet op{};
        op.packet = const_cast<unsigned char*>(packet.data.data()); // read only; the cast is libvorbis's API
        op.bytes = static_cast<long>(packet.size());
        op.b_o_s = packet.bos ? 1 : 0;
        op.e_o_s = packet.eos ? 1 : 0;
        op.granulepos = packet.granulepos;
        op.packetno = packet.packetno;
        if (vorbis_synthesis_headerin(&state->info, &state->comment, &op) != 0) {
            fail("does not contain Vorbis audio data.");
            return;
        }
        ++state->headers;
        // start divides by the channel count, so a stream without channels or a rate must be
        // refused before any audio packet arrives.
        if (state->headers == 3 && (state->info.channels <= 0 || state->info.rate <= 0))
            fail("does not contain Vorbis audio data.");
    } else {
        {
            // Held through all of start so that a pause cannot slip between its reading of paused
            // and the sound becoming visible to setPaused.
            std::lock_guard guard(soundLock);
            if (!snd)
                start(packet);
        }
        // start may just have failed, in which case there may be no sound to decode into.
        if (!discards())
            decode(packet);
    }
    if (packet.eos)
        active.store(false);
}

void VorbisDecoder::start(const Packet& packet)
{
    const vorbis_info& vi = state->info;
    for (int i = 0; i < state->comment.comments; ++i)
        lumo::core::Log::debug(*this, std::string(state->comment.user_comments[i],
                                                  static_cast<std::size_t>(state->comment.comment_lengths[i])));
    lumo::core::Log::debug(*this, std::to_string(vi.channels) + " channels, " + std::to_string(vi.rate) + "Hz");
    if (state->comment.vendor)
        lumo::core::Log::debug(*this, state->comment.vendor);
    if (vorbis_synthesis_init(&state->dsp, &state->info) != 0) {
        fail("does not contain Vorbis audio data.");
        return;
    }
    vorbis_block_init(&state->dsp, &state->block);
    // Set as soon as both structures exist, so that free clears them even when the format is
    // refused below.
    state->synthesis = true;
    const auto format = AudioFormat::pcm(static_cast<float>(vi.rate), 16, vi.channels, false);
    lumo::core::Log::debug(*this, "line format : " + format.toString());
    if (!format.isPlayable()) { // more channels than a line plays
        fail("does not contain Vorbis audio data.");
        return;
    }
    snd = std::make_shared<RawSound>(format);
    // A pause requested before the sound existed was only noted in paused; it is passed on here,
    // ahead of START.
    if (paused.load())
        snd->process(lumo::media::Media::Cmd::PAUSE);
    snd->process(lumo::media::Media::Cmd::START);
    // Samples per channel in one round, chosen so that a round fits the 8192-byte convbuffer. Six
    // channels give 682 samples, which take 682 * 2 * 6 = 8184 bytes.
    convsize = 4096 / vi.channels;
    startTime = getTime(packet.granulepos);
    lumo::core::Log::debug(*this, "START TIME : " + std::to_string(startTime));
    lumo::core::Log::debug(*this, "BPS : " + std::to_string(vi.rate));
}

void VorbisDecoder::decode(const Packet& packet)
{
    const std::int64_t begin = clock->now();
    ogg_packet op{};
    op.packet = const_cast<unsigned char*>(packet.data.data());
    op.bytes = static_cast<long>(packet.size());
    op.b_o_s = packet.bos ? 1 : 0;
    op.e_o_s = packet.eos ? 1 : 0;
    op.granulepos = packet.granulepos;
    op.packetno = packet.packetno;
    // A packet that libvorbis refuses adds no samples and does not fail the stream.
    if (vorbis_synthesis(&state->block, &op) == 0)
        vorbis_synthesis_blockin(&state->dsp, &state->block);
    const bool audible = snd->canPlay();
    const int channels = state->info.channels;
    float** pcm = nullptr;
    // pcmout shows what is waiting without using it up; only the read call below does that. A
    // block of 1500 samples in six channels therefore takes three rounds: 682, 682 and 136.
    for (int n; (n = vorbis_synthesis_pcmout(&state->dsp, &pcm)) > 0;) {
        const int k = std::min(n, convsize);
        for (int c = 0; c < channels; ++c) {
            const float* from = pcm[c];
            // Each channel starts two bytes after the previous one and steps over a whole frame,
            // so in stereo the second channel fills bytes 2, 6, 10 and so on.
            std::uint8_t* to = convbuffer.data() + static_cast<std::ptrdiff_t>(2) * c;
            for (int j = 0; j < k; ++j, to += static_cast<std::ptrdiff_t>(2) * channels) {
                // The unsigned type keeps the two's complement bits for the byte split: -2 becomes
                // 0xFFFE, written as FE then FF.
                const auto v = static_cast<std::uint16_t>(toPcm(from[j]));
                to[0] = static_cast<std::uint8_t>(v & 0xFF);
                to[1] = static_cast<std::uint8_t>(v >> 8);
            }
        }
        vorbis_synthesis_read(&state->dsp, k);
        const int bytes = k * 2 * channels;
        // A sound that cannot play (its worker found no line) would keep the whole soundtrack: the audio is
        // dropped, and the video runs on its own clock.
        if (bytes > 0 && audible)
            snd->write(convbuffer.data(), 0, bytes);
        avgT += clock->now() - begin;
        ++avgCnt;
    }
}

std::int64_t VorbisDecoder::getKeyTime()
{
    std::shared_ptr<RawSound> sound;
    {
        // Only the pointer is copied under the lock; the copy keeps the sound alive if release
        // drops it meanwhile.
        std::lock_guard guard(soundLock);
        sound = snd;
    }
    if (!sound)
        return -1;
    const std::int64_t p = sound->getSegmentPos();
    // Until playback has moved past zero there is no time to report. With startTime 200, a
    // position of 350 gives 550.
    return p <= 0 ? -1 : startTime + p;
}

bool VorbisDecoder::needFeed(std::int64_t avgtime)
{
    if (discards())
        return false;
    std::shared_ptr<RawSound> sound = this->sound();
    // Without a sound the headers or the first audio packet are still to come, so data is wanted
    // whatever avgtime is.
    if (!sound)
        return true;
    if (!sound->canPlay())
        return false; // nothing will take the audio: the pictures alone ask for data
    return sound->needFeed() || sound->getBufferedLength() < avgtime;
}

bool VorbisDecoder::isActive()
{
    std::shared_ptr<RawSound> sound = this->sound();
    return active.load() && sound && sound->getBufferedLength() > 500;
}

void VorbisDecoder::setPaused(bool value)
{
    std::lock_guard guard(soundLock);
    // Stored under the lock even when there is no sound yet, since start reads it when it creates
    // one.
    paused.store(value);
    if (snd)
        snd->process(value ? lumo::media::Media::Cmd::PAUSE : lumo::media::Media::Cmd::RESUME);
}

std::int64_t VorbisDecoder::avgDecodeTime()
{
    return avgCnt == 0 ? 0 : avgT / avgCnt;
}

std::shared_ptr<RawSound> VorbisDecoder::sound() const
{
    std::lock_guard guard(soundLock);
    return snd;
}

void VorbisDecoder::release()
{
    // Marks the state released first, so a later consume returns early and cannot create a new
    // sound.
    state->free();
    std::shared_ptr<RawSound> sound;
    {
        std::lock_guard guard(soundLock);
        // Taking the pointer out under the lock lets the wait below run without it, so setPaused
        // is not held up. A second release finds null and skips the wait.
        sound.swap(snd);
    }
    if (sound) {
        // Waits for the sound's worker to give its line back, so that nothing of a released video still plays.
        sound->release();
        sound->awaitWorker();
    }
}

} // namespace lumo::se::media::vogg
