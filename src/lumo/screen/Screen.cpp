/*
 * Runs one screen by handing its work to four parts: a root object container, an update list, a
 * media player and a resource context. init stores the resources, construct makes the other three,
 * and destroy takes them all out again. One mutex guards these pointers and the opener link; the
 * getters hand out copies, so updating, drawing and dispatching run without holding it. Each frame
 * goes to the tasks, the objects and then the player, while an event goes to the screen's own
 * handlers first and then to the root container or the opener. Life-cycle calls skip absent parts;
 * content calls throw.
 */
#include "lumo/screen/Screen.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/KindTable.h"
#include "lumo/core/ScopeGuard.h"
#include "lumo/core/TimerAnimator.h"
#include "lumo/core/UpdateList.h"
#include "lumo/engine/Application.h"
#include "lumo/engine/CursorManager.h"
#include "lumo/engine/DataRes.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/event/DownEvent.h"
#include "lumo/event/FocusEvent.h"
#include "lumo/event/KeyEvent.h"
#include "lumo/event/KeyHandler.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/event/MouseHandler.h"
#include "lumo/event/UpEvent.h"
#include "lumo/ivo/IVObject.h"
#include "lumo/screen/ScreenXMLParser.h"
#include "lumo/util/Utf8.h"
#include "lumo/vo/FocusHandler.h"
#include "lumo/vo/VOList.h"
#include "lumo/xml/Attributes.h"

