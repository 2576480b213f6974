#include "lumo/xml/AttributeStore.h"

#include "lumo/core/Exceptions.h"
#include "lumo/xml/Setting.h"
#include "lumo/xml/SettingNames.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using lumo::core::ClassCastException;
using lumo::xml::AttributeStore;

namespace {

std::string valueAt(const AttributeStore& store, std::string_view name)
{
    const std::string_view text = store.lookup(name, AttributeStore::nameKey(name), AttributeStore::nameBit(name));
    return text.data() != nullptr ? std::string(text) : std::string("<absent>");
}

// A store keeps its owner alive through the pointer given with it, not through the owner's type.
struct Owner {
    AttributeStore store;
};

} // namespace

// What each way of filling a store does with the lender's texts: a borrowing store reads the lender's buffers
// until it copies them in, a copying one never again. The lender's buffers then change, as the reader's do for
// the next start tag; the shared store under it is read either way.
TEST(AttributeStore, BorrowingReadsTheLenderUntilCopiedIn)
{
    const auto under = std::make_shared<Owner>();
    under->store.put("d", AttributeStore::Value(std::string("def")));
    // Each fills a store from the lender and hands back the store to read.
    using Fill = std::function<const AttributeStore&(AttributeStore & store, const AttributeStore& lender)>;
    struct Case {
        const char* how;
        Fill fill;
        bool borrows;
    };
    const std::vector<Case> cases{
        {"borrowFields", [](AttributeStore&, const AttributeStore& l) -> const AttributeStore& { return l; }, true},
        {"copyOver",
         [&](AttributeStore& s, const AttributeStore& l) -> const AttributeStore& {
             s.copyOver(l, under->store, under);
             return s;
         },
         false},
        {"borrowOver",
         [&](AttributeStore& s, const AttributeStore& l) -> const AttributeStore& {
             s.borrowOver(l, under->store, under);
             return s;
         },
         true},
        {"borrowOver, copied in",
         [&](AttributeStore& s, const AttributeStore& l) -> const AttributeStore& {
             s.borrowOver(l, under->store, under);
             s.copyBorrowedIn();
             return s;
         },
         false},
        {"borrowOver, changed",
         [&](AttributeStore& s, const AttributeStore& l) -> const AttributeStore& {
             s.borrowOver(l, under->store, under);
             s.put("e", AttributeStore::Value(std::string("own")));
             return s;
         },
         false},
    };
    for (const Case& c : cases) {
        std::string value = "first";
        const std::vector<AttributeStore::Field> fields{{"x", value}};
        AttributeStore lender;
        lender.borrowFields(fields);
        AttributeStore made;
        const AttributeStore& store = c.fill(made, lender);
        EXPECT_EQ(store.borrows(), c.borrows) << c.how;
        EXPECT_EQ(valueAt(store, "x"), "first") << c.how;

        value.assign("later");
        EXPECT_EQ(valueAt(store, "x"), c.borrows ? "later" : "first") << c.how;
        if (&store != &lender) {
            EXPECT_EQ(valueAt(store, "d"), "def") << c.how;
        }
    }
}

// The store keeps nested values as objects it knows nothing more of: a text lookup refuses one, and the
// value itself comes back as it went in, from entries, through a shared store and after a copy.
TEST(AttributeStore, NestedValuesAreKeptAsTheyCame)
{
    const auto nested = std::make_shared<lumo::core::Object>();
    const auto under = std::make_shared<Owner>();
    under->store.put("n", AttributeStore::Value(nested));
    AttributeStore empty;
    AttributeStore over;
    over.copyOver(empty, under->store, under);
    AttributeStore copy;
    copy.copyEntriesOf(over);
    for (const AttributeStore* store : {&under->store, &over, &copy}) {
        EXPECT_THROW(static_cast<void>(valueAt(*store, "n")), ClassCastException);
        const auto value = store->valueOf("n");
        ASSERT_TRUE(value);
        EXPECT_EQ(std::get<AttributeStore::Nested>(*value), nested);
    }
}

namespace {

using lumo::xml::Setting;
using lumo::xml::SettingNames;

// Names that share a key with one of them, long names that differ in their middle alone among them.
constexpr std::array<std::string_view, 6> listed{"x", "alpha", "align.ax", "rotate.anchor.x", "rotate.anchor.y", "id"};
constexpr SettingNames listedNames(listed);

// A store that holds every listed name.
const AttributeStore& everyName()
{
    static AttributeStore store;
    if (store.size() == 0) {
        for (const std::string_view name : listed)
            store.put(name, AttributeStore::Value(std::string("stale")));
    }
    return store;
}

// What a gather found under each listed name: the text, "<absent>" or "<nested>". The array starts with where
// another store's values lie, as a caller's array that is not cleared does: the gather sets every slot.
std::vector<std::string> gathered(const AttributeStore& store)
{
    std::array<Setting, listed.size()> found{};
    everyName().gather(listedNames, found.data());
    store.gather(listedNames, found.data());
    std::vector<std::string> texts;
    for (const Setting& setting : found) {
        if (!setting) {
            texts.emplace_back("<absent>");
            continue;
        }
        try {
            texts.emplace_back(setting.text());
        } catch (const ClassCastException&) {
            texts.emplace_back("<nested>");
        }
    }
    return texts;
}

} // namespace

