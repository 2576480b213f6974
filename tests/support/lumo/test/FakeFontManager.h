#pragma once

#include "lumo/engine/FontManager.h"

#include <atomic>

namespace lumo::test {

// A font service for tests: every request makes a new FakeSystemFont (from the sysfont element's attributes
// when there are some) and is counted.
class FakeFontManager : public engine::FontManager {
public:
    std::shared_ptr<font::SystemFont> getSystemFont() override;
    std::shared_ptr<font::SystemFont> getSystemFont(const std::shared_ptr<xml::Attributes>& attributes,
                                                    const std::shared_ptr<engine::DataRes>& resources) override;

    // Calls of either form so far.
    int requests() const { return made.load(); }

private:
    std::atomic<int> made{0};
};

} // namespace lumo::test
