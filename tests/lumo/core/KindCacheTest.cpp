#include "lumo/core/Object.h"
#include "lumo/core/Updatable.h"

#include <gtest/gtest.h>

#include <memory>

namespace lumo::core {
namespace {

// A base that asks its own kinds while it is being built, when its dynamic type is still only the base.
class AsksEarly : public Object {
public:
    AsksEarly() { early = asUpdatable(); }
    Updatable* early = nullptr;
};

class Ticker : public AsksEarly, public Updatable {
public:
    bool update(std::int64_t) override { return false; }
};

TEST(KindCache, AnAnswerGivenDuringConstructionIsNotKept)
{
    const auto ticker = std::make_shared<Ticker>();
    EXPECT_EQ(ticker->early, nullptr);
    EXPECT_EQ(ticker->asUpdatable(), static_cast<Updatable*>(ticker.get()));
}

TEST(KindCache, ACopyAnswersForItselfNotForItsOriginal)
{
    const auto original = std::make_shared<Ticker>();
    ASSERT_EQ(original->asUpdatable(), static_cast<Updatable*>(original.get()));
    const auto copy = std::make_shared<Ticker>(*original);
    EXPECT_EQ(copy->asUpdatable(), static_cast<Updatable*>(copy.get()));
}

TEST(KindCache, AnObjectNotOwnedBySharedPtrStillAnswers)
{
    Ticker onStack;
    EXPECT_EQ(onStack.asUpdatable(), static_cast<Updatable*>(&onStack));
    Object plain;
    EXPECT_EQ(plain.asUpdatable(), nullptr);
    EXPECT_EQ(plain.asEventHandler(), nullptr);
}

} // namespace
} // namespace lumo::core
