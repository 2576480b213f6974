/*
 * Feeds a decoded sound from a replaceable stream: the stream is touched only under the source
 * lock, and a sound without one refuses to open.
 */
#include "lumo/se/media/PCMSound.h"

namespace lumo::se::media {

PCMSound::PCMSound(std::unique_ptr<PCMStream> stream, std::weak_ptr<lumo::media::IMediaListener> listener,
                   std::string name)
    : name(std::move(name))
{
    setStream(std::move(stream));
    setListener(std::move(listener));
}

void PCMSound::setStream(std::unique_ptr<PCMStream> stream)
{
    std::optional<AudioFormat> format;
    if (stream)
        format = stream->getFormat();
    {
        std::lock_guard guard(sourceLock());
        source() = std::move(stream);
    }
    // Called after the source lock is released; a null stream clears the sound's format.
    setFormat(format);
}

void PCMSound::rewind()
{
    std::lock_guard guard(sourceLock());
    if (source() && source()->markSupported())
        source()->reset();
}

void PCMSound::setPos(std::int64_t position)
{
    if (position == 0)
        rewind();
}

bool PCMSound::open()
{
    std::lock_guard guard(sourceLock());
    return source() != nullptr;
}

} // namespace lumo::se::media
