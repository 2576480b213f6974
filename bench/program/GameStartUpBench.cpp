// The game's start-up on its build data, up to the first presented frame of its main menu with the menu's music
// playing (the synthesizer and its sound font loaded), beside the bare platform libraries doing the same work:
// SDL making a window and presenting, FluidSynth loading the same sound font, libxml2 parsing the same screen,
// locale and font files and SDL_image decoding the pictures they name.

#include "DemoFixture.h"

#include "game/marl/screens/Menu.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/se/app/Application.h"
#include "lumo/se/app/Screens.h"
#include "lumo/se/app/Window.h"
#include "lumo/se/media/midi/Synthesizer.h"
#include "lumo/test/InstalledServices.h"

#include "../lumo/AllocationCounter.h"
#include "../lumo/FloorRatio.h"

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <fluidsynth.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using program::bench::logicalH;
using program::bench::logicalW;
using program::bench::presentCleared;
using program::bench::SdlWindow;

// The mixer's rate, at which the synthesizer is made.
constexpr double sampleRate = 44100.0;

// The start-up's files, read from the game's build data: the loading screen's and the menu's files, the locale
// file and the font files it names, and every picture those name. A picture is looked up in the English folder
// first, as the engine looks it up for the first locale.
struct StartUpFiles {
    std::vector<std::string> xml;
    std::vector<std::string> images;
    std::string soundFont;
};

std::string xmlAttribute(xmlNode* node, const char* name)
{
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (value == nullptr)
        return {};
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

// Every value of the named attribute in the file, in document order.
void collect(const fs::path& file, const char* attribute, std::set<std::string>& into)
{
    xmlDoc* doc = xmlReadFile(file.c_str(), nullptr, XML_PARSE_NONET);
    if (doc == nullptr)
        return;
    std::vector<xmlNode*> open{xmlDocGetRootElement(doc)};
    while (!open.empty()) {
        xmlNode* node = open.back();
        open.pop_back();
        for (; node != nullptr; node = node->next) {
            if (node->type != XML_ELEMENT_NODE)
                continue;
            if (std::string value = xmlAttribute(node, attribute); !value.empty())
                into.insert(std::move(value));
            open.push_back(node->children);
        }
    }
    xmlFreeDoc(doc);
}

std::string locate(const fs::path& data, const std::string& name)
{
    for (const fs::path& path : {data / "en" / name, data / name}) {
        std::error_code error;
        if (fs::is_regular_file(path, error))
            return path.string();
    }
    return {};
}

StartUpFiles startUpFiles()
{
    const fs::path data = LUMO_GAME_DATA;
    StartUpFiles files;
    const std::vector<std::string> screens = {"screens/loading.xml", "screen/menu.xml"};
    std::set<std::string> pictures;
    for (const std::string& screen : screens) {
        files.xml.push_back(locate(data, screen));
        collect(files.xml.back(), "src", pictures);
    }
    files.xml.push_back(locate(data, "locale/en.xml"));
    std::set<std::string> fonts;
    collect(files.xml.back(), "font", fonts);
    for (const std::string& font : fonts) {
        files.xml.push_back(locate(data, "fonts/" + font + ".xml"));
        collect(files.xml.back(), "image", pictures);
    }
    for (const std::string& picture : pictures)
        files.images.push_back(locate(data, picture));
    const auto installed = lumo::se::media::midi::Synthesizer::soundFonts();
    files.soundFont = installed.empty() ? std::string() : installed.front();
    return files;
}

// Whether every file was found and a sound font is installed: the floor must do the whole of the work.
bool complete(const StartUpFiles& files)
{
    const auto missing = [](const std::string& path) { return path.empty(); };
    return !files.soundFont.empty() && !files.images.empty() &&
           std::none_of(files.xml.begin(), files.xml.end(), missing) &&
           std::none_of(files.images.begin(), files.images.end(), missing);
}

// Start-up as the program runs it for a returning player, up to the first picture presented in the window:
// settings, services, the loading screen and its thread, the menu built and started (its music on the
// synthesizer), display modes, the window, one frame drawn and presented. The shutdown is not timed.
void BM_GameStartUpToMenu(benchmark::State& state)
{
    program::bench::timedStartUp(
        state, "services+menu ms", LUMO_GAME_DATA, {"profile=bench"},
        [](const lumo::se::app::Application&) -> const char* {
            const auto menu =
                std::dynamic_pointer_cast<game::marl::screens::Menu>(lumo::engine::ScreenManager::getInstance()->top());
            if (!menu)
                return "the menu is not on top";
            // The menu's track is a MIDI file: its sound exists once the synthesizer has
            // loaded the sound font.
            const auto player = menu->player();
            return player && player->track() != nullptr ? nullptr : "the menu's music did not start";
        });
}
BENCHMARK(BM_GameStartUpToMenu)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(5);

// Floor: the platform libraries bare, over the same files: an 800 × 600 window with a renderer and one cleared
// picture presented, a synthesizer with the sound font loaded, the screen, locale and font files parsed and the
// pictures decoded and kept.
void BM_GameStartUpFloor(benchmark::State& state)
{
    const StartUpFiles files = startUpFiles();
    if (!complete(files)) {
        lumo::bench::fail(state, "a start-up file or the sound font is missing");
        return;
    }
    std::vector<SDL_Surface*> pictures;
    pictures.reserve(files.images.size());
    std::optional<SdlWindow> window;
    for (auto _ : state) {
        window.emplace(logicalW, logicalH);
        const bool presented = window->renderer != nullptr;
        if (presented)
            presentCleared(window->renderer);
        fluid_settings_t* settings = new_fluid_settings();
        fluid_settings_setnum(settings, "synth.sample-rate", sampleRate);
        fluid_settings_setint(settings, "synth.lock-memory", 0);
        fluid_synth_t* synth = new_fluid_synth(settings);
        const bool loaded = synth != nullptr && fluid_synth_sfload(synth, files.soundFont.c_str(), 1) != FLUID_FAILED;
        bool parsed = true;
        for (const std::string& file : files.xml) {
            xmlDoc* doc = xmlReadFile(file.c_str(), nullptr, XML_PARSE_NONET);
            parsed = parsed && doc != nullptr;
            xmlFreeDoc(doc);
        }
        // The pictures are kept, as a program that shows them keeps them: each decoded into memory of its own.
        bool decoded = true;
        for (const std::string& file : files.images) {
            SDL_Surface* picture = IMG_Load(file.c_str());
            decoded = decoded && picture != nullptr;
            pictures.push_back(picture);
        }
        state.PauseTiming();
        for (SDL_Surface* picture : pictures)
            SDL_FreeSurface(picture);
        pictures.clear();
        if (synth)
            delete_fluid_synth(synth);
        delete_fluid_settings(settings);
        window.reset();
        state.ResumeTiming();
        if (!presented || !loaded || !parsed || !decoded) {
            lumo::bench::fail(state, !presented ? "no renderer"
                                     : !loaded  ? "the sound font did not load"
                                     : !parsed  ? "a file did not parse"
                                                : "a picture did not decode");
            break;
        }
    }
    state.counters["xml files"] = static_cast<double>(files.xml.size());
    state.counters["pictures"] = static_cast<double>(files.images.size());
}
BENCHMARK(BM_GameStartUpFloor)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(5);

[[maybe_unused]] const bool startUpAgainstFloor =
    lumo::bench::requireFloorRatio("BM_GameStartUpToMenu", "BM_GameStartUpFloor", 1.5);

} // namespace
