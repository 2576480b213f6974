#pragma once

#include "lumo/se/media/LineManager.h"
#include "lumo/se/media/Mixer.h"

#include <gtest/gtest.h>

#include <memory>

namespace lumo::test {

// A fixture whose hand-pumped mixer is the output sounds take their lines from, with the line pool empty before
// and after each test: sounds play only as far as the test pumps, and no line outlives its test in the pool.
class ManualOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        se::media::LineManager::Pool::Clear();
        se::media::Mixer::setOutput(mixer);
    }

    void TearDown() override
    {
        se::media::LineManager::Pool::Clear();
        se::media::Mixer::setOutput(nullptr);
    }

    const std::shared_ptr<se::media::Mixer> mixer = se::media::Mixer::manual();
};

} // namespace lumo::test
