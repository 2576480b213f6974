#pragma once

#include "lumo/locale/LocaleString.h"

#include <memory>
#include <string>

namespace lumo::locale {

// Something that can hold the entries of a locale file in place of a locale; a locale parser keeps the one it is
// given. Nothing in the engine implements or calls it yet.
class ILocaleContainer {
public:
    virtual ~ILocaleContainer() = default;

    virtual std::shared_ptr<LocaleString> get(const std::string& name) = 0;
    virtual void set(std::shared_ptr<LocaleString> entry) = 0;
};

} // namespace lumo::locale
