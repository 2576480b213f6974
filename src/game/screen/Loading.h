#pragma once

#include "lumo/core/Loading.h"

#include <memory>
#include <string>

namespace lumo::core {
class Animated;
}

namespace game::screen {

// The program's loading screen: a screen file whose object named "progress" (a progress bar or any other
// animatable object) is driven by the building progress. A file without such an object shows no progress.
class Loading : public lumo::core::Loading {
public:
    explicit Loading(std::string file) : lumo::core::Loading(std::move(file)) {}

    using lumo::core::Loading::init;
    void init() override;
    void setProgress(float p) override;

private:
    std::shared_ptr<lumo::core::Animated> progressView;
};

} // namespace game::screen
