#include "lumo/vo/VOLocaleText.h"

#include "lumo/engine/LocaleManager.h"
#include "lumo/locale/Locale.h"
#include "lumo/xml/Attributes.h"

namespace lumo::vo {

bool VOLocaleText::checkLocale()
{
    std::shared_ptr<locale::Locale> current = engine::LocaleManager::locale();
    if (!name || !current || current == locale)
        return false;
    locale = std::move(current);
    const std::shared_ptr<locale::LocaleString> entry = locale->get(*name);
    // A missing name has been warned about by the locale; the text and fonts stay as they were.
    if (!entry)
        return false;
    VOString::set(entry->getFonts(), entry->getValue(), params);
    return true;
}

void VOLocaleText::setName(const std::optional<std::string>& n)
{
    name = n;
    locale.reset();
}

void VOLocaleText::setParams(const Params& p)
{
    params = p;
    locale = engine::LocaleManager::locale();
    if (!name || !locale)
        return;
    if (const std::shared_ptr<locale::LocaleString> entry = locale->get(*name))
        parse(entry->getValue(), p);
}

void VOLocaleText::draw(core::Render& render, std::int32_t x, std::int32_t y)
{
    checkLocale();
    VOText::draw(render, x, y);
}

std::int32_t VOLocaleText::getWidth()
{
    checkLocale();
    return VOText::getWidth();
}

std::int32_t VOLocaleText::getHeight()
{
    checkLocale();
    return VOText::getHeight();
}

void VOLocaleText::init(const std::shared_ptr<xml::Attributes>& attributes,
                        const std::shared_ptr<engine::DataRes>& resources)
{
    VOText::init(attributes, resources);
    if (const auto n = attributes->get("name"))
        setName(n);
}

} // namespace lumo::vo
