#pragma once

#include "lumo/engine/FontManager.h"

#include <memory>

namespace lumo::se::engine {

// The desktop font factory: outline fonts for the font registry. The default system font ("system") is the
// dialog family, plain, 12 points, drawn through a glyph atlas; a "sysfont" description makes a SystemFont,
// drawn through an atlas of its own when it says "forced".
class FontManager : public lumo::engine::FontManager {
public:
    // Installs a new factory as the engine's font factory, with a font resource context searching "fonts".
    static std::shared_ptr<FontManager> Install();

    std::shared_ptr<lumo::font::SystemFont> getSystemFont() override;
    // A failure of the description (a missing file or image, a malformed list) is a RuntimeException.
    std::shared_ptr<lumo::font::SystemFont> getSystemFont(
        const std::shared_ptr<xml::Attributes>& attributes,
        const std::shared_ptr<lumo::engine::DataRes>& resources) override;
};

} // namespace lumo::se::engine
