// A press on the hexagon board and on the torn letter, beside the floor of the same pixel tests made directly:
// six turned tiles, the press taking the last one in list order, and five half-size pieces, the press taking the
// last one. What the games add to the tests (the walk of their list, the taking, the click sound) should stay
// within half the floor again.

#include "game/marl/Game.h"
#include "game/marl/minigames/Hexagon.h"
#include "game/marl/minigames/Hexagons.h"
#include "game/marl/minigames/Letter.h"
#include "game/marl/minigames/LetterPiece.h"
#include "lumo/core/Log.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/event/Events.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/test/InstalledServices.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/vo/VOList.h"

#include "../../../lumo/AllocationCounter.h"
#include "../../../lumo/FloorRatio.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

using game::marl::minigames::Hexagon;
using game::marl::minigames::Hexagons;
using game::marl::minigames::Letter;
using game::marl::minigames::LetterPiece;
using lumo::event::MouseEvent;

// Six tiles of 120 × 104 on spots 100 px apart in a row: the last one lies on "s5" at (600, 100).
std::string hexagonBoard()
{
    std::string xml = R"(<list id="page"><ref.spots id="spots">)";
    for (std::int32_t k = 0; k < 6; ++k) {
        xml += "<spot id=\"s" + std::to_string(k) + "\" position=\"" + std::to_string(k) + "\" ax=\"" +
               std::to_string(100 + 100 * k) + "\" ay=\"100\"/>";
    }
    xml += R"(</ref.spots><ref.hexagons class="list" id="hexagons"/>
        <ref.tile src="hex.png" cols="6" align.x="0.5" align.y="0.5" spot.radius="40"/>)";
    for (std::int32_t k = 1; k <= 6; ++k) {
        xml += "<ref.hexagon" + std::to_string(k) + ".tile z=\"" + std::to_string(k) + "\" spot=\"s" +
               std::to_string(k - 1) + "\" final.position=\"" + std::to_string(k - 1) + "\" final.rotation=\"0\"/>";
    }
    return xml + "</list>";
}

// Five pieces of 80 × 60, 100 px apart in a row; the last one at (500, 300).
std::string letter()
{
    std::string xml = R"(<list id="page"><list id="pieces">)";
    for (std::int32_t k = 0; k < 5; ++k) {
        xml += "<piece id=\"p" + std::to_string(k) + "\" src=\"piece.png\" z=\"" + std::to_string(k + 1) + "\" ax=\"" +
               std::to_string(100 + 100 * k) + "\" ay=\"300\" spot.point.x=\"0\" spot.point.y=\"0\"/>";
    }
    return xml + "</list></list>";
}

// The services, a screen manager of 800 × 600 and the game's element names for one benchmark.
class Stage {
public:
    Stage()
    {
        lumo::core::Log::setOptions("EW");
        lumo::engine::ScreenManager::Reset();
        lumo::engine::ScreenManager::setScreenSize(800, 600);
        game::marl::Game::Register();
        services.source->addImage("hex.png", lumo::test::MemoryImage::filled(720, 104, -1));
        services.source->addImage("piece.png", lumo::test::MemoryImage::filled(80, 60, -1));
        services.source->add("screen/minigames/hexagons/game.xml", hexagonBoard());
        services.source->add("screen/minigames/letter/game.xml", letter());
    }
    ~Stage()
    {
        lumo::engine::ScreenManager::Reset();
        lumo::event::Events::getList().clear();
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    template <class S>
    std::shared_ptr<S> open(const std::string& file)
    {
        auto screen = std::make_shared<S>(file);
        lumo::engine::ScreenManager::getInstance()->switchTo(screen, false, false, true);
        return screen;
    }

    lumo::test::InstalledServices services;
};

// Each tile a twelfth of a turn away from upright, as in the middle of a turn, so that every test maps the point
// back through the tile's transform.
void turn(const Hexagons& game)
{
    for (const auto& tile : game.getTiles())
        tile->rotate(-std::numbers::pi_v<float> / 6);
}

void BM_HexagonPressSixTurnedTiles(benchmark::State& state)
{
    Stage stage;
    const auto game = stage.open<Hexagons>("screen/minigames/hexagons/game.xml");
    turn(*game);
    for (auto _ : state)
        benchmark::DoNotOptimize(game->processMousePressed(600, 100));
    if (game->getCurHexagon() != game->getTiles().back())
        state.SkipWithError("the press took another tile");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HexagonPressSixTurnedTiles);

// The floor: the six tiles' pixel tests alone.
void BM_HexagonPressFloor(benchmark::State& state)
{
    Stage stage;
    const auto game = stage.open<Hexagons>("screen/minigames/hexagons/game.xml");
    turn(*game);
    const auto& tiles = game->getTiles();
    for (auto _ : state) {
        for (const auto& tile : tiles)
            benchmark::DoNotOptimize(tile->hitAlpha(600, 100, 0));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HexagonPressFloor);

[[maybe_unused]] const bool hexagonAgainstFloor =
    lumo::bench::requireFloorRatio("BM_HexagonPressSixTurnedTiles", "BM_HexagonPressFloor", 1.5);

// The pieces at half size, as after a return to their start.
std::vector<std::shared_ptr<LetterPiece>> halved(const Letter& game)
{
    std::vector<std::shared_ptr<LetterPiece>> pieces;
    lumo::vo::VOList::lookUp(*std::dynamic_pointer_cast<lumo::vo::VOList>(game.getRoot()->getByName("pieces")), pieces);
    for (const auto& piece : pieces)
        piece->setState(LetterPiece::STATE_LOOSE);
    return pieces;
}

void BM_LetterPressFiveHalfSizePieces(benchmark::State& state)
{
    Stage stage;
    const auto game = stage.open<Letter>("screen/minigames/letter/game.xml");
    const auto pieces = halved(*game);
    const auto press = std::make_shared<MouseEvent>(nullptr, MouseEvent::MOUSE_PRESSED, 0, 0, 510, 310, 1, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(game->process(press));
    if (game->getCurPiece() != pieces.back())
        state.SkipWithError("the press took another piece");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LetterPressFiveHalfSizePieces);

// The floor: the five pieces' pixel tests alone.
void BM_LetterPressFloor(benchmark::State& state)
{
    Stage stage;
    const auto game = stage.open<Letter>("screen/minigames/letter/game.xml");
    const auto pieces = halved(*game);
    for (auto _ : state) {
        for (const auto& piece : pieces)
            benchmark::DoNotOptimize(piece->hitAlpha(510, 310, 0));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LetterPressFloor);

[[maybe_unused]] const bool letterAgainstFloor =
    lumo::bench::requireFloorRatio("BM_LetterPressFiveHalfSizePieces", "BM_LetterPressFloor", 1.5);

} // namespace
