/*
 * Plays an Ogg Vorbis resource on an output line opened for this sound alone. open gives the base
 * class a decoder over the resource's stream, takeLine supplies the private line, and afterPlay
 * closes that line and takes it away from the base class. rewind reuses the same stream instead of
 * fetching a new one, so it has to wait for the worker before it seeks.
 */
#include "lumo/se/media/OGGStreamSound.h"

#include "lumo/core/Log.h"
#include "lumo/se/media/Mixer.h"
#include "lumo/se/media/OutputLine.h"
#include "lumo/se/media/VorbisStream.h"

#include <atomic>

namespace lumo::se::media {

namespace {

std::atomic<std::int32_t> priority{6};

} // namespace

OGGStreamSound::OGGStreamSound(std::shared_ptr<lumo::engine::DataManager::Resource> resource) : is(std::move(resource))
{}

OGGStreamSound::OGGStreamSound(std::shared_ptr<lumo::engine::DataManager::Resource> resource,
                               std::weak_ptr<lumo::media::IMediaListener> listener)
    : is(std::move(resource))
{
    setListener(std::move(listener));
}

std::int32_t OGGStreamSound::PRIORITY()
{
    return priority.load();
}

void OGGStreamSound::SetPriority(std::int32_t value)
{
    priority.store(value);
}

std::shared_ptr<OutputLine> OGGStreamSound::getLine(const AudioFormat& format)
{
    auto line = Mixer::output()->getLine(LineInfo(format));
    line->open(format);
    return line;
}

bool OGGStreamSound::process(const Cmd::Ref& command)
{
    if (command->id == Cmd::STOP) {
        // Raised before the line closes, so a worker that notices the closed line can already see
        // that a stop was asked for.
        stopped.store(true);
        if (const auto current = line()) {
            current->stop();
            current->close();
        }
    }
    return DecodedSound::process(command);
}

void OGGStreamSound::rewind()
{
    const bool wasPlaying = isPlaying();
    process(Cmd::STOP);
    // The worker's decoder reads this same stream; seeking before the worker has ended would move
    // the position under it.
    awaitWorker();
    if (std::istream* in = is ? is->getStream() : nullptr) {
        // A stream read to its end carries the fail bit, and seekg does nothing while that is set,
        // so the flags are cleared first.
        in->clear();
        in->seekg(0);
    }
    if (wasPlaying)
        process(Cmd::START);
}

void OGGStreamSound::setPos(std::int64_t position)
{
    if (position == 0)
        rewind();
}

std::string OGGStreamSound::getSrc() const
{
    return is && is->getPath() ? *is->getPath() : std::string();
}

bool OGGStreamSound::open()
{
    if (!is || !is->getStream())
        return false;
    auto decoded = std::make_unique<VorbisStream>(*is->getStream(), is);
    setFormat(decoded->getFormat());
    std::lock_guard guard(sourceLock());
    source() = std::move(decoded);
    return true;
}

void OGGStreamSound::close()
{
    source().reset();
}

std::shared_ptr<OutputLine> OGGStreamSound::takeLine(const AudioFormat& format)
{
    return getLine(format);
}

void OGGStreamSound::applyControls()
{
    const SyncData values = wanted();
    set(values.gainDb, LineControl::Type::MASTER_GAIN);
    set(values.pan, LineControl::Type::PAN);
    set(values.mute, LineControl::Type::MUTE);
}

void OGGStreamSound::afterPlay(const std::shared_ptr<OutputLine>& line, bool interrupted)
{
    // A STOP may also close the line while it drains.
    const bool closedOutside = !line->isOpen();
    // The line's state was read before this close: read afterwards, it would be closed every time,
    // and a normal end would be logged as interrupted.
    if (!closedOutside) {
        line->stop();
        line->close();
    }
    if (interrupted || closedOutside)
        core::Log::note(*this, "interrupted");
    // The line is ours alone: it must not go to the pool when the worker gives its line back.
    swapLine(nullptr);
}

} // namespace lumo::se::media
