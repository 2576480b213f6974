#include "lumo/media/Media.h"

#include "lumo/event/LUMOEvent.h"
#include "lumo/xml/Attributes.h"

#include "lumo/core/ClassName.h"
#include "lumo/core/Exceptions.h"
#include "lumo/core/Log.h"
#include "lumo/core/ScopeGuard.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace lumo::media {

namespace {

// The media whose text is being formed on this thread. A medium's finish event names the medium as its source
// and prints it, so without this the two texts would call each other without end.
thread_local std::vector<const Media*> printing;

} // namespace

Media::Cmd::Command::Command(std::int32_t id, std::optional<std::string> sid) : id(id), sid(std::move(sid)) {}

std::string Media::Cmd::Command::toString() const
{
    return sid ? *sid : "CMD[" + std::to_string(id) + "]";
}

const Media::Cmd::Ref Media::Cmd::cmdStart = std::make_shared<const Command>(START, "START");
const Media::Cmd::Ref Media::Cmd::cmdStop = std::make_shared<const Command>(STOP, "STOP");
const Media::Cmd::Ref Media::Cmd::cmdPause = std::make_shared<const Command>(PAUSE, "PAUSE");
const Media::Cmd::Ref Media::Cmd::cmdResume = std::make_shared<const Command>(RESUME, "RESUME");

Media::Media() = default;

std::shared_ptr<event::Event> Media::getEvent() const
{
    std::lock_guard guard(cmds.lock());
    return event;
}

void Media::setEvent(std::shared_ptr<event::Event> value)
{
    std::lock_guard guard(cmds.lock());
    event = std::move(value);
}

std::int32_t Media::getTag() const
{
    return tag;
}

void Media::setTag(std::int32_t bits)
{
    tag = bits;
}

bool Media::is(std::int32_t kind) const
{
    return (tag & kind) == kind;
}

void Media::setListener(std::weak_ptr<IMediaListener> value)
{
    std::lock_guard guard(cmds.lock());
    listener = std::move(value);
}

bool Media::start()
{
    return post(Cmd::cmdStart);
}

bool Media::stop()
{
    return post(Cmd::cmdStop);
}

bool Media::pause()
{
    return post(Cmd::cmdPause);
}

bool Media::resume()
{
    return post(Cmd::cmdResume);
}

bool Media::paused() const
{
    return pausedFlag;
}

bool Media::resumed() const
{
    return resumedFlag;
}

bool Media::post(std::int32_t id)
{
    return post(std::make_shared<const Cmd::Command>(id, std::nullopt));
}

bool Media::post(const Cmd::Ref& command)
{
    if (!command)
        throw core::NullPointerException("null command");
    {
        // The test and the append are one step, or two threads posting the same command could both queue it.
        std::lock_guard guard(cmds.lock());
        if (cmds.last() == command)
            return false;
        cmds.add(command);
    }
    // Outside the lock: the listener takes locks of its own.
    report(IMediaListener::Status::UPDATE);
    return true;
}

bool Media::process(std::int32_t id)
{
    switch (id) {
    case Cmd::START:
        return process(Cmd::cmdStart);
    case Cmd::STOP:
        return process(Cmd::cmdStop);
    case Cmd::PAUSE:
        return process(Cmd::cmdPause);
    case Cmd::RESUME:
        return process(Cmd::cmdResume);
    default:
        return process(std::make_shared<const Cmd::Command>(id, std::nullopt));
    }
}

void Media::update()
{
    for (;;) {
        // Taken off the queue before it runs: the frame loop and a focus change may update the same medium at
        // once, and each must get a different command. It runs outside the lock, since playing may block.
        Cmd::Ref command;
        {
            std::lock_guard guard(cmds.lock());
            if (cmds.isEmpty())
                return;
            command = cmds.remove(0);
        }
        if (!process(command))
            core::Log::warning(*this, "failed to process CMD : " + command->toString());
    }
}

void Media::report(std::int32_t status)
{
    std::shared_ptr<IMediaListener> target;
    {
        std::lock_guard guard(cmds.lock());
        target = listener.lock();
    }
    if (!target)
        return;
    // A medium that is no longer owned (being destroyed while its thread ends) has nothing to hand over.
    auto self = std::static_pointer_cast<Media>(weak_from_this().lock());
    if (self)
        target->update(self, status);
}

std::string Media::toString() const
{
    if (std::find(printing.begin(), printing.end(), this) != printing.end())
        return core::Object::toString();
    printing.push_back(this);
    const core::ScopeGuard printed([] { printing.pop_back(); });

    std::string text = core::Object::toString() + " [";
    if (is(Type::SOUND))
        text += " SOUND";
    if (is(Type::TRACK))
        text += " TRACK";
    if (is(Type::VIDEO))
        text += " VIDEO";
    if (paused())
        text += " paused";
    if (resumed())
        text += " resumed";

    std::shared_ptr<event::Event> currentEvent;
    std::shared_ptr<IMediaListener> currentListener;
    {
        std::lock_guard lock(cmds.lock());
        currentEvent = event;
        currentListener = listener.lock();
    }
    text += " event:" + (currentEvent ? currentEvent->toString() : std::string(" (no event)"));
    text += " listener:";
    if (!currentListener) {
        text += " (no listener)";
    } else if (const auto* object = dynamic_cast<const core::Object*>(currentListener.get())) {
        text += object->toString();
    } else {
        text += core::ClassName::full(*currentListener);
    }
    text += "]";
    return text;
}

void Media::init(const std::shared_ptr<xml::Attributes>& attributes, const std::shared_ptr<engine::DataRes>&)
{
    if (!attributes)
        throw core::NullPointerException("no attributes");
    if (attributes->hasValue("event.id"))
        setEvent(
            std::make_shared<event::LUMOEvent>(shared_from_this(), attributes->get("event.id", std::int32_t{0}), -1));
    loop(attributes->get("loop", std::int32_t{1}));
    setGain(attributes->get("gain", 1.0f));
    setMute(attributes->get("mute", false));
    setPan(attributes->get("pan", 1.0f));
    setBalance(attributes->get("balance", 1.0f));
    setPitch(attributes->get("pitch", 1.0f));
    if (attributes->get("start", false))
        start();
}

} // namespace lumo::media
