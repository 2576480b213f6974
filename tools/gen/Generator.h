#pragma once

// What the sound, music and video generators share beside their command line (Arguments.h): a seeded random source
// and writing a file into the data folder. The seed varies only what a generator leaves to chance (noise, melodies,
// colours), never a length or a size; one seed always gives the same bytes.

#include "Arguments.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace lumo::gen {

// Writes bytes to the file name (a path with '/') below folder, making its folders; false (and a line on
// stderr) when the file cannot be written.
inline bool writeFile(const std::filesystem::path& folder, const std::string& name,
                      const std::vector<std::uint8_t>& bytes)
{
    const std::filesystem::path file = folder / name;
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", file.string().c_str());
        return false;
    }
    return true;
}

// Random numbers from the seed and a stream number, so that each file of a generator draws its own sequence and
// adding a file leaves the others as they were. The Mersenne Twister's output is the same on every platform; the
// standard distributions are not, so the numbers are made from its raw output here.
class Random {
public:
    Random(std::uint32_t seed, std::uint32_t stream) : engine(seed * 2654435761u ^ (stream + 1) * 40503u) {}

    // Uniform in [0, 1).
    double uniform() { return static_cast<double>(engine()) / 4294967296.0; }
    // Uniform in [low, high).
    double between(double low, double high) { return low + (high - low) * uniform(); }
    // Uniform in 0 … count − 1 (count > 0).
    std::size_t below(std::size_t count) { return static_cast<std::size_t>(uniform() * static_cast<double>(count)); }

private:
    std::mt19937 engine;
};

} // namespace lumo::gen
