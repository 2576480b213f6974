// Writes the demo's short video: lumo_gen_demo_video <data folder> writes <data folder>/video/intro.ogv, three
// seconds of moving colour tiles at 320 × 240 and 25 frames a second with a two-tone soundtrack, encoded by the
// clip writer (libtheoraenc, libvorbisenc, libogg).
#include "lumo/writers/OggClip.h"

#include <filesystem>
#include <fstream>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: lumo_gen_demo_video <data folder>\n";
        return 2;
    }
    lumo::writers::OggClip::Settings settings;
    settings.width = 320;
    settings.height = 240;
    settings.frames = 75;
    settings.quality = 40;
    settings.grain = 3;
    const auto file = lumo::writers::OggClip::encode(settings);
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "video";
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / "intro.ogv", std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    if (!out) {
        std::cerr << "cannot write " << (folder / "intro.ogv") << "\n";
        return 1;
    }
    std::cout << (folder / "intro.ogv").string() << ": " << file.size() << " bytes\n";
    return 0;
}
