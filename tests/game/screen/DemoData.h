#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace game::screen::test {

// A file of the demo data as the source tree has it (LUMO_DATA_DIR); empty when there is none.
inline std::string readData(const std::string& name)
{
    std::ifstream in(std::string(LUMO_DATA_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace game::screen::test
