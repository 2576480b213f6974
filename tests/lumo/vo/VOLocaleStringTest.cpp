/*
 * Checks that localised texts follow the current locale lazily. The fixture fills the static
 * LocaleManager with two locales, and the tests then change the locale, name or parameters and ask
 * for a size, a draw or checkLocale, the calls at which a pending change is taken. VOLocaleString
 * defers new parameters to that point, while VOLocaleText takes them at once. Fonts of fixed
 * character size make each expected width characters times pixels.
 */
#include "lumo/vo/VOLocaleString.h"

#include "TextFixture.h"
#include "lumo/engine/LocaleManager.h"
#include "lumo/locale/Locale.h"
#include "lumo/test/RecordingRender.h"
#include "lumo/vo/VOLocaleText.h"
#include "lumo/xml/VOFactory.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using lumo::engine::LocaleManager;
using lumo::locale::Locale;
using lumo::test::attributes;
using lumo::test::FixedFont;
using lumo::test::RecordingRender;
using lumo::vo::VOLocaleString;
using lumo::vo::VOLocaleText;
using Strings = std::vector<std::string>;

namespace {

// Two locales with the same names, each with a default font of its own.
class VOLocaleStringTest : public lumo::test::text::TextFixture {
protected:
    // Characters of a are 10 by 12 pixels and those of b 5 by 6, so a measured size also tells
    // which font was used.
    std::shared_ptr<FixedFont> a;
    std::shared_ptr<FixedFont> b;
    // The third argument names the default font and has to match a name given to addFont in SetUp.
    std::shared_ptr<Locale> en = std::make_shared<Locale>("en", "English", "a", std::nullopt);
    std::shared_ptr<Locale> de = std::make_shared<Locale>("de", "Deutsch", "b", std::nullopt);

