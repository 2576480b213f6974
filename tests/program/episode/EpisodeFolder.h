#pragma once

#include "TempFolder.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace program::episode {

// A small episode written into a fresh temporary folder, complete and sound: settings naming two locales and a
// closing screen, a bitmap font, the progress files of an episode of two tasks and of the one-task episode the
// closing story moves to, the game's fixed screens, a map of one location whose scene holds three hidden items,
// an interactive object that opens a story and a picture with text, the stories, a hexagon and a letter mini-game,
// and an ambient playlist. Tests break one thing at a time with write, replace and remove.
class EpisodeFolder {
public:
    // The characters the font's sheet holds, unless a test asks for fewer.
    static const std::u32string sheetCharacters;

    EpisodeFolder();

    const std::filesystem::path& path() const { return folder.path(); }

    void write(const std::string& name, const std::string& bytes) const;
    void remove(const std::string& name) const;
    // Replaces the first occurrence of text in a file.
    void replace(const std::string& name, const std::string& text, const std::string& by) const;

    // The font sheet of the given characters: one glyph of four inked columns each, a marker row above.
    void writeSheet(const std::u32string& characters) const;
    // A hexagon tile's six frames, each turned a sixth further (counter-clockwise as seen, or the other way).
    void writeTile(const std::string& name, double petal, bool counterClockwise) const;
    // A letter piece: the left (or right) part of an 80 × 60 sheet torn along a zigzag; whole fills the picture.
    void writePiece(const std::string& name, bool left, bool whole) const;
    // A picture of one colour.
    void writePicture(const std::string& name, std::int32_t width, std::int32_t height) const;

private:
    void writePng(const std::string& name, std::int32_t width, std::int32_t height,
                  const std::function<std::uint32_t(std::int32_t, std::int32_t)>& pixel) const;

    lumo::test::TempFolder folder;
};

} // namespace program::episode
