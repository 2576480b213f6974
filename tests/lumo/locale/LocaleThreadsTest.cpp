#include "lumo/locale/Locale.h"

#include <gtest/gtest.h>

#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using lumo::locale::Locale;
using lumo::locale::LocaleString;

namespace {

std::string name(int i)
{
    return "menu.entry.number." + std::to_string(i);
}

// Texts look strings up on their own threads while a later file still adds to the same locale: an entry is made
// on its first lookup, so threads that ask for one name at once must all get the one object, and storing more
// names (which grows the table) must not disturb the lookups.
TEST(LocaleThreads, LookupsWhileStoringAgreeOnEachEntry)
{
    constexpr int stored = 2000;
    constexpr int readers = 4;
    Locale locale("en", "English", "text", std::nullopt);
    for (int i = 0; i < stored; ++i)
        locale.set(name(i), 'v' + std::to_string(i), std::nullopt);

    std::latch start(readers + 1);
    std::vector<std::vector<std::shared_ptr<LocaleString>>> seen(readers);
    std::vector<std::thread> threads;
    for (int t = 0; t < readers; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int i = 0; i < stored; ++i)
                seen[t].push_back(locale.get(name((i * (t + 1)) % stored)));
        });
    }
    threads.emplace_back([&] {
        start.arrive_and_wait();
        for (int i = stored; i < 2 * stored; ++i)
            locale.set(name(i), "late" + std::to_string(i), std::nullopt);
    });
    for (auto& thread : threads)
        thread.join();

    for (int t = 0; t < readers; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(stored));
        for (int i = 0; i < stored; ++i) {
            const int n = (i * (t + 1)) % stored;
            ASSERT_NE(seen[t][i], nullptr) << n;
            EXPECT_EQ(seen[t][i], locale.get(name(n))) << n; // one object per name, whoever made it
            EXPECT_EQ(seen[t][i]->getValue(), 'v' + std::to_string(n));
        }
    }
    EXPECT_EQ(locale.size(), 2 * stored + 1);
    EXPECT_EQ(locale.get(name(2 * stored - 1))->getValue(), "late" + std::to_string(2 * stored - 1));
}

} // namespace