// Every form a store takes gives each listed name the value its lookup gives: the store's own over the shared
// store's, nothing for a name that only shares a key or a length and ends with one, nested values as they are.
TEST(AttributeStoreGather, FindsWhatTheLookupsFind)
{
    const auto under = std::make_shared<Owner>();
    under->store.put("x", AttributeStore::Value(std::string("0.25")));
    under->store.put("alpha", AttributeStore::Value(std::string("0.5")));
    under->store.put("rotate.anchor.y", AttributeStore::Value(std::string("shared")));
    under->store.put("id", AttributeStore::Value(std::make_shared<lumo::core::Object>()));
    // The element's own: one name over the shared store's, and names that look like listed ones.
    const std::vector<AttributeStore::Field> fields{{"align.bx", "not align.ax"},
                                                    {"rotateXanchor.x", "not rotate.anchor.x"},
                                                    {"alpha", "0.75"},
                                                    {"rotate.anchor.x", ""},
                                                    {"alphas", "not alpha"}};
    const std::vector<std::string> flat{"<absent>", "0.75", "<absent>", "", "<absent>", "<absent>"};
    const std::vector<std::string> over{"0.25", "0.75", "<absent>", "", "shared", "<nested>"};

    AttributeStore borrowed;
    borrowed.borrowFields(fields);
    AttributeStore copied;
    copied.borrowFields(fields);
    copied.copyBorrowedIn();
    AttributeStore owned;
    for (const auto& [name, text] : fields)
        owned.put(name, AttributeStore::Value(std::string(text)));
    AttributeStore borrowedOver;
    borrowedOver.borrowOver(borrowed, under->store, under);
    AttributeStore copiedOver;
    copiedOver.copyOver(borrowed, under->store, under);
    AttributeStore ownedOver;
    ownedOver.copyOver(owned, under->store, under);
    AttributeStore merged; // the shared store's entries taken over by a change
    merged.copyOver(owned, under->store, under);
    merged.put("unlisted", AttributeStore::Value(std::string("-")));
    // A settings table: more values than a pass over them is worth, searched per name instead.
    AttributeStore large;
    large.copyOver(owned, under->store, under);
    for (int i = 0; i < 40; ++i)
        large.put("setting" + std::to_string(i), AttributeStore::Value(std::to_string(i)));
    AttributeStore largeShared;
    largeShared.copyEntriesOf(large);
    AttributeStore largeBorrowedOver; // few own fields over a large shared store
    const auto largeUnder = std::make_shared<Owner>();
    largeUnder->store.copyEntriesOf(large);
    largeBorrowedOver.borrowOver(borrowed, largeUnder->store, largeUnder);

    const struct {
        const char* form;
        const AttributeStore& store;
        const std::vector<std::string>& expected;
    } cases[] = {
        {"borrowed fields", borrowed, flat},
        {"copied fields", copied, flat},
        {"own entries", owned, flat},
        {"borrowed fields over a shared store", borrowedOver, over},
        {"copied fields over a shared store", copiedOver, over},
        {"own entries over a shared store", ownedOver, over},
        {"entries merged by a change", merged, over},
        {"a large table", large, over},
        {"a large table's entries", largeShared, over},
        {"fields over a large shared store", largeBorrowedOver, over},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gathered(c.store), c.expected) << c.form;
        for (std::size_t i = 0; i < listed.size(); ++i) {
            if (c.expected[i] != "<nested>") {
                EXPECT_EQ(valueAt(c.store, listed[i]), c.expected[i]) << c.form << " " << listed[i];
            }
        }
    }
}

// A number of the shared store reads the same for every store over it, and one of a store's own values is read
// again after a change: only the shared store, which never changes, keeps its readings.
TEST(AttributeStoreGather, NumbersOfTheSharedStoreAreKeptThere)
{
    const auto under = std::make_shared<Owner>();
    under->store.put("x", AttributeStore::Value(std::string("0.25")));
    AttributeStore element;
    element.copyOver(AttributeStore(), under->store, under);
    std::array<Setting, listed.size()> found{};
    element.gather(listedNames, found.data());
    EXPECT_EQ(found[0].number(), 0.25f);
    AttributeStore next;
    next.copyOver(AttributeStore(), under->store, under);
    found = {};
    next.gather(listedNames, found.data());
    EXPECT_EQ(found[0].number(), 0.25f);

    AttributeStore own;
    own.put("x", AttributeStore::Value(std::string("0.5")));
    own.gather(listedNames, found.data());
    EXPECT_EQ(found[0].number(), 0.5f);
    own.put("x", AttributeStore::Value(std::string("0.75")));
    found = {};
    own.gather(listedNames, found.data());
    EXPECT_EQ(found[0].number(), 0.75f);

    AttributeStore malformed;
    malformed.put("alpha", AttributeStore::Value(std::string("half")));
    found = {};
    malformed.gather(listedNames, found.data());
    EXPECT_THROW(static_cast<void>(found[1].number()), lumo::core::NumberFormatException);
}
