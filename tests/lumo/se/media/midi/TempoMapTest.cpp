#include "lumo/se/media/midi/TempoMap.h"

#include <gtest/gtest.h>

using lumo::se::media::midi::TempoMap;

TEST(TempoMap, EachSegmentCountsFromItsOwnStart)
{
    auto map = TempoMap::metrical(96);
    map.setTempo(0, 600000);
    map.setTempo(0, 400000); // the later change at the same tick wins
    map.setTempo(100, 333333);
    map.setTempo(101, 500000);

    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {0, 0},
        {1, 4166}, // 400000 / 96, rounded down
        {96, 400000},
        {100, 416666},
        {101, 416666 + 3472}, // 333333 / 96 = 3472.2: the rounding of one segment does not carry into the next
        {197, 420138 + 500000},
        {(std::int64_t{1} << 32) - 1, 420138 + (((std::int64_t{1} << 32) - 1 - 101) * 500000) / 96},
    };
    for (const auto& [tick, micros] : cases)
        EXPECT_EQ(map.toMicros(tick), micros) << tick;
}

TEST(TempoMap, DefaultTempoUntilTheFirstChangeAndNoneForSmpte)
{
    auto metrical = TempoMap::metrical(480);
    EXPECT_EQ(metrical.toMicros(480), TempoMap::DEFAULT_TEMPO);

    auto smpte = TempoMap::smpte(25, 40);
    smpte.setTempo(0, 100);
    EXPECT_EQ(smpte.toMicros(1000), 1000000);
}
