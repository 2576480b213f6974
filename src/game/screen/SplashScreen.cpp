/*
 * Plays a splash file as a timeline laid out in full while the file is read. Each frame element
 * reaches create, which sets up the frame's fades and an end timer and moves finishTime on, so the
 * order of elements sets the default timing. When reading is done, init schedules the close at
 * finishTime, and close hands over to the target. Skipping does not cut a frame out: it moves the
 * screen's time forward.
 */
#include "game/screen/SplashScreen.h"

#include "lumo/core/Log.h"
#include "lumo/core/RuntimeException.h"
#include "lumo/core/TimerAnimator.h"
#include "lumo/engine/DataRes.h"
#include "lumo/event/KeyCodes.h"
#include "lumo/event/KeyEvent.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/screen/ScreenXMLParser.h"
#include "lumo/util/Utf8.h"
#include "lumo/vo/VImage.h"
#include "lumo/vo/effect/Fade.h"
#include "lumo/vo/effect/Killer.h"
#include "lumo/xml/Attributes.h"

#include <algorithm>

namespace game::screen {

namespace {

bool endsWithXml(const std::string& name)
{
    const std::string lower = lumo::util::Utf8::toLower(name);
    // The size test keeps the subtraction from wrapping below zero for names shorter than the
    // suffix.
    return lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".xml") == 0;
}

} // namespace

void SplashScreen::Frame::init(const std::shared_ptr<lumo::xml::Attributes>& attributes,
                               const std::shared_ptr<lumo::engine::DataRes>& resources)
{
    try {
        lumo::vo::VOList::init(attributes, resources);
        const auto src = attributes ? attributes->get("src") : std::nullopt;
        if (!src)
            throw lumo::core::RuntimeException("frame without src");
        if (endsWithXml(*src)) {
            // A missing screen file leaves the frame empty: the parser reports it found nothing.
            if (resources && resources->getResource(*src)) {
                lumo::screen::ScreenXMLParser parser;
                // shared_from_this needs the frame to be owned by a shared_ptr already, so create
                // makes it before calling init.
                parser.parse(resources, attributes, shared_from_this(), *src);
            }
            return;
        }
        const auto image = resources ? resources->getImage(*src) : nullptr;
        if (!image)
            throw lumo::core::RuntimeException("no image " + *src);
        add(std::make_shared<lumo::vo::VImage>(image, 0, 0, 0));
    } catch (const lumo::core::RuntimeException& failure) {
        lumo::core::Log::error(*this, failure);
    }
}

SplashScreen::SplashScreen(std::string file, std::shared_ptr<lumo::screen::Screen> target)
    : lumo::screen::XMLScreen(std::move(file)), target(std::move(target))
{}

std::shared_ptr<lumo::vo::VObject> SplashScreen::create(const std::string& name,
                                                        const std::shared_ptr<lumo::xml::Attributes>& attributes,
                                                        const std::shared_ptr<lumo::engine::DataRes>& resources)
{
    if (lumo::util::Utf8::toLower(name) != "frame")
        return nullptr;
    auto frame = std::make_shared<Frame>();
    frame->init(attributes, resources);
    // The frame exists from the start of the splash, so it stays transparent until its fade-in
    // begins at delay.
    frame->setAlpha(0.0F);
    const std::int32_t time = attributes ? attributes->get("time", 3000) : 3000;
    // An explicit delay counts from the start of the splash, not from the previous frame, so
    // frames can overlap.
    const std::int32_t delay = attributes ? attributes->get("delay", finishTime) : finishTime;
    const std::int32_t end = delay + time;
    // Two frames with default times run 0 to 3000 and 3000 to 6000. A frame with delay 1000 and
    // time 500 after the first ends at 1500 and leaves finishTime at 3000.
    finishTime = std::max(finishTime, end);
    // With time 3000 each fade takes 600 ms: in from delay, out from 2400 ms after it.
    const std::int32_t fade = time / 5;
    animate(fade, delay, nullptr, std::make_shared<lumo::vo::effect::Fade>(frame, 0.0F, 1.0F));
    animate(fade, end - fade, nullptr, std::make_shared<lumo::vo::effect::Fade>(frame, 1.0F, 0.0F),
            std::make_shared<lumo::vo::effect::Killer>(frame));
    // This timer has no targets; it only marks the frame's end for skipFrame.
    steps.push_back(animate(0, end, Tasks{}));
    return frame;
}

void SplashScreen::init()
{
    lumo::screen::XMLScreen::init();
    // Must follow the base init, because finishTime is still 0 until the frames have been made.
    schedule(finishTime, std::make_shared<lumo::event::LUMOEvent>(self(), EVENT_ID_CLOSE, -1));
}

bool SplashScreen::process(const std::shared_ptr<lumo::event::KeyEvent>& event)
{
    if (event && event->getID() == lumo::event::KeyEvent::KEY_PRESSED &&
        (event->getKeyCode() == lumo::event::VK_ESCAPE || event->getKeyCode() == lumo::event::VK_SPACE))
        skipFrame();
    // False even after a skip, so the key is not reported as handled.
    return false;
}

bool SplashScreen::process(const std::shared_ptr<lumo::event::MouseEvent>& event)
{
    if (event && event->getID() == lumo::event::MouseEvent::MOUSE_CLICKED)
        skipFrame();
    return false;
}

void SplashScreen::skipFrame()
{
    // Drops the timers of frames that have already ended, leaving the current frame's timer in
    // front.
    while (!steps.empty() && steps.front()->finished())
        steps.erase(steps.begin());
    if (steps.empty())
        return;
    const auto& current = steps.front();
    // Moves on by the time left: a loop time of 3000 with 1000 elapsed gives a step of 2000.
    update(current->getLoopTime() - current->getTime());
}

bool SplashScreen::close()
{
    lumo::screen::Screen::close();
    // Without a target the splash just closes and no other screen is opened here.
    if (target)
        lumo::screen::Screen::switchTo(target, false);
    return true;
}

} // namespace game::screen
