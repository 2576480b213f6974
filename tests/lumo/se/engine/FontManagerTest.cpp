#include "lumo/se/engine/FontManager.h"

#include "lumo/engine/DataRes.h"
#include "lumo/font/Font.h"
#include "lumo/se/font/SystemFont.h"
#include "lumo/se/font/SystemFontBmpWrapper.h"
#include "lumo/test/AttributeList.h"
#include "lumo/test/InstalledSource.h"
#include "lumo/test/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>

using lumo::se::engine::FontManager;
using lumo::se::font::SystemFont;
using lumo::se::font::SystemFontBmpWrapper;
using lumo::test::attributes;

namespace {

// The desktop factory installed as the engine's, over an in-memory source; the registry is reset afterwards.
class DesktopFonts : public ::testing::Test {
protected:
    lumo::test::InstalledSource source;
    std::shared_ptr<FontManager> manager = FontManager::Install();

    ~DesktopFonts() override
    {
        lumo::engine::FontManager::Clear();
        lumo::engine::FontManager::Reset();
    }
};

TEST_F(DesktopFonts, SystemFontIsTheDialogFamilyThroughAnAtlas)
{
    const auto font = lumo::engine::FontManager::get("system");
    const auto* wrapped = dynamic_cast<SystemFontBmpWrapper*>(font.get());
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(font->getSize(), 12);
    // The dialog family is DejaVu Sans: the same widths as the family asked for by name.
    SystemFont byName(attributes({{"name", "DejaVu Sans"}}), nullptr);
    EXPECT_EQ(wrapped->getFont()->getWidth("Hamburgefonts"), byName.getWidth("Hamburgefonts"));
    // Asked for anew each time.
    EXPECT_NE(lumo::engine::FontManager::get("system"), font);
}

// The font files are found under "fonts": the context the factory installed.
TEST_F(DesktopFonts, SysfontElementsAreAtlasFontsOnlyWhenForced)
{
    EXPECT_EQ(lumo::engine::FontManager::getInstance(), manager);
    source->add("fonts/plain.xml", "<fonts><sysfont name='DejaVu Sans-14' color='0xFFFF0000'/></fonts>");
    source->add("fonts/forced.xml", "<fonts><sysfont name='DejaVu Sans-14' forced='true' spacingx='2'/></fonts>");
    const auto plain = lumo::engine::FontManager::get("plain");
    const auto forced = lumo::engine::FontManager::get("forced");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(forced, nullptr);
    EXPECT_NE(dynamic_cast<SystemFont*>(plain.get()), nullptr);
    EXPECT_NE(dynamic_cast<SystemFontBmpWrapper*>(forced.get()), nullptr);
    EXPECT_EQ(plain->getSize(), 14);
    EXPECT_EQ(forced->getSpacing(), 2);
}

TEST_F(DesktopFonts, FailedDescriptionGivesNoFont)
{
    lumo::test::LogCapture log;
    source->add("fonts/broken.xml", "<fonts><sysfont file='nowhere.ttf'/></fonts>");
    EXPECT_EQ(lumo::engine::FontManager::get("broken"), nullptr);
    EXPECT_NE(log.text().find("font file not found : nowhere.ttf"), std::string::npos) << log.text();
}

} // namespace
