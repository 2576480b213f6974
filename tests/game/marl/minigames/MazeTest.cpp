// The maze on a small board of its own: the entry path, the moves a click allows, the exit path that solves the
// game, the arrow window around the mouse and the run sounds.

#include "game/marl/minigames/Maze.h"

#include "MiniGameStage.h"

#include "lumo/event/LUMOEvent.h"
#include "lumo/test/FakeHostPlayer.h"
#include "lumo/test/RecordingRender.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using game::marl::minigames::Maze;
using game::marl::minigames::MazeCell;
using game::marl::minigames::MazeMouse;
using Orientation = game::marl::minigames::MazeMouse::Orientation;

struct Spot {
    std::int32_t x;
    std::int32_t y;
};

// Each test opens its own maze from a board text and then steps time with frames(). Clicks are
// sent straight to the screen, so no test here depends on where a cell is drawn.
class MazeTest : public game::marl::minigames::test::MiniGameStage {
protected:
    void SetUp() override
    {
        MiniGameStage::SetUp();
        addBoardImages();
    }

    // Stores the text under the maze's file name before opening it, so a test can pass an altered
    // board and the next maze is built from that one.
    std::shared_ptr<Maze> maze(const std::string& xml = BOARD)
    {
        source->add(MAZE_FILE, xml);
        return start(std::static_pointer_cast<Maze>(Maze::getGame("mini.maze", nullptr)));
    }

    // A maze whose mouse has walked in and stands in "00".
    std::shared_ptr<Maze> enteredMaze()
    {
        const auto screen = maze();
        fadeIn(*screen);
        // The entry path is two flights of one second each, and the mouse refuses clicks until
        // both have ended.
        frames(2 * SECOND_FRAMES);
        return screen;
    }

    // Sends the event with the cell as its source instead of pointer coordinates, so the screen
    // has to decide by the cell alone.
    static void click(Maze& screen, const char* cell) { send(screen, 12345, screen.getByName(cell)); }

    static Spot where(const MazeMouse& mouse) { return {mouse.x, mouse.y}; }

    // Gives null if the screen's player is not the recording fake, which the caller has to check.
    std::shared_ptr<lumo::test::FakeHostPlayer> sounds(const Maze& screen)
    {
        return std::dynamic_pointer_cast<lumo::test::FakeHostPlayer>(screen.player());
    }
};

// Compares the coordinates separately, so that a failure names the one that is off.
void expectAt(const MazeMouse& mouse, Spot spot)
{
    EXPECT_EQ(mouse.x, spot.x);
    EXPECT_EQ(mouse.y, spot.y);
}

TEST_F(MazeTest, MouseWalksInAfterTheFadeInAndStaysOnTheBoard)
{
    const auto screen = maze();
    const auto mouse = screen->getMouse();
    ASSERT_NE(mouse, nullptr);
    // The mouse belongs to "00" from the start, although it is still drawn at the beginning of the
    // entry path.
    EXPECT_TRUE(mouse->getCell()->isID("00"));
    fadeIn(*screen);
    expectAt(*mouse, {60, 60});
    EXPECT_EQ(mouse->getOrientation(), Orientation::BOTTOM);

    // One row of the entry path: how many frames to run, and what must hold after them. The rows
    // build on each other, since they all move the same mouse.
    struct Step {
        std::int32_t frames;
        Spot at;
        std::int32_t orientation;
        bool locked;
    };
    // Two flights of 1000 ms, each ending on the first frame past its time; a click on "00" during them
    // changes nothing.
    const Step steps[] = {
        {50, {60, 80}, Orientation::BOTTOM, true},    {50, {60, 100}, Orientation::BOTTOM, true},
        {1, {60, 100}, Orientation::RIGHT, true},     {50, {80, 100}, Orientation::RIGHT, true},
        {51, {100, 100}, Orientation::BOTTOM, false},
    };
    // A flight covers 40 px in 1000 ms. After 50 frames the mouse is half-way at (60, 80), after
    // 100 it is at (60, 100) but still faces down, and frame 101 ends the flight and turns it
    // right. The second flight goes the same way along x, and its last frame also unlocks the
    // mouse.
    for (const Step& s : steps) {
        click(*screen, "00");
        frames(s.frames);
        expectAt(*mouse, s.at);
        EXPECT_EQ(mouse->getOrientation(), s.orientation);
        EXPECT_EQ(mouse->locked(), s.locked);
        EXPECT_TRUE(mouse->getCell()->isID("00"));
    }

    // Its frames have ended, and it is neither dropped nor left undrawn.
    frames(10);
    // finished() speaks of the picture's frames, not of the object's life: the mouse has to stay
    // in the root and go on being drawn.
    EXPECT_TRUE(mouse->finished());
    EXPECT_GE(screen->getRoot()->getIndex(mouse), 0);
    lumo::test::RecordingRender render;
    manager->show(render);
    const auto& lines = render.log();
    EXPECT_TRUE(std::ranges::any_of(lines, [](const std::string& l) { return l.starts_with("drawImage mouse"); }))
        << render.logText();
}

