#pragma once

#include "lumo/screen/Screen.h"

#include <optional>
#include <string>

namespace lumo::screen {

// The screen whose whole content is one screen file, read when the screen is initialised. The file's
// parameter "cursor" names the screen's cursor.
class XMLScreen : public Screen {
public:
    XMLScreen() = default;
    explicit XMLScreen(std::string file) : xmlFileName(std::move(file)) {}

    using Screen::init;
    // Reads the file (when one is set), then takes the cursor from the parameter "cursor".
    void init() override;

    virtual const std::optional<std::string>& getInitXML() const { return xmlFileName; }
    virtual void setInitXML(std::optional<std::string> file) { xmlFileName = std::move(file); }

private:
    std::optional<std::string> xmlFileName;
};

} // namespace lumo::screen
