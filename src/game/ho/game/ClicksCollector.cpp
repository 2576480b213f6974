#include "game/ho/game/ClicksCollector.h"

#include "lumo/engine/MediaPlayer.h"
#include "lumo/event/Event.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/screen/Screen.h"
#include "lumo/xml/Attributes.h"

#include <algorithm>
#include <cstdint>

namespace game::ho::game {

namespace {

// Room for the clicks of a busy window, so that recording them does not allocate during play.
constexpr std::size_t reserved = 16;

} // namespace

std::atomic<bool> ClicksCollector::locked{false};

ClicksCollector::ClicksCollector(lumo::screen::Screen& screen, std::int32_t lifetime, std::int32_t rightCountEvent,
                                 std::int32_t wrongCountEvent)
    : screen(screen), lifetime(lifetime), rightCountEvent(rightCountEvent), wrongCountEvent(wrongCountEvent)
{
    rightClicks.reserve(reserved);
    wrongClicks.reserve(reserved);
    setLocked(false);
}

void ClicksCollector::collect(bool right)
{
    if (right) {
        rightClicks.push_back(lifetime);
        // A hit in the same frame as the miss that raised the lock must not empty the list: the lock would come
        // on with no miss left to end it.
        if (std::ssize(wrongClicks) < wrongCountEvent)
            wrongClicks.clear();
    } else {
        wrongClicks.push_back(lifetime);
        rightClicks.clear();
    }
    if (std::ssize(rightClicks) >= rightCountEvent) {
        schedule(EVENT_CLICKS_COLLECTOR_RIGHT);
        rightClicks.clear();
    }
    // Kept: every further miss while the threshold is reached raises the lock again.
    if (!right && std::ssize(wrongClicks) >= wrongCountEvent)
        schedule(EVENT_CLICKS_COLLECTOR_WRONG);
}

void ClicksCollector::update(std::int64_t dt)
{
    age(rightClicks, dt);
    const std::int64_t before = std::ssize(wrongClicks);
    age(wrongClicks, dt);
    const std::int64_t after = std::ssize(wrongClicks);
    if (before >= wrongCountEvent && after < wrongCountEvent)
        schedule(EVENT_CLICKS_COLLECTOR_WRONG_CLEAR);
}

bool ClicksCollector::process(const std::shared_ptr<lumo::event::Event>& event)
{
    if (!event || !event->isLUMOEvent())
        return false;
    switch (event->getID()) {
    case EVENT_CLICKS_COLLECTOR_WRONG: {
        screen.setDefaultCursor("cursor-demolished");
        const auto params = screen.params();
        const auto sound = params ? params->get("sound.noClick") : std::nullopt;
        if (const auto player = screen.player(); player && sound)
            player->play(*sound);
        setLocked(true);
        return true;
    }
    case EVENT_CLICKS_COLLECTOR_WRONG_CLEAR:
        screen.setDefaultCursor("defcursor");
        setLocked(false);
        return true;
    default:
        return false;
    }
}

void ClicksCollector::schedule(std::int32_t id)
{
    screen.schedule(0, std::make_shared<lumo::event::LUMOEvent>(nullptr, id, -1));
}

void ClicksCollector::age(std::vector<std::int32_t>& clicks, std::int64_t dt)
{
    std::size_t kept = 0;
    for (const std::int32_t left : clicks) {
        // In 64 bits: a long frame must not wrap a lifetime into a large one.
        const std::int64_t rest = std::int64_t{left} - dt;
        if (rest > 0)
            clicks[kept++] = static_cast<std::int32_t>(std::min<std::int64_t>(rest, INT32_MAX));
    }
    clicks.resize(kept);
}

} // namespace game::ho::game
