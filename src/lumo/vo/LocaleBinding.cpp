#include "lumo/vo/LocaleBinding.h"

#include "lumo/engine/LocaleManager.h"
#include "lumo/locale/Locale.h"

#include <utility>

namespace lumo::vo {

void LocaleBinding::setName(const std::optional<std::string>& n)
{
    name = n;
    locale.reset();
    seen.reset();
}

void LocaleBinding::setParams(Params p)
{
    params = std::move(p);
    locale.reset();
    seen.reset();
}

bool LocaleBinding::refresh(VOString& target)
{
    // Asked before every measure and draw: while the manager has changed nothing since the last look, that look's
    // outcome stands (the text was set then, or could not be), and the lock behind the current locale is spared.
    const std::uint64_t changes = engine::LocaleManager::changes();
    if (seen == changes)
        return false;
    seen = changes;
    std::shared_ptr<locale::Locale> current = engine::LocaleManager::locale();
    if (!name || !current || current == locale)
        return false;
    locale = std::move(current);
    const std::shared_ptr<locale::LocaleString> entry = locale->get(*name);
    // A missing name has been warned about by the locale; the text and fonts stay as they were.
    if (!entry)
        return false;
    // Qualified so that a wrapped text is filled the same way as a single line.
    target.VOString::set(entry->getFonts(), entry->getValue(), params);
    return true;
}

std::shared_ptr<locale::LocaleString> LocaleBinding::fetchNow()
{
    locale = engine::LocaleManager::locale();
    if (!name || !locale)
        return nullptr;
    return locale->get(*name);
}

} // namespace lumo::vo
