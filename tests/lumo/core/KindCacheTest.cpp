#include "lumo/core/EventHandler.h"
#include "lumo/core/Object.h"
#include "lumo/core/Updatable.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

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

// Its interfaces sit elsewhere in its objects than a Ticker's.
class Handler : public Object, public EventHandler, public Updatable {
public:
    bool dispatch(const std::shared_ptr<event::Event>&) override { return false; }
    bool process(const std::shared_ptr<event::Event>&) override { return false; }
    bool update(std::int64_t) override { return false; }
};

TEST(KindCache, ObjectsMadeTogetherAnswerEachForItselfByItsOwnType)
{
    // Interleaved, several of each type: a record handed on must be the type's own and point into each object.
    std::vector<std::shared_ptr<Ticker>> tickers;
    std::vector<std::shared_ptr<Handler>> handlers;
    std::vector<std::shared_ptr<Object>> plain;
    for (int i = 0; i < 3; ++i) {
        tickers.push_back(Object::makeShared<Ticker>());
        handlers.push_back(Object::makeShared<Handler>());
        plain.push_back(Object::makeShared<Object>());
    }
    for (const auto& ticker : tickers) {
        EXPECT_EQ(ticker->early, nullptr); // asked while its base was built: not kept
        EXPECT_EQ(ticker->asUpdatable(), static_cast<Updatable*>(ticker.get()));
        EXPECT_EQ(ticker->asEventHandler(), nullptr);
    }
    for (const auto& handler : handlers) {
        EXPECT_EQ(handler->asUpdatable(), static_cast<Updatable*>(handler.get()));
        EXPECT_EQ(handler->asEventHandler(), static_cast<EventHandler*>(handler.get()));
    }
    for (const auto& object : plain) {
        EXPECT_EQ(object->asUpdatable(), nullptr);
        EXPECT_EQ(object->asEventHandler(), nullptr);
    }
}

} // namespace
} // namespace lumo::core
