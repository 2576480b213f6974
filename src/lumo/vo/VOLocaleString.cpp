/*
 * Shows a locale string through a LocaleBinding. The setters only hand the name and the parameters
 * to the binding; checkLocale passes this object to the binding's refresh. draw, getWidth and
 * getHeight make that check before they call VOString, so none of them works on a text the binding
 * has yet to refresh.
 */
#include "lumo/vo/VOLocaleString.h"

#include "lumo/util/StringUtil.h"
#include "lumo/xml/Attributes.h"

#include <utility>

namespace lumo::vo {

bool VOLocaleString::checkLocale()
{
    return binding.refresh(*this);
}

void VOLocaleString::set(const std::optional<std::string>& n, const Params& p)
{
    setParams(p);
    setName(n);
}

void VOLocaleString::setName(const std::optional<std::string>& n)
{
    binding.setName(n);
}

void VOLocaleString::setParams(const Params& p)
{
    binding.setParams(p);
}

void VOLocaleString::setParams(Params&& p)
{
    binding.setParams(std::move(p));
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
    // Without the attribute the binding's own name is set again, as a copy, so that setName is not
    // given a reference into the binding it changes.
    if (const auto n = a.get("name"))
        setName(n);
    else
        setName(std::optional<std::string>(binding.getName()));
    checkLocale();
}

} // namespace lumo::vo
