#pragma once

#include "lumo/vo/LocaleBinding.h"
#include "lumo/vo/VOText.h"

#include <memory>
#include <optional>
#include <string>

namespace lumo::vo {

// Several wrapped lines showing the locale string of a name in the current locale, in that string's fonts. Like
// VOLocaleString it fetches the string again at the first draw or size query after the locale or the name
// changed; new parameters are put into the current locale's string at once.
class VOLocaleText : public VOText {
public:
    VOLocaleText() = default;

    // Brings the text up to date with the current locale; true when it fetched the string.
    virtual bool checkLocale();
    virtual void setName(const std::optional<std::string>& n);
    // Lays the named string out again with p at once; the fonts stay.
    void setParams(const Params& p) override;

    const std::optional<std::string>& getName() const { return binding.getName(); }

    void draw(core::Render& render, std::int32_t x, std::int32_t y) override;
    std::int32_t getWidth() override;
    std::int32_t getHeight() override;

    // The settings of the multi-line text, then "name". The string is fetched at the first draw or size query,
    // once the wrap width and spacing are known.
    void init(const std::shared_ptr<xml::Attributes>& attributes,
              const std::shared_ptr<engine::DataRes>& resources) override;

protected:
    LocaleBinding binding;
};

} // namespace lumo::vo
