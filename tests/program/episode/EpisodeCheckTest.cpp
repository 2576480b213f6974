// The data check over small episodes written by the tests: a sound one passes, and each broken copy is reported
// with its own line and nothing else.

#include "EpisodeCheck.h"
#include "DataFolder.h"
#include "EpisodeFolder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using program::episode::DataFolder;
using program::episode::EpisodeCheck;
using program::episode::EpisodeFolder;

// Opens the folder anew on each call, so the report reflects the files as they stand at that
// moment; a test must finish its edits before calling this. The report is returned by value and
// outlives both the folder reader and the checker.
std::vector<std::string> check(const EpisodeFolder& folder)
{
    DataFolder data(folder.path());
    // The checker holds only a reference to data, so data has to be declared first: locals are
    // destroyed in reverse order, and the folder must outlast the checker.
    EpisodeCheck episode(data);
    return episode.run();
}

// Joins a report for a failure message. Each line is put on a row of its own with a leading
// newline and indent, so the list starts below the text before it; an empty report gives an empty
// string.
std::string lines(const std::vector<std::string>& report)
{
    std::string text;
    for (const std::string& line : report)
        text += "\n  " + line;
    return text;
}

// The baseline for the broken copies: a line reported for the untouched folder would most likely
// turn up in their reports too and upset their line counts. When both tests fail, start with this
// one.
TEST(EpisodeCheck, SoundEpisodeHasNoFault)
{
    const EpisodeFolder folder;
    const auto report = check(folder);
    EXPECT_TRUE(report.empty()) << lines(report);
}

// One row of the table: an edit to a sound episode and the whole report it must lead to. The
// expected beginnings are matched by position, so they have to stand in the order the check
// reports them.
struct BrokenCopy {
    // Only labels the failure message; it takes no part in the comparison.
    const char* what;
    // Runs on a freshly made folder before the check opens it. The folder is passed as const, so
    // an edit can only use the const members of EpisodeFolder.
    std::function<void(const EpisodeFolder&)> breakIt;
    // The report's lines, each given by its beginning.
    std::vector<std::string> expected;
};

std::u32string withoutUmlautU()
{
    std::u32string characters = EpisodeFolder::sheetCharacters;
    // In a char32_t string the letter is one element, so erasing one is enough. The sheet has to
    // contain it: if find gave npos, erase would throw std::out_of_range instead of quietly
    // leaving the sheet whole.
    characters.erase(characters.find(U'\u00fc'), 1);
    return characters;
}

