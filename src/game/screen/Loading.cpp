/*
 * Looks up the progress object once the base has read the file, then feeds it the progress; both
 * steps hold the mutex from lock().
 */
#include "game/screen/Loading.h"

#include "lumo/core/Animated.h"
#include "lumo/vo/VObject.h"

namespace game::screen {

void Loading::init()
{
    lumo::core::Loading::init();
    std::lock_guard hold(*lock());
    progressView = std::dynamic_pointer_cast<lumo::core::Animated>(getByName("progress"));
}

void Loading::setProgress(float p)
{
    std::lock_guard hold(*lock());
    lumo::core::Loading::setProgress(p);
    if (progressView)
        progressView->animate(p);
}

} // namespace game::screen