TEST_F(MazeTest, ClicksMoveTheMouseOnlyAlongThePassagesOfItsCell)
{
    const auto screen = enteredMaze();
    const auto mouse = screen->getMouse();
    struct Step {
        const char* why;
        const char* click;
        std::int32_t framesAfter;
        const char* cell;
        bool locked;
        bool running; // the mouse's frames
        Spot at;
    };
    // The rows run in order on one maze. The click on "10" starts a 40 px move: (120, 100) after
    // 50 frames, (140, 100) after 100, and unlocked one frame later. Both clicks on "01" arrive
    // while the mouse is locked and are ignored. The last row is refused because the passage from
    // "00" to "10" has no way back.
    const Step steps[] = {
        {"its own cell", "00", 10, "00", false, false, {100, 100}},
        {"a cell no passage reaches", "30", 10, "00", false, false, {100, 100}},
        {"right to 10", "10", 50, "10", true, true, {120, 100}},
        {"during the move", "01", 50, "10", true, true, {140, 100}},
        {"the arrival, on the first frame past 1000 ms", "01", 1, "10", false, false, {140, 100}},
        {"back along a one-way passage", "00", 10, "10", false, false, {140, 100}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.why);
        click(*screen, s.click);
        frames(s.framesAfter);
        // The cell changes with the accepted click, not with the arrival, so it already reads "10"
        // half-way.
        EXPECT_TRUE(mouse->getCell()->isID(s.cell));
        EXPECT_EQ(mouse->locked(), s.locked);
        EXPECT_EQ(mouse->finished(), !s.running);
        expectAt(*mouse, s.at);
    }
    // The refused click back to "00" has not turned the mouse either.
    EXPECT_EQ(mouse->getOrientation(), Orientation::RIGHT);
}

TEST_F(MazeTest, ReachingTheExitFromEitherSideWalksOutAndSolvesTheGame)
{
    struct Route {
        const char* why;
        std::vector<const char*> clicks;
    };
    // "66" has to start the exit path whichever neighbour the mouse comes from, so it is entered
    // once along x and once along y.
    const Route routes[] = {
        {"from the left", {"01", "66"}},
        {"from above", {"10", "66"}},
    };
    for (const Route& r : routes) {
        SCOPED_TRACE(r.why);
        // Both routes end with the same mark and the same log text, so the second one starts from
        // a reloaded game and an empty log; otherwise the first route's "complete" would be found
        // again.
        game::ho::game::HOI1::reload();
        log.clear();
        const auto screen = enteredMaze();
        const auto mouse = screen->getMouse();
        for (const char* cell : r.clicks) {
            click(*screen, cell);
            // A whole flight per click, because a click during a move is ignored.
            frames(SECOND_FRAMES);
        }
        // At "66", facing right and free; the exit path runs without locking it.
        expectAt(*mouse, {140, 140});
        EXPECT_EQ(mouse->getOrientation(), Orientation::RIGHT);
        EXPECT_FALSE(mouse->locked());
        frames(SECOND_FRAMES);
        // The first exit flight goes from (140, 140) to (180, 140), the second down to (180, 180).
        // The mouse's cell stays "66" throughout, since this path is not a move between cells.
        expectAt(*mouse, {180, 140});
        EXPECT_EQ(mouse->getOrientation(), Orientation::BOTTOM);
        EXPECT_TRUE(mouse->getCell()->isID("66"));
        frames(SECOND_FRAMES - 1); // there, the run not yet ended
        expectAt(*mouse, {180, 180});
        EXPECT_EQ(mouse->getOrientation(), Orientation::BOTTOM);
        EXPECT_FALSE(mouse->locked());

        // The run ends on the next frame, the solved event 1 ms later: with the first frame past that.
        frames(1, 1);
        // Frames of 1 ms separate the two moments: after the first the run has ended but nothing
        // is logged, after the second the message is there.
        EXPECT_EQ(log.text().find("complete"), std::string::npos);
        frames(1, 1);
        EXPECT_NE(log.text().find("[D] : Maze : complete"), std::string::npos);
        // The message comes before the close, so the screen gets more frames before closed() and
        // the mark are read.
        frames(30);
        EXPECT_TRUE(screen->closed());
        EXPECT_EQ(doneMark("mini.maze"), 1.0f);
    }
}

