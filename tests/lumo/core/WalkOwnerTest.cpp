#include "lumo/core/WalkOwner.h"
#include "lumo/core/Exceptions.h"
#include "lumo/core/Updatable.h"
#include "lumo/core/UpdateList.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/ivo/IVObject.h"
#include "lumo/test/LogCapture.h"
#include "lumo/test/NullRender.h"
#include "lumo/vo/VOList.h"

#include <gtest/gtest.h>

#include <functional>
#include <latch>
#include <memory>
#include <string>
#include <thread>

namespace lumo::core {
namespace {

// A child that stops inside whichever walk reaches it until the test lets it go, so that a second thread can
// try a walk of the same list while the first one is certainly running.
class Gate : public ivo::IVObject, public Updatable {
public:
    Gate() : IVObject(0, 0, 0, 10, 10) {}

    void draw(Render&, std::int32_t, std::int32_t) override { stop(); }
    bool update(std::int64_t) override
    {
        stop();
        return false;
    }
    bool dispatch(const std::shared_ptr<event::Event>&) override
    {
        stop();
        return false;
    }
    using IVObject::process;
    bool process(const std::shared_ptr<event::Event>&) override { return false; }

    std::function<void()> hold;

private:
    void stop()
    {
        if (hold)
            hold();
    }
};

struct Scene {
    std::shared_ptr<vo::VOList> root = std::make_shared<vo::VOList>();
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    UpdateList tasks;

    Scene()
    {
        root->add(gate);
        tasks.add(gate);
    }
};

using Walk = std::function<void(Scene&)>;

void updateRoot(Scene& scene)
{
    scene.root->update(16);
}

void drawRoot(Scene& scene)
{
    test::NullRender render;
    scene.root->draw(render, 0, 0);
}

void dispatchToRoot(Scene& scene)
{
    scene.root->dispatch(std::make_shared<event::MouseEvent>(nullptr, event::MouseEvent::MOUSE_MOVED, 0, 0, 5, 5, 0));
}

void updateTasks(Scene& scene)
{
    scene.tasks.update(16);
}

struct OverlapCase {
    const char* name;
    Walk first;  // stopped inside the gate on a second thread
    Walk second; // tried meanwhile on the test's thread
};

// A second thread in the same list, whether it repeats the walk or makes another one: the loading screen, drawn by
// one thread while another updates it, is the case that motivates the second kind.
const OverlapCase overlapCases[] = {
    {"update while updating", updateRoot, updateRoot},
    {"draw while updating", updateRoot, drawRoot},
    {"dispatch while drawing", drawRoot, dispatchToRoot},
    {"update while dispatching", dispatchToRoot, updateRoot},
    {"task list update while updating it", updateTasks, updateTasks},
};

TEST(WalkOwnerThreads, ASecondThreadInAWalkedListFailsLoudly)
{
#ifdef NDEBUG
    GTEST_SKIP() << "the owner check is compiled out of release builds";
#endif
    for (const OverlapCase& c : overlapCases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        std::latch inside(1);
        std::latch letGo(1);
        scene.gate->hold = [&] {
            inside.count_down();
            letGo.wait();
        };
        std::thread owner([&] { c.first(scene); });
        inside.wait();
        {
            test::LogCapture log;
            EXPECT_THROW(c.second(scene), IllegalStateException);
            EXPECT_NE(log.text().find("walked by a second thread"), std::string::npos);
        }
        letGo.count_down();
        owner.join();

        // The walk is over: the list may now be walked from here (it was handed over, as through the queue).
        scene.gate->hold = nullptr;
        EXPECT_NO_THROW(c.second(scene));
    }
}

TEST(WalkOwnerThreads, WalksNestedOnOneThreadAndWalksOneAfterAnotherPass)
{
    Scene scene;
    // A child's update that draws and dispatches into its own container: the same thread, nested.
    scene.gate->hold = [&, depth = 0]() mutable {
        if (depth++ > 0)
            return;
        drawRoot(scene);
        dispatchToRoot(scene);
        updateTasks(scene);
    };
    EXPECT_NO_THROW(updateRoot(scene));
    scene.gate->hold = nullptr;
    std::thread other([&] { EXPECT_NO_THROW(updateRoot(scene)); });
    other.join();
    EXPECT_NO_THROW(drawRoot(scene));
}

} // namespace
} // namespace lumo::core
