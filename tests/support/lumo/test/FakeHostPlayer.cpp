/*
 * Stands in for the host's player with FakeSounds that report to the player that made them. The
 * sounds are also kept in a list under a mutex, so a test can drive them later.
 */
#include "lumo/test/FakeHostPlayer.h"

#include "lumo/engine/DataRes.h"
#include "lumo/media/Video.h"

namespace lumo::test {

FakeHostPlayer::FakeHostPlayer(std::shared_ptr<engine::DataRes> resources)
    : MediaPlayer(resources ? std::move(resources) : std::make_shared<engine::DataRes>())
{}

std::shared_ptr<engine::MediaPlayer> FakeHostPlayer::getPlayer(const std::shared_ptr<engine::DataRes>& resources)
{
    // Given resources are cloned, so the new player has its own object; null makes the constructor
    // create a default one.
    return std::make_shared<FakeHostPlayer>(resources ? resources->clone() : nullptr);
}

FakeHostPlayer::MediaRef FakeHostPlayer::getSound(const std::string& name)
{
    // Searching back from position 0 can match only at the start: "missing1" gives null,
    // "a.missing" gives a sound.
    if (name.rfind("missing", 0) == 0)
        return nullptr;
    auto sound = std::make_shared<FakeSound>(name);
    // This needs the player to be held by a shared_ptr already.
    sound->setListener(std::static_pointer_cast<MediaPlayer>(shared_from_this()));
    std::lock_guard guard(mutex);
    made.push_back(sound);
    return sound;
}

std::shared_ptr<media::Video> FakeHostPlayer::getVideo(const std::string&, const std::shared_ptr<engine::DataRes>&)
{
    return nullptr;
}

void FakeHostPlayer::playTone(std::int32_t, std::int32_t)
{
    ++tones;
}

bool FakeHostPlayer::play(const MediaRef& medium, std::int32_t loops)
{
    // A medium that the engine's play refuses is not started.
    return MediaPlayer::play(medium, loops) && medium->start();
}

std::vector<std::shared_ptr<FakeSound>> FakeHostPlayer::sounds() const
{
    std::lock_guard guard(mutex);
    return made;
}

std::shared_ptr<FakeSound> FakeHostPlayer::currentTrack()
{
    return std::dynamic_pointer_cast<FakeSound>(track());
}

} // namespace lumo::test
