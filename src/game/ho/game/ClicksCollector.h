#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace lumo::event {
class Event;
}
namespace lumo::screen {
class Screen;
}

namespace game::ho::game {

// The wrong-click lock of a scene: counts right and wrong clicks in a sliding window of scene time and tells the
// scene by events scheduled on it. Five wrong clicks in a row, each younger than the lifetime, raise the lock
// (2002, again for every further wrong click while five or more are alive); the lock ends (2003) when the misses
// age out below five. Five right clicks in a row raise 2001, which the lock leaves to the location rules.
//
// The scene owns one per visit (made by its initialisation, which starts unlocked), records clicks with collect,
// ages them with update every frame, and hands its events 2002 and 2003 to process, which switch the cursor, play
// the sound and set the class-wide lock that hidden items and the bag check before they take a click.
class ClicksCollector {
public:
    static constexpr std::int32_t EVENT_CLICKS_COLLECTOR_RIGHT = 2001;
    static constexpr std::int32_t EVENT_CLICKS_COLLECTOR_WRONG = 2002;
    static constexpr std::int32_t EVENT_CLICKS_COLLECTOR_WRONG_CLEAR = 2003;

    // What the scene passes: clicks count for 9500 ms, five of a kind raise an event.
    static constexpr std::int32_t LIFETIME = 9500;
    static constexpr std::int32_t COUNT_EVENT = 5;

    // Events go to screen, which must outlive the collector (the scene owns it). The lock is cleared: a new
    // visit starts unlocked.
    ClicksCollector(lumo::screen::Screen& screen, std::int32_t lifetime, std::int32_t rightCountEvent,
                    std::int32_t wrongCountEvent);
    ClicksCollector(const ClicksCollector&) = delete;
    ClicksCollector& operator=(const ClicksCollector&) = delete;

    // Records one click. A right click empties the wrong list, unless that list already raised the lock (which
    // may still be on its way to the scene): those misses then end the lock by ageing out. A wrong click empties
    // the right list.
    void collect(bool right);

    // Ages every click by dt ms; 2003 when the wrong list falls below the threshold.
    void update(std::int64_t dt);

    // The scene's answer to the lock's events: 2002 shows the cursor "cursor-demolished", plays the sound named
    // by the screen parameter "sound.noClick" and sets the lock; 2003 shows "defcursor" and clears it. Whether
    // the event was one of those two; anything else (2001 included) is left to the caller.
    bool process(const std::shared_ptr<lumo::event::Event>& event);

    // The click lock, shared by every scene for the whole run.
    static bool isLocked() { return locked.load(); }
    static void setLocked(bool on) { locked.store(on); }

private:
    void schedule(std::int32_t id);
    static void age(std::vector<std::int32_t>& clicks, std::int64_t dt);

    lumo::screen::Screen& screen;
    std::vector<std::int32_t> rightClicks;
    std::vector<std::int32_t> wrongClicks;
    std::int32_t lifetime;
    std::int32_t rightCountEvent;
    std::int32_t wrongCountEvent;

    // Set on the main thread by the scene's events, cleared by a scene built on another thread, read by hidden
    // items on the main thread.
    static std::atomic<bool> locked;
};

} // namespace game::ho::game
