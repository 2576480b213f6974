/*
 * Runs a keyframed timeline over objects looked up by name on the screen. init reads the settings,
 * and checkTimeline decides whether update may run at all. start only raises a flag; the next
 * update calls begin, which resets the clock and resolves the names, and each frame past the delay
 * turns the elapsed time into a cycle, a segment and an eased rate for animate. When the cycles
 * are used up, update lands on the last segment's end and calls finish, which also copes with an
 * effect that has not begun.
 */
#include "game/effects/MyEffect.h"

#include "lumo/core/Log.h"
#include "lumo/core/Timed.h"
#include "lumo/screen/Screen.h"
#include "lumo/util/StringUtil.h"
#include "lumo/util/Utf8.h"
#include "lumo/xml/Attributes.h"

#include <cmath>
#include <numbers>
#include <string_view>

namespace game::effects {

using lumo::core::Log;
using lumo::util::StringUtil;
using lumo::vo::VObject;

namespace {

std::int32_t typeOf(std::string_view letter)
{
    if (letter == "l")
        return MyEffect::LINEAR;
    if (letter == "s")
        return MyEffect::SINE;
    if (letter == "q")
        return MyEffect::COSINE;
    return 0;
}

} // namespace

float MyEffect::ease(float rate, std::int32_t kind)
{
    // Rates from 0 to 1 map to a quarter turn. At 0.5 sine gives about 0.71, a fast start, and
    // cosine about 0.29, a slow one.
    const double angle = static_cast<double>(rate) * std::numbers::pi / 2.0;
    switch (kind) {
    case SINE:
        return static_cast<float>(std::sin(angle));
    case COSINE:
        return static_cast<float>(std::sin(angle - std::numbers::pi / 2.0) + 1.0);
    default:
        return rate;
    }
}

void MyEffect::init(const std::shared_ptr<lumo::xml::Attributes>& attributes,
                    const std::shared_ptr<lumo::engine::DataRes>& resources)
{
    VOList::init(attributes, resources);
    willStart = attributes->get("started", willStart);
    delay = attributes->get("delay", delay);
    loops = attributes->get("loops", loops);
    autokillEffect = attributes->get("autokill", autokillEffect);
    autokillObjects = attributes->get("autokill.objects", autokillObjects);
    if (const std::optional<std::string_view> text = attributes->view("objects"); text && !text->empty()) {
        objects.clear();
        objectIDs.clear();
        for (std::string& name : StringUtil::split(*text, " ")) {
            if (name.empty())
                continue;
            // Hashed before the move takes the name away. IDs and names are pushed together, so
            // index i means the same object in both, which begin relies on.
            objectIDs.push_back(lumo::util::Utf8::hash(name));
            objects.push_back(std::move(name));
        }
    }
    if (const std::optional<std::string_view> text = attributes->view("times"); text && !text->empty()) {
        times = StringUtil::split2Ints(*text, " ");
        commonTime = 0;
        for (const std::int32_t time : times)
            commonTime += time;
    }
    if (const std::optional<std::string_view> text = attributes->view("types"); text && !text->empty()) {
        types.clear();
        for (const std::string& letter : StringUtil::split(*text, " "))
            types.push_back(typeOf(letter));
    }
}

void MyEffect::checkTimeline()
{
    runnable = false;
    if (times.empty() || commonTime <= 0) {
        Log::warning(this, "no time to run in 'times': the effect does not run");
        return;
    }
    // Needed besides the sum test: 300 and -100 add up to 200 and would pass it.
    for (const std::int32_t time : times) {
        if (time < 0) {
            Log::warning(this, "a negative duration in 'times': the effect does not run");
            return;
        }
    }
    if (const char* track = shortTrack()) {
        Log::warning(this, std::string("fewer entries in '") + track + "' than in 'times': the effect does not run");
        return;
    }
    runnable = true;
}

bool MyEffect::add(const std::shared_ptr<VObject>& object)
{
    holdsChildren = true;
    return VOList::add(object);
}

void MyEffect::setCurTime(std::int32_t) {}

void MyEffect::start()
{
    willStart = true;
}

void MyEffect::begin()
{
    t = 0;
    cycle = 0;
    passed = 0;
    cycleAt = 0;
    started = true;
    finished = false;
    willStart = false;
    resolved = true;
    vos.clear();
    // One walk of the screen's tree for all the names.
    found.assign(objects.size(), nullptr);
    auto* screen = dynamic_cast<lumo::screen::Screen*>(getScreen());
    if (const std::shared_ptr<lumo::vo::VOList> root = screen != nullptr ? screen->getRoot() : nullptr)
        root->getByIDs(objectIDs, found);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Missing names leave no gap in vos, so its indexes can differ from those of objects: if
        // only the second of three names is missing, vos[1] is the third. Without a screen or a
        // root every entry stays null and the effect starts with nothing to drive.
        if (!found[i]) {
            Log::warning(this, "OBJECT NOT FOUND : " + objects[i]);
            continue;
        }
        VObject* object = found[i].get();
        vos.push_back(Driven{std::move(found[i]), object});
    }
    // Drops the strong references; the weak links in vos do not keep the objects alive.
    found.clear();
}

