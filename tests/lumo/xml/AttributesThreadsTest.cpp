#include "lumo/xml/Attributes.h"

#include <gtest/gtest.h>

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
    std::thread first([&] {
        for (int i = 0; i < rounds; ++i)
            a->putAll(*b);
    });
    std::thread second([&] {
        for (int i = 0; i < rounds; ++i)
            b->putAll(*a);
    });
    std::thread reader([&] {
        for (int i = 0; i < rounds; ++i) {
            EXPECT_EQ(a->get("a7", 0), 7);
            (void)b->toString();
            (void)a->equals(*b);
            (void)b->clone();
            (void)a->getItems("b");
        }
    });
    std::thread writer([&] {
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
    EXPECT_EQ(b->get("a19", -1), 19);
    EXPECT_EQ(a->get("b19", -1), 19);
}
