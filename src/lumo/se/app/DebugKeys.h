#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumo::event {
class KeyEvent;
}

namespace lumo::se::app {

class Host;
class Screens;

// The host's debug keys. In debug mode a key press of 0 toggles the frame statistics, Q adds a 1000 ms frame
// to the surface's average, T skips the top screen's music to the next track, F5 reloads the top screen, F10
// compares the configured locales with the current one and F11 switches to the next one. The keys are seen on
// the window's event thread, but every action runs on the main thread (Host::mainQueue), which owns the screens,
// their media and the fonts a locale switch drops. A failing action is logged and ends only itself.
class DebugKeys {
public:
    // Looks at one key event before it is queued; true when the window system is to ignore it (F10, whose
    // platform meaning is the menu bar). The event is queued for the engine either way.
    static bool process(Host& host, Screens& screens, const event::KeyEvent& key);

    // The id after current in the configured list (letter case ignored), or the list's first when current is
    // the last or not listed; empty for an empty list.
    static std::string nextLocale(const std::vector<std::string>& ids, std::string_view current);

    // The actions, on the main thread.
    static void reloadTopScreen();
    static void nextTrack();
    static void compareLocales();
    static void switchLocale();
};

} // namespace lumo::se::app
