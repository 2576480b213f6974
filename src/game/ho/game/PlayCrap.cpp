/*
 * Adds rules for particular objects and tasks to an HOPlay scene. init brings the scene's objects
 * in line with the stored progress, and process answers event ids by moving, showing, counting or
 * handing out objects. Both rely on three counters taken from the episode's values: process raises
 * them as items are clicked, and init reads them to show the same number of placed objects again.
 * Many events are then passed on through use, so that the scene's general handling follows the
 * special step. The scene is held by address and must outlive this object.
 */
#include "game/ho/game/PlayCrap.h"

#include "game/ho/game/ClicksCollector.h"
#include "game/ho/game/HOI.h"
#include "game/ho/game/HOI1.h"
#include "game/ho/game/IAnimation.h"
#include "game/ho/game/InteractiveObject.h"
#include "game/marl/screens/HOPlay.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Log.h"
#include "lumo/core/ScopeGuard.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/game/stats/Stats.h"
#include "lumo/game/stats/Value.h"
#include "lumo/util/Numeric.h"
#include "lumo/util/Utf8.h"
#include "lumo/vo/VOList.h"
#include "lumo/vo/effect/Fade.h"
#include "lumo/vo/effect/Shift.h"

#include <array>

namespace game::ho::game {

using lumo::core::Log;
using lumo::game::stats::Stats;
using lumo::vo::VObject;

namespace {

constexpr std::int32_t SCREEN_HEIGHT = 600;
constexpr std::int32_t SCROLL_TIME = 500;
constexpr std::int32_t CURTAIN_TIME = 5000;
constexpr std::int32_t APPEAR_TIME = 200;
constexpr std::int32_t GIVE_DELAY = 1000;
// Compared with the counter before it is raised: the clicks see 0, 1, 2, 3 and 4, so 4 belongs to
// the fifth disk.
constexpr std::int32_t LAST_DISK = 4;
// A full set, whose objects carry the suffixes 0 to 4.
constexpr std::int32_t ALL_OF_THEM = 5;

// The item a delayed gift puts into the bag, carried by its event.
class GiftName : public lumo::core::Object {
public:
    explicit GiftName(std::string name) : name(std::move(name)) {}
    std::string toString() const override { return name; }
    const std::string name;
};

} // namespace

// The rules change no object's place in the tree before the last of these is asked for.
std::span<const std::int32_t> PlayCrap::setUpIDs()
{
    // Hashed once, on the first call; being static, the array outlives the span returned. The list
    // of names must stay as long as the array type says, or the lambda's result no longer
    // converts.
    static const std::array<std::int32_t, 8> ids = [] {
        constexpr std::array names{"products",           "cord3",           "lawn-mower1", "disk_sportsman",
                                   "velo3int_sportsman", "planking_camper", "45_anim",     "stripedvest_yachtsman"};
        std::array<std::int32_t, names.size()> hashed{};
        for (std::size_t i = 0; i < names.size(); ++i)
            hashed[i] = lumo::util::Utf8::hash(names[i]);
        return hashed;
    }();
    return ids;
}

namespace {

std::int32_t whole(float value)
{
    return lumo::util::Numeric::saturate<std::int32_t>(value);
}

// The number of name in node, created with 0 when missing; 0 without the node.
float read(const std::shared_ptr<Stats>& node, const std::string& name)
{
    return node ? node->get(name)->get() : 0.0f;
}

} // namespace

PlayCrap::PlayCrap(marl::screens::HOPlay& scene) : scr(&scene)
{
    // May find no episode yet. The counters then stay null, and init and process try again.
    takeCounters();
}

void PlayCrap::takeCounters()
{
    const std::shared_ptr<Stats> episode = HOI::getCurrentStats();
    if (!episode)
        return;
    // These are the episode's own value objects, so adding to one changes the stored progress
    // directly. All three are set together, which is why callers test n_disk alone. They are not
    // fetched again once set.
    n_disk = episode->get("n_disk");
    n_plank = episode->get("n_plank");
    n_stripedvests = episode->get("n_stripedvests");
}

std::shared_ptr<VObject> PlayCrap::object(const std::string& name) const
{
    // Warns when the object is missing, so it suits names the rule expects to find. Objects that a
    // scene may lack are looked up with getByName on the scene itself.
    std::shared_ptr<VObject> found = scr->getByName(name);
    if (!found)
        Log::warning(scr, "scene " + scr->getInitXML().value_or("") + " has no object '" + name + "'");
    return found;
}

void PlayCrap::show(const std::string& name) const
{
    if (const std::shared_ptr<VObject> found = object(name))
        found->setVisible(true);
}

void PlayCrap::showNumbered(const std::string& prefix, std::int32_t count) const
{
    // A count of 3 shows the suffixes 0, 1 and 2; a count of 0 shows nothing.
    for (std::int32_t i = 0; i < count; ++i)
        show(prefix + std::to_string(i));
}

void PlayCrap::unlock(const std::string& name, bool all) const
{
    const std::shared_ptr<VObject> holder = object(name);
    lumo::vo::VOList* list = holder ? holder->asList() : nullptr;
    if (holder && list == nullptr)
        Log::warning(scr, "scene " + scr->getInitXML().value_or("") + ": '" + name + "' is no list");
    if (list == nullptr)
        return;
    // For a list of four, all gives 4 and otherwise 1; an empty list gives 0 either way, so get is
    // not called on it.
    const std::int32_t n = all ? list->size() : std::min(list->size(), 1);
    for (std::int32_t i = 0; i < n; ++i) {
        // Without a cursor list InteractiveObject::activate accepts an empty hand, so the door no
        // longer asks for an item. Entries of other types are left alone.
        if (auto* door = dynamic_cast<InteractiveObject*>(list->get(i).get()))
            door->setCursors(std::nullopt);
    }
}

void PlayCrap::init()
{
    if (!n_disk)
        takeCounters();
    const std::shared_ptr<Stats> episode = HOI::getCurrentStats();
    const std::shared_ptr<Stats> task = HOI1::task();
    const std::shared_ptr<Stats> bag = HOI1::bag();
    const std::int32_t t = HOI1::getTask();
    scr->findForSetUp(setUpIDs());
    // Runs on every way out, exceptions included, so that each findForSetUp is matched by a
    // forgetFound. It stands after that call and before the first lookup.
    const lumo::core::ScopeGuard forget([this] { scr->forgetFound(); });
    const auto exists = [this](const char* name) { return scr->getByName(name) != nullptr; };

    if (exists("products") && episode && episode->get("paydesk.complete", 0.0f) > 0.0f)
        scr->getByName("products")->hide();
    // A cord that can be seen means the mower needs no item any more, the same state that event
    // 1010 produces.
    if (const std::shared_ptr<VObject> cord = scr->getByName("cord3");
        cord && cord->visible() && cord->getAlpha() > 0.0f) {
        if (auto* mower = dynamic_cast<InteractiveObject*>(object("lawn-mower1").get()))
            mower->setCursors(std::nullopt);
    }
    // An item with a bag count of 0 is shown in the scene; one still in the bag is not. read also
    // gives 0 for an item the bag has no entry for.
    if (t == 46 && whole(read(episode, "juice3int_baby")) != 0) {
        if (read(bag, "umbrella_baby") == 0.0f)
            show("umbrella_baby_obj");
        if (read(bag, "pipe_baby") == 0.0f)
            show("pipe_baby_obj");
    }
    if (exists("disk_sportsman")) {
        // The task's count of disks. A task without such an entry reads 0, which passes both tests
        // below and also brings out the paper.
        const std::int32_t left = whole(read(task, "disk_sportsman"));
        // During task index 49 only the disks placed so far are shown: with n_disk at 2, the
        // suffixes 0 and 1. Later tasks show the full set whatever the counter says.
        if (t == 49 && left < ALL_OF_THEM)
            showNumbered("disk_sportsman_obj.", n_disk ? whole(n_disk->get()) : 0);
        if (t > 49 && left < ALL_OF_THEM)
            showNumbered("disk_sportsman_obj.", ALL_OF_THEM);
        if (t > 49 && left == 0)
            show("paper2_sportsman_obj");
    }
    // In this task each part is shown only if the bag does not hold it, as event 1052 shows them
    // one by one. From index 52 on, the next block shows all three without asking the bag.
    if (t == 51 && whole(read(task, "velo3int_sportsman")) != 0) {
        if (read(bag, "handlebar_sportsman_act") == 0.0f)
            show("handlebar1_sportsman_obj");
        if (read(bag, "pedal_sportsman_act") == 0.0f)
            show("pedal1_sportsman_obj");
        if (read(bag, "seat_sportsman_act") == 0.0f)
            show("seat1_sportsman_obj");
    }
    if (t > 51 && exists("velo3int_sportsman")) {
        show("handlebar1_sportsman_obj");
        show("pedal1_sportsman_obj");
        show("seat1_sportsman_obj");
    }
    // Follows the pattern of the disks, but the count comes from the episode instead of the task:
    // the stored number during index 55, the full set afterwards.
    if (t == 55 && whole(read(episode, "planking_camper")) < ALL_OF_THEM)
        showNumbered("planking_camper_obj.", n_plank ? whole(n_plank->get()) : 0);
    if (t > 55 && exists("planking_camper") && whole(read(episode, "planking_camper")) < ALL_OF_THEM)
        showNumbered("planking_camper_obj.", ALL_OF_THEM);
    if (t == 64 && exists("45_anim")) {
        if (auto* animation = dynamic_cast<IAnimation*>(scr->getByName("45_anim").get())) {
            // An animation may refuse to start. Catching that here lets the rest of the set-up go
            // on.
            try {
                animation->start();
            } catch (const lumo::core::UnsupportedOperationException& refused) {
                Log::warning(scr, refused.what());
            }
        }
    }
    if (t == 66 && exists("stripedvest_yachtsman") && whole(read(episode, "stripedvest_yachtsman")) != 0)
        showNumbered("stripedvests_yachtsman_obj.", n_stripedvests ? whole(n_stripedvests->get()) : 0);
}

void PlayCrap::moveBG()
{
    const std::shared_ptr<VObject> background = object("move");
    if (!background)
        return;
    const std::int32_t h = background->getHeight();
    // The sign alternates with up. For a height of 900 the offset is -300 while up is set and 300
    // while it is not, so two calls in a row cancel out.
    const std::int32_t c = up ? SCREEN_HEIGHT - h : h - SCREEN_HEIGHT;
    scr->animate(SCROLL_TIME, std::make_shared<lumo::vo::effect::Shift>(background, 0, c, 0));
    up = !up;
}

void PlayCrap::use(const std::shared_ptr<lumo::event::Event>& event) const
{
    // The scene's process takes the interactive object, not the event, so an event from any other
    // source ends here with a warning.
    if (auto source = std::dynamic_pointer_cast<InteractiveObject>(event->getSource()))
        scr->process(source);
    else
        Log::warning(scr, "event " + std::to_string(event->getID()) + " is not from an interactive object");
}

void PlayCrap::count(const std::shared_ptr<lumo::event::Event>& event, lumo::game::stats::Value& counter,
                     const std::string& prefix)
{
    // The value before the click picks the object: at 2 the suffix 2 is shown and the counter
    // becomes 3. showNumbered with 3 then shows suffixes 0 to 2, so init restores what the clicks
    // have shown. Raising the counter first would skip suffix 0.
    const std::int32_t c = whole(counter.get());
    show(prefix + std::to_string(c));
    if (marl::screens::HOPlay::GameCursor() || ClicksCollector::isLocked()) {
        scr->missAction();
    } else if (auto item = std::dynamic_pointer_cast<VObject>(event->getSource())) {
        scr->found(item, true);
    }
    // The fifth disk also brings out the paper, which init shows again in later tasks once no
    // disks are left.
    if (event->getID() == 1051 && c == LAST_DISK)
        show("paper2_sportsman_obj");
    counter.add(1.0f);
}

bool PlayCrap::process(const std::shared_ptr<lumo::event::Event>& event)
{
    if (!event)
        return false;
    if (!n_disk)
        takeCounters();
    switch (event->getID()) {
    case 11:
        moveBG();
        // Returns false although the background was moved, so the caller gets the same answer as
        // for an unknown id.
        return false;
    case 1010:
        if (auto* mower = dynamic_cast<InteractiveObject*>(object("lawn-mower1").get()))
            mower->setCursors(std::nullopt);
        use(event);
        return true;
    case 1034: {
        const std::shared_ptr<VObject> left = object("left");
        const std::shared_ptr<VObject> right = object("right");
        // The two halves get opposite offsets from their widths: a left half 457 wide gets -400, a
        // right half 448 wide gets 400.
        if (left)
            scr->animate(CURTAIN_TIME, std::make_shared<lumo::vo::effect::Shift>(left, 57 - left->getWidth(), 0, 0));
        if (right)
            scr->animate(CURTAIN_TIME, std::make_shared<lumo::vo::effect::Shift>(right, right->getWidth() - 48, 0, 0));
        use(event);
        // Set after use, so both halves end up visible whatever use did to them.
        if (left)
            left->setVisible(true);
        if (right)
            right->setVisible(true);
        return true;
    }
    case 1035:
        scr->missAction();
        return true;
    case 1036: {
        const auto source = std::dynamic_pointer_cast<InteractiveObject>(event->getSource());
        // The first named object fades in from alpha 0 to 1. An absent or empty list skips the
        // fade, but the event is still passed on.
        if (source && source->getObjects() && !source->getObjects()->empty()) {
            if (const std::shared_ptr<VObject> shown = object(source->getObjects()->front()))
                scr->animate(APPEAR_TIME, std::make_shared<lumo::vo::effect::Fade>(shown, 0.0f, 1.0f));
        }
        use(event);
        return true;
    }
    case 1038: {
        const auto source = std::dynamic_pointer_cast<InteractiveObject>(event->getSource());
        if (source && source->getActiveObject() && !source->getActiveObject()->empty()) {
            // Only the first name becomes a gift, and it arrives with event 1039 after GIVE_DELAY.
            // The list gifts holds a reference to it until then.
            gifts.push_back(std::make_shared<GiftName>(source->getActiveObject()->front()));
            scr->schedule(GIVE_DELAY, std::make_shared<lumo::event::LUMOEvent>(gifts.back(), 1039, -1));
            // Cleared before use, so the scene's own handling finds no active object and the item
            // is not given a second time.
            source->setActiveObject(std::nullopt);
        }
        use(event);
        return true;
    }
    case 1039: {
        const auto gift = std::dynamic_pointer_cast<GiftName>(event->getSource());
        // The local pointer keeps the gift alive after it leaves the list, so its name can still
        // be read below.
        std::erase(gifts, gift);
        if (gift) {
            scr->addItemToCase(gift->name, false);
            scr->decHoisValue();
        }
        // Both are hidden even when the event carried no gift; only the bag and the count depend
        // on it.
        if (const std::shared_ptr<VObject> loupe = object("loupe3"))
            loupe->hide();
        if (const std::shared_ptr<VObject> candle = object("candle"))
            candle->hide();
        return true;
    }
    case 1048:
        // The object to show depends on the item in hand, which is tested before use passes the
        // event on.
        if (scr->isGameCursor("umbrella_baby"))
            show("umbrella_baby_obj");
        if (scr->isGameCursor("pipe_baby"))
            show("pipe_baby_obj");
        use(event);
        return true;
    case 1051:
        // Counted items go through count instead of use. Without an episode there is no counter
        // and the click does nothing, yet the event still counts as handled.
        if (n_disk)
            count(event, *n_disk, "disk_sportsman_obj.");
        return true;
    case 1052:
        if (scr->isGameCursor("handlebar_sportsman_act"))
            show("handlebar1_sportsman_obj");
        if (scr->isGameCursor("pedal_sportsman_act"))
            show("pedal1_sportsman_obj");
        if (scr->isGameCursor("seat_sportsman_act"))
            show("seat1_sportsman_obj");
        use(event);
        return true;
    case 1053:
        if (n_plank)
            count(event, *n_plank, "planking_camper_obj.");
        return true;
    case 1054:
        // Opens only the first entry of the list, while the fridge in the next case has every
        // entry opened.
        unlock("dor_camper_locked", false);
        use(event);
        return true;
    case 1055:
        unlock("dor_fridj_locked", true);
        use(event);
        return true;
    case 1056:
        if (n_stripedvests)
            count(event, *n_stripedvests, "stripedvests_yachtsman_obj.");
        return true;
    case 1057:
        unlock("door_doctor_locked", false);
        use(event);
        return true;
    default:
        return false;
    }
}

} // namespace game::ho::game
