#include "lumo/xml/AttributeStore.h"

#include "lumo/core/Exceptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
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
