/*
 * Lets a test drive sound output by hand and look at the result. SoundRig installs its own mixer
 * as the output, and each pump renders one block and keeps its left channel in heard, which the
 * sounding queries filter by loudness. The recorders take status reports under a mutex, as these
 * come from worker threads, and FinishGate also blocks the reporting thread until open is called.
 */
#include "SoundRig.h"

#include "lumo/se/media/LineManager.h"

#include <algorithm>
#include <cmath>

namespace lumo::test {

void StatusRecorder::update(const std::shared_ptr<media::Media>&, std::int32_t status)
{
    std::lock_guard guard(lock);
    statuses.push_back(status);
}

std::vector<std::int32_t> StatusRecorder::seen() const
{
    std::lock_guard guard(lock);
    return statuses;
}

bool StatusRecorder::has(std::int32_t status) const
{
    std::lock_guard guard(lock);
    return std::find(statuses.begin(), statuses.end(), status) != statuses.end();
}

void FinishGate::update(const std::shared_ptr<media::Media>& medium, std::int32_t status)
{
    // Recorded before blocking, so a test can see FINISH while the worker is still held.
    StatusRecorder::update(medium, status);
    if (status != media::IMediaListener::Status::FINISH)
        return;
    std::unique_lock guard(gateLock);
    held = true;
    changed.notify_all();
    // Waiting releases gateLock, which lets awaitHeld and open in; opened stays true, so later
    // reports pass straight through.
    changed.wait(guard, [&] { return opened; });
}

bool FinishGate::awaitHeld()
{
    std::unique_lock guard(gateLock);
    return changed.wait_for(guard, std::chrono::seconds(10), [&] { return held; });
}

void FinishGate::open()
{
    std::lock_guard guard(gateLock);
    opened = true;
    changed.notify_all();
}

SoundRig::SoundRig()
{
    se::media::LineManager::Pool::Clear();
    se::media::Mixer::setOutput(mixer);
}

SoundRig::~SoundRig()
{
    se::media::LineManager::Pool::Clear();
    se::media::Mixer::setOutput(nullptr);
}

void SoundRig::pump()
{
    float out[2 * BLOCK];
    mixer->pump(out, BLOCK);
    for (std::size_t i = 0; i < BLOCK; ++i)
        heard.push_back(out[2 * i]);
}

std::vector<float> SoundRig::sounding(float threshold) const
{
    std::vector<float> loud;
    std::copy_if(heard.begin(), heard.end(), std::back_inserter(loud),
                 [&](float v) { return std::fabs(v) > threshold; });
    return loud;
}

} // namespace lumo::test

namespace lumo::test {

std::size_t SoundRig::soundingCount(float threshold)
{
    // Each threshold keeps its own scan position, so a call reads only the samples added since the
    // last one.
    Count& count = counts[threshold];
    for (; count.scanned < heard.size(); ++count.scanned) {
        if (std::fabs(heard[count.scanned]) > threshold)
            ++count.loud;
    }
    return count.loud;
}

void SoundRig::clear()
{
    heard.clear();
    // Kept counts would point past the emptied heard, and new samples would be missed.
    counts.clear();
}

} // namespace lumo::test