namespace lumo::screen {

namespace {

// The input a screen class takes itself (a splash screen that any key or click ends), looked up by the screen's
// type for each event it is offered.
using HandlerKinds = core::KindTable<Screen, vo::FocusHandler, event::KeyHandler, event::MouseHandler>;

// Turns an absent part into an exception instead of a null dereference. The result is the very
// reference passed in, so with a temporary, as in required(getRoot()), it is valid just to the end
// of that full expression and must not be stored as a reference.
template <class T>
const std::shared_ptr<T>& required(const std::shared_ptr<T>& part)
{
    if (!part)
        throw core::NullPointerException(std::string("the screen is not initialised"));
    return part;
}

} // namespace

// The pointer to the parameters is const and set at construction, which is why params() can return
// it without taking partsLock.
Screen::Screen() : parameters(std::make_shared<xml::Attributes>()) {}

Screen::Screen(std::shared_ptr<engine::DataRes> resources)
    : res(std::move(resources)), parameters(std::make_shared<xml::Attributes>())
{}

Screen::~Screen()
{
    // The root container keeps a plain back link to this screen; it may outlive the screen in someone's hands.
    if (volist)
        volist->setParent(nullptr);
}

// shared_from_this yields a base pointer, hence the downcast. It throws std::bad_weak_ptr while no
// shared_ptr owns the screen, so this must not be called from a constructor.
std::shared_ptr<Screen> Screen::self()
{
    return std::static_pointer_cast<Screen>(shared_from_this());
}

// --- life cycle ---------------------------------------------------------------------------------------------

void Screen::init(std::shared_ptr<engine::DataRes> resources)
{
    // The resources go in first because construct reads them back through getDataRes to create the
    // player.
    setDataRes(std::move(resources));
    construct();
}

// Builds the parts in locals and moves them into the members at the end, so a failure on the way
// leaves the members as they were. The screen must already be owned by a shared_ptr, since the
// player is given shared_from_this.
void Screen::construct()
{
    auto root = std::make_shared<vo::VOList>();
    root->setParent(this);
    auto taskList = std::make_shared<core::UpdateList>();
    taskList->setParent(this);
    std::shared_ptr<engine::MediaPlayer> newPlayer = engine::MediaPlayer::createPlayer(getDataRes());
    if (!newPlayer) {
        root->setParent(nullptr);
        throw core::IllegalStateException(std::string("AudioPlayer not initialized"));
    }
    newPlayer->setParent(shared_from_this());
    // Locked this late because getDataRes above takes the same non-recursive mutex. Holding it
    // across the three moves keeps other threads from seeing some of the new parts without the
    // rest.
    std::lock_guard guard(partsLock);
    tasks = std::move(taskList);
    mediaPlayer = std::move(newPlayer);
    // Last: from here on the screen counts as initialised.
    volist = std::move(root);
}

bool Screen::initialized() const
{
    std::lock_guard guard(partsLock);
    return volist != nullptr;
}

void Screen::start()
{
    // The flag is set even when there are no parts yet; update then runs and finds nothing to
    // advance.
    startedFlag.store(true);
    if (auto p = player())
        p->start();
    if (auto root = getRoot())
        root->getFocus();
}

void Screen::stop()
{
    startedFlag.store(false);
    if (auto p = player())
        p->stop();
}

// Clears the same flag as stop, so update stands still either way. The difference is the player,
// which is paused here instead of stopped and can go on in resume.
void Screen::pause(bool withPlayer)
{
    startedFlag.store(false);
    if (auto p = player(); p && withPlayer)
        p->pause();
}

void Screen::resume()
{
    startedFlag.store(true);
    // A player that does not report itself paused, such as one that pause(false) left playing, is
    // not touched.
    if (auto p = player(); p && p->paused())
        p->resume();
}

// Tasks run before the objects, so what an animator changes is seen by the object tree in the same
// frame. Each local shared_ptr keeps its part alive through the call even if a task destroys the
// screen meanwhile; parts gone by then are skipped.
bool Screen::update(std::int64_t dt)
{
    if (!started())
        return false;
    if (auto taskList = getTasks())
        taskList->update(dt);
    if (auto root = getRoot())
        root->update(dt);
    auto p = player();
    return p ? p->update() : false;
}

// Leaves the parts in place: afterwards closed() is true, but the objects, tasks and player still
// exist until clear or destroy.
bool Screen::close()
{
    stop();
    if (auto root = getRoot())
        root->deactivate();
    return deleteObject();
}

bool Screen::close(const std::shared_ptr<event::Event>& event)
{
    // Fetched before close, which clears the link. The shared_ptr also keeps the opener alive
    // until its dispatch has returned. With no opener, or one that is not an event handler, the
    // event is dropped and the result is still that of close.
    const std::shared_ptr<core::Object> former = getParent();
    const bool result = close();
    if (core::EventHandler* handler = former ? former->asEventHandler() : nullptr)
        handler->dispatch(event);
    return result;
}

// Frees nothing itself: resetting the link is what makes closed() true, as an empty weak_ptr
// counts as expired.
bool Screen::deleteObject()
{
    std::lock_guard guard(partsLock);
    parent.reset();
    return true;
}

// A screen that has not been given an opener yet is closed too. Before construct there is no root
// container to ask, so the opener alone decides.
bool Screen::closed() const
{
    std::lock_guard guard(partsLock);
    // An opener that no longer exists counts as absent.
    return parent.expired() || (volist && volist->deleted());
}

// Empties the parts but keeps the pointers to them, so add and addTask still work afterwards. The
// opener link is not touched here, unlike in destroy.
void Screen::clear()
{
    if (auto root = getRoot())
        root->clear();
    if (auto taskList = getTasks())
        taskList->clear();
    if (auto p = player())
        p->close();
    if (auto resources = getDataRes())
        resources->reset();
}

void Screen::destroy()
{
    std::shared_ptr<vo::VOList> root;
    std::shared_ptr<core::UpdateList> taskList;
    std::shared_ptr<engine::MediaPlayer> oldPlayer;
    std::shared_ptr<engine::DataRes> resources;
    {
        // Moving from a shared_ptr leaves the member null, so after this block initialized() is
        // false, the getters return null to callbacks, and a second destroy finds nothing to
        // release.
        std::lock_guard guard(partsLock);
        parent.reset();
        root = std::move(volist);
        taskList = std::move(tasks);
        oldPlayer = std::move(mediaPlayer);
        resources = std::move(res);
    }
    // Released outside the lock: the parts call back into the screen while they empty.
    if (root) {
        // The back link is cut before the emptying, so that objects being removed can no longer
        // reach this screen through the root container.
        root->setParent(nullptr);
        root->clear();
    }
    if (taskList) {
        taskList->setParent(nullptr);
        taskList->clear();
    }
    if (oldPlayer)
        oldPlayer->destroy();
    if (resources)
        resources->reset();
}

void Screen::closeAll()
{
    engine::ScreenManager::getInstance()->clear();
}

void Screen::quit()
{
    engine::ScreenManager::getInstance()->finish();
}

void Screen::setAutokill(bool /*flag*/)
{
    autokillFlag.store(true);
}

// Closing is not enough: a closed screen stays unfinished until its player reports that it has
// finished. Without a player, as before construct or after destroy, the answer is false.
bool Screen::finished() const
{
    if (!autokill() || !closed())
        return false;
    auto p = player();
    return p && p->finished();
}

// --- content ------------------------------------------------------------------------------------------------

bool Screen::add(const std::shared_ptr<vo::VObject>& object)
{
    return required(getRoot())->add(object);
}

bool Screen::addObject(const std::shared_ptr<core::Object>& object)
{
    // The visual test comes first, so an object that is both visual and updatable goes into the
    // tree alone and is not advanced a second time as a task. A null object fails both tests and
    // gives false.
    if (auto visual = std::dynamic_pointer_cast<vo::VObject>(object))
        return add(visual);
    if (object && object->asUpdatable() != nullptr)
        return addTask(object);
    return false;
}

// The result is a constant true; an uninitialised screen shows up as an exception, not as false.
bool Screen::addTask(const std::shared_ptr<core::Object>& task)
{
    required(getTasks())->add(task);
    return true;
}

bool Screen::removeTask(const std::shared_ptr<core::Object>& task)
{
    return required(getTasks())->remove(task);
}

bool Screen::remove(const std::shared_ptr<vo::VObject>& object)
{
    return required(getRoot())->remove(object);
}

std::shared_ptr<vo::VObject> Screen::getByID(std::int32_t id)
{
    return required(getRoot())->getByID(id);
}

std::shared_ptr<vo::VObject> Screen::getByName(std::string_view name)
{
    // Names are not compared, just their hashes: an object is found when its id equals the hash of
    // the name, and two names with the same hash cannot be told apart.
    return getByID(util::Utf8::hash(name));
}

std::shared_ptr<vo::VObject> Screen::last()
{
    return required(getRoot())->last();
}

std::shared_ptr<ivo::IVObject> Screen::getFocus()
{
    return required(getRoot())->getTopFocusObject();
}

void Screen::setFocus(const std::shared_ptr<ivo::IVObject>& object)
{
    required(getRoot())->setFocus(object);
}

std::shared_ptr<core::TimerAnimator> Screen::schedule(std::int64_t time, std::shared_ptr<event::Event> event)
{
    return required(getRoot())->schedule(time, event);
}

// The returned reference does not keep the root container alive, so it should not be held across
// destroy.
geom::Rectangle& Screen::getRect()
{
    return required(getRoot())->getRect();
}

float Screen::getAlpha() const
{
    return required(getRoot())->getAlpha();
}

void Screen::setAlpha(float a)
{
    required(getRoot())->setAlpha(a);
}

// The overload that does the work; the others fill in a delay of 0, a null event or a target list
// and end here. For example, animate(500, task) becomes animate(500, 0, nullptr, {task}). As the
// call is virtual, overriding this one changes the others as well.
std::shared_ptr<core::TimerAnimator> Screen::animate(std::int64_t time, std::int64_t delay,
                                                     std::shared_ptr<event::Event> event, const Tasks& targets)
{
    auto animator = std::make_shared<core::TimerAnimator>(time);
    animator->setDelay(delay);
    animator->setParent(std::static_pointer_cast<core::EventProxy>(self()));
    // Throws on an uninitialised screen, before a target has been attached.
    addTask(animator);
    for (const auto& target : targets)
        animator->addTask(target);
    animator->setEvent(std::move(event));
    // Started last, once delay, parent, targets and event are set, so that it does not run half
    // configured. With time 500 and delay 200 it finishes after about 700 ms of update time.
    animator->start();
    return animator;
}

std::shared_ptr<core::TimerAnimator> Screen::animate(std::int64_t time, std::int64_t delay,
                                                     std::shared_ptr<event::Event> event,
                                                     std::shared_ptr<core::Animated> task)
{
    return animate(time, delay, std::move(event), Tasks{std::move(task)});
}

std::shared_ptr<core::TimerAnimator> Screen::animate(std::int64_t time, std::int64_t delay,
                                                     std::shared_ptr<event::Event> event,
                                                     std::shared_ptr<core::Animated> task1,
                                                     std::shared_ptr<core::Animated> task2)
{
    return animate(time, delay, std::move(event), Tasks{std::move(task1), std::move(task2)});
}

std::shared_ptr<core::TimerAnimator> Screen::animate(std::int64_t time, std::int64_t delay,
                                                     std::shared_ptr<event::Event> event,
                                                     std::shared_ptr<core::Animated> task1,
                                                     std::shared_ptr<core::Animated> task2,
                                                     std::shared_ptr<core::Animated> task3)
{
    return animate(time, delay, std::move(event), Tasks{std::move(task1), std::move(task2), std::move(task3)});
}

std::shared_ptr<core::TimerAnimator> Screen::animate(
    std::int64_t time, std::int64_t delay, std::shared_ptr<event::Event> event, std::shared_ptr<core::Animated> task1,
    std::shared_ptr<core::Animated> task2, std::shared_ptr<core::Animated> task3, std::shared_ptr<core::Animated> task4)
{
    return animate(time, delay, std::move(event),
                   Tasks{std::move(task1), std::move(task2), std::move(task3), std::move(task4)});
}

std::shared_ptr<core::TimerAnimator> Screen::animate(std::int64_t time, std::int64_t delay, const Tasks& targets)
{
    return animate(time, delay, nullptr, targets);
}

std::shared_ptr<core::TimerAnimator> Screen::animate(std::int64_t time, std::shared_ptr<core::Animated> task)
{
    return animate(time, 0, nullptr, Tasks{std::move(task)});
}

std::shared_ptr<core::TimerAnimator> Screen::animate(std::int64_t time, std::shared_ptr<event::Event> event,
                                                     const Tasks& targets)
{
    return animate(time, 0, std::move(event), targets);
}

std::shared_ptr<core::TimerAnimator> Screen::animate(std::int64_t time, const Tasks& targets)
{
    return animate(time, 0, nullptr, targets);
}

// --- flags and parts ----------------------------------------------------------------------------------------

void Screen::setModal(bool modalInput, bool modalUpdate)
{
    modalInputFlag.store(modalInput);
    modalUpdateFlag.store(modalUpdate);
}

void Screen::show(core::Render& render)
{
    // Visibility stops the drawing but not update, which looks at the started flag alone: a hidden
    // screen that is started keeps animating.
    if (!visible())
        return;
    if (auto root = getRoot())
        root->show(render);
}

void Screen::validate()
{
    if (auto root = getRoot())
        root->validate();
}

std::shared_ptr<engine::MediaPlayer> Screen::player() const
{
    // The copy is made under the lock and used outside it, as with the other getters below, so the
    // part outlives a destroy that happens while the caller works with it.
    std::lock_guard guard(partsLock);
    return mediaPlayer;
}

std::shared_ptr<engine::DataRes> Screen::getDataRes() const
{
    std::lock_guard guard(partsLock);
    return res;
}

void Screen::setDataRes(std::shared_ptr<engine::DataRes> resources)
{
    std::lock_guard guard(partsLock);
    res = std::move(resources);
}

std::shared_ptr<vo::VOList> Screen::getRoot() const
{
    std::lock_guard guard(partsLock);
    return volist;
}

std::shared_ptr<core::UpdateList> Screen::getTasks() const
{
    std::lock_guard guard(partsLock);
    return tasks;
}

std::shared_ptr<core::Object> Screen::getParent() const
{
    std::lock_guard guard(partsLock);
    // Gives null both for a cleared link and for an opener that no longer exists, so callers have
    // one case to test.
    return parent.lock();
}

void Screen::setParent(const std::shared_ptr<core::Object>& object)
{
    std::lock_guard guard(partsLock);
    parent = object;
}

// --- opening other screens ----------------------------------------------------------------------------------

std::shared_ptr<Screen> Screen::open(const std::shared_ptr<Screen>& screen, bool modal)
{
    return open(screen, modal, modal, true);
}

std::shared_ptr<Screen> Screen::open(const std::shared_ptr<Screen>& screen, bool modal, bool withLoader)
{
    return open(screen, modal, modal, withLoader);
}

std::shared_ptr<Screen> Screen::open(const std::shared_ptr<Screen>& screen, bool modalInput, bool modalUpdate,
                                     bool withLoader)
{
    // The link must be set before the switch: without a live opener the new screen counts as
    // closed and refuses events. A null screen throws here.
    required(screen)->setParent(shared_from_this());
    return switchTo(screen, modalInput, modalUpdate, withLoader);
}

// Unlike open, this leaves the opener of the given screen as it is. The single modal value serves
// for input and update alike, so switchTo(screen, true) passes true for both, and true for the
// loader.
std::shared_ptr<Screen> Screen::switchTo(const std::shared_ptr<Screen>& screen, bool modal)
{
    return engine::ScreenManager::SwitchTo(screen, modal, modal, true);
}

std::shared_ptr<Screen> Screen::switchTo(const std::shared_ptr<Screen>& screen, bool modal, bool withLoader)
{
    return engine::ScreenManager::SwitchTo(screen, modal, modal, withLoader);
}

std::shared_ptr<Screen> Screen::switchTo(const std::shared_ptr<Screen>& screen, bool modalInput, bool modalUpdate,
                                         bool withLoader)
{
    return engine::ScreenManager::SwitchTo(screen, modalInput, modalUpdate, withLoader);
}

// --- events -------------------------------------------------------------------------------------------------

bool Screen::dispatch(const std::shared_ptr<event::Event>& event)
{
    // An event refused here ends here; it is not passed on to the opener either.
    if (!event || !visible() || !enabled() || closed())
        return false;
    // process is virtual, so the ids of a subclass are tried here too. Id 0 closes the screen and
    // stops at this point; an id that process refuses, say 7, goes on to the steps below.
    if (event->isLUMOEvent() && process(event))
        return true;
    // The indices used below follow the type order in HandlerKinds: 0 focus, 1 key, 2 mouse.
    const HandlerKinds::Found handlers = HandlerKinds::find(this);
    if (event->isFocusEvent()) {
        if (auto* handler = std::get<0>(handlers);
            handler != nullptr && handler->process(std::static_pointer_cast<event::FocusEvent>(event)))
            return true;
    }
    // Kept in a variable because the cursor step at the end needs it again; null for other events.
    // The static casts rely on each test being true just for objects of the matching class.
    const auto mouse = event->isMouseEvent() ? std::static_pointer_cast<event::MouseEvent>(event) : nullptr;
    if (event->isKeyEvent()) {
        if (auto* handler = std::get<1>(handlers);
            handler != nullptr && handler->process(std::static_pointer_cast<event::KeyEvent>(event)))
            return true;
    } else if (mouse) {
        if (auto* handler = std::get<2>(handlers); handler != nullptr && handler->process(mouse))
            return true;
    }
    // Up events enter the object tree, down events leave for the opener. The down branch returns
    // in both cases, so the cursor step is reached just by events that nothing has taken.
    if (event->isUpEvent()) {
        if (auto root = getRoot(); root && root->dispatch(event))
            return true;
    } else if (event->isDownEvent()) {
        // What the screen does not take climbs to its opener, and from the bottom screen to the manager.
        const std::shared_ptr<core::Object> opener = getParent();
        if (core::EventProxy* proxy = opener ? opener->asEventProxy() : nullptr)
            return proxy->dispatch(event);
        return false;
    }
    // A mouse event can come back refused and yet be marked consumed; the current cursor then
    // stays.
    if (mouse && !mouse->isConsumed())
        setDefaultCursor(); // the pointer left an object with a cursor of its own
    return false;
}

bool Screen::process(const std::shared_ptr<event::Event>& event)
{
    // Only engine events carry these ids; a focus event's type 0 (lost) must not close the screen.
    if (!event->isLUMOEvent())
        return false;
    switch (event->getID()) {
    case EVENT_ID_CLOSE:
        // Closes without telling the opener; close(event) is the variant that does.
        close();
        return true;
    case EVENT_ID_EXIT:
        quit();
        return true;
    default:
        return false;
    }
}

// --- screen file and cursor ---------------------------------------------------------------------------------

bool Screen::load(const std::string& file)
{
    // Loading time must never reach the animations as frame time, however the reading ends.
    const core::ScopeGuard after([] {
        engine::Application::GC();
        engine::ScreenManager::getInstance()->resetUpdateTime();
    });
    // Declared after the guard and therefore destroyed before it, so the parser is already gone
    // when the guard's function runs.
    ScreenXMLParser builder;
    return builder.parse(self(), file);
}

void Screen::setDefaultCursor(std::optional<std::string> name)
{
    // Stored before it is shown, so the name is kept even without a cursor service and a later
    // setDefaultCursor() can show it.
    cursorRefName = std::move(name);
    setDefaultCursor();
}

void Screen::setCursor(const std::optional<std::string>& name)
{
    // Screens can run before the host installs its cursor service (tools, tests); they show nothing then.
    if (!engine::CursorManager::getInstance())
        return;
    engine::CursorManager::SetCursor(name, getDataRes());
}

void Screen::setDefaultCursor()
{
    if (!engine::CursorManager::getInstance())
        return;
    // A named cursor is looked up through this screen's resources; the default one needs none.
    if (cursorRefName)
        engine::CursorManager::SetCursor(cursorRefName, getDataRes());
    else
        engine::CursorManager::SetDefaultCursor();
}

// With a logical width of 801, a factor of 0.5 gives 400.
std::int32_t Screen::screenX(float f)
{
    return engine::ScreenManager::screenX(f);
}

std::int32_t Screen::screenY(float f)
{
    return engine::ScreenManager::screenY(f);
}

} // namespace lumo::screen
