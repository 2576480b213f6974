#include "lumo/xml/Attributes.h"

#include "lumo/core/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using lumo::core::ClassCastException;
using lumo::core::NullPointerException;
using lumo::core::NumberFormatException;
using lumo::xml::Attributes;

namespace {

std::shared_ptr<Attributes> named(const char* name, const char* value)
{
    auto set = std::make_shared<Attributes>();
    set->set(name, value);
    return set;
}

struct IntCase {
    const char* text;                     // null: the name is absent
    std::optional<std::int32_t> expected; // absent: a NumberFormatException
};

const IntCase intCases[] = {
    {nullptr, 5},
    {"0x10", 16},
    {"-7", -7},
    {"0", 0},
    {"0xFFFFFFFF", -1}, // an ARGB colour keeps its alpha bits
    {"4294967295", -1}, // read as 64 bits, narrowed to the low 32
    {"0xff00ff00", static_cast<std::int32_t>(0xff00ff00u)},
    {"+7", std::nullopt},
    {" 7", std::nullopt},
    {"7 ", std::nullopt},
    {"0X10", std::nullopt}, // only a lower-case x announces hexadecimal
    {"", std::nullopt},
    {"1.5", std::nullopt},
    {"9223372036854775808", std::nullopt}, // beyond 64 bits
};

struct LongCase {
    const char* text;
    std::optional<std::int64_t> expected;
};

const LongCase longCases[] = {
    {nullptr, 5},
    {"4294967295", 4294967295LL},
    {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
    {"0x7fffffffffffffff", std::numeric_limits<std::int64_t>::max()},
    {"9223372036854775808", std::nullopt},
    {"0x", std::nullopt},
    {"-", std::nullopt},
};

struct FloatCase {
    const char* text;
    std::optional<float> expected; // absent: a NumberFormatException
};

const FloatCase floatCases[] = {
    {nullptr, 0.25f},
    {"1.5e2", 150.0f},
    {" 2.5 ", 2.5f}, // white space at either end is ignored
    {"3f", 3.0f},
    {"2.5D", 2.5f},
    {"-.5", -0.5f},
    {"+1E-1", 0.1f},
    {"0x1p3", 8.0f},
    {"Infinity", std::numeric_limits<float>::infinity()},
    {"-Infinity", -std::numeric_limits<float>::infinity()},
    {"1,5", std::nullopt},
    {"", std::nullopt},
    {"1e", std::nullopt},
    {"0x1.8", std::nullopt}, // hexadecimal needs its p exponent
    {"inf", std::nullopt},
    {"1.5fx", std::nullopt},
};

struct ItemsCase {
    std::vector<const char*> names;
    const char* prefix;
    std::vector<std::string> expected;
};

const ItemsCase itemsCases[] = {
    {{"frame.a", "frame.b c", "other"}, "frame.", {"a", "b", "c"}}, // a remainder with a space gives two items
    {{"other"}, "frame.", {""}},                                    // nothing matches: one empty item
    {{}, "", {""}},
    {{"p.", "p.x"}, "p.", {"x"}},       // an empty remainder met first leaves no trace
    {{"p.a  b"}, "p.", {"a", "", "b"}}, // empty items between two spaces stay
    {{"p.a "}, "p.", {"a"}},            // empty items at the end are dropped
    {{"p. a"}, "p.", {"", "a"}},
    {{"p. "}, "p.", {}},           // a joined text of one space splits into nothing
    {{"P.a", "p.b"}, "p.", {"b"}}, // names are matched exactly
};

} // namespace

TEST(Attributes, IntGetterReadsDecimalAndHexadecimal)
{
    for (const auto& c : intCases) {
        Attributes set;
        if (c.text != nullptr)
            set.set("n", c.text);
        const std::string label = c.text != nullptr ? c.text : "(absent)";
        if (c.expected)
            EXPECT_EQ(set.get("n", 5), *c.expected) << label;
        else
            EXPECT_THROW(set.get("n", 5), NumberFormatException) << label;
    }
}

TEST(Attributes, LongGetterReadsSixtyFourBits)
{
    for (const auto& c : longCases) {
        Attributes set;
        if (c.text != nullptr)
            set.set("n", c.text);
        const std::string label = c.text != nullptr ? c.text : "(absent)";
        if (c.expected)
            EXPECT_EQ(set.get("n", std::int64_t{5}), *c.expected) << label;
        else
            EXPECT_THROW(set.get("n", std::int64_t{5}), NumberFormatException) << label;
    }
}

TEST(Attributes, FloatGetterReadsFloatingPointLiterals)
{
    for (const auto& c : floatCases) {
        Attributes set;
        if (c.text != nullptr)
            set.set("n", c.text);
        const std::string label = c.text != nullptr ? c.text : "(absent)";
        if (c.expected)
            EXPECT_EQ(set.get("n", 0.25f), *c.expected) << label;
        else
            EXPECT_THROW(set.get("n", 0.25f), NumberFormatException) << label;
    }
    Attributes set;
    set.set("n", "NaN");
    EXPECT_TRUE(std::isnan(set.get("n", 0.0f)));
}

TEST(Attributes, BooleanGetterIsTrueOnlyForTrue)
{
    const struct {
        const char* text;
        bool expected;
    } cases[] = {{"true", true}, {"TRUE", true}, {"tRuE", true}, {"yes", false}, {"", false}, {"1", false}};
    for (const auto& c : cases) {
        Attributes set;
        set.set("b", c.text);
        EXPECT_EQ(set.get("b", !c.expected), c.expected) << c.text;
    }
    Attributes empty;
    EXPECT_TRUE(empty.get("b", true));
    EXPECT_FALSE(empty.get("b", false));
}

TEST(Attributes, TextGettersAndPresence)
{
    Attributes set;
    set.set("a", "x");
    EXPECT_EQ(set.get("a"), "x");
    EXPECT_EQ(set.getValue("a"), "x");
    EXPECT_EQ(set.get("missing"), std::nullopt);
    EXPECT_EQ(set.get("missing", "dflt"), "dflt");
    EXPECT_EQ(set.get("missing", std::string("dflt")), "dflt");
    EXPECT_EQ(set.get("A", "case"), "case"); // names are case-sensitive
    EXPECT_TRUE(set.hasValue("a"));
    EXPECT_FALSE(set.hasValue("A"));
    EXPECT_THROW(set.get("missing", static_cast<const char*>(nullptr)), NullPointerException);

    set.set("a", "");
    EXPECT_EQ(set.get("a", "dflt"), ""); // an empty text is present, not absent
}

TEST(Attributes, NestedSetIsNotATextForAnyTypedGetter)
{
    Attributes set;
    set.set("nested", std::make_shared<Attributes>());
    const std::vector<std::function<void()>> getters = {
        [&] { set.get("nested"); },       [&] { set.getValue("nested"); }, [&] { set.get("nested", "d"); },
        [&] { set.get("nested", true); }, [&] { set.get("nested", 1); },   [&] { set.get("nested", std::int64_t{1}); },
        [&] { set.get("nested", 1.0f); },
    };
    for (std::size_t i = 0; i < getters.size(); ++i)
        EXPECT_THROW(getters[i](), ClassCastException) << "getter " << i;
    EXPECT_TRUE(set.hasValue("nested"));
    ASSERT_TRUE(set.getObject("nested"));
    EXPECT_TRUE(std::holds_alternative<std::shared_ptr<Attributes>>(*set.getObject("nested")));
}

TEST(Attributes, SettersStoreTheirTextForm)
{
    Attributes set;
    set.set("f1", 0.1f);
    set.set("f2", 1.0e7f);
    set.set("f3", 1.0f);
    set.set("i", std::int32_t{-42});
    set.set("l", std::numeric_limits<std::int64_t>::min());
    set.set("t", true);
    set.set("f", false);
    EXPECT_EQ(set.get("f1"), "0.1");
    EXPECT_EQ(set.get("f2"), "1.0E7");
    EXPECT_EQ(set.get("f3"), "1.0");
    EXPECT_EQ(set.get("i"), "-42");
    EXPECT_EQ(set.get("l"), "-9223372036854775808");
    EXPECT_EQ(set.get("t"), "true");
    EXPECT_EQ(set.get("f"), "false");
    EXPECT_EQ(set.get("f1", 0.0f), 0.1f);

    set.set("i", "replaced");
    EXPECT_EQ(set.get("i"), "replaced");
    EXPECT_EQ(set.size(), 7);
}

TEST(Attributes, AbsentValuesAreRefused)
{
    Attributes set;
    EXPECT_THROW(set.set("a", static_cast<const char*>(nullptr)), NullPointerException);
    EXPECT_THROW(set.set("a", std::shared_ptr<Attributes>()), NullPointerException);
    EXPECT_THROW(set.put("a", Attributes::Value(std::shared_ptr<Attributes>())), NullPointerException);
    EXPECT_THROW(set.addChild(nullptr), NullPointerException);
    EXPECT_FALSE(set.hasValue("a"));
    EXPECT_FALSE(set.hasChilds());
}

TEST(Attributes, GetItemsSplitsTheJoinedRemainders)
{
    for (const auto& c : itemsCases) {
        Attributes set;
        std::string label;
        for (const char* name : c.names) {
            set.set(name, "v");
            label += std::string("[") + name + "]";
        }
        EXPECT_EQ(set.getItems(c.prefix), c.expected) << label << " prefix " << c.prefix;
    }
}

TEST(Attributes, GetItemsIntoTableStripsThePrefix)
{
    Attributes set;
    set.set("inc.hint", "inner");
    set.set("hint", "outer");
    set.set("inc.sub", std::make_shared<Attributes>());

    Attributes stripped;
    set.getItems("inc.", stripped, true);
    EXPECT_EQ(stripped.names(), (std::vector<std::string>{"hint", "sub"}));
    EXPECT_EQ(stripped.get("hint"), "inner");
    EXPECT_EQ(std::get<1>(*stripped.getObject("sub")), std::get<1>(*set.getObject("inc.sub"))); // shared

    Attributes kept;
    set.getItems("inc.", kept, false);
    EXPECT_EQ(kept.names(), (std::vector<std::string>{"inc.hint", "inc.sub"}));

    // Into itself: the stripped copy replaces the outer value.
    set.getItems("inc.", set, true);
    EXPECT_EQ(set.get("hint"), "inner");
    EXPECT_EQ(set.size(), 4);
}

TEST(Attributes, CloneHasItsOwnChildListOfTheSameChildren)
{
    Attributes set;
    set.set("a", "1");
    auto first = named("c", "1");
    auto second = named("c", "2");
    set.addChild(first);
    set.addChild(second);

    const auto copy = set.clone();
    EXPECT_EQ(copy->get("a"), "1");
    ASSERT_TRUE(copy->hasChilds());
    EXPECT_NE(copy->getChilds(), set.getChilds());
    EXPECT_EQ(copy->getChilds()->toVector(), set.getChilds()->toVector());

    copy->addChild(named("c", "3"));
    copy->set("a", "2");
    EXPECT_EQ(set.getChilds()->size(), 2);
    EXPECT_EQ(set.get("a"), "1");

    EXPECT_FALSE(Attributes().clone()->hasChilds());
}

TEST(Attributes, PutAllMovesEqualChildrenToTheEnd)
{
    Attributes set;
    set.set("a", "1");
    set.set("b", "1");
    auto kept = named("k", "1");
    auto old = named("x", "1");
    set.addChild(old);
    set.addChild(kept);

    Attributes incoming;
    incoming.set("b", "2");
    incoming.set("c", "2");
    auto equalToOld = named("x", "1"); // another object with the same entries
    incoming.addChild(equalToOld);

    set.putAll(incoming);
    EXPECT_EQ(set.get("a"), "1");
    EXPECT_EQ(set.get("b"), "2");
    EXPECT_EQ(set.get("c"), "2");
    EXPECT_EQ(set.getChilds()->toVector(), (std::vector<std::shared_ptr<Attributes>>{kept, equalToOld}));
}

TEST(Attributes, PutAllCreatesTheChildListOnlyForIncomingChildren)
{
    Attributes set;
    Attributes plain;
    plain.set("a", "1");
    set.putAll(plain);
    EXPECT_FALSE(set.hasChilds());

    Attributes parent;
    auto child = named("c", "1");
    parent.addChild(child);
    set.putAll(parent);
    ASSERT_TRUE(set.hasChilds());
    EXPECT_EQ(set.getChilds()->toVector(), std::vector<std::shared_ptr<Attributes>>{child});

    set.putAll(set); // merging a set into itself changes nothing
    EXPECT_EQ(set.getChilds()->toVector(), std::vector<std::shared_ptr<Attributes>>{child});
    EXPECT_EQ(set.get("a"), "1");
}

TEST(Attributes, ClearDropsEntriesAndChildList)
{
    Attributes set;
    set.set("a", "1");
    set.addChild(std::make_shared<Attributes>());
    set.clear();
    EXPECT_EQ(set.size(), 0);
    EXPECT_FALSE(set.hasChilds());
    EXPECT_EQ(set.getChilds(), nullptr);
    set.addChild(std::make_shared<Attributes>());
    EXPECT_EQ(set.getChilds()->size(), 1);
}

TEST(Attributes, EqualityComparesEntriesOnly)
{
    Attributes a;
    Attributes b;
    a.set("x", "1");
    b.set("x", "1");
    a.set("n", named("k", "v"));
    b.set("n", named("k", "v"));
    b.addChild(std::make_shared<Attributes>());
    EXPECT_TRUE(a.equals(b));
    EXPECT_EQ(a.hashCode(), b.hashCode());

    b.set("x", "2");
    EXPECT_FALSE(a.equals(b));
    b.set("x", "1");
    b.set("y", "1");
    EXPECT_FALSE(a.equals(b));
    b.remove("y");
    b.set("n", "text"); // same name, other kind of value
    EXPECT_FALSE(a.equals(b));
}

TEST(Attributes, TextFormListsEntriesThenChildren)
{
    Attributes set;
    EXPECT_EQ(set.toString(), "{}");
    set.set("b", "2");
    set.set("a", "1");
    set.set("n", named("k", "v"));
    set.addChild(named("c", "3"));
    set.addChild(std::make_shared<Attributes>());
    EXPECT_EQ(set.toString(), "{a=1, b=2, n={k=v}} +[0]{c=3} +[1]{}");
}

// The XML reader shows each element's attributes to its handler as views of its own buffers, in document order.
// The set must read like any other (names sorted), and a change or a copy must take the texts over, so that
// nothing the set holds afterwards points into the reader's buffers.
TEST(Attributes, ShownFieldsReadLikeEntriesAndAreCopiedOnChange)
{
    std::string b = "2";
    std::string a = "1";
    const std::vector<Attributes::Field> fields{{"b", b}, {"c", "3"}, {"a", a}};
    Attributes set;
    set.set("old", "gone");
    set.addChild(std::make_shared<Attributes>());
    set.borrowFields(fields);

    EXPECT_FALSE(set.hasChilds()); // showing fields starts from an empty set
    EXPECT_FALSE(set.hasValue("old"));
    EXPECT_EQ(set.size(), 3);
    EXPECT_EQ(set.names(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(set.get("a"), "1");
    EXPECT_EQ(set.get("b", std::int32_t{0}), 2);
    EXPECT_EQ(set.view("c"), "3");
    EXPECT_EQ(set.get("d", "none"), "none");
    EXPECT_EQ(set.toString(), "{a=1, b=2, c=3}");
    EXPECT_EQ(set.getItems(""), (std::vector<std::string>{"a", "b", "c"}));
    Attributes same;
    same.set("a", "1");
    same.set("b", "2");
    same.set("c", "3");
    EXPECT_TRUE(set.equals(same));
    EXPECT_TRUE(same.equals(set));
    EXPECT_EQ(set.hashCode(), same.hashCode());

    const auto copy = set.clone();
    Attributes merged;
    merged.putAll(set);
    set.set("d", "4"); // the change takes the shown texts over
    b = "changed";
    a = "changed";
    EXPECT_EQ(set.toString(), "{a=1, b=2, c=3, d=4}");
    EXPECT_EQ(copy->toString(), "{a=1, b=2, c=3}");
    EXPECT_EQ(merged.toString(), "{a=1, b=2, c=3}");

    set.borrowFields(fields);
    set.clear();
    EXPECT_TRUE(set.isEmpty());
    EXPECT_FALSE(set.hasValue("a"));
}

// A reference definition goes under an element's own values: what the element has stays, nested sets included.
TEST(Attributes, PutAbsentAddsOnlyMissingNames)
{
    Attributes element;
    element.set("x", "own");
    element.set("n", named("k", "own"));
    Attributes definition;
    definition.set("x", "def");
    definition.set("y", "def");
    definition.set("n", "def");
    definition.set("m", named("k", "def"));
    definition.addChild(std::make_shared<Attributes>());

    element.putAbsent(definition);
    EXPECT_EQ(element.toString(), "{m={k=def}, n={k=own}, x=own, y=def}");
    EXPECT_FALSE(element.hasChilds());

    const std::vector<Attributes::Field> fields{{"z", "shown"}, {"y", "shown"}};
    Attributes shown;
    shown.borrowFields(fields);
    element.putAbsent(shown);
    EXPECT_EQ(element.get("y"), "def");
    EXPECT_EQ(element.get("z"), "shown");
}

// Small sets are scanned and large ones bisected: both must find every name, and only those, in either order of
// insertion, and enumerate them in byte order.
TEST(Attributes, LookupsFindEveryNameWhateverTheSize)
{
    for (int count : {1, 16, 17, 40}) {
        Attributes set;
        std::vector<std::string> expected;
        for (int i = count - 1; i >= 0; --i) {
            const std::string name = 'n' + std::to_string(i);
            set.set(name, std::int32_t{i});
            expected.push_back(name);
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(set.names(), expected) << count;
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(set.get('n' + std::to_string(i), -1), i) << count;
        EXPECT_FALSE(set.hasValue("n" + std::to_string(count))) << count;
        EXPECT_FALSE(set.hasValue("n")) << count;
        EXPECT_TRUE(set.remove("n0"));
        EXPECT_FALSE(set.hasValue("n0")) << count;
        EXPECT_EQ(set.size(), count - 1);
    }
}

// Shown fields in any order and number over a shared set whose names fall between theirs and on some of them: the
// readings and the entries the first change makes keep name order, each name once, the field's value winning.
TEST(Attributes, ShownFieldsOverASharedSetMergeInNameOrder)
{
    for (int count : {1, 2, 32, 33, 40}) {
        const auto under = std::make_shared<Attributes>();
        for (int i = 0; i <= count; i += 3) {
            under->set("n" + std::to_string(i), "def");       // on a field's name
            under->set("n" + std::to_string(i) + "x", "def"); // just after it
        }
        std::vector<std::string> texts;
        for (int i = count - 1; i >= 0; --i) // the fields in reverse name order, as a tag may hold them
            texts.push_back("n" + std::to_string(i));
        std::vector<Attributes::Field> fields;
        for (const std::string& text : texts)
            fields.emplace_back(text, text);
        Attributes shown;
        shown.borrowFields(fields);
        const auto expected = shown.clone();
        expected->putAbsent(*under);

        const auto over = shown.cloneOver(under);
        EXPECT_EQ(over->toString(), expected->toString()) << count;
        EXPECT_EQ(over->names(), expected->names()) << count;
        over->set("zz", "own");
        expected->set("zz", "own");
        EXPECT_EQ(over->toString(), expected->toString()) << count;
        EXPECT_EQ(over->get("n0"), "n0") << count;
    }
}

// The texts in name order without a table made first, whatever holds them: fields borrowed (in reverse order, up
// to and past the count sorted on the stack) or copied in, entries of the set's own, and either over a shared set
// whose names fall between and on theirs (the set's own value winning); an empty text is given as an empty view.
TEST(Attributes, EachTextGivesEveryTextInNameOrderWhateverHoldsIt)
{
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    const auto texts = [](const Attributes& set) {
        Pairs seen;
        set.eachText([&seen](std::string_view name, std::string_view text) {
            EXPECT_NE(text.data(), nullptr) << name;
            seen.emplace_back(name, text);
        });
        return seen;
    };
    // What a set of entries of its own gives, read name by name.
    const auto expectedOf = [](const Attributes& set) {
        Pairs expected;
        for (const std::string& name : set.names())
            expected.emplace_back(name, set.get(name).value_or("absent"));
        return expected;
    };
    for (int count : {1, 3, 32, 33}) {
        std::vector<std::string> names;
        for (int i = count - 1; i >= 0; --i)
            names.push_back("n" + std::to_string(i));
        std::vector<Attributes::Field> fields;
        for (const std::string& name : names)
            fields.emplace_back(name, name == "n0" ? std::string_view() : std::string_view(name));
        const auto under = std::make_shared<Attributes>();
        for (int i = 0; i <= count; i += 2) {
            under->set("n" + std::to_string(i), "def");
            under->set("n" + std::to_string(i) + "x", "def");
        }
        const std::string label = std::to_string(count);

        Attributes borrowed;
        borrowed.borrowFields(fields);
        const auto own = borrowed.clone();
        own->set("zz", "own"); // a change turns the fields into entries
        own->remove("zz");
        const auto expectedOver = own->clone();
        expectedOver->putAbsent(*under);
        EXPECT_EQ(texts(*own), expectedOf(*own)) << label;
        EXPECT_EQ(texts(borrowed), expectedOf(*own)) << label;

        const auto copied = std::make_shared<Attributes>();
        copied->borrowFields(fields);
        copied->copyBorrowedIn();
        EXPECT_EQ(texts(*copied), expectedOf(*own)) << label;

        const auto fieldsOver = std::make_shared<Attributes>();
        fieldsOver->borrowOver(borrowed, under);
        EXPECT_EQ(texts(*fieldsOver), expectedOf(*expectedOver)) << label;

        const auto entriesOver = own->cloneOver(under);
        EXPECT_EQ(texts(*entriesOver), expectedOf(*expectedOver)) << label;
    }

    Attributes nested;
    nested.set("a", "text");
    nested.set("b", named("k", "v"));
    Pairs before;
    EXPECT_THROW(
        nested.eachText([&before](std::string_view name, std::string_view text) { before.emplace_back(name, text); }),
        ClassCastException);
    EXPECT_EQ(before, (Pairs{{"a", "text"}}));
}

// A start tag's names come in any order and are enumerated in byte order (bytes unsigned), however much of them
// they share: names alike in their first eight bytes or more, names that end where another goes on, bytes past
// ASCII; alone, and merged with a shared set whose names fall between them.
TEST(Attributes, FieldsAreEnumeratedInByteOrderWhateverTheyShare)
{
    const std::vector<std::string> names{"rotate.anchor.y",
                                         "x",
                                         "rotate.anchor.x",
                                         "\xc3\xa9",
                                         "rotate.anchor",
                                         "Rotate",
                                         "rotate",
                                         "rotate.",
                                         "a\xff",
                                         "scale.x",
                                         "a",
                                         "e",
                                         "a.b",
                                         "rotate.anchor.xy",
                                         "ab",
                                         "scale",
                                         "z"};
    std::vector<Attributes::Field> fields;
    for (const std::string& name : names)
        fields.emplace_back(name, "v");
    const std::vector<std::string> shared{"rotate.anchor.w", "rotate.b", "a\x80", "scale.w", "zz"};
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> sortedOver = names;
    sortedOver.insert(sortedOver.end(), shared.begin(), shared.end());
    std::sort(sortedOver.begin(), sortedOver.end());

    Attributes borrowed;
    borrowed.borrowFields(fields);
    std::vector<std::string> seen;
    borrowed.eachText([&seen](std::string_view name, std::string_view /*text*/) { seen.emplace_back(name); });
    EXPECT_EQ(seen, sorted);
    EXPECT_EQ(borrowed.names(), sorted);

    const auto under = std::make_shared<Attributes>();
    for (const std::string& name : shared)
        under->set(name, "def");
    Attributes over;
    over.borrowOver(borrowed, under);
    seen.clear();
    over.eachText([&seen](std::string_view name, std::string_view /*text*/) { seen.emplace_back(name); });
    EXPECT_EQ(seen, sortedOver);
    EXPECT_EQ(over.clone()->names(), sortedOver);
}

// An element's own set over its merged definitions: the same as a clone with the definitions put under it,
// whether the element's values are shown fields or entries of its own, in sorted order either way; and the same
// again when made in a set that held another element's values (shown or stored, with children, over a shared
// set or not) before.
TEST(Attributes, CloneOverIsACloneWithTheDefinitionsUnder)
{
    const auto under = std::make_shared<Attributes>();
    Attributes& definition = *under;
    for (const char* name : {"a", "c", "e", "g"})
        definition.set(name, "def");
    definition.set("n", named("k", "def"));

    const std::vector<Attributes::Field> fields{{"f", "own"}, {"c", "own"}, {"b", "own"}, {"z", "own"}};
    Attributes shown;
    shown.borrowFields(fields);
    Attributes stored;
    stored.putAll(shown);
    stored.addChild(named("child", "1"));

    // What a reused set held before: an element with longer texts, over the definitions, with a child.
    const std::vector<Attributes::Field> longer{{"a-long-name", "a long value"}, {"q", "earlier"}};
    Attributes earlier;
    earlier.borrowFields(longer);
    const auto before = [&] {
        auto set = earlier.cloneOver(under);
        set->addChild(named("child", "earlier"));
        return set;
    };
    const auto reused = [&](const Attributes& element) {
        auto set = before();
        set->copyOver(element, under);
        return set;
    };
    const auto reusedTwice = [&](const Attributes& element) {
        auto set = std::make_shared<Attributes>();
        set->copyOver(element, under);
        set->copyOver(earlier, under);
        set->copyOver(element, under);
        return set;
    };
    const auto shownOver = [&](const Attributes& element) {
        auto set = before();
        set->borrowOver(element, under);
        return set;
    };
    const auto shownOverAndKept = [&](const Attributes& element) {
        auto set = shownOver(element);
        set->copyBorrowedIn();
        return set;
    };
    // As the reader does it: one element's fields after another's, over another shared set and then over none.
    const auto shownOverInTurn = [&](const Attributes& element) {
        auto set = std::make_shared<Attributes>();
        set->borrowOver(earlier, std::make_shared<Attributes>());
        set->borrowOver(earlier, under);
        set->borrowOver(element, under);
        return set;
    };
    const std::vector<std::function<std::shared_ptr<Attributes>(const Attributes&)>> makers{
        [&](const Attributes& e) { return e.cloneOver(under); },
        reused,
        reusedTwice,
        shownOver,
        shownOverAndKept,
        shownOverInTurn};
    for (const Attributes* element : {&shown, &stored}) {
        for (const auto& make : makers) {
            const auto expected = element->clone();
            expected->putAbsent(definition);
            const auto over = make(*element);
            EXPECT_EQ(over->toString(), expected->toString());
            EXPECT_EQ(over->names(), expected->names());
            EXPECT_EQ(over->size(), expected->size());
            EXPECT_TRUE(over->equals(*expected));
            EXPECT_EQ(over->hashCode(), expected->hashCode());
            EXPECT_EQ(over->get("c"), "own");
            EXPECT_EQ(over->get("g"), "def");
            EXPECT_EQ(over->getItems(""), expected->getItems(""));
            EXPECT_EQ(over->getObject("n"), expected->getObject("n"));
            EXPECT_EQ(over->hasChilds(), element->hasChilds());
            EXPECT_FALSE(over->hasValue("q"));
        }
    }
    EXPECT_EQ(shown.cloneOver(std::make_shared<Attributes>())->toString(), shown.clone()->toString());
}

// The copy reads the definitions' entries through the shared set until its first change takes them over; a
// copy of a copy, a merge from it and a removal see the same entries.
TEST(Attributes, CloneOverKeepsReadingTheSharedSetUntilItsFirstChange)
{
    const auto under = std::make_shared<Attributes>();
    under->set("a", "def");
    under->set("b", "def");
    const std::vector<Attributes::Field> fields{{"c", "own"}};
    Attributes shown;
    shown.borrowFields(fields);

    const auto over = shown.cloneOver(under);
    const auto second = over->cloneOver(std::make_shared<Attributes>());
    Attributes target;
    target.putAll(*over);
    EXPECT_EQ(target.toString(), "{a=def, b=def, c=own}");
    EXPECT_EQ(second->toString(), "{a=def, b=def, c=own}");
    EXPECT_EQ(over->clone()->toString(), "{a=def, b=def, c=own}");

    EXPECT_TRUE(over->remove("a"));
    over->set("b", "changed");
    EXPECT_EQ(over->toString(), "{b=changed, c=own}");
    EXPECT_EQ(under->toString(), "{a=def, b=def}") << "the shared set stays as it was";
    EXPECT_EQ(second->toString(), "{a=def, b=def, c=own}");
    over->clear();
    EXPECT_FALSE(over->hasValue("b"));
    EXPECT_EQ(over->size(), 0);
}

// A number read through a shared set is parsed once and kept there; the reading always follows the value the set
// reading it shows, whether the text lies in borrowed fields, entries of its own or the shared set, and a copy of a
// shared entry that is changed and then shared in turn reads its new text, not the kept number.
TEST(Attributes, NumbersReadThroughASharedSetFollowTheirValues)
{
    const auto under = std::make_shared<Attributes>();
    under->set("x", "0.5");
    under->set("bad", "half");
    under->set("nested", std::make_shared<Attributes>());
    const std::vector<Attributes::Field> fields{{"y", "0.25"}};
    Attributes shown;
    shown.borrowFields(fields);
    const auto over = shown.cloneOver(under);

    struct Case {
        const char* name;
        std::optional<float> expected; // absent: the reading fails
        bool cast = false;             // fails with a ClassCastException rather than a NumberFormatException
    };
    const std::vector<Case> cases{{"x", 0.5f}, {"y", 0.25f}, {"bad", std::nullopt}, {"nested", std::nullopt, true}};
    for (int round = 0; round < 2; ++round) { // the second round reads what the first kept
        for (const Case& c : cases) {
            if (c.expected) {
                EXPECT_EQ(over->getFloat(c.name), c.expected) << c.name;
                EXPECT_EQ(over->get(c.name, 1.0f), *c.expected) << c.name;
            } else if (c.cast) {
                EXPECT_THROW(over->getFloat(c.name), ClassCastException) << c.name;
            } else {
                EXPECT_THROW(over->getFloat(c.name), NumberFormatException) << c.name;
                EXPECT_THROW(over->get(c.name, 1.0f), NumberFormatException) << c.name;
            }
        }
        EXPECT_EQ(over->getFloat("absent"), std::nullopt);
        EXPECT_EQ(over->get("absent", 1.0f), 1.0f);
    }

    // The first change takes the shared entries over: the copy of x is changed, then shared under another set.
    over->remove("bad");
    over->remove("nested");
    over->set("x", "0.75");
    EXPECT_EQ(over->getFloat("x"), 0.75f);
    const auto next = Attributes().cloneOver(over);
    EXPECT_EQ(next->getFloat("x"), 0.75f);
    EXPECT_EQ(next->getFloat("y"), 0.25f);
    EXPECT_EQ(under->getFloat("x"), 0.5f) << "the shared set stays as it was";

    // A shared set that is only copied, never changed, gives its copies its texts, and each copy reads its own.
    const auto copy = under->clone();
    copy->set("x", "0.125");
    EXPECT_EQ(Attributes().cloneOver(copy)->get("x", 1.0f), 0.125f);
    EXPECT_EQ(Attributes().cloneOver(under)->get("x", 1.0f), 0.5f);
}

// The copy of a reader's set keeps the texts itself: the reader reuses its buffers for the next tag at once. A set
// shown over the reader's fields takes them over when kept. Every reading operation sees the copy's own values
// over the shared set's, nested sets of the shared set included, the same before and after the first change
// takes the values over.
TEST(Attributes, CopyOfShownFieldsOwnsTheirTexts)
{
    const auto under = std::make_shared<Attributes>();
    under->set("a", "def");
    under->set("id", "def");
    under->set("n", named("k", "def"));
    const std::vector<std::pair<const char*, std::function<std::shared_ptr<Attributes>(const Attributes&)>>> makers{
        {"cloneOver", [&](const Attributes& shown) { return shown.cloneOver(under); }},
        {"borrowOver, copied in",
         [&](const Attributes& shown) {
             auto set = std::make_shared<Attributes>();
             set->borrowOver(shown, under);
             set->copyBorrowedIn();
             set->copyBorrowedIn(); // a second time changes nothing
             return set;
         }},
    };
    for (const auto& [how, make] : makers) {
        std::string idName = "id";
        std::string idValue = "m12";
        std::string xValue = "0.5";
        std::vector<Attributes::Field> fields{{idName, idValue}, {"x", xValue}};
        Attributes shown;
        shown.borrowFields(fields);
        const auto over = make(shown);
        const std::uint64_t version = over->version();
        // The reader's buffers change, as they do for the next start tag.
        idName.assign("zz");
        idValue.assign("changed");
        xValue.assign(1, '9');
        fields.clear();
        shown.clear();

        const auto check = [&, how = how](const char* when) {
            EXPECT_EQ(over->get("id"), "m12") << how << when;
            EXPECT_EQ(over->get("x", 0.0f), 0.5f) << how << when;
            EXPECT_EQ(over->get("a"), "def") << how << when;
            EXPECT_FALSE(over->get("zz")) << how << when;
            EXPECT_TRUE(over->hasValue("n")) << how << when;
            EXPECT_FALSE(over->hasValue("k")) << how << when;
            EXPECT_EQ(over->getObject("id"), Attributes::Value(std::string("m12"))) << how << when;
            ASSERT_TRUE(over->getObject("n")) << how << when;
            EXPECT_EQ(std::get<1>(*over->getObject("n"))->get("k"), "def") << how << when;
            EXPECT_THROW(static_cast<void>(over->get("n")), ClassCastException) << how << when;
            EXPECT_EQ(over->size(), 4) << how << when;
            EXPECT_EQ(over->names(), (std::vector<std::string>{"a", "id", "n", "x"})) << how << when;
            EXPECT_EQ(over->toString(), "{a=def, id=m12, n={k=def}, x=0.5}") << how << when;
            Attributes merged;
            merged.putAll(*over);
            EXPECT_EQ(merged.toString(), over->toString()) << how << when;
        };
        check(": read through the shared set");
        EXPECT_EQ(over->version(), version) << how << ": taking the texts over changes no value";
        const auto copy = over->clone();
        over->set("y", "1");
        over->remove("y");
        check(": after the first change");
        EXPECT_EQ(copy->toString(), over->toString()) << how;
        EXPECT_EQ(under->toString(), "{a=def, id=def, n={k=def}}") << how;
    }
}

// An empty text is a present value, not an absent one, wherever the set keeps it; the lookup's own "absent"
// must not be taken for it (a field's text may even be a view without a pointer).
TEST(Attributes, EmptyTextsArePresent)
{
    const std::vector<Attributes::Field> fields{{"e", ""}, {"n", std::string_view()}};
    Attributes shown;
    shown.borrowFields(fields);
    Attributes stored;
    stored.set("e", "");
    stored.set("n", "");
    const auto over = shown.cloneOver(stored.clone());
    const auto under = std::make_shared<Attributes>();
    under->set("e", "");
    under->set("n", "");
    Attributes nothing;
    nothing.borrowFields(std::span<const Attributes::Field>());
    const auto onlyUnder = nothing.cloneOver(under);
    for (const auto& [how, set] : std::vector<std::pair<const char*, const Attributes*>>{
             {"shown", &shown}, {"stored", &stored}, {"copied", over.get()}, {"under a copy", onlyUnder.get()}}) {
        for (const char* name : {"e", "n"}) {
            EXPECT_EQ(set->get(name), std::optional<std::string>("")) << how << " " << name;
            EXPECT_EQ(set->view(name), std::optional<std::string_view>("")) << how << " " << name;
            EXPECT_EQ(set->get(name, "default"), "") << how << " " << name;
            EXPECT_FALSE(set->get(name, true)) << how << " " << name;
            EXPECT_THROW(static_cast<void>(set->get(name, std::int32_t{1})), NumberFormatException)
                << how << " " << name;
        }
    }
}

// A lookup compares a word made of a name's length and some of its bytes first: names that share that word
// (the same length, first six bytes and last byte) must still be told apart, in shown fields, in stored entries
// and in the shared set under a copy, and a name must not be found through another's word.
TEST(Attributes, NamesThatShareTheirFirstAndLastBytesStayApart)
{
    const std::vector<std::string> names{"rotate.a.x", "rotate.b.x", "rotate.ab.x", "rotate.x", "x", "rotate"};
    std::vector<std::string> values;
    for (const std::string& name : names)
        values.push_back("v:" + name);
    std::vector<Attributes::Field> fields;
    for (std::size_t i = 0; i < names.size(); ++i)
        fields.emplace_back(names[i], values[i]);

    Attributes shown;
    shown.borrowFields(fields);
    Attributes stored;
    for (const std::string& name : names)
        stored.set(name, "v:" + name);
    const auto under = stored.clone();
    const std::vector<Attributes::Field> none;
    Attributes empty;
    empty.borrowFields(none);
    const auto over = empty.cloneOver(under);
    const auto shownOver = std::make_shared<Attributes>();
    shownOver->borrowOver(shown, std::make_shared<Attributes>());

    const std::vector<std::pair<const char*, const Attributes*>> sets{
        {"shown", &shown}, {"stored", &stored}, {"under a copy", over.get()}, {"shown over", shownOver.get()}};
    for (const auto& [how, set] : sets) {
        for (const std::string& name : names)
            EXPECT_EQ(set->get(name), "v:" + name) << how << " " << name;
        for (const char* absent : {"rotate.c.x", "rotate.a.y", "rotate.a.xx", "rotate.", "y"})
            EXPECT_FALSE(set->hasValue(absent)) << how << " " << absent;
    }
}

// Whoever keeps something worked out from a set compares versions: every change must move it, and reading not.
TEST(Attributes, VersionMovesWithEveryChangeAndOnlyThen)
{
    const std::vector<Attributes::Field> fields{{"x", "1"}};
    const auto other = std::make_shared<Attributes>();
    struct Case {
        const char* what;
        std::function<void(Attributes&)> act;
        bool changes;
    };
    const std::vector<Case> cases{
        {"set", [](Attributes& s) { s.set("b", "2"); }, true},
        {"set the same text again", [](Attributes& s) { s.set("a", "1"); }, true},
        {"remove a present name", [](Attributes& s) { s.remove("a"); }, true},
        {"clear", [](Attributes& s) { s.clear(); }, true},
        {"borrow fields", [&](Attributes& s) { s.borrowFields(fields); }, true},
        {"put absent", [](Attributes& s) { s.putAbsent(*named("b", "2")); }, true},
        {"put all", [](Attributes& s) { s.putAll(*named("b", "2")); }, true},
        {"put all of a set with children",
         [](Attributes& s) {
             Attributes parent;
             parent.addChild(named("c", "3"));
             s.putAll(parent);
         },
         true},
        {"add a child", [](Attributes& s) { s.addChild(named("c", "3")); }, true},
        {"remove an absent name", [](Attributes& s) { s.remove("none"); }, false},
        {"read",
         [](Attributes& s) {
             static_cast<void>(s.get("a"));
             static_cast<void>(s.toString());
         },
         false},
        {"clone", [](Attributes& s) { static_cast<void>(s.clone()); }, false},
        {"clone over another", [&](Attributes& s) { static_cast<void>(s.cloneOver(other)); }, false},
        {"made over another", [&](Attributes& s) { s.copyOver(*named("a", "1"), other); }, true},
    };
    for (const Case& c : cases) {
        Attributes set;
        set.set("a", "1");
        const std::uint64_t before = set.version();
        c.act(set);
        EXPECT_EQ(set.version() != before, c.changes) << c.what;
    }
}
