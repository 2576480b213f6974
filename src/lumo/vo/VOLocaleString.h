#pragma once

#include "lumo/vo/LocaleBinding.h"
#include "lumo/vo/VOString.h"

#include <memory>
#include <optional>
#include <string>

namespace lumo::vo {

// One line showing the locale string of a name in the current locale, in that string's fonts and with
// parameters put into its keys. Whenever it is drawn or measured it compares the locale it was made for with
// the current one and fetches the string again when they differ; a new name or new parameters take effect at
// that next check.
class VOLocaleString : public VOString {
public:
    VOLocaleString() = default;

    // Brings the text up to date with the current locale; true when it fetched the string.
    virtual bool checkLocale();
    // setParams, then setName.
    virtual void set(const std::optional<std::string>& n, const Params& p);
    virtual void setName(const std::optional<std::string>& n);
    void setParams(const Params& p) override;
    // The same, keeping the parameters given rather than a copy: a find sets the count its desk entry shows.
    void setParams(Params&& p);

    using VOString::set;

    const std::optional<std::string>& getName() const { return binding.getName(); }

    void draw(core::Render& render, std::int32_t x, std::int32_t y) override;
    std::int32_t getWidth() override;
    std::int32_t getHeight() override;

    // The text's settings, then "params" (separated by single spaces) and "name"; the string is fetched at
    // once.
    void init(const std::shared_ptr<xml::Attributes>& attributes,
              const std::shared_ptr<engine::DataRes>& resources) override;

protected:
    LocaleBinding binding;
};

} // namespace lumo::vo
