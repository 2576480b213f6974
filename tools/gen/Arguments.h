#pragma once

// The command line every generator takes: <program> <data folder> <seed>. The seed varies what a generator makes
// in its colours, textures and noise only, never in a size, a shape, a glyph or a digit; the default, 1, makes the
// data the game's pictures and goldens were drawn from.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace lumo::gen {

struct Arguments {
    std::filesystem::path folder;
    std::uint32_t seed = 1;

    // The folder and the seed (a decimal number that fits 32 bits); nothing, with the usage on stderr, for any other
    // command line.
    static std::optional<Arguments> read(int argc, char** argv)
    {
        const char* program = argc > 0 ? argv[0] : "generator";
        if (argc == 3 && argv[1][0] != '\0') {
            const std::string seed = argv[2];
            std::size_t end = 0;
            unsigned long long value = 0;
            try {
                value = std::stoull(seed, &end, 10);
            } catch (...) {
                end = 0;
            }
            if (end != 0 && end == seed.size() && seed[0] != '-' && value <= UINT32_MAX)
                return Arguments{argv[1], static_cast<std::uint32_t>(value)};
        }
        std::fprintf(stderr, "usage: %s <data folder> <seed>\n", program);
        return std::nullopt;
    }
};

} // namespace lumo::gen
