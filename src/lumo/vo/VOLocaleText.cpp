/*
 * Shows a wrapped locale text through a LocaleBinding. A new name waits in the binding until draw,
 * getWidth or getHeight calls checkLocale, whereas new parameters are parsed into the lines
 * straight away.
 */
#include "lumo/vo/VOLocaleText.h"

#include "lumo/locale/Locale.h"
#include "lumo/xml/Attributes.h"

namespace lumo::vo {

bool VOLocaleText::checkLocale()
{
    return binding.refresh(*this);
}

void VOLocaleText::setName(const std::optional<std::string>& n)
{
    binding.setName(n);
}

void VOLocaleText::setParams(const Params& p)
{
    binding.setParams(p);
    // When the binding yields no entry, the lines stay as they are and the binding alone holds the
    // new parameters.
    if (const std::shared_ptr<locale::LocaleString> entry = binding.fetchNow())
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
