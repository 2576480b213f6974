#include "lumo/xml/Attributes.h"

#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>
#include <vector>

using lumo::xml::Attributes;

// Two sets merged into each other from two threads at once must not deadlock, and readers running beside the
// writers must always see whole values.
TEST(AttributesThreads, CrossMergesAndReadersDoNotInterfere)
{
    auto a = std::make_shared<Attributes>();
    auto b = std::make_shared<Attributes>();
    for (int i = 0; i < 20; ++i) {
        a->set("a" + std::to_string(i), std::int32_t{i});
        b->set("b" + std::to_string(i), std::int32_t{i});
    }
    a->addChild(std::make_shared<Attributes>());
    b->addChild(std::make_shared<Attributes>());

    constexpr int rounds = 200;
    std::latch start(4); // the four threads begin together, so their work overlaps
    std::thread first([&] {
        start.arrive_and_wait();
        for (int i = 0; i < rounds; ++i)
            a->putAll(*b);
    });
    std::thread second([&] {
        start.arrive_and_wait();
        for (int i = 0; i < rounds; ++i)
            b->putAll(*a);
    });
    std::thread reader([&] {
        start.arrive_and_wait();
        for (int i = 0; i < rounds; ++i) {
            EXPECT_EQ(a->get("a7", 0), 7);
            (void)b->toString();
            (void)a->equals(*b);
            (void)b->clone();
            (void)a->getItems("b");
        }
    });
    std::thread writer([&] {
        start.arrive_and_wait();
        for (int i = 0; i < rounds; ++i) {
            a->set("w", std::int32_t{i});
            if (i % 10 == 0)
                a->addChild(std::make_shared<Attributes>());
        }
    });
    first.join();
    second.join();
    reader.join();
    writer.join();

    // The merges may carry an older "w" back into a after the writer's last set: any written value is whole.
    const std::int32_t w = a->get("w", -1);
    EXPECT_TRUE(w >= 0 && w < rounds) << w;
    // Every name of both sets ends up in both, with its value.
    for (std::int32_t i = 0; i < 20; ++i) {
        for (const char* prefix : {"a", "b"}) {
            const std::string name = prefix + std::to_string(i);
            EXPECT_EQ(a->get(name, -1), i) << "a lacks " << name;
            EXPECT_EQ(b->get(name, -1), i) << "b lacks " << name;
        }
    }
}
