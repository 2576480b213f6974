#pragma once

#include "DataFolder.h"

#include "lumo/test/LogCapture.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace lumo::game::stats {
class Stats;
}
namespace lumo::screen {
class Screen;
}
namespace lumo::xml {
class Attributes;
}

namespace program::episode {

// The checks an episode's data must pass before anyone plays it, over one data folder: every file the game
// names exists in every locale, the locales hold the same keys and their fonts a glyph for every character they
// show, pictures with text have the same size in every locale, the mini-games' pictures fit their rules, every
// clickable item is asked for and every trigger named, and every screen file the game opens is built in every
// locale without a warning. run gives the report: one line per fault, each fault reported once.
class EpisodeCheck {
public:
    explicit EpisodeCheck(DataFolder& folder) : data(folder) {}

    std::vector<std::string> run();

    // The screen files the game opens by fixed names.
    static const std::vector<std::string>& fixedScreens();

private:
    // A trigger of a statistics file, with what the checks read of it.
    struct TriggerInfo {
        std::string file;
        std::string name;
        bool named = false;
        std::int32_t event = 0;
        std::shared_ptr<lumo::xml::Attributes> params;
        std::optional<std::string> param(const std::string& key) const;
    };
    // A statistics file's own initial values and triggers.
    struct StatsFile {
        std::string file;
        std::map<std::string, float> values;
        std::vector<TriggerInfo> triggers;
        bool read = false;
    };
    struct Episode {
        std::int32_t number = 0;
        StatsFile stats;
        std::int32_t first = 0;
        std::int32_t last = 0;
        std::vector<StatsFile> tasks;
    };
    enum class Kind { plain, scene, story, miniGame };
    // A screen file the game opens, and how.
    struct ScreenFile {
        std::string file;
        Kind kind = Kind::plain;
        std::string name;
        std::shared_ptr<lumo::xml::Attributes> params;
        std::int32_t episode = 0;
        std::int32_t location = 0;
    };
    // The hidden items of one scene: copies per item name, in the order they first appear.
    struct SceneItems {
        std::string file;
        std::int32_t episode = 0;
        std::int32_t location = 0;
        std::vector<std::pair<std::string, std::int32_t>> copies;
        std::int32_t given = 0; // items the scene's interactive objects give
    };

    void fault(const std::string& line);
    // The warnings and errors logged since the last call, each as it was logged.
    std::vector<std::string> complaints();

    StatsFile readStats(const std::string& file);
    void readProgress();
    // Reads the episodes of these numbers and those their triggers load, each once.
    void addEpisodes(std::vector<std::int32_t> waiting);
    void checkTriggersNamed();
    void checkLocales();
    void checkGlyphs();
    void listScreens();
    // Reports a name the game asks for that some locale lacks; true when every locale has it.
    bool named(const std::string& name, const std::string& by);
    void buildScreens();
    void inspect(const ScreenFile& file, lumo::screen::Screen& screen);
    void checkHexagons(const ScreenFile& file, lumo::screen::Screen& screen);
    void checkLetter(const ScreenFile& file, lumo::screen::Screen& screen);
    void checkPictureSizes();
    void checkItems();
    void checkSounds();
    std::int32_t mapLevels();
    std::shared_ptr<lumo::screen::Screen> build(const ScreenFile& file);
    bool mentions(const Episode& episode, const std::string& key) const;

    DataFolder& data;
    lumo::test::LogCapture log;
    std::vector<std::string> report;
    std::set<std::string> reported;
    StatsFile game;
    StatsFile bag;
    std::vector<Episode> episodes;
    std::vector<ScreenFile> screens;
    std::vector<SceneItems> scenes;
    // Pictures decoded from a locale's folder, by their name without the folder: the locales that had them.
    std::map<std::string, std::set<std::string>> localePictures;
};

} // namespace program::episode
