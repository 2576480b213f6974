/*
 * Checks the two global access points through which an application object and a vibration service
 * are reached. Both give null until something is installed with Init(), and afterwards hand out
 * that very object. Since what is installed outlasts a single test, the tests clear it themselves.
 */
#include "lumo/engine/Application.h"

#include "lumo/engine/Vibration.h"
#include "lumo/test/FakeApplication.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

using lumo::test::FakeApplication;
namespace engine = lumo::engine;

namespace {

class EngineApplication : public ::testing::Test {
protected:
    // Runs even after a failed check, so an installed application does not carry over into the
    // next test.
    void TearDown() override { engine::Application::Reset(); }
};

TEST_F(EngineApplication, AbsentUntilInitAndAfterReset)
{
    // Another test may have left an application installed, so the empty state is set up here and
    // not assumed.
    engine::Application::Reset();
    EXPECT_FALSE(engine::Application::Initialized());
    EXPECT_EQ(engine::Application::getInstance(), nullptr);

    auto app = std::make_shared<FakeApplication>();
    engine::Application::Init(app);
    EXPECT_TRUE(engine::Application::Initialized());
    EXPECT_EQ(engine::Application::getInstance(), app);

    engine::Application::Reset();
    EXPECT_FALSE(engine::Application::Initialized());
    EXPECT_EQ(engine::Application::getInstance(), nullptr);
}

TEST_F(EngineApplication, GCReachesInstalledObjectOnly)
{
    engine::Application::Reset();
    EXPECT_NO_THROW(engine::Application::GC()); // nothing installed: nothing happens

    auto app = std::make_shared<FakeApplication>();
    engine::Application::Init(app);
    engine::Application::GC();
    engine::Application::GC();

    // Only the two calls made after Init() appear; the one before it was not saved up.
    EXPECT_EQ(app->log(), (std::vector<std::string>{"gc", "gc"}));
}

// A host that can vibrate installs a subclass: calls through the access point reach it.
class RecordingVibration : public engine::Vibration {
public:
    void vibrate(std::int32_t ms) override { durations.push_back(ms); }
    std::vector<std::int32_t> durations;
};

TEST(EngineVibration, AbsentUnlessInstalledAndReachesTheInstalledService)
{
    EXPECT_EQ(engine::Vibration::getInstance(), nullptr);

    auto vibration = std::make_shared<RecordingVibration>();
    engine::Vibration::Init(vibration);
    EXPECT_EQ(engine::Vibration::getInstance(), vibration);
    engine::Vibration::getInstance()->vibrate(100);
    engine::Vibration::getInstance()->vibrate(40);
    EXPECT_EQ(vibration->durations, (std::vector<std::int32_t>{100, 40}));

    // Installing null takes the service away again, which also restores the state that the first
    // check of this test expects.
    engine::Vibration::Init(nullptr);
    EXPECT_EQ(engine::Vibration::getInstance(), nullptr);
}

} // namespace
