/*
 * Builds the episode on disk from text literals and pixel formulas. The constructor writes the
 * whole sound state, and a test then changes single files through the same public methods. Text
 * goes straight to write, while the picture methods hand writePng a function from coordinates to
 * colour, which it runs over the picture, encodes and passes on to write. The temporary folder is
 * the only state, so a change lives on disk alone. Names and numbers in the XML texts have to
 * agree with each other and with the constants used for the pictures.
 */
#include "EpisodeFolder.h"

#include "lumo/test/PngFile.h"
#include "lumo/util/Utf8.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace program::episode {

namespace {

constexpr std::int32_t glyphWidth = 4;
constexpr std::int32_t glyphHeight = 8; // the marker row and seven rows of ink

// The tile's frame: a flat-topped hexagon of circumradius 40 in 96 × 84, and its petal, a disc of radius 9 whose
// centre lies 24 from the tile's.
constexpr std::int32_t tileWidth = 96;
// The hexagon is 80 wide and about 69.3 high (40 × √3), so a frame keeps 8 clear columns at each
// side and about 7 clear rows above and below.
constexpr std::int32_t tileHeight = 84;
constexpr double tileRadius = 40;

// The letter: an 80 × 60 sheet torn between the columns 38 and 42 in steps of 6 rows; each piece's picture is 44
// wide, from the sheet's left edge or from its column 36.
constexpr std::int32_t sheetWidth = 80;
constexpr std::int32_t sheetHeight = 60;
// Both pieces fit: the left one's last inked column is 41, and the right one runs from column 36
// to 79, the sheet's last. The two pictures overlap in the columns 36 to 43, where tear decides
// which of them has the ink.
constexpr std::int32_t pieceWidth = 44;
constexpr std::int32_t rightPieceLeft = 36;

// Gives the first column of the right piece in row y. Row 7 gives 7 / 6 = 1, which is odd, so 38 +
// 4 = 42; row 12 gives 2, which is even, so 38 again.
std::int32_t tear(std::int32_t y)
{
    return 38 + ((y / 6) % 2) * 4;
}

const std::string plainScreen = R"(<list id="root"><rect id="back" aw="800" ah="600" fill="0xFF000000"/></list>)";

// Joins the characters as UTF-8, so ä becomes two bytes. They enter the font's chars attribute
// unescaped, which works as long as none of them is a double quote, an ampersand or a less-than
// sign.
std::string chars(const std::u32string& characters)
{
    std::string text;
    for (const char32_t c : characters)
        lumo::util::Utf8::append(text, c);
    return text;
}

} // namespace

// Covers the letters and signs of both locales' strings, among them the # of "Coin #1" and the ü
// of the German names; a new letter in those strings belongs here too.
const std::u32string EpisodeFolder::sheetCharacters =
    U"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789#\u00e4\u00f6\u00fc\u00c4\u00d6\u00dc\u00df";

