#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace game::screen::test {

// A file of the game's data as the source tree has it (LUMO_DATA_DIR), or of another data folder; empty when
// there is none.
inline std::string readData(const std::string& name, const std::string& folder = LUMO_DATA_DIR)
{
    std::ifstream in(folder + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace game::screen::test
