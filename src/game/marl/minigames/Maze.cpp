/*
 * Runs the maze as a chain of events. init places the mouse and sends it along the entry path;
 * after that a click on a cell comes in through process, which asks the mouse's current cell for a
 * passage and attaches the mouse to the clicked cell. The end of that run comes back through
 * process as an event whose source is the mouse, which unlocks it and, at the exit cell, starts
 * the exit path. The end event of that path has the screen itself as source and closes the game in
 * MiniGameScreen.
 */
#include "game/marl/minigames/Maze.h"

#include "lumo/core/Exceptions.h"
#include "lumo/engine/DataRes.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/xml/Attributes.h"

namespace game::marl::minigames {

namespace {

// Cell names and directions are paired by index and must stay equally long, or MazePath throws.
// The last direction starts no run; it is the way the mouse faces when it stops.
const std::vector<std::string> ENTRY_PATH = {"-1-1", "-10", "00"};
const std::vector<std::int32_t> ENTRY_ORIENTATIONS = {MazeMouse::Orientation::BOTTOM, MazeMouse::Orientation::RIGHT,
                                                      MazeMouse::Orientation::BOTTOM};
const std::vector<std::string> EXIT_PATH = {"66", "76", "77"};
const std::vector<std::int32_t> EXIT_ORIENTATIONS = {MazeMouse::Orientation::RIGHT, MazeMouse::Orientation::BOTTOM,
                                                     MazeMouse::Orientation::BOTTOM};
constexpr const char* START_CELL = "00";
constexpr const char* EXIT_CELL = "66";

} // namespace

Maze::Maze(std::string file) : MiniGameScreen(std::move(file)) {}

Maze::Maze(std::string file, const std::shared_ptr<lumo::xml::Attributes>& parameters)
    : MiniGameScreen(std::move(file), parameters)
{}

lumo::vo::ZPoint Maze::standingPoint(const MazeCell& cell, const MazeMouse& mouse)
{
    return {cell.x, cell.y, mouse.z};
}

void Maze::init()
{
    MiniGameScreen::init();
    // A second build replaces what the first one placed.
    if (mouse)
        remove(mouse);
    if (arrows)
        remove(arrows);
    // A path cut short by a second build would otherwise leave its endless sound running.
    stopRunSound();
    mouse.reset();
    arrows.reset();

    // Everything the maze needs is looked up before anything is placed, so a file that lacks a part fails whole.
    const std::vector<std::shared_ptr<MazeCell>> entry = cellsOf(ENTRY_PATH);
    // The result is dropped on purpose: the call only makes a missing exit cell fail here instead
    // of when the mouse reaches the exit.
    static_cast<void>(cellsOf(EXIT_PATH));
    const std::shared_ptr<lumo::xml::Attributes> mouseDefinition = requiredDefinition("mouse");
    const std::shared_ptr<lumo::xml::Attributes> arrowsDefinition = requiredDefinition("arrows");

    auto self = std::static_pointer_cast<Maze>(shared_from_this());
    // The mouse counts as standing in the start cell from the outset, because a MazePath moves the
    // picture but never changes the mouse's cell.
    auto runner = std::make_shared<MazeMouse>(self, requiredCell(START_CELL));
    runner->init(mouseDefinition, getDataRes());
    // One event serves every single run. It must exist before the first attach, which sets its
    // source without a null check.
    mouseReachedDst = std::make_shared<lumo::event::LUMOEvent>(runner, EVENT_MOUSE_REACHED);
    add(runner);
    mouse = runner;
    // No end event: the entry path finishes by unlocking the mouse, and from then on clicks count.
    moveMouse(entry, ENTRY_ORIENTATIONS, nullptr);

    auto overlay = std::make_shared<MazeArrows>(mouse);
    overlay->init(arrowsDefinition, getDataRes());
    add(overlay);
    arrows = overlay;
}

bool Maze::process(const std::shared_ptr<lumo::event::Event>& event)
{
    const std::shared_ptr<lumo::core::Object> source = event->getSource();
    if (auto cell = std::dynamic_pointer_cast<MazeCell>(source)) {
        if (mouse && !mouse->locked()) {
            // The passage is looked up before attach replaces the current cell. If that cell's
            // "right" names the clicked one, the result is 2, which setOrientation takes as RIGHT.
            const std::int32_t direction = mouse->getCell()->isExistsTransitionTo(*cell);
            if (direction != MazeCell::NONE) {
                if (!mouseRunSound)
                    player()->play(RUN_SOUND, 2, lumo::media::Media::Type::SOUND);
                mouse->setOrientation(direction);
                mouse->attach(cell);
            }
        }
    } else if (mouse && source == mouse) {
        // Unlocking comes first, since it also stops the frames, which the exit path then starts
        // again.
        mouse->unlock();
        if (mouse->getCell()->isID(EXIT_CELL))
            moveMouse(cellsOf(EXIT_PATH), EXIT_ORIENTATIONS,
                      std::make_shared<lumo::event::LUMOEvent>(shared_from_this(), EVENT_MINI_GAME_COMPLETE));
    }
    return MiniGameScreen::process(event);
}

void Maze::moveMouse(std::vector<std::shared_ptr<MazeCell>> path, std::vector<std::int32_t> orientations,
                     std::shared_ptr<lumo::event::Event> endEvent)
{
    auto follower = std::make_shared<MazePath>(std::static_pointer_cast<Maze>(shared_from_this()), mouse,
                                               std::move(path), std::move(orientations), std::move(endEvent));
    // This starts the first run; the follower's own finish leads on to the later ones.
    follower->nextMove();
}

void Maze::startRunSound()
{
    // Every step of a path calls this, so the check keeps a second endless sound from being laid
    // over the first.
    if (mouseRunSound)
        return;
    const std::shared_ptr<lumo::engine::MediaPlayer> sounds = player();
    if (sounds)
        mouseRunSound = sounds->play(params()->get(RUN_SOUND, ""), -1, lumo::media::Media::Type::SOUND);
}

void Maze::stopRunSound()
{
    if (!mouseRunSound)
        return;
    mouseRunSound->stop();
    mouseRunSound.reset();
}

std::shared_ptr<MazeCell> Maze::requiredCell(const std::string& name)
{
    // An object of that name that is not a MazeCell counts as missing.
    auto cell = std::dynamic_pointer_cast<MazeCell>(getByName(name));
    if (!cell)
        throw lumo::core::NoSuchElementException("the maze has no cell '" + name + "'");
    return cell;
}

std::shared_ptr<lumo::xml::Attributes> Maze::requiredDefinition(const std::string& name)
{
    const std::shared_ptr<lumo::engine::DataRes> resources = getDataRes();
    std::shared_ptr<lumo::xml::Attributes> definition = resources ? resources->getRefData(name) : nullptr;
    if (!definition)
        throw lumo::core::NoSuchElementException("the maze has no definition '" + name + "'");
    return definition;
}

std::vector<std::shared_ptr<MazeCell>> Maze::cellsOf(const std::vector<std::string>& names)
{
    std::vector<std::shared_ptr<MazeCell>> cells;
    cells.reserve(names.size());
    for (const std::string& name : names)
        cells.push_back(requiredCell(name));
    return cells;
}

} // namespace game::marl::minigames
