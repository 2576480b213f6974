/*
 * Logs each life-cycle call and then passes it to the engine player, so the engine's own handling
 * still runs. Each player keeps its own log, and the one that made it holds it in a list. The
 * mutex is free again before the engine's code runs, so a call made from there can be recorded as
 * well.
 */
#include "lumo/test/FakeMediaPlayer.h"

#include "lumo/media/Video.h"

namespace lumo::test {

FakeMediaPlayer::FakeMediaPlayer(std::shared_ptr<engine::DataRes> resources) : engine::MediaPlayer(std::move(resources))
{}

std::shared_ptr<engine::MediaPlayer> FakeMediaPlayer::getPlayer(const std::shared_ptr<engine::DataRes>& resources)
{
    auto player = std::make_shared<FakeMediaPlayer>(resources);
    std::lock_guard guard(mutex);
    // The list holds a strong reference, so a player's log stays readable after its user has
    // dropped it.
    made.push_back(player);
    return player;
}

FakeMediaPlayer::MediaRef FakeMediaPlayer::getSound(const std::string& /*name*/)
{
    return nullptr;
}

std::shared_ptr<media::Video> FakeMediaPlayer::getVideo(const std::string& /*name*/,
                                                        const std::shared_ptr<engine::DataRes>& /*resources*/)
{
    return nullptr;
}

void FakeMediaPlayer::playTone(std::int32_t /*a*/, std::int32_t /*b*/) {}

void FakeMediaPlayer::start()
{
    // The line is written before the engine acts, here and in the methods below. If the engine's
    // code calls another of these methods in turn, that call's line comes after this one.
    record("start");
    engine::MediaPlayer::start();
}

void FakeMediaPlayer::stop()
{
    record("stop");
    engine::MediaPlayer::stop();
}

void FakeMediaPlayer::close()
{
    record("close");
    engine::MediaPlayer::close();
}

void FakeMediaPlayer::pause()
{
    record("pause");
    engine::MediaPlayer::pause();
}

void FakeMediaPlayer::resume()
{
    record("resume");
    engine::MediaPlayer::resume();
}

void FakeMediaPlayer::destroy()
{
    record("destroy");
    engine::MediaPlayer::destroy();
}

std::vector<std::string> FakeMediaPlayer::calls() const
{
    std::lock_guard guard(mutex);
    return log;
}

std::vector<std::shared_ptr<FakeMediaPlayer>> FakeMediaPlayer::players() const
{
    std::lock_guard guard(mutex);
    return made;
}

void FakeMediaPlayer::record(std::string call)
{
    std::lock_guard guard(mutex);
    log.push_back(std::move(call));
}

} // namespace lumo::test
