#include "lumo/se/media/Mixer.h"

#include "lumo/core/Exceptions.h"
#include "lumo/se/media/OutputLine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

using lumo::se::media::Mixer;
using lumo::se::media::MixerInput;

namespace {

// Adds a constant to both channels and counts its calls; after `forbidden` is set any further call is a fault.
class ConstantInput : public MixerInput {
public:
    explicit ConstantInput(float value) : value(value) {}

    void mix(float* out, std::size_t frames, std::int32_t rate) noexcept override
    {
        lastRate = rate;
        if (forbidden.load())
            lateCalls.fetch_add(1);
        calls.fetch_add(1);
        for (std::size_t i = 0; i < 2 * frames; ++i)
            out[i] += value;
    }

    const float value;
    std::int32_t lastRate = 0;
    std::atomic<bool> forbidden{false};
    std::atomic<int> calls{0};
    std::atomic<int> lateCalls{0};
};

} // namespace

TEST(Mixer, PumpSumsAttachedInputsAndOverwritesOut)
{
    auto mixer = Mixer::manual();
    auto a = std::make_shared<ConstantInput>(0.25f);
    auto b = std::make_shared<ConstantInput>(-0.5f);
    std::vector<float> out(8, 9.0f); // stale content must not leak into the mix

    mixer->pump(out.data(), 4);
    EXPECT_EQ(out, std::vector<float>(8, 0.0f));

    mixer->attach(a);
    mixer->attach(b);
    mixer->attach(a); // once only
    EXPECT_EQ(mixer->inputCount(), 2u);
    mixer->pump(out.data(), 4);
    EXPECT_EQ(out, std::vector<float>(8, -0.25f));
    EXPECT_EQ(a->calls.load(), 1);
    EXPECT_EQ(a->lastRate, Mixer::DEFAULT_RATE);

    mixer->detach(b.get());
    mixer->detach(b.get()); // not attached any more: nothing happens
    mixer->pump(out.data(), 4);
    EXPECT_EQ(out, std::vector<float>(8, 0.25f));
    EXPECT_EQ(b->calls.load(), 1);
}

TEST(Mixer, AttachRefusesNullAndAFullTable)
{
    auto mixer = Mixer::manual("m", 22050);
    EXPECT_EQ(mixer->rate(), 22050);
    EXPECT_THROW(mixer->attach(nullptr), lumo::core::NullPointerException);
    std::vector<std::shared_ptr<ConstantInput>> inputs;
    for (std::size_t i = 0; i < Mixer::MAX_INPUTS; ++i) {
        inputs.push_back(std::make_shared<ConstantInput>(0.0f));
        mixer->attach(inputs.back());
    }
    EXPECT_THROW(mixer->attach(std::make_shared<ConstantInput>(0.0f)), lumo::core::IllegalStateException);
    // A freed slot is usable again.
    mixer->detach(inputs.front().get());
    EXPECT_NO_THROW(mixer->attach(std::make_shared<ConstantInput>(0.0f)));
    EXPECT_THROW(Mixer::manual("bad", 0), lumo::core::IllegalArgumentException);
}

TEST(Mixer, DetachKeepsTheInputAliveUntilItReturns)
{
    auto mixer = Mixer::manual();
    auto input = std::make_shared<ConstantInput>(1.0f);
    std::weak_ptr<ConstantInput> watch = input;
    mixer->attach(std::move(input));
    EXPECT_FALSE(watch.expired()); // the mixer owns it
    mixer->detach(watch.lock().get());
    EXPECT_TRUE(watch.expired());
}

// detach may race a block on the rendering thread; once it returns, the input is never mixed again.
TEST(MixerThreads, NoMixAfterDetachReturns)
{
    auto mixer = Mixer::manual();
    std::atomic<bool> done{false};
    std::thread renderer([&] {
        std::vector<float> out(2 * 64);
        while (!done.load())
            mixer->pump(out.data(), 64);
    });
    for (int round = 0; round < 200; ++round) {
        auto input = std::make_shared<ConstantInput>(0.1f);
        mixer->attach(input);
        while (input->calls.load() == 0) // mixed at least once, so the race is real
            std::this_thread::yield();
        mixer->detach(input.get());
        input->forbidden.store(true);
        const int before = input->calls.load();
        std::this_thread::yield();
        EXPECT_EQ(input->lateCalls.load(), 0);
        EXPECT_EQ(input->calls.load(), before);
    }
    done.store(true);
    renderer.join();
}

// detach must not return while a block is still mixing the input: the caller may destroy the input right after.
// The input blocks inside its mix until detach has taken it off the table, then holds the block a while longer for
// a detach that would return early to show it. A correct detach cannot return in that time, whatever the timing,
// and a wrong one is seen unless its thread stalls for the whole hold.
TEST(MixerThreads, DetachWaitsForTheBlockThatMixesTheInput)
{
    class Blocking : public MixerInput {
    public:
        explicit Blocking(const Mixer& mixer) : mixer(mixer) {}

        void mix(float*, std::size_t, std::int32_t) noexcept override
        {
            entered.store(true);
            while (mixer.inputCount() != 0) // detach has begun
                std::this_thread::yield();
            std::unique_lock guard(lock);
            returnedEarly = done.wait_for(guard, std::chrono::milliseconds(200), [&] { return detached; });
        }

        void detachReturned()
        {
            std::lock_guard guard(lock);
            detached = true;
            done.notify_all();
        }

        const Mixer& mixer;
        std::atomic<bool> entered{false};
        std::mutex lock;
        std::condition_variable done;
        bool detached = false;      // under lock
        bool returnedEarly = false; // under lock
    };

    auto mixer = Mixer::manual();
    auto input = std::make_shared<Blocking>(*mixer);
    mixer->attach(input);
    std::thread renderer([&] {
        std::vector<float> out(2 * 64);
        mixer->pump(out.data(), 64);
    });
    while (!input->entered.load())
        std::this_thread::yield();
    mixer->detach(input.get());
    input->detachReturned();
    renderer.join();
    std::lock_guard guard(input->lock);
    EXPECT_FALSE(input->returnedEarly) << "detach returned while the input was being mixed";
}

// The device back end on whatever SDL offers (the dummy driver in headless runs): it renders on its own thread, so
// a started line drains without anyone pumping.
TEST(MixerThreads, DeviceRendersOnItsOwnThread)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0); // a machine without a sound card still has a device
    auto mixer = Mixer::device(Mixer::DEFAULT_NAME);
    EXPECT_TRUE(mixer->isDevice());
    EXPECT_EQ(mixer->name(), "default");
    EXPECT_EQ(mixer->rate(), Mixer::DEFAULT_RATE);
    std::string failure;
    EXPECT_TRUE(mixer->canOpenLine(failure)) << failure;

    const auto format = lumo::se::media::AudioFormat::pcm(44100.0f, 16, 2, false);
    auto line = mixer->getLine(lumo::se::media::LineInfo(format));
    line->open(format, 4096);
    line->start();
    const std::vector<std::uint8_t> silence(4096);
    EXPECT_EQ(line->write(silence.data(), 0, 4096), 4096);
    line->drain();
    EXPECT_EQ(line->getFramePosition(), 1024);
    line->close();

    EXPECT_THROW(Mixer::device("no such device, surely"), lumo::core::RuntimeException);
}