// The writes may stand in any order, since none reads another's file; what matters is that they
// agree.
EpisodeFolder::EpisodeFolder()
{
    write("config.ini", "locales=en de\nonclose=game::screen::HOFScreen#screens/hof.xml\n");
    // A raw string takes no escapes, so it is closed around each ü, whose two UTF-8 bytes stand in
    // an ordinary literal between the raw ones.
    write("locale/en.xml", R"(<doc>
    <locale id="en" name="English" path="en" font="text">
        <string id="title" value="Find them"/>
        <string id="loc1.coin" value="Coin #1"/>
        <string id="loc1.key" value="Key"/>
    </locale>
    <locale id="de" name="Deutsch" path="de" font="text">
        <string id="title" value="Finde sie"/>
        <string id="loc1.coin" value="M)"
                           "\xC3\xBC"
                           R"(nze #1"/>
        <string id="loc1.key" value="Schl)"
                           "\xC3\xBC"
                           R"(ssel"/>
    </locale>
</doc>)");
    // The chars attribute and the sheet come from the same string, so each listed character has
    // its glyph: 70 characters, 350 columns.
    write("fonts/text.xml", "<font image=\"img/font.png\" chars=\"" + chars(sheetCharacters) + "\"/>");
    writeSheet(sheetCharacters);

    write("game/stats/game.xml",
          R"(<stats><init storage="game"/><values episode="1" task="0" hint.count="3"/></stats>)");
    write("game/stats/bag.xml", R"(<stats><init storage="bag"/></stats>)");
    write("game/ho/episodes/ep1.xml",
          R"(<stats><init storage="ep1"/><values task.first="1" task.last="2" mis.1.new="1"/></stats>)");
    // The counts must match the scene in mission1.xml: two hoi with the sid coin and one key make
    // the 3 of hois.1. The triggers form a chain, each waiting for a value named after the one
    // before it: no items left, the story, the hexagons done, the letter done, and then next.
    write("game/ho/tasks/task.1.xml", R"(<stats>
    <init storage="task"/>
    <values coin="2" new.coin="1" key="1" new.key="1" hois.1="3"/>
    <trigger name="story" condition="hois.1=0" eventid="8"/>
    <trigger name="mini.hexagons" condition="story=1" eventid="9"/>
    <trigger name="mini.letter" condition="mini.hexagons.done=1" eventid="9"/>
    <trigger name="next" condition="mini.letter.done=1" eventid="6"/>
</stats>)");
    write("game/ho/tasks/task.2.xml", R"(<stats><init storage="task"/><values mission.id="2"/></stats>)");
    // The closing story moves the play to a second episode of one task.
    write("game/ho/episodes/ep2.xml",
          R"(<stats><init storage="ep2"/><values task.first="3" task.last="3" mis.1.new="0"/></stats>)");
    write("game/ho/tasks/task.3.xml", R"(<stats><init storage="task"/><values mission.id="3"/></stats>)");

    // The list includes screens/hof.xml because onclose in config.ini names it.
    for (const char* file :
         {"screen/menu.xml", "game/menu/menu.xml", "screen/profile/profile.xml", "screen/profile/add.xml",
          "screen/confirmation.delete.xml", "screen/options/optionsInGame.xml", "screen/help/help.xml",
          "screen/credits/credits.xml", "game/speech/intro/movie.xml", "game/speech/story.xml", "screens/loading.xml",
          "screens/hof.xml"})
        write(file, plainScreen);
    // Written apart from the plain screens because its param carries the move: episode 2 is the
    // one ep2.xml describes.
    write("game/speech/final/movie.xml", R"(<list id="root"><param episode="2" task="0"/><rect id="back"/></list>)");
    write("screen/map.xml", R"(<list id="root"><param levels="1"/><rect id="back" aw="800" ah="600"/></list>)");

    write("game/ho/locations/loc1/mission1.xml", R"(<list id="root">
    <image id="back" src="img/scene.png"/>
    <image id="sign" src="img/sign.png" ax="10" ay="10"/>
    <hoi id="coin1" sid="coin" ax="100" ay="100" aw="20" ah="20"/>
    <hoi id="coin2" sid="coin" ax="200" ay="100" aw="20" ah="20"/>
    <hoi id="key" ax="300" ay="100" aw="20" ah="20"/>
    <interactive id="chest" onactivate.speech="story" ax="400" ay="300" aw="40" ah="30"/>
</list>)");
    writePicture("img/scene.png", 16, 12);
    // The scene names img/sign.png, but the picture exists only below en and de, the paths of the
    // two locales in en.xml.
    writePicture("en/img/sign.png", 30, 10);
    writePicture("de/img/sign.png", 30, 10);
    write("sound/env/L1/playlist.xml", R"(<playlist min_timeout="1000" max_timeout="2000">
    <track src="sound/env/L1/wind.ogg"/>
</playlist>)");
    // Only the four bytes that open an Ogg page; there is no sound in the file.
    write("sound/env/L1/wind.ogg", "OggS");

    // Spot s0 is the centre and the other six lie about 104 from it, a sixth of a turn apart: s1
    // is 90 to the right and 52 up, √(90² + 52²) ≈ 103.9. Six tiles on seven spots leave s0 free.
    // The six columns and the spot radius of 40 match writeTile's frames and tileRadius.
    write("screen/minigames/hexagons/game.xml", R"(<list id="root">
    <ref.spots id="spots">
        <spot id="s0" position="0" ax="400" ay="290"/>
        <spot id="s1" position="1" ax="490" ay="238"/>
        <spot id="s2" position="2" ax="490" ay="342"/>
        <spot id="s3" position="3" ax="400" ay="394"/>
        <spot id="s4" position="4" ax="310" ay="342"/>
        <spot id="s5" position="5" ax="310" ay="238"/>
        <spot id="s6" position="6" ax="400" ay="186"/>
    </ref.spots>
    <ref.hexagons class="list" id="hexagons" z="1"/>
    <ref.tile cols="6" align.x="0.5" align.y="0.5" spot.radius="40"/>
    <ref.hexagon1.tile src="img/hex/hex1.png" spot="s1" final.position="1" final.rotation="0"/>
    <ref.hexagon2.tile src="img/hex/hex2.png" spot="s2" final.position="2" final.rotation="0"/>
    <ref.hexagon3.tile src="img/hex/hex3.png" spot="s3" final.position="3" final.rotation="0"/>
    <ref.hexagon4.tile src="img/hex/hex4.png" spot="s4" final.position="4" final.rotation="0"/>
    <ref.hexagon5.tile src="img/hex/hex5.png" spot="s5" final.position="5" final.rotation="0"/>
    <ref.hexagon6.tile src="img/hex/hex6.png" spot="s6" final.position="6" final.rotation="0"/>
</list>)");
    // The petals start at 30, 90 and so on to 330 degrees, so the first frames all differ, yet the
    // tiles are turns of each other: tile 2's second frame, at 90 - 60 = 30, equals tile 1's
    // first.
    for (int i = 1; i <= 6; ++i)
        writeTile("img/hex/hex" + std::to_string(i) + ".png", 60.0 * i - 30.0, true);

    // The second piece's spot is 136 = 100 + rightPieceLeft, so that both pieces together cover
    // the 80 × 60 place at (100, 100).
    write("screen/minigames/letter/game.xml", R"(<list id="root">
    <image id="place" src="img/letter/place.png" ax="100" ay="100"/>
    <list id="pieces" z="1">
        <piece id="piece1" src="img/letter/piece1.png" spot.point.x="100" spot.point.y="100" spot.radius="30"
               ax="500" ay="20"/>
        <piece id="piece2" src="img/letter/piece2.png" spot.point.x="136" spot.point.y="100" spot.radius="30"
               ax="20" ay="400"/>
    </list>
</list>)");
    writePicture("img/letter/place.png", sheetWidth, sheetHeight);
    writePiece("img/letter/piece1.png", true, false);
    writePiece("img/letter/piece2.png", false, false);
}

