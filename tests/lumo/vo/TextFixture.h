#pragma once

#include "lumo/engine/DataRes.h"
#include "lumo/engine/FontManager.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/font/SystemFont.h"
#include "lumo/test/AttributeList.h"
#include "lumo/test/FixedFont.h"
#include "lumo/test/InstalledSource.h"
#include "lumo/test/LogCapture.h"
#include "lumo/xml/Attributes.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

// What the text and edit-box tests share: fixed-advance fonts that the font registry finds by name, an 800 × 600
// logical screen, a captured log and attribute sets written as name/value lists.
namespace lumo::test::text {

// A font service that hands out the FixedFont registered under the "name" of a sysfont element.
class NamedFonts : public engine::FontManager {
public:
    std::map<std::string, std::shared_ptr<FixedFont>> fonts;

    std::shared_ptr<font::SystemFont> getSystemFont() override { return nullptr; }
    std::shared_ptr<font::SystemFont> getSystemFont(const std::shared_ptr<xml::Attributes>& attributes,
                                                    const std::shared_ptr<engine::DataRes>&) override
    {
        const auto found = fonts.find(attributes->get("name", ""));
        return found == fonts.end() ? nullptr : found->second;
    }
};

class TextFixture : public ::testing::Test {
protected:
    InstalledSource source;
    LogCapture log;
    std::shared_ptr<NamedFonts> host = std::make_shared<NamedFonts>();

    void SetUp() override
    {
        engine::FontManager::Init(host);
        engine::FontManager::Init(std::make_shared<engine::DataRes>("fonts"));
        engine::ScreenManager::setScreenSize(800, 600);
    }

    void TearDown() override
    {
        engine::FontManager::Clear();
        engine::FontManager::Reset();
    }

    // A font the registry gives for name.
    std::shared_ptr<FixedFont> addFont(const std::string& name, std::int32_t advance, std::int32_t height)
    {
        auto font = std::make_shared<FixedFont>(advance, height);
        host->fonts[name] = font;
        source->add("fonts/" + name + ".xml", "<fonts><sysfont name=\"" + name + "\"/></fonts>");
        return font;
    }
};

} // namespace lumo::test::text
