#include "game/ho/game/AnimationList.h"

#include "game/ho/game/HOI1.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/KindTable.h"
#include "lumo/core/Log.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/game/stats/Stats.h"
#include "lumo/game/stats/Value.h"
#include "lumo/screen/Screen.h"
#include "lumo/util/Numeric.h"
#include "lumo/xml/Attributes.h"

#include <algorithm>
#include <optional>
#include <string>

namespace game::ho::game {

using lumo::game::stats::Stats;

namespace {

using AnimationKinds = lumo::core::KindTable<lumo::vo::VObject, IAnimation>;

// The episode's number under key, 0 without an episode.
float episodeValue(const std::string& key)
{
    const std::shared_ptr<Stats> episode = HOI1::episode();
    return episode ? episode->get(key, 0.0f) : 0.0f;
}

} // namespace

void AnimationList::finish()
{
    const bool ended = finished;
    finished = true;
    if (eventID > 0 && !ended) {
        // A top screen still being built has nowhere to keep the event yet.
        if (const auto screen = lumo::engine::ScreenManager::getInstance()->top(); screen && screen->getRoot()) {
            // A list above the screen's top edge sends at once.
            screen->schedule(std::max(y, 0),
                             std::make_shared<lumo::event::LUMOEvent>(weak_from_this().lock(), eventID, -1));
        }
    }
    if (const std::shared_ptr<Stats> episode = HOI1::episode())
        episode->get(statsName + ".complete")->set(1.0f);
    hide();
}

void AnimationList::setCurTime(std::int32_t /*ms*/)
{
    continueAnimation();
}

void AnimationList::start()
{
    if (const std::shared_ptr<Stats> episode = HOI1::episode())
        episode->get("new." + statsName)->add(1.0f);
    started = true;
    curtime = lumo::util::Numeric::saturate<std::int32_t>(episodeValue(timeKey));
    continueAnimation();
}

bool AnimationList::add(const std::shared_ptr<lumo::vo::VObject>& object)
{
    const bool added = VOList::add(object);
    if (added && continued && !finished)
        continueAnimation(*object);
    return added;
}

bool AnimationList::update(std::int64_t dt)
{
    if (!started || finished)
        return false;
    const std::shared_ptr<Stats> episode = HOI1::episode();
    float ran = 0.0f;
    if (episode) {
        const auto value = episode->get(timeKey);
        value->add(static_cast<float>(dt));
        ran = value->get();
    }
    VOList::update(dt);
    if (time > 0 && ran >= static_cast<float>(time))
        finish();
    return false;
}

void AnimationList::init(const std::shared_ptr<lumo::xml::Attributes>& attributes,
                         const std::shared_ptr<lumo::engine::DataRes>& resources)
{
    // A second reading continues the children once more, not once for the reading and once as they join.
    continued = false;
    VOList::init(attributes, resources);
    const lumo::xml::Attributes& a = *attributes;
    std::optional<std::string> name = a.get("animation");
    if (!name)
        name = a.get("id");
    statsName = name.value_or("null");
    // Made once: the running list reads its time every frame without building a key.
    timeKey = statsName + ".time";
    time = a.get("time", std::int32_t{0});
    curtime = 0;
    started = a.get("start", false);
    eventID = a.get("eventid", std::int32_t{0});

    if (episodeValue(statsName + ".complete") > 0.0f) {
        hide();
        disable();
        finished = true;
        return;
    }
    if (episodeValue("new." + statsName) > 0.0f) {
        started = true;
        curtime = lumo::util::Numeric::saturate<std::int32_t>(episodeValue(timeKey));
        continueAnimation();
    }
}

void AnimationList::continueAnimation()
{
    continued = true;
    for (List::Item cursor(list, 0); cursor.obj; cursor.next())
        continueAnimation(*cursor.obj);
}

void AnimationList::continueAnimation(lumo::vo::VObject& child)
{
    IAnimation* animation = std::get<0>(AnimationKinds::find(&child));
    if (animation == nullptr)
        return;
    // An animation that cannot be moved to a time still runs from its start.
    try {
        animation->start();
        animation->setCurTime(curtime);
    } catch (const lumo::core::UnsupportedOperationException& refused) {
        lumo::core::Log::debug(this, std::string("animation list '") + statsName + "': " + refused.what());
    }
}

} // namespace game::ho::game
