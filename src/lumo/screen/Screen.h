#pragma once

#include "lumo/core/EventHandler.h"
#include "lumo/core/Object.h"
#include "lumo/core/Timed.h"
#include "lumo/core/Updatable.h"
#include "lumo/core/Visible.h"
#include "lumo/engine/ScreenContext.h"
#include "lumo/vo/VOContainer.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumo::core {
class Animated;
class Render;
class TimerAnimator;
class UpdateList;
} // namespace lumo::core

namespace lumo::engine {
class DataRes;
class MediaPlayer;
} // namespace lumo::engine

namespace lumo::geom {
class Rectangle;
}

namespace lumo::ivo {
class IVObject;
}

namespace lumo::vo {
class VObject;
class VOList;
} // namespace lumo::vo

namespace lumo::xml {
class Attributes;
}

namespace lumo::screen {

// The unit of the user interface (a menu, a scene, a dialog): owns its resource context, its media player, its
// task list, its root object container and its parameters. The screen manager builds it (init), shows and
// starts it, advances, offers input to and draws it every frame, and drops it once it is closed. Screens are
// always owned by std::shared_ptr: they hand themselves to their player, animators and the event queue.
//
// The opener is a weak back link: a screen never keeps the screen (or manager) that opened it alive, and an
// opener that is gone counts as absent, so the screen is closed. Flags and links are safe to read from the
// main thread while a worker thread builds the screen.
class Screen : public core::Object,
               public core::Updatable,
               public core::Timed,
               public core::EventHandler,
               public core::Visible,
               public vo::VOContainer,
               public engine::ScreenContext {
public:
    static constexpr std::int32_t EVENT_ID_CLOSE = 0;
    static constexpr std::int32_t EVENT_ID_EXIT = -1;

    using Tasks = std::vector<std::shared_ptr<core::Animated>>;

    Screen();
    explicit Screen(std::shared_ptr<engine::DataRes> resources);
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;
    ~Screen() override;

    // --- life cycle, in the order the screen manager calls it ---

    // res = resources, then construct.
    virtual void init(std::shared_ptr<engine::DataRes> resources);
    // The subclass builds its content here (reads its screen file, creates objects, starts music).
    virtual void init() = 0;
    // Makes the root container, the task list and the player. Without an installed media player it fails
    // (IllegalStateException) and the screen stays uninitialised.
    virtual void construct();
    virtual bool initialized() const;

    virtual void start();
    virtual void stop();
    virtual void pause() { pause(true); }
    // Stops updating; with withPlayer the screen's media are paused as well.
    virtual void pause(bool withPlayer);
    virtual void resume();
    virtual bool started() const { return startedFlag.load(); }
    virtual bool paused() const { return !started(); }

    // Not started: false. Otherwise the tasks, the object tree and the player's queued commands; the result
    // is the player's.
    bool update(std::int64_t dt) override;

    // stop, the root container's deactivate, then the opener link is cleared. Always true.
    virtual bool close();
    // close, then the event goes to the former opener's dispatch when it is an event handler (a dialog tells
    // its opener that it has closed).
    virtual bool close(const std::shared_ptr<event::Event>& event);
    // Clears the opener link (delete is a keyword).
    virtual bool deleteObject();
    // Absent opener, or a deleted root container.
    virtual bool closed() const;
    // Empties the screen (objects, tasks, music, resource context); it stays usable.
    virtual void clear();
    // Releases everything; afterwards the screen is neither initialised nor usable.
    virtual void destroy();

    // The screen manager's clear / finish.
    virtual void closeAll();
    virtual void quit();

    // --- Timed ---

    bool autokill() const override { return autokillFlag.load(); }
    // Turns autokill on; the flag is not read.
    void setAutokill(bool flag) override;
    // autokill, closed, and a player that has finished.
    bool finished() const override;

    // --- content (the root container does the work) ---

    bool add(const std::shared_ptr<vo::VObject>& object) override;
    // A visual object is added to the root container, any other Updatable to the tasks; anything else is
    // refused. Named apart from add so that a pointer to a derived class never makes the call ambiguous.
    virtual bool addObject(const std::shared_ptr<core::Object>& object);
    virtual bool addTask(const std::shared_ptr<core::Object>& task);
    virtual bool removeTask(const std::shared_ptr<core::Object>& task);
    bool remove(const std::shared_ptr<vo::VObject>& object) override;
    std::shared_ptr<vo::VObject> getByID(std::int32_t id) override;
    std::shared_ptr<vo::VObject> getByName(std::string_view name) override;
    std::shared_ptr<vo::VObject> last() override;
    // The root container's top focus object.
    std::shared_ptr<ivo::IVObject> getFocus() override;
    void setFocus(const std::shared_ptr<ivo::IVObject>& object) override;
    virtual std::shared_ptr<core::TimerAnimator> schedule(std::int64_t time, std::shared_ptr<event::Event> event);
    virtual geom::Rectangle& getRect();
    virtual float getAlpha() const;
    virtual void setAlpha(float a);

    // A started TimerAnimator in the screen's tasks that drives the targets: time ms long, beginning after
    // delay ms, the event dispatched to this screen when it finishes.
    virtual std::shared_ptr<core::TimerAnimator> animate(std::int64_t time, std::int64_t delay,
                                                         std::shared_ptr<event::Event> event, const Tasks& tasks);
    virtual std::shared_ptr<core::TimerAnimator> animate(std::int64_t time, std::int64_t delay,
                                                         std::shared_ptr<event::Event> event,
                                                         std::shared_ptr<core::Animated> task);
    virtual std::shared_ptr<core::TimerAnimator> animate(std::int64_t time, std::int64_t delay,
                                                         std::shared_ptr<event::Event> event,
                                                         std::shared_ptr<core::Animated> task1,
                                                         std::shared_ptr<core::Animated> task2);
    virtual std::shared_ptr<core::TimerAnimator> animate(std::int64_t time, std::int64_t delay,
                                                         std::shared_ptr<event::Event> event,
                                                         std::shared_ptr<core::Animated> task1,
                                                         std::shared_ptr<core::Animated> task2,
                                                         std::shared_ptr<core::Animated> task3);
    virtual std::shared_ptr<core::TimerAnimator> animate(std::int64_t time, std::int64_t delay,
                                                         std::shared_ptr<event::Event> event,
                                                         std::shared_ptr<core::Animated> task1,
                                                         std::shared_ptr<core::Animated> task2,
                                                         std::shared_ptr<core::Animated> task3,
                                                         std::shared_ptr<core::Animated> task4);
    virtual std::shared_ptr<core::TimerAnimator> animate(std::int64_t time, std::int64_t delay, const Tasks& tasks);
    virtual std::shared_ptr<core::TimerAnimator> animate(std::int64_t time, std::shared_ptr<core::Animated> task);
    virtual std::shared_ptr<core::TimerAnimator> animate(std::int64_t time, std::shared_ptr<event::Event> event,
                                                         const Tasks& tasks);
    virtual std::shared_ptr<core::TimerAnimator> animate(std::int64_t time, const Tasks& tasks);

    // --- modality and flags ---

    virtual void setModal(bool modalInput, bool modalUpdate);
    virtual bool isModalInput() const { return modalInputFlag.load(); }
    virtual bool isModalUpdate() const { return modalUpdateFlag.load(); }
    virtual void enable() { setEnabled(true); }
    virtual void disable() { setEnabled(false); }
    virtual void setEnabled(bool on) { enabledFlag.store(on); }
    virtual bool enabled() const { return enabledFlag.load(); }
    virtual void setVisible(bool on) { visibleFlag.store(on); }

    // --- Visible ---

    void show() override { setVisible(true); }
    void hide() override { setVisible(false); }
    bool visible() const override { return visibleFlag.load(); }
    // Draws the object tree when visible.
    void show(core::Render& render) override;
    void validate() override;

    // --- owned parts ---

    std::shared_ptr<xml::Attributes> params() const override { return parameters; }
    std::shared_ptr<engine::MediaPlayer> player() const override;
    std::shared_ptr<engine::DataRes> getDataRes() const override;
    virtual void setDataRes(std::shared_ptr<engine::DataRes> resources);
    // The root container, absent until construct has run and after destroy.
    std::shared_ptr<vo::VOList> getRoot() const;
    std::shared_ptr<core::UpdateList> getTasks() const;

    // The screen (or screen manager) that opened this one; absent once the screen is closed.
    virtual std::shared_ptr<core::Object> getParent() const;
    virtual void setParent(const std::shared_ptr<core::Object>& parent);

    // --- opening other screens: each makes this screen the other's opener, then switches to it ---

    virtual std::shared_ptr<Screen> open(const std::shared_ptr<Screen>& screen) { return open(screen, false); }
    virtual std::shared_ptr<Screen> open(const std::shared_ptr<Screen>& screen, bool modal);
    virtual std::shared_ptr<Screen> open(const std::shared_ptr<Screen>& screen, bool modal, bool withLoader);
    virtual std::shared_ptr<Screen> open(const std::shared_ptr<Screen>& screen, bool modalInput, bool modalUpdate,
                                         bool withLoader);
    virtual std::shared_ptr<Screen> switchTo(const std::shared_ptr<Screen>& screen) { return switchTo(screen, false); }
    virtual std::shared_ptr<Screen> switchTo(const std::shared_ptr<Screen>& screen, bool modal);
    virtual std::shared_ptr<Screen> switchTo(const std::shared_ptr<Screen>& screen, bool modal, bool withLoader);
    virtual std::shared_ptr<Screen> switchTo(const std::shared_ptr<Screen>& screen, bool modalInput, bool modalUpdate,
                                             bool withLoader);

    // --- events ---

    // Input goes to the root container, engine and focus events that the screen does not take climb to the
    // opener. Hidden, disabled or closed screens refuse everything.
    bool dispatch(const std::shared_ptr<event::Event>& event) override;
    // Engine events 0 (close) and -1 (quit the application); subclasses add their own ids and call this.
    bool process(const std::shared_ptr<event::Event>& event) override;

    // --- screen file and cursor ---

    // Reads a screen file into this screen; true when it was found and read without failure. The update clock
    // of the screen manager is reset in every case, so loading time never reaches the animations.
    virtual bool load(const std::string& file);

    // The name of the screen's cursor definition; absent means the default cursor.
    const std::optional<std::string>& getCursorRefName() const { return cursorRefName; }
    // Shows the cursor of that name, found through the screen's resource context, for now: the screen's own
    // cursor (cursorRefName) stays and comes back with setDefaultCursor.
    void setCursor(const std::optional<std::string>& name);
    // The objects' way to the cursor: setCursor.
    void showCursor(const std::optional<std::string>& name) override { setCursor(name); }
    // The screen's cursor becomes name (absent: the default cursor) and is shown.
    void setDefaultCursor(std::optional<std::string> name);
    // Shows the screen's cursor. The cursor service is the host's; without one nothing is shown, so that a
    // screen can be built and driven before (or without) the host.
    void setDefaultCursor();

    // f · the logical screen width (height), truncated toward zero.
    static std::int32_t screenX(float f);
    static std::int32_t screenY(float f);

protected:
    std::shared_ptr<Screen> self();

    std::optional<std::string> cursorRefName;

private:
    // The links that a worker thread sets while it builds the screen and the main thread reads meanwhile.
    mutable std::mutex partsLock;
    std::shared_ptr<engine::DataRes> res;
    std::shared_ptr<engine::MediaPlayer> mediaPlayer;
    std::weak_ptr<core::Object> parent;
    std::shared_ptr<core::UpdateList> tasks;
    std::shared_ptr<vo::VOList> volist;

    const std::shared_ptr<xml::Attributes> parameters;

    std::atomic<bool> modalInputFlag{false};
    std::atomic<bool> modalUpdateFlag{false};
    std::atomic<bool> visibleFlag{true};
    std::atomic<bool> enabledFlag{true};
    std::atomic<bool> startedFlag{false};
    std::atomic<bool> autokillFlag{true};
};

} // namespace lumo::screen
