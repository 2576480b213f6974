#include "game/marl/screens/FadeScreen.h"

#include "lumo/core/TimerAnimator.h"
#include "lumo/vo/VOList.h"
#include "lumo/vo/effect/Enabler.h"
#include "lumo/vo/effect/Fade.h"
#include "lumo/vo/effect/Killer.h"
#include "lumo/xml/Attributes.h"

namespace game::marl::screens {

namespace {

// A started animator of time ms over the targets. It is not one of the screen's tasks: the screen advances it
// itself, also while its content stands still.
std::shared_ptr<lumo::core::TimerAnimator> run(std::int64_t time,
                                               const std::vector<std::shared_ptr<lumo::core::Animated>>& targets)
{
    return std::make_shared<lumo::core::TimerAnimator>(time, targets, true);
}

// A fade is over when its clock reaches its length, not a frame later as the engine's animators end: a fade-out of
// 200 ms has deleted the root 200 ms after the close.
void advance(const std::shared_ptr<lumo::core::TimerAnimator>& animator, std::int64_t dt)
{
    if (!animator || animator->finished())
        return;
    animator->update(dt);
    if (!animator->finished() && animator->getTime() >= animator->getLoopTime())
        animator->finish();
}

} // namespace

FadeScreen::FadeScreen(std::string file, const std::shared_ptr<lumo::xml::Attributes>& parameters)
    : XMLScreen(std::move(file))
{
    if (parameters)
        params()->putAll(*parameters);
}

void FadeScreen::init()
{
    if (auto root = getRoot()) {
        root->setEnabled(false);
        root->setAlpha(0.0f);
    }
    XMLScreen::init();
}

void FadeScreen::start()
{
    XMLScreen::start();
    const std::shared_ptr<lumo::vo::VOList> root = getRoot();
    if (!root)
        return;
    const std::int32_t in = params()->get("screen.fade.in", DEFAULT_FADE_IN);
    const std::int32_t delay = params()->get("screen.delay", std::int32_t{0});
    fadingOut = false;
    if (delay > 0)
        enabler = run(delay, {std::make_shared<lumo::vo::effect::Enabler>(root, false, true)});
    else
        root->setEnabled(true);
    if (in > 0) {
        fader = run(in, {std::make_shared<lumo::vo::effect::Fade>(root, 0.0f, 1.0f)});
        fader->setDelay(delay > 0 ? delay : 0);
    } else
        root->setAlpha(1.0f);
}

bool FadeScreen::running() const
{
    const std::shared_ptr<lumo::vo::VOList> root = getRoot();
    return root && root->enabled() && root->getAlpha() == 1.0f && !fadingOut;
}

bool FadeScreen::update(std::int64_t dt)
{
    // A screen built on a worker is on the stack, and updated, while the worker still sets its root up: nothing of
    // the root is read before the screen has started on the main thread.
    if (!started())
        return false;
    if (running())
        return XMLScreen::update(dt);
    // Copies: the members may be replaced while an animator runs.
    const std::shared_ptr<lumo::core::TimerAnimator> delay = enabler;
    const std::shared_ptr<lumo::core::TimerAnimator> fade = fader;
    advance(delay, dt);
    advance(fade, dt);
    return false;
}

void FadeScreen::show(lumo::core::Render& render)
{
    const std::shared_ptr<lumo::vo::VOList> root = getRoot();
    if (root && root->enabled() && root->getAlpha() > 0.0f)
        XMLScreen::show(render);
}

bool FadeScreen::close()
{
    if (fadingOut)
        return true;
    fader.reset();
    enabler.reset();
    const std::int32_t out = params()->get("screen.fade.out", DEFAULT_FADE_OUT);
    const std::shared_ptr<lumo::vo::VOList> root = getRoot();
    if (!root || root->getAlpha() == 0.0f || out <= 0)
        return XMLScreen::close();
    fadingOut = true;
    fader = run(out, {std::make_shared<lumo::vo::effect::Fade>(root, 1.0f, 0.0f),
                      std::make_shared<lumo::vo::effect::Killer>(root)});
    return true;
}

} // namespace game::marl::screens