// An expected line may stop early where the rest is a detail the test does not pin down, such as
// the number after "overlap by". Edits that insert an element search for the start of an existing
// one and repeat it in the replacement, so that the existing element survives.
const BrokenCopy brokenCopies[] = {
    {"a picture missing",
     [](const EpisodeFolder& f) { f.remove("img/scene.png"); },
     {"game/ho/locations/loc1/mission1.xml: [W] : DataRes : image img/scene.png not found"}},
    {"a key only in de",
     [](const EpisodeFolder& f) {
         f.replace("locale/en.xml", R"(<string id="loc1.key" value="Schl)",
                   R"(<string id="extra" value="Nur hier"/><string id="loc1.key" value="Schl)");
     },
     {"locale en: no key \"extra\" (de has it)"}},
    // The sheet and its character list both lose the glyph: the font is well formed, it just lacks it.
    {"a glyph missing",
     [](const EpisodeFolder& f) {
         f.writeSheet(withoutUmlautU());
         std::string characters;
         // Encodes the characters as UTF-8 by hand: one byte below 0x80, otherwise two. U+00FC,
         // for example, would give 0xC0 | 3 = 0xC3 and 0x80 | 0x3C = 0xBC, the bytes in the
         // expected line below. Two bytes reach only to U+07FF, so a sheet character beyond that
         // would need a longer form here.
         for (const char32_t c : withoutUmlautU())
             characters += c < 0x80
                               ? std::string(1, static_cast<char>(c))
                               : std::string{static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
         // The characters go into the attribute unescaped, so a double quote among them would end
         // it early.
         f.write("fonts/text.xml", "<font image=\"img/font.png\" chars=\"" + characters + "\"/>");
     },
     {"font text (de): no glyph for '\xC3\xBC' (U+00FC), shown by \"loc1.coin\""}},
    {"wrong hois.1",
     [](const EpisodeFolder& f) { f.replace("game/ho/tasks/task.1.xml", "hois.1=\"3\"", "hois.1=\"4\""); },
     {"game/ho/tasks/task.1.xml: \"hois.1\" is 4, but game/ho/locations/loc1/mission1.xml has 3 copies to find and "
      "items to be given"}},
    {"an item an interactive object gives, left out of hois.1",
     [](const EpisodeFolder& f) {
         // The reverse of the case above: there the task's number moves to 4 while the scene stays
         // at 3, here the chest gives one more item, so the scene comes to 4 while the task still
         // says 3.
         f.replace("game/ho/locations/loc1/mission1.xml", "<interactive id=\"chest\"",
                   "<interactive id=\"chest\" active.object=\"ring\"");
     },
     {"game/ho/tasks/task.1.xml: \"hois.1\" is 3, but game/ho/locations/loc1/mission1.xml has 4 copies to find and "
      "items to be given"}},
    {"a task file missing in range",
     [](const EpisodeFolder& f) { f.remove("game/ho/tasks/task.2.xml"); },
     {"game/ho/tasks/task.2.xml: missing (named by task 2 of episode 1)"}},
    {"the task file of the episode a story moves to missing",
     [](const EpisodeFolder& f) { f.remove("game/ho/tasks/task.3.xml"); },
     {"game/ho/tasks/task.3.xml: missing (named by task 3 of episode 2)"}},
    {"a trigger naming no story",
     [](const EpisodeFolder& f) {
         f.replace("game/ho/tasks/task.1.xml", "<trigger name=\"next\"",
                   "<trigger name=\"epilogue\" condition=\"next=1\" eventid=\"8\"/><trigger name=\"next\"");
     },
     {"game/speech/epilogue.xml: missing (named by trigger epilogue of game/ho/tasks/task.1.xml)"}},
    {"an interactive object naming no story",
     [](const EpisodeFolder& f) {
         // The attribute holds a bare name, and the file looked for is built from it: "late"
         // becomes game/speech/late.xml.
         f.replace("game/ho/locations/loc1/mission1.xml", "onactivate.speech=\"story\"", "onactivate.speech=\"late\"");
     },
     {"game/speech/late.xml: missing (named by game/ho/locations/loc1/mission1.xml)"}},
    {"a trigger without a name",
     [](const EpisodeFolder& f) {
         f.replace("game/ho/tasks/task.1.xml", "<trigger name=\"next\"",
                   "<trigger condition=\"next=1\" eventid=\"7\"/><trigger name=\"next\"");
     },
     {"game/ho/tasks/task.1.xml: a trigger without a name ("}},
    {"a mini-game trigger naming no mini-game",
     [](const EpisodeFolder& f) {
         f.replace("game/ho/tasks/task.1.xml", "<trigger name=\"next\"",
                   "<trigger name=\"mini.quiz\" condition=\"next=1\" eventid=\"9\"/><trigger name=\"next\"");
     },
     {"game/ho/tasks/task.1.xml: trigger mini.quiz names no mini-game"}},
    {"a mini-game file missing",
     [](const EpisodeFolder& f) { f.remove("screen/minigames/letter/game.xml"); },
     {"screen/minigames/letter/game.xml: missing (named by trigger mini.letter of game/ho/tasks/task.1.xml)"}},
    {"a fixed screen file missing",
     [](const EpisodeFolder& f) { f.remove("screen/credits/credits.xml"); },
     {"screen/credits/credits.xml: missing (named by the game)"}},
    {"the closing screen the settings name missing",
     [](const EpisodeFolder& f) { f.remove("screens/hof.xml"); },
     {"screens/hof.xml: missing (named by the settings (onclose))"}},
    {"a scene of the map missing",
     [](const EpisodeFolder& f) { f.remove("game/ho/locations/loc1/mission1.xml"); },
     {"game/ho/locations/loc1/mission1.xml: missing (named by the map, location 1 of episode 1)"}},
    {"a playlist's track missing",
     [](const EpisodeFolder& f) { f.remove("sound/env/L1/wind.ogg"); },
     {"sound/env/L1/wind.ogg: missing (named by sound/env/L1/playlist.xml)"}},
    {"a picture with text only in en",
     [](const EpisodeFolder& f) { f.remove("de/img/sign.png"); },
     {"img/sign.png: no picture in de/ (en has one)"}},
    {"a picture with text of another size in de",
     [](const EpisodeFolder& f) { f.writePicture("de/img/sign.png", 32, 10); },
     {"img/sign.png: not the same size in every locale (en 30×10, de 32×10)"}},
    {"a clickable item no task asks for",
     [](const EpisodeFolder& f) {
         // The single expected line also pins down what must not happen: the extra lamp may
         // neither upset the hois.1 count nor be reported as never made new.
         f.replace("game/ho/locations/loc1/mission1.xml", "<hoi id=\"key\"",
                   "<hoi id=\"lamp\" ax=\"400\" ay=\"100\" aw=\"20\" ah=\"20\"/><hoi id=\"key\"");
     },
     {"game/ho/locations/loc1/mission1.xml: item \"lamp\" is asked for by no task"}},
    {"a clickable item never made new",
     [](const EpisodeFolder& f) { f.replace("game/ho/tasks/task.1.xml", " new.key=\"1\"", ""); },
     {"game/ho/locations/loc1/mission1.xml: item \"key\" is never made new (no \"new.key\")"}},
    // Half a turn is the same either way; the other four turns are not.
    {"hexagon frames turning clockwise",
     [](const EpisodeFolder& f) { f.writeTile("img/hex/hex2.png", 90.0, false); },
     {"screen/minigames/hexagons/game.xml: img/hex/hex2.png frame 1 is not frame 0 after 1 turn",
      "screen/minigames/hexagons/game.xml: img/hex/hex2.png frame 2 is not frame 0 after 2 turns",
      "screen/minigames/hexagons/game.xml: img/hex/hex2.png frame 4 is not frame 0 after 4 turns",
      "screen/minigames/hexagons/game.xml: img/hex/hex2.png frame 5 is not frame 0 after 5 turns"}},
    {"a letter piece opaque beyond its tear",
     [](const EpisodeFolder& f) { f.writePiece("img/letter/piece2.png", false, true); },
     {"screen/minigames/letter/game.xml: the pieces placed at (100, 100) and (136, 100) overlap by "}},
    {"a letter piece reaching past the letter",
     [](const EpisodeFolder& f) {
         // Moves the piece 4 further right, away from its neighbour at 100, so it sticks out of
         // the letter without adding an overlap line.
         f.replace("screen/minigames/letter/game.xml", "spot.point.x=\"136\"", "spot.point.x=\"140\"");
     },
     {"screen/minigames/letter/game.xml: the piece placed at (140, 100) is not transparent outside its cut (240 pixels "
      "outside the letter when placed)"}},
    {"a scene file that warns while it is built",
     [](const EpisodeFolder& f) {
         // The refusal is only a logged warning; the report carries it as logged, behind the name
         // of the scene file being built.
         f.replace("game/ho/locations/loc1/mission1.xml", "<image id=\"back\"",
                   "<image id=\"x\" src=\"../x.png\"/><image id=\"back\"");
     },
     {"game/ho/locations/loc1/mission1.xml: [W] : DataRes : refused resource name '../x.png'"}},
};

TEST(EpisodeCheck, EachBrokenCopyGivesOnlyItsOwnLines)
{
    for (const BrokenCopy& copy : brokenCopies) {
        // Made inside the loop so that every row starts from a sound episode; with a shared folder
        // the edits would pile up and later rows would report earlier faults.
        const EpisodeFolder folder;
        copy.breakIt(folder);
        const auto report = check(folder);
        // Comparing the sizes first makes a surplus or absent line a failure, and keeps the index
        // into expected within range in the loop below.
        bool matches = report.size() == copy.expected.size();
        for (std::size_t i = 0; matches && i < report.size(); ++i)
            matches = report[i].starts_with(copy.expected[i]);
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch. The message
        // shows the full report, since the comparison stops at the first line that differs.
        EXPECT_TRUE(matches) << copy.what << ":" << lines(report);
    }
}

} // namespace
