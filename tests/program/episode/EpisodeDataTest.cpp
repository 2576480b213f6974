// The data check over the game's own build data: the folder named by LUMO_GAME_DATA (the one beside the
// program). Prints the report, one line per fault.

#include "DataFolder.h"
#include "EpisodeCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

namespace {

TEST(EpisodeData, TheGameDataHasNoFault)
{
    const char* folder = std::getenv("LUMO_GAME_DATA");
    if (folder == nullptr)
        GTEST_SKIP() << "LUMO_GAME_DATA names no data folder";
    std::vector<std::string> report;
    {
        program::episode::DataFolder data(folder);
        program::episode::EpisodeCheck check(data);
        report = check.run();
    }
    for (const std::string& line : report)
        std::cout << line << '\n';
    std::cout << report.size() << (report.size() == 1 ? " fault" : " faults") << std::endl;
    EXPECT_TRUE(report.empty());
}

} // namespace
