#include "game/effects/FadeInReveal.h"

#include "lumo/vo/VObject.h"

#include <utility>

namespace game::effects {

void FadeInReveal::add(std::shared_ptr<lumo::vo::VObject> holder, std::shared_ptr<lumo::vo::VObject> content)
{
    static_cast<void>(required(holder));
    static_cast<void>(required(content));
    entries.push_back(Entry{std::move(holder), std::move(content)});
}

void FadeInReveal::animate(float t)
{
    // The content shows only on the final step (exactly 1.0), as a reveal at the end of a timer does.
    const bool revealed = !(t < 1.0f);
    for (const Entry& entry : entries) {
        entry.holder->setVisible(true);
        entry.holder->setAlpha(t);
        entry.content->setVisible(revealed);
    }
}

} // namespace game::effects