bool MyEffect::update(std::int64_t dt)
{
    if (!runnable)
        return false;
    // Comes before the finished test so that start() can revive a finished effect, as begin clears
    // that flag.
    if (willStart)
        begin();
    if (!started || finished)
        return false;
    t += dt;
    if (t < delay)
        return false;
    const std::int64_t elapsed = t - delay;
    const std::int32_t last = segments() - 1;
    // The cycle is followed from frame to frame; a division only for a frame longer than a cycle.
    std::int64_t e = elapsed - cycleAt;
    // With a cycle of 1000 ms, elapsed 1030 takes passed to 1 and cycleAt to 1000, leaving e = 30;
    // a jump from 0 to 3500 takes the division and gives 3, 3000 and 500.
    if (e >= commonTime) {
        if (e < 2 * commonTime) {
            ++passed;
            cycleAt += commonTime;
        } else {
            passed = elapsed / commonTime;
            cycleAt = passed * commonTime;
        }
        e = elapsed - cycleAt;
    }
    // With loops 2 the landing comes once passed reaches 2, and cycle is then 1. With loops 0 it
    // comes on the first frame after the delay. The rate needs no easing, since each kind maps 1
    // to 1.
    if (loops != -1 && passed >= loops) {
        // The landing on the end of the last segment belongs to the last cycle, not to a new one.
        cycle = loops > 0 ? loops - 1 : 0;
        showAndAnimate(1.0f, last);
        finish();
        return false;
    }
    cycle = passed;
    std::int32_t k = 0;
    std::int64_t s = 0;
    if (last > 0 && e > times[0]) {
        std::int64_t end = 0;
        // With times 200, 300 and 500 and e = 450, the loop stops at k = 1 with s = 200, so the
        // rate before easing is 250 / 300, about 0.83.
        for (k = 0; k < last; ++k) {
            end += times[static_cast<std::size_t>(k)];
            if (end >= e)
                break;
            s = end;
        }
    }
    const std::int32_t duration = times[static_cast<std::size_t>(k)];
    // A segment of no length is over as soon as the time reaches it.
    float rate = duration > 0 ? static_cast<float>(e - s) / static_cast<float>(duration) : 1.0f;
    if (!types.empty()) {
        const std::int32_t kind =
            static_cast<std::size_t>(k) < types.size() ? types[static_cast<std::size_t>(k)] : LINEAR;
        rate = ease(rate, kind);
    }
    showAndAnimate(rate, k);
    if (holdsChildren)
        updateChildren(dt);
    return false;
}

void MyEffect::showAndAnimate(float rate, std::int32_t k)
{
    for (const Driven& driven : vos) {
        if (driven.alive())
            driven.object->setVisible(true);
    }
    animate(rate, k);
}

void MyEffect::updateChildren(std::int64_t dt)
{
    const lumo::core::WalkOwner::Scope owned(walkOwner, "effect update");
    bool gone = false;
    {
        List::Walk walk(list, true);
        while (walk) {
            VObject& child = *walk;
            // An update may take a child out of this container, so the parent is tested before the
            // call and again after it.
            if (child.getParent() == this) {
                if (lumo::core::Updatable* updatable = child.asUpdatable())
                    updatable->update(dt);
            }
            const lumo::core::Timed* timed = child.asTimed();
            if (child.getParent() != this || (timed != nullptr && timed->finished() && timed->autokill()))
                gone = true;
            walk.prev();
        }
    }
    if (!gone)
        return;
    // Children that left or finished go as the container's own update lets them go.
    List::Walk walk(list);
    while (walk) {
        VObject& child = *walk;
        const lumo::core::Timed* timed = child.asTimed();
        const bool left = child.getParent() != this;
        const bool goes = left || (timed != nullptr && timed->finished() && timed->autokill());
        if (goes)
            leaving(walk.ref());
        if (goes && walk.removeCurrent()) {
            // A child that left may already have another parent, which must not be overwritten.
            if (!left)
                child.setParent(nullptr);
            childChanged();
            continue;
        }
        walk.next();
    }
}

void MyEffect::finish()
{
    for (List::Item cursor(list, 0); cursor.obj; cursor.next()) {
        if (auto* effect = dynamic_cast<MyEffect*>(cursor.obj.get()))
            effect->finish();
    }
    // begin runs even for an unrunnable timeline, so that the object autokill below has links to
    // work on. It also clears finished, which is why that flag is set only after this block.
    if (!resolved) {
        begin();
        if (runnable) {
            for (const Driven& driven : vos) {
                if (driven.alive())
                    driven.object->show();
            }
            for (std::int32_t k = 0; k < segments(); ++k)
                animate(1.0f, k);
        }
    }
    finished = true;
    if (autokillEffect)
        deleteObject();
    if (autokillObjects) {
        for (const Driven& driven : vos) {
            if (driven.alive())
                driven.object->deleteObject();
        }
    }
}

} // namespace game::effects