void EpisodeFolder::write(const std::string& name, const std::string& bytes) const
{
    lumo::test::TempFolder::write(folder / name, bytes);
}

// A name that does not exist passes silently, unlike in replace.
void EpisodeFolder::remove(const std::string& name) const
{
    std::filesystem::remove(folder / name);
}

// Throws when the text is not found, so a test cannot go on with an episode it failed to break; a
// missing file reads as empty and ends the same way for any non-empty text. Only the first match
// changes: replacing eventid="9" in task.1.xml touches mini.hexagons and leaves mini.letter.
void EpisodeFolder::replace(const std::string& name, const std::string& text, const std::string& by) const
{
    std::string bytes = lumo::test::TempFolder::read(folder / name).value_or("");
    const auto at = bytes.find(text);
    if (at == std::string::npos)
        throw std::invalid_argument(name + " holds no " + text);
    bytes.replace(at, text.size(), by);
    write(name, bytes);
}

// Calls pixel once per pixel, row by row from the top left, which is the order of the list given
// to the encoder. The colours are straight ARGB with alpha in the top byte.
void EpisodeFolder::writePng(const std::string& name, std::int32_t width, std::int32_t height,
                             const std::function<std::uint32_t(std::int32_t, std::int32_t)>& pixel) const
{
    std::vector<std::uint32_t> argb;
    argb.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x)
            argb.push_back(pixel(x, y));
    }
    const std::vector<std::uint8_t> png = lumo::test::PngFile::encode(width, height, argb);
    write(name, std::string(png.begin(), png.end()));
}

