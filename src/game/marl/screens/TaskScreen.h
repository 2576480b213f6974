#pragma once

#include "game/marl/screens/FadeScreen.h"

#include "lumo/event/KeyHandler.h"
#include "lumo/event/MouseHandler.h"
#include "lumo/xml/IVOFactory.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumo::media {
class Media;
}
namespace lumo::vo {
class VOList;
}
namespace game::effects {
class VOSpeech;
}

namespace game::marl::screens {

class HOPlay;

// One story sequence: the file "game/speech/" + name + ".xml", whose speech frames are shown one after the other
// on Space or a click ("speech.bystep" true) or all at once, each on its own delay (self-step), with sounds
// scheduled by "countSounds" and "sound" + i ("key:ms"). When the sequence ends it goes where "screen" says: back
// to the scene ("play"), to the main menu ("menu"), to the map (any other value) or nowhere (it only closes).
// Every way out marks name + ".done" in the episode statistics.
//
// init runs on the thread that builds the screen; it never changes the progress state there: a move to another
// episode ("episode", "task") is posted to the main thread and done at the next drain of the queue, which comes
// before the screen is shown and started.
class TaskScreen : public FadeScreen,
                   public lumo::event::KeyHandler,
                   public lumo::event::MouseHandler,
                   public lumo::xml::IVOFactory {
public:
    // A scheduled sound is due; its source is the (key, delay) pair.
    static constexpr std::int32_t EVENT_SOUND = 2;
    // Leave the sequence now.
    static constexpr std::int32_t EVENT_SWITCH = 5;
    // The next frame.
    static constexpr std::int32_t EVENT_NEXT_FRAME = 65286;
    // The screen's own: the move of episode and task that init asks of the main thread.
    static constexpr std::int32_t EVENT_MOVE_PROGRESS = 65287;

    // The screens a sequence leaves for, by registered name.
    static constexpr const char* MENU_SCREEN = "game::marl::screens::Menu";
    static constexpr const char* MAP_SCREEN = "game::marl::screens::HOMap#screen/map.xml";

    TaskScreen() = default;
    // The story file, the sequence's name (its ".done" mark; none marks nothing) and the opener's parameters.
    TaskScreen(std::string file, std::optional<std::string> name,
               const std::shared_ptr<lumo::xml::Attributes>& parameters);

    // A speech frame waits in the step list while there is one; everything else joins the objects. A screen file's
    // objects sit inside its document element, so init also takes the frames nested there into the step list.
    bool add(const std::shared_ptr<lumo::vo::VObject>& object) override;

    // While the file is read: makes each speech frame as the element registry does and notes it, so that the step
    // list has the frames in the order of the file (a container keeps its children by depth only). Every other
    // element is left to the registry.
    std::shared_ptr<lumo::vo::VObject> create(const std::string& name,
                                              const std::shared_ptr<lumo::xml::Attributes>& attributes,
                                              const std::shared_ptr<lumo::engine::DataRes>& resources) override;

    using FadeScreen::init;
    // Reads the file, posts the progress move, schedules the sounds and chooses the mode.
    void init() override;
    // Step-by-step: the first frame is shown (an empty list leaves at once); then the fade-in.
    void start() override;
    // Stops the scheduled sounds, marks the sequence done, then fades out.
    bool close() override;
    using FadeScreen::close;

    // The posted progress move is taken before the screen is shown; everything else as any screen.
    bool dispatch(const std::shared_ptr<lumo::event::Event>& event) override;
    // 2 plays a scheduled sound, 5 leaves, 65286 advances, 0 closes, -1 quits; the rest is not taken.
    bool process(const std::shared_ptr<lumo::event::Event>& event) override;
    // A released Space advances when the current frame may be skipped and is taken either way; a released Escape
    // advances in debug mode.
    bool process(const std::shared_ptr<lumo::event::KeyEvent>& event) override;
    // With "skip.onclick", a release advances when the current frame may be skipped and is taken either way.
    bool process(const std::shared_ptr<lumo::event::MouseEvent>& event) override;

    // Step-by-step: the current frame ends without its event (its end would advance a second time) and the next
    // one comes after "speech.step" ms; past the last, the sequence leaves. Self-step: the sounds stop and the
    // screen is advanced to the start of the nearest waiting frame; with none waiting, the sequence leaves.
    virtual void nextSpeechFrame();

    // The topmost open scene, or null.
    std::shared_ptr<HOPlay> play() const;

private:
    class ScheduledSound;

    bool canSkip() const;
    void switchToScreen();
    // Closes every screen and opens target in their place with the loader; without a target only this screen
    // closes, so that the stack never runs empty.
    void replaceAll(const std::shared_ptr<lumo::screen::Screen>& target);
    // The move of episode and task that init posted.
    void moveProgress();
    void scheduleSounds();

    // Where to go when the sequence ends, as "screen" says then.
    std::optional<std::string> screen;
    std::optional<std::string> name;
    // The sounds started from the schedule, stopped on close.
    std::vector<std::shared_ptr<lumo::media::Media>> ss;
    // A frame waiting to be shown and the container of the file it is shown in (none: the screen's objects).
    struct Step {
        std::shared_ptr<effects::VOSpeech> frame;
        std::shared_ptr<lumo::vo::VOList> holder;
    };

    // Takes the frames that the file nested in its containers out of the tree, in file order, to wait their turn.
    // The frames read from the file, in its order, are kept until then in filed.
    void collectNestedSteps();
    // Shows the frame of step in its container.
    void show(const Step& step);
    using FadeScreen::show;

    // Step-by-step frames, the current one first; none in self-step mode.
    std::optional<std::vector<Step>> splist;
    // The schedule's (key, delay) pairs: the events name them only weakly.
    std::vector<std::shared_ptr<ScheduledSound>> scheduled;
    // The speech frames made while the file was read, in its order; emptied once init has placed them.
    std::vector<std::shared_ptr<effects::VOSpeech>> filed;
    // Self-step: every frame of the object tree, found once the file is read, so that choosing the next one is a
    // walk of a flat list instead of the tree.
    std::vector<std::shared_ptr<effects::VOSpeech>> frames;
    bool skipOnClick = false;
};

} // namespace game::marl::screens