    void SetUp() override
    {
        TextFixture::SetUp();
        a = addFont("a", 10, 12);
        b = addFont("b", 5, 6);
        en->set("title", "Level #1 of #2", std::nullopt);
        de->set("title", "Stufe #1 von #2", std::nullopt);
        en->set("story", "aaaa bbb cccc", std::nullopt);
        de->set("story", "dddd\neeee", std::nullopt);
        LocaleManager::add(en);
        LocaleManager::add(de);
        LocaleManager::setLocale(en, false);
    }
};

TEST_F(VOLocaleStringTest, FetchesAtInitAndAgainAtTheFirstDrawAfterASwitch)
{
    lumo::xml::VOFactory::add<VOLocaleString>("localestring");
    // The params are split at the space: 3 fills #1 and 10 fills #2. Nothing is measured before
    // the first check, so init itself must have fetched the text.
    const auto object = lumo::xml::VOFactory::Create(
        attributes({{"class", "localestring"}, {"name", "title"}, {"params", "3 10"}}), nullptr);
    auto* s = dynamic_cast<VOLocaleString*>(object.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getString(), std::string("Level 3 of 10"));
    EXPECT_EQ(s->getFont(), a);
    EXPECT_EQ(s->getBounds().width, 130);

    LocaleManager::setLocale(de, false);
    EXPECT_EQ(s->getString(), std::string("Level 3 of 10")); // nothing until drawn or measured
    RecordingRender render;
    s->draw(render, 0, 0);
    EXPECT_EQ(s->getString(), std::string("Stufe 3 von 10"));
    EXPECT_EQ(s->getFont(), b);
    EXPECT_EQ(b->draws(), (std::vector<FixedFont::Draw>{{"Stufe 3 von 10", 0, 0}}));
    EXPECT_FALSE(s->checkLocale()); // one comparison while the locale stays
}

TEST_F(VOLocaleStringTest, NewParametersOrNameApplyAtTheNextSizeQuery)
{
    VOLocaleString s;
    s.set(std::optional<std::string>("title"), Strings{"1", "5"});
    // set alone fetches nothing; the getWidth below does, and finds 12 characters of 10 pixels.
    EXPECT_EQ(s.getString(), std::nullopt);
    EXPECT_EQ(s.getWidth(), 120);
    EXPECT_EQ(s.getString(), std::string("Level 1 of 5"));

    // The old text stays readable until getHeight triggers the fetch, so getString straight after
    // setParams still gives the former one.
    s.setParams(Strings{"2", "5"});
    EXPECT_EQ(s.getString(), std::string("Level 1 of 5"));
    EXPECT_EQ(s.getHeight(), 12);
    EXPECT_EQ(s.getString(), std::string("Level 2 of 5"));

    // Parameters the caller keeps are copied, and apply alike.
    const VOLocaleString::Params kept = Strings{"3", "5"};
    s.setParams(kept);
    EXPECT_EQ(s.getWidth(), 120);
    EXPECT_EQ(s.getString(), std::string("Level 3 of 5"));
    EXPECT_EQ(kept, (VOLocaleString::Params{Strings{"3", "5"}}));
}

TEST_F(VOLocaleStringTest, MissingNameKeepsTheTextAndWarns)
{
    VOLocaleString s;
    s.set(std::optional<std::string>("title"), Strings{"1", "5"});
    // Fetches a first text, so that there is one to keep when the next name is not found.
    s.checkLocale();
    s.setName(std::optional<std::string>("nowhere"));
    EXPECT_FALSE(s.checkLocale());
    EXPECT_EQ(s.getString(), std::string("Level 1 of 5"));
    EXPECT_NE(log.text().find("nowhere"), std::string::npos) << log.text();
}

TEST_F(VOLocaleStringTest, LocaleTextFetchesWhenFirstMeasuredAndWrapsThen)
{
    lumo::xml::VOFactory::add<VOLocaleText>("localetext");
    // wrap 0.125 of 800 is 100; made by name, the object is initialised once
    const auto object =
        lumo::xml::VOFactory::Create("localetext", attributes({{"name", "story"}, {"wrap", "0.125"}}), nullptr);
    auto* t = dynamic_cast<VOLocaleText*>(object.get());
    ASSERT_NE(t, nullptr);
    // Not measured yet, so there are no lines; getHeight then fetches and wraps, giving two lines
    // of 12 pixels.
    EXPECT_EQ(t->getLines(), 0);
    EXPECT_EQ(t->getHeight(), 24);
    // 100 pixels hold 10 characters: the first two words with their spaces take 9, and cccc would
    // make 13. The space at the break stays on the first line.
    EXPECT_EQ(t->getLine(0), "aaaa bbb ");
    EXPECT_EQ(t->getLine(1), "cccc");

    LocaleManager::setLocale(de, false);
    EXPECT_EQ(t->getWidth(), 20); // font b, 5 pixels a character
    EXPECT_EQ(t->getLines(), 2);
    EXPECT_EQ(t->getLine(0), "dddd");
}

TEST_F(VOLocaleStringTest, LocaleTextTakesNewParametersAtOnceKeepingItsFonts)
{
    en->set("score", "Score #1", std::nullopt);
    de->set("score", "Punkte #1", std::nullopt);
    VOLocaleText t;
    t.setName(std::optional<std::string>("score"));
    t.checkLocale();
    // Set after checkLocale, because taking the locale brings in its default font; setParams then
    // fetches the text again but leaves this font alone.
    t.setFont(b);
    t.setParams(Strings{"7"});
    EXPECT_EQ(t.getString(), std::string("Score 7"));
    EXPECT_EQ(t.getFont(), b);
    EXPECT_FALSE(t.checkLocale()); // the locale was taken with the parameters
}

// The text takes each change of the manager at its next measure, and nothing else: a locale added while there was
// none, a switch either way, a clear (the text stays), a fresh locale after it.
TEST_F(VOLocaleStringTest, EveryChangeOfTheManagerShowsAtTheNextMeasure)
{
    // Locales of this test's own: a clear empties the listed ones.
    const auto made = [](const char* id, const char* title) {
        auto locale = std::make_shared<Locale>(id, id, "a", std::nullopt);
        locale->set("title", title, std::nullopt);
        return locale;
    };
    const auto first = made("de", "Stufe #1 von #2");
    const auto second = made("en", "Level #1 of #2");
    const auto fresh = made("fr", "Niveau #1 sur #2");
    // shown is the text expected after the next measure, with nullopt while none has been fetched.
    struct Step {
        const char* change;
        std::function<void()> make;
        std::optional<std::string> shown;
    };
    // The steps build on one another and must stay in this order. Adding to an empty manager makes
    // that locale current, while adding a second leaves the current one alone. The lambdas refer
    // to the locales above, which outlive the loop.
    const Step steps[] = {
        {"no locale", [] { LocaleManager::Clear(); }, std::nullopt},
        {"one added", [&first] { LocaleManager::add(first); }, "Stufe 1 von 2"},
        {"another added", [&second] { LocaleManager::add(second); }, "Stufe 1 von 2"},
        {"switched", [&second] { LocaleManager::setLocale(second, false); }, "Level 1 of 2"},
        {"switched back", [&first] { LocaleManager::setLocale(first, false); }, "Stufe 1 von 2"},
        {"cleared", [] { LocaleManager::Clear(); }, "Stufe 1 von 2"},
        {"a fresh one", [&fresh] { LocaleManager::add(fresh); }, "Niveau 1 sur 2"},
    };
    VOLocaleString s;
    s.set(std::optional<std::string>("title"), Strings{"1", "2"});
    for (const Step& step : steps) {
        step.make();
        // Called for the fetch it triggers; the width itself does not matter.
        static_cast<void>(s.getWidth());
        EXPECT_EQ(s.getString(), step.shown) << step.change;
        EXPECT_FALSE(s.checkLocale()) << step.change << ": settled by the measure";
    }
}

} // namespace
