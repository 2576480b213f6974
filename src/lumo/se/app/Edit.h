#pragma once

#include "lumo/core/EventHandler.h"
#include "lumo/core/Object.h"
#include "lumo/geom/AffineTransform.h"
#include "lumo/geom/Rectangle.h"
#include "lumo/se/app/LineEdit.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

union SDL_Event;

namespace lumo::ivo {
class VOEditBox;
}

namespace lumo::se::app {

class Screens;

// The native text entry of an engine edit box: an invisible single-line field laid over the box's text area on
// the drawing surface. It takes the keys, the typed text, the clipboard and the mouse over it, edits under the
// box's length and capitals rules, and after every change hands the text, caret, selection and scroll offset
// (in the box's logical pixels) back to the box, which draws them. Enter commits, Escape cancels; a mouse
// press elsewhere commits silently.
//
// Threads: the field is opened, activated and closed on the main thread (through the application's activate
// and deactivate, or Screens::edit); processEvent runs on the window system's event thread and reports to the
// box only through its queued reports. Closing after a press elsewhere is handed to the main thread through
// the engine's event queue, ahead of the press itself.
class Edit : public lumo::core::Object, public lumo::core::EventHandler {
public:
    // A field over box on surface (its logical-to-surface transform at the time of opening).
    Edit(Screens* surface, const std::shared_ptr<ivo::VOEditBox>& box, const geom::AffineTransform& transform);
    ~Edit() override;
    Edit(const Edit&) = delete;
    Edit& operator=(const Edit&) = delete;

    // --- main thread ---

    // Fills the field with the box's text, all of it selected, and takes the keys.
    void activate();
    // Asks the box to end editing (commit: accept the text if the box agrees; otherwise restore the text of the
    // opening; notify: the box posts its OK or cancel event). On success the field stops taking input and
    // forgets the box. False when the box refused and editing goes on.
    bool deactivate(bool commit, bool notify);
    // A box is served and reports itself active.
    bool isActive() const;
    bool serves(const std::shared_ptr<ivo::VOEditBox>& box) const;
    // The surface is going away.
    void detach();

    // --- event thread ---

    // Offers one platform event to the field; true when the field took it. Keys and text are the field's while
    // it serves a box; mouse presses and drags only over the field. A press elsewhere is left to the window,
    // which calls closeSilently before queuing it.
    bool processEvent(const SDL_Event& event);
    // Queues the commit-without-notification for the main thread, to run before any event queued after it.
    void closeSilently();

    // The field on the surface, in surface pixels.
    geom::Rectangle getBounds() const { return bounds; }
    const geom::AffineTransform& getTransform() const { return xform; }
    const std::optional<std::string>& getOldText() const { return oldtext; }

    // The queued close request.
    bool dispatch(const std::shared_ptr<event::Event>& event) override { return process(event); }
    bool process(const std::shared_ptr<event::Event>& event) override;

private:
    struct State {
        std::string text;
        std::int32_t caret;
        std::int32_t selStart;
        std::int32_t selEnd;
        std::int32_t scroll;
    };

    State state() const;
    // Hands the field's state to the box: queued (event thread) or directly (main thread).
    void sync();
    bool key(const SDL_Event& event, bool pressed);

    const geom::AffineTransform xform;
    geom::Rectangle bounds;
    std::optional<std::string> oldtext;

    // Guards what follows; never held while the box runs its own code.
    mutable std::mutex lock;
    Screens* surface;
    std::shared_ptr<ivo::VOEditBox> ebox;
    LineEdit field;
    bool dragging = false;
};

} // namespace lumo::se::app
