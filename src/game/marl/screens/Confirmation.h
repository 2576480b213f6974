#pragma once

#include "lumo/screen/XMLScreen.h"

#include <cstdint>
#include <memory>
#include <string>

namespace game::marl::screens {

// A yes/no question that carries one value: "yes" hands the value back to the screen that opened it as the
// data of event 101, "no" only closes.
class Confirmation : public lumo::screen::XMLScreen {
public:
    static constexpr std::int32_t ID_OK = 101;
    static constexpr std::int32_t ID_CANCEL = 102;

    explicit Confirmation(std::string file);
    Confirmation(std::string file, std::shared_ptr<lumo::core::Object> data);

    bool process(const std::shared_ptr<lumo::event::Event>& event) override;

    const std::shared_ptr<lumo::core::Object>& getData() const { return data; }

private:
    std::shared_ptr<lumo::core::Object> data;
};

} // namespace game::marl::screens
