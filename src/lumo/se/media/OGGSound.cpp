/*
 * Decodes an Ogg Vorbis resource while it plays and starts it over by fetching the resource again,
 * because playing uses up its stream. open wraps the current resource in a decoder and hands it,
 * with its format, to the base class as the source; close drops it. resourceLock guards the
 * resource pointer, which rewind replaces while other threads may read it.
 */
#include "lumo/se/media/OGGSound.h"

#include "lumo/core/Log.h"
#include "lumo/se/media/VorbisStream.h"

namespace lumo::se::media {

namespace {

std::atomic<std::int32_t> priority{6};

} // namespace

OGGSound::OGGSound(std::shared_ptr<lumo::engine::DataManager::Resource> resource) : rs(std::move(resource)) {}

OGGSound::OGGSound(std::shared_ptr<lumo::engine::DataManager::Resource> resource,
                   std::weak_ptr<lumo::media::IMediaListener> listener)
    : rs(std::move(resource))
{
    setListener(std::move(listener));
}

std::int32_t OGGSound::PRIORITY()
{
    return priority.load();
}

void OGGSound::SetPriority(std::int32_t value)
{
    priority.store(value);
}

void OGGSound::rewind()
{
    const bool wasPlaying = isPlaying();
    stop();
    const std::string path = getSrc();
    if (const auto resources = lumo::engine::DataManager::getInstance(); resources && !path.empty()) {
        if (auto fresh = resources->getResource(path)) {
            // Reached only when the lookup succeeds: otherwise the old resource stays in place,
            // with its stream wherever playing left it.
            std::lock_guard guard(resourceLock);
            rs = std::move(fresh);
        }
    }
    if (wasPlaying)
        start();
}

void OGGSound::setPos(std::int64_t position)
{
    if (position == 0)
        rewind();
}

std::string OGGSound::getSrc() const
{
    std::lock_guard guard(resourceLock);
    return rs && rs->getPath() ? *rs->getPath() : std::string();
}

bool OGGSound::open()
{
    std::shared_ptr<lumo::engine::DataManager::Resource> resource;
    {
        std::lock_guard guard(resourceLock);
        resource = rs;
    }
    if (!resource || !resource->getStream())
        return false;
    // Built before sourceLock is taken, so a constructor that throws leaves the source as it was.
    // The local share keeps the resource alive even if rewind replaces rs meanwhile.
    auto decoded = std::make_unique<VorbisStream>(*resource->getStream(), resource);
    setFormat(decoded->getFormat());
    std::lock_guard guard(sourceLock());
    source() = std::move(decoded);
    return true;
}

void OGGSound::close()
{
    source().reset();
}

void OGGSound::afterPlay(const std::shared_ptr<OutputLine>&, bool interrupted)
{
    if (interrupted)
        core::Log::debug(*this, "interrupted");
}

} // namespace lumo::se::media