TEST_F(MazeTest, ClicksDuringTheExitPathStillMoveTheMouse)
{
    const auto screen = enteredMaze();
    const auto mouse = screen->getMouse();
    click(*screen, "01");
    frames(SECOND_FRAMES);
    click(*screen, "66");
    frames(SECOND_FRAMES);
    // A locked mouse ignores clicks, so the click on "76" tests something only if the mouse is
    // free here.
    ASSERT_FALSE(mouse->locked());
    click(*screen, "76");
    // No frame runs between the click and these checks: the lock and the new cell are set while
    // the click is handled.
    EXPECT_TRUE(mouse->locked());
    EXPECT_TRUE(mouse->getCell()->isID("76"));
}

TEST_F(MazeTest, ArrowsShowOnlyAWindowAroundTheMouse)
{
    struct Case {
        std::int32_t width;
        std::int32_t height;
        const char* clip;
    };
    // The mouse stands at (100, 100); halves are whole pixels.
    const Case cases[] = {
        {0, 0, "setClip (100,100) 0x0"},
        {60, 40, "setClip (70,80) 60x40"},
        {61, 41, "setClip (70,80) 61x41"},
    };
    // The window's corner is the mouse minus half the size, in integers: 100 - 60 / 2 = 70 and 100
    // - 40 / 2 = 80. 61 / 2 and 41 / 2 round down to 30 and 20, so the corner stays (70, 80) while
    // the size keeps its odd pixel. A size of zero gives an empty window at the mouse itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        std::string xml = BOARD;
        const std::string from = R"(clip.width="60" clip.height="40")";
        // If the board no longer held this exact text, find would give npos and replace would
        // throw, so the case cannot run on an unchanged board by mistake.
        xml.replace(xml.find(from), from.size(),
                    "clip.width=\"" + std::to_string(c.width) + "\" clip.height=\"" + std::to_string(c.height) + "\"");
        const auto screen = maze(xml);
        fadeIn(*screen);
        frames(2 * SECOND_FRAMES);
        ASSERT_EQ(screen->getArrows()->getClipWidth(), c.width);
        lumo::test::RecordingRender render;
        manager->show(render);
        const auto& lines = render.log();
        const auto image =
            std::ranges::find_if(lines, [](const std::string& l) { return l.starts_with("drawImage arrows"); });
        ASSERT_NE(image, lines.end()) << render.logText();
        // Searches backwards from the picture, so it finds the clip in force when the arrows are
        // drawn and not an earlier one.
        const auto before = std::find_if(std::make_reverse_iterator(image), lines.rend(),
                                         [](const std::string& l) { return l.starts_with("setClip"); });
        ASSERT_NE(before, lines.rend());
        EXPECT_EQ(*before, c.clip);
        const auto after =
            std::find_if(image, lines.end(), [](const std::string& l) { return l.starts_with("setClip"); });
        ASSERT_NE(after, lines.end());
        // After the arrows the clip goes back to the whole 800 by 600 stage, or whatever is drawn
        // next would be cut to the window.
        EXPECT_EQ(*after, "setClip (0,0) 800x600");
        // The next case opens the same game again, so this one is closed and given frames to leave
        // first.
        screen->close();
        frames(30);
    }
}