// Writes img/font.png alone. The chars list in fonts/text.xml stays as it is, so a shorter sheet
// leaves listed characters without a glyph.
void EpisodeFolder::writeSheet(const std::u32string& characters) const
{
    // Each glyph takes four columns and a gap; the marker row is white above the four.
    const auto width = static_cast<std::int32_t>(characters.size()) * (glyphWidth + 1);
    writePng("img/font.png", width, glyphHeight, [](std::int32_t x, std::int32_t y) -> std::uint32_t {
        if (x % (glyphWidth + 1) == glyphWidth)
            return 0;
        if (y == 0)
            return 0xFFFFFFFF;
        return (x + y) % 3 == 0 ? 0xFF000000 : 0;
    });
}

// petal is the first frame's petal direction in degrees. As y grows downwards, a larger angle lies
// further clockwise on the screen, so the counter-clockwise case subtracts 60 per frame: a petal
// at 30 goes to -30, from lower right to upper right.
void EpisodeFolder::writeTile(const std::string& name, double petal, bool counterClockwise) const
{
    // Pixels are covered in 4 × 4 samples, so that the edges are smooth as a drawing program makes them.
    constexpr int samples = 4;
    const double root3 = std::sqrt(3.0);
    writePng(name, 6 * tileWidth, tileHeight, [&](std::int32_t x, std::int32_t y) -> std::uint32_t {
        const std::int32_t frame = x / tileWidth;
        const double turn = (petal + (counterClockwise ? -60.0 : 60.0) * frame) * std::numbers::pi / 180.0;
        const double px = 24 * std::cos(turn);
        const double py = 24 * std::sin(turn);
        int inHexagon = 0;
        int inPetal = 0;
        for (int sy = 0; sy < samples; ++sy) {
            for (int sx = 0; sx < samples; ++sx) {
                // Samples sit at the middle of their cells, at 0.125, 0.375, 0.625 and 0.875 of
                // the pixel, measured from the frame's centre (48, 42).
                const double dx = (x % tileWidth) + (sx + 0.5) / samples - tileWidth / 2.0;
                const double dy = y + (sy + 0.5) / samples - tileHeight / 2.0;
                // The first test cuts the flat top and bottom at about 34.6 from the centre, the
                // second the four slanted sides, which meet in the points 40 to the left and
                // right.
                if (std::abs(dy) <= tileRadius * root3 / 2 && root3 * std::abs(dx) + std::abs(dy) <= root3 * tileRadius)
                    ++inHexagon;
                if ((dx - px) * (dx - px) + (dy - py) * (dy - py) <= 81.0)
                    ++inPetal;
            }
        }
        // Leaving here also keeps the division below from dividing by zero.
        if (inHexagon == 0)
            return 0;
        // The petal lies inside the hexagon: its share of the covered samples mixes its colour in.
        const double share = static_cast<double>(inPetal) / inHexagon;
        const auto mix = [share](std::uint32_t base, std::uint32_t top) {
            return static_cast<std::uint32_t>(std::lround(base + (static_cast<double>(top) - base) * share));
        };
        // Coverage goes into alpha alone: 8 of 16 samples give 128, while the colour stays at full
        // strength.
        const std::uint32_t alpha = static_cast<std::uint32_t>(std::lround(255.0 * inHexagon / (samples * samples)));
        return (alpha << 24) | (mix(0x30, 0xF8) << 16) | (mix(0x90, 0xF0) << 8) | mix(0x40, 0xD0);
    });
}

// The tests < and >= on the same tear give each sheet pixel to exactly one piece. In row 0 the
// left piece ends at column 37 and the right one starts at 38, its own column 2. With whole set,
// the tear is ignored.
void EpisodeFolder::writePiece(const std::string& name, bool left, bool whole) const
{
    writePng(name, pieceWidth, sheetHeight, [left, whole](std::int32_t x, std::int32_t y) -> std::uint32_t {
        const std::int32_t onSheet = left ? x : rightPieceLeft + x;
        const bool own = left ? onSheet < tear(y) : onSheet >= tear(y);
        return whole || own ? 0xFFF4ECD8 : 0;
    });
}

void EpisodeFolder::writePicture(const std::string& name, std::int32_t width, std::int32_t height) const
{
    writePng(name, width, height, [](std::int32_t, std::int32_t) -> std::uint32_t { return 0xFF6080A0; });
}

} // namespace program::episode
