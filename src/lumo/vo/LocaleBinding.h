#pragma once

#include "lumo/vo/VOString.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace lumo::locale {
class Locale;
class LocaleString;
} // namespace lumo::locale

namespace lumo::vo {

// The name, parameters and fetched locale behind a localised text, so that the one-line and the wrapped
// variants decide alike when their string is stale and must be looked up again.
class LocaleBinding {
public:
    using Params = VOString::Params;

    const std::optional<std::string>& getName() const { return name; }
    const Params& getParams() const { return params; }

    // Both forget the fetched locale, so the change shows at the next refresh.
    void setName(const std::optional<std::string>& n);
    void setParams(Params p);

    // When the current locale differs from the fetched one, sets target from the named string in it; true when
    // it did.
    bool refresh(VOString& target);
    // Settles on the current locale at once and returns the named string there, if any.
    std::shared_ptr<locale::LocaleString> fetchNow();

private:
    std::optional<std::string> name;
    // The locale whose string is shown; none forces a fetch at the next refresh.
    std::shared_ptr<locale::Locale> locale;
    Params params;
    // The manager's count of changes at the last refresh since the name or parameters were set; none: not looked.
    std::optional<std::uint64_t> seen;
};

} // namespace lumo::vo