TEST_F(MazeTest, OrientationsOutsideTheFourDirectionsAreStoredButDoNotTurn)
{
    const auto screen = enteredMaze();
    const auto mouse = screen->getMouse();
    mouse->setOrientation(Orientation::LEFT);
    // Kept by value, so that turning the mouse later cannot change what is compared.
    const lumo::geom::AffineTransform left = mouse->getTransform();
    mouse->setOrientation(4);
    EXPECT_EQ(mouse->getOrientation(), 4);
    EXPECT_EQ(mouse->getTransform(), left);
    // A valid direction does change the transform, which shows that the equality above could have
    // failed.
    mouse->setOrientation(Orientation::TOP);
    EXPECT_NE(mouse->getTransform(), left);
}

TEST_F(MazeTest, PathsRunAnEndlessSoundThatStopsAtTheirEndAndClicksPlayOneOfTheirOwn)
{
    const auto screen = enteredMaze();
    const auto player = sounds(*screen);
    ASSERT_NE(player, nullptr);
    auto made = player->sounds();
    // The entry path has two flights but made one sound, so the sound belongs to the path and not
    // to each flight.
    ASSERT_EQ(made.size(), 1u); // the entry path's
    EXPECT_EQ(made[0]->getSrc(), "sound/run.ogg");
    EXPECT_EQ(made[0]->loops(), -1);
    EXPECT_TRUE(made[0]->is(lumo::media::Media::Type::SOUND));
    EXPECT_EQ(made[0]->count("STOP"), 1);

    click(*screen, "01");
    frames(SECOND_FRAMES);
    click(*screen, "66");
    frames(SECOND_FRAMES);
    made = player->sounds();
    ASSERT_EQ(made.size(), 4u); // two clicks, then the exit path's
    // A click's sound has a fixed number of loops and ends by itself, so no STOP is sent to it,
    // unlike the endless one of a path.
    for (std::size_t i : {1u, 2u}) {
        EXPECT_EQ(made[i]->getSrc(), "sound/run.ogg");
        EXPECT_EQ(made[i]->loops(), 2);
        EXPECT_TRUE(made[i]->is(lumo::media::Media::Type::SOUND));
        EXPECT_EQ(made[i]->count("STOP"), 0);
    }
    EXPECT_EQ(made[3]->loops(), -1);
    // One flight later the exit path is still under way and so is its sound; the STOP comes with
    // the end of the second flight.
    frames(SECOND_FRAMES);
    EXPECT_EQ(made[3]->count("STOP"), 0);
    frames(SECOND_FRAMES);
    EXPECT_EQ(made[3]->count("STOP"), 1);
}

TEST_F(MazeTest, AFileWithoutAPartOfTheMazeFailsToBuildAndCountsAsSkipped)
{
    struct Case {
        const char* missing;
        const char* from;
        const char* to;
    };
    // Each row renames one part so that the maze cannot find it by its name. The first column is
    // the text that the log must contain, quotes included.
    const Case cases[] = {
        {"'77'", R"(<cell id="77")", R"(<cell id="78")"},
        {"'-1-1'", R"(<cell id="-1-1")", R"(<cell id="-2-1")"},
        {"'mouse'", "<ref.mouse", "<ref.rat"},
        {"'arrows'", "<ref.arrows", "<ref.pointers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        game::ho::game::HOI1::reload();
        log.clear();
        std::string xml = BOARD;
        xml.replace(xml.find(c.from), std::string(c.from).size(), c.to);
        source->add(MAZE_FILE, xml);
        const auto screen = Maze::getGame("mini.maze", nullptr);
        manager->switchTo(screen, true, false, false);
        // The workers are joined before the frames run, so the outcome of the build is there when
        // the checks look for it.
        manager->joinWorkers();
        frames(2);
        EXPECT_FALSE(manager->contains(screen));
        EXPECT_NE(log.text().find(c.missing), std::string::npos) << log.text();
        // The mark is the same as for a solved game, so a maze that cannot be built does not leave
        // the player stuck.
        EXPECT_EQ(doneMark("mini.maze"), 1.0f);
    }
}

} // namespace
