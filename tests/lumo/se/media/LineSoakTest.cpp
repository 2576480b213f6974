#include "SoundRig.h"
#include "lumo/se/media/AudioFileReader.h"
#include "lumo/se/media/LineManager.h"
#include "lumo/se/media/OutputLine.h"
#include "lumo/se/media/PCMSound.h"
#include "lumo/test/LogCapture.h"
#include "lumo/writers/SoundFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>
#include <vector>

using lumo::media::IMediaListener;
using lumo::media::Media;
using lumo::se::media::AudioFileReader;
using lumo::se::media::LineManager;
using lumo::se::media::OutputLine;
using lumo::se::media::PCMSound;
using lumo::test::SoundRig;
using lumo::test::StatusRecorder;
using lumo::writers::SoundFiles;

namespace {

constexpr std::size_t SOUNDS = 16;
constexpr int CYCLES = 200;

} // namespace

// Sixteen sounds started and stopped in turn while another thread renders the mix: a line is never held by two
// sounds at once, every START is answered by one FINISH, and the pool ends with distinct lines, no more than it
// keeps (and the few that a burst of give-backs may add).
TEST(LineSoakThreads, StartStopCyclesShareLinesSafely)
{
    lumo::test::LogCapture log;
    SoundRig rig;
    std::vector<std::shared_ptr<PCMSound>> sounds;
    std::vector<std::shared_ptr<StatusRecorder>> recorders;
    for (std::size_t i = 0; i < SOUNDS; ++i) {
        recorders.push_back(std::make_shared<StatusRecorder>());
        const std::vector<std::int16_t> samples(1500 + 100 * i, static_cast<std::int16_t>(500 + 100 * i));
        sounds.push_back(std::make_shared<PCMSound>(AudioFileReader::getAudioInputStream(SoundFiles::wav16(samples)),
                                                    recorders.back()));
    }

    std::atomic<bool> done{false};
    std::atomic<int> shared{0};
    std::atomic<long> checks{0};
    std::thread renderer([&] {
        std::vector<float> out(2 * 256);
        while (!done.load()) {
            rig.mixer->pump(out.data(), 256);
            // The lines are read one sound at a time while sounds give lines back and take them, so one pass can
            // see a line twice that changed hands between two reads. Two sounds sharing a line in two passes in
            // a row, with nothing changed in between, really hold it at once.
            const auto pass = [&sounds] {
                std::vector<OutputLine*> lines;
                for (const auto& sound : sounds)
                    lines.push_back(sound->line().get());
                return lines;
            };
            const auto first = pass();
            const auto second = pass();
            if (first == second) {
                std::set<OutputLine*> held;
                for (OutputLine* line : second) {
                    if (line != nullptr && !held.insert(line).second)
                        ++shared;
                }
                ++checks;
            }
            std::this_thread::yield();
        }
    });

    for (int i = 0; i < CYCLES; ++i) {
        sounds[static_cast<std::size_t>(i) % SOUNDS]->process(Media::Cmd::START);
        sounds[static_cast<std::size_t>(i + 7) % SOUNDS]->process(Media::Cmd::STOP);
        // Long enough for some sounds to get a line and play, short enough for others to be stopped on the way.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    for (const auto& sound : sounds)
        sound->process(Media::Cmd::STOP);
    for (const auto& sound : sounds)
        sound->awaitWorker();
    LineManager::Pool::Settle();
    done = true;
    renderer.join();

    EXPECT_EQ(shared.load(), 0);
    EXPECT_GT(checks.load(), 0);
    for (std::size_t i = 0; i < SOUNDS; ++i) {
        const auto seen = recorders[i]->seen();
        const auto starts = std::count(seen.begin(), seen.end(), IMediaListener::Status::START);
        EXPECT_GT(starts, 0) << i;
        EXPECT_EQ(starts, std::count(seen.begin(), seen.end(), IMediaListener::Status::FINISH)) << i;
        EXPECT_EQ(sounds[i]->line(), nullptr) << i;
    }
    const auto pooled = LineManager::Pool::pooled();
    EXPECT_EQ(std::set<std::shared_ptr<OutputLine>>(pooled.begin(), pooled.end()).size(), pooled.size());
    EXPECT_LE(pooled.size(), LineManager::Pool::LIMIT + SOUNDS);
    EXPECT_GE(pooled.size(), 1u);
}
