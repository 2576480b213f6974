#include "lumo/xml/Attributes.h"

#include <gtest/gtest.h>

#include <barrier>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using lumo::xml::Attributes;

// A set has no lock: it belongs to one thread at a time, and the sets that several threads see at once (a
// reference definition in a shared resource context, a font's settings) are only read. Threads that build
// screens at once each merge the same definition into sets of their own, clone it and read it; each must end
// with exactly its own values over the definition's, and the definition must come out as it went in.
TEST(AttributesThreads, SharedDefinitionIsReadWhileEachThreadBuildsItsOwnSets)
{
    auto definition = std::make_shared<Attributes>();
    for (int i = 0; i < 20; ++i)
        definition->set('d' + std::to_string(i), std::int32_t{i});
    definition->addChild(std::make_shared<Attributes>());
    const std::string before = definition->toString();

    constexpr int threads = 4;
    constexpr int rounds = 200;
    std::barrier start(threads);
    std::vector<std::shared_ptr<Attributes>> built(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            auto own = std::make_shared<Attributes>();
            start.arrive_and_wait();
            for (int i = 0; i < rounds; ++i) {
                own->set('d' + std::to_string(i % 20), std::int32_t{1000 * t + i}); // the element's own value
                own->putAbsent(*definition);
                EXPECT_EQ(own->get('d' + std::to_string(i % 20), -1), 1000 * t + i);
                EXPECT_EQ(definition->get("d7", -1), 7);
                EXPECT_EQ(definition->clone()->size(), 20);
            }
            built[static_cast<std::size_t>(t)] = own;
        });
    }
    for (auto& worker : workers)
        worker.join();

    EXPECT_EQ(definition->toString(), before);
    for (int t = 0; t < threads; ++t) {
        const Attributes& own = *built[static_cast<std::size_t>(t)];
        ASSERT_EQ(own.size(), 20) << t;
        // Every name was set by the thread itself: the last round that wrote d(k) was the last i with i % 20 == k.
        for (int k = 0; k < 20; ++k)
            EXPECT_EQ(own.get('d' + std::to_string(k), -1), 1000 * t + (rounds - 20 + k)) << t << " d" << k;
    }
}
