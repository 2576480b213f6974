/*
 * Supplies the engine with fonts drawn through cairo: Install registers one factory together with
 * the context that finds font resources, and the two getSystemFont overloads choose between a
 * plain and an atlas-drawn font.
 */
#include "lumo/se/engine/FontManager.h"

#include "lumo/engine/DataRes.h"
#include "lumo/se/core/Handles.h"
#include "lumo/se/font/SystemFont.h"
#include "lumo/se/font/SystemFontBmpWrapper.h"
#include "lumo/xml/Attributes.h"

#include <cairo.h>

namespace lumo::se::engine {

std::shared_ptr<FontManager> FontManager::Install()
{
    auto manager = std::make_shared<FontManager>();
    lumo::engine::FontManager::Init(manager);
    lumo::engine::FontManager::Init(std::make_shared<lumo::engine::DataRes>("fonts"));
    return manager;
}

std::shared_ptr<lumo::font::SystemFont> FontManager::getSystemFont()
{
    const core::CairoScaledFont native(font::SystemFont::decode(std::nullopt));
    return std::make_shared<font::SystemFontBmpWrapper>(native.get());
}

std::shared_ptr<lumo::font::SystemFont> FontManager::getSystemFont(
    const std::shared_ptr<xml::Attributes>& attributes, const std::shared_ptr<lumo::engine::DataRes>& resources)
{
    // Null attributes skip the lookup and take the plain SystemFont below, as does a description
    // without "forced", which counts as false.
    if (attributes && attributes->get("forced", false))
        return std::make_shared<font::SystemFontBmpWrapper>(attributes, resources);
    return std::make_shared<font::SystemFont>(attributes, resources);
}

} // namespace lumo::se::engine
