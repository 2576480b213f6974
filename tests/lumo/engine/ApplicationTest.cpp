#include "lumo/engine/Application.h"

#include "lumo/engine/Vibration.h"
#include "lumo/test/FakeApplication.h"

#include <gtest/gtest.h>

using lumo::test::FakeApplication;
namespace engine = lumo::engine;

namespace {

class EngineApplication : public ::testing::Test {
protected:
    void TearDown() override { engine::Application::Reset(); }
};

TEST_F(EngineApplication, AbsentUntilInitAndAfterReset)
{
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

    EXPECT_EQ(app->log(), (std::vector<std::string>{"gc", "gc"}));
}

TEST(EngineVibration, AbsentUnlessInstalledAndVibratesNowhere)
{
    EXPECT_EQ(engine::Vibration::getInstance(), nullptr);

    auto vibration = std::make_shared<engine::Vibration>();
    engine::Vibration::Init(vibration);
    EXPECT_EQ(engine::Vibration::getInstance(), vibration);
    EXPECT_NO_THROW(vibration->vibrate(100));

    engine::Vibration::Init(nullptr);
    EXPECT_EQ(engine::Vibration::getInstance(), nullptr);
}

} // namespace
