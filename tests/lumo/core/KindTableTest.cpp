#include "lumo/core/KindTable.h"
#include "lumo/core/Object.h"
#include "lumo/core/Updatable.h"

#include <gtest/gtest.h>

#include <latch>
#include <memory>
#include <thread>
#include <tuple>
#include <vector>

namespace lumo::core {
namespace {

// A root reached along two paths, as one virtual base, with two interfaces beside it: where each part sits is
// not a fixed distance from the root pointer, only from the start of the complete object.
struct Root {
    virtual ~Root() = default;
    int root = 0;
};
struct Left {
    virtual ~Left() = default;
    int left = 1;
};
struct Right {
    virtual ~Right() = default;
    int right = 2;
};
struct Unused {
    virtual ~Unused() = default;
};
struct LeftPath : virtual Root, Left {
    int path = 3;
};
struct RightPath : virtual Root, Right {
    int path = 4;
};
struct Both : LeftPath, RightPath {
    char padding[40] = {};
};

using Table = KindTable<Root, Left, Right, Unused>;

TEST(KindTable, EachObjectOfATypeIsAnsweredWithItsOwnParts)
{
    // The first object fills the table for its type, the second and third are answered from it.
    Both first;
    Both second;
    const auto third = std::make_unique<Both>();
    for (Both* object : {&first, &second, third.get()}) {
        Root* root = object;
        const auto [left, right, unused] = Table::find(root);
        EXPECT_EQ(left, static_cast<Left*>(object));
        EXPECT_EQ(right, static_cast<Right*>(object));
        EXPECT_EQ(unused, nullptr);
        EXPECT_EQ(Table::find(root), Table::cast(root));
    }
}

TEST(KindTable, APartOfAnotherTypeIsAnsweredForItsOwnType)
{
    // The same class once as a complete object and once inside a larger one: its virtual base sits elsewhere.
    LeftPath alone;
    Both inside;
    Root* aloneRoot = &alone;
    Root* insideRoot = &inside;
    EXPECT_EQ(std::get<0>(Table::find(aloneRoot)), static_cast<Left*>(&alone));
    EXPECT_EQ(std::get<1>(Table::find(aloneRoot)), nullptr);
    EXPECT_EQ(std::get<0>(Table::find(insideRoot)), static_cast<Left*>(&inside));
    EXPECT_EQ(std::get<1>(Table::find(insideRoot)), static_cast<Right*>(&inside));
}

// A class that asks its kinds from its constructor, with the interface as a virtual base: built inside a larger
// class, the interface sits at another distance than in an object of this class alone.
class AsksWhileBuilt : public Object, public virtual Updatable {
public:
    AsksWhileBuilt() { early = asUpdatable(); }
    bool update(std::int64_t) override { return false; }
    Updatable* early = nullptr;
};

class Larger : public AsksWhileBuilt {
public:
    char padding[64] = {};
};

TEST(KindTable, ATypeFirstSeenUnderConstructionIsLearntFromACompleteObject)
{
    // AsksWhileBuilt is first seen half-built inside a Larger: that answer must not stand for the class.
    const auto larger = std::make_shared<Larger>();
    EXPECT_EQ(larger->early, static_cast<Updatable*>(larger.get()));
    const auto alone = std::make_shared<AsksWhileBuilt>();
    EXPECT_EQ(alone->asUpdatable(), static_cast<Updatable*>(alone.get()));
    const auto another = std::make_shared<AsksWhileBuilt>();
    EXPECT_EQ(another->asUpdatable(), static_cast<Updatable*>(another.get()));
    EXPECT_EQ(larger->asUpdatable(), static_cast<Updatable*>(larger.get()));
}

// Types no other test has shown the table yet, so that the threads below race to learn them.
template <int N>
struct Fresh : LeftPath, RightPath {
    char padding[N] = {};
};

template <int... N>
void askAll(std::latch& start, bool& right)
{
    std::tuple<Fresh<N>...> objects;
    start.arrive_and_wait();
    right = std::apply(
        [](auto&... each) {
            return (... && (Table::find(static_cast<Root*>(&each)) ==
                            std::tuple<Left*, Right*, Unused*>{&each, &each, nullptr}));
        },
        objects);
}

TEST(KindTableThreads, ThreadsLearningTheSameTypesAtOnceAllGetTheirOwnParts)
{
    constexpr int threads = 4;
    std::latch start(threads);
    bool right[threads] = {};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&start, &right, t] { askAll<1, 2, 3, 5, 8, 13>(start, right[t]); });
    for (std::thread& worker : workers)
        worker.join();
    for (int t = 0; t < threads; ++t)
        EXPECT_TRUE(right[t]) << "thread " << t;
}

} // namespace
} // namespace lumo::core
