#include "lumo/vo/VOLocaleString.h"

#include "lumo/engine/LocaleManager.h"
#include "lumo/locale/Locale.h"
#include "lumo/util/StringUtil.h"
#include "lumo/xml/Attributes.h"

namespace lumo::vo {

bool VOLocaleString::checkLocale()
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

void VOLocaleString::set(const std::optional<std::string>& n, const Params& p)
{
    setParams(p);
    setName(n);
}

void VOLocaleString::setName(const std::optional<std::string>& n)
{
    name = n;
    locale.reset();
}

void VOLocaleString::setParams(const Params& p)
{
    params = p;
    locale.reset();
}

void VOLocaleString::draw(core::Render& render, std::int32_t x, std::int32_t y)
{
    checkLocale();
    VOString::draw(render, x, y);
}

std::int32_t VOLocaleString::getWidth()
{
    checkLocale();
    return VOString::getWidth();
}

std::int32_t VOLocaleString::getHeight()
{
    checkLocale();
    return VOString::getHeight();
}

void VOLocaleString::init(const std::shared_ptr<xml::Attributes>& attributes,
                          const std::shared_ptr<engine::DataRes>& resources)
{
    VOString::init(attributes, resources);
    const xml::Attributes& a = *attributes;
    if (const auto list = a.get("params"))
        setParams(util::StringUtil::split(*list, " "));
    if (const auto n = a.get("name"))
        setName(n);
    else
        setName(std::optional<std::string>(name));
    checkLocale();
}

} // namespace lumo::vo
