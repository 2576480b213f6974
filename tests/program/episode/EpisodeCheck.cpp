/*
 * Reads a data folder the way the game would and collects its mistakes as lines of text. The
 * progress files come first; the episodes and triggers found there tell which screens can open.
 * Those screens are built in each locale, and the builds leave behind the scene items and locale
 * pictures that the last checks compare with the tasks and with each other, so the steps depend on
 * their order. They share one report, which holds a line once, and one captured log, which is
 * emptied before a step so that its lines belong to that step.
 */
#include "EpisodeCheck.h"

#include "Picture.h"

#include "game/ho/game/HOI1.h"
#include "game/ho/game/InteractiveObject.h"
#include "game/ho/game/VHOI.h"
#include "game/marl/minigames/Hexagons.h"
#include "game/marl/minigames/LetterPiece.h"
#include "game/marl/minigames/MiniGameScreen.h"

#include "lumo/core/Image.h"
#include "lumo/core/RuntimeException.h"
#include "lumo/engine/DataRes.h"
#include "lumo/engine/FontManager.h"
#include "lumo/engine/LocaleManager.h"
#include "lumo/font/ImageFont.h"
#include "lumo/game/stats/Stats.h"
#include "lumo/game/stats/StatsEvent.h"
#include "lumo/game/stats/Trigger.h"
#include "lumo/game/stats/Value.h"
#include "lumo/image/FramedImage.h"
#include "lumo/locale/Locale.h"
#include "lumo/locale/LocaleString.h"
#include "lumo/screen/XMLScreen.h"
#include "lumo/se/engine/DataManager.h"
#include "lumo/util/Utf8.h"
#include "lumo/vo/VOList.h"
#include "lumo/xml/Attributes.h"
#include "lumo/xml/SAXHandler.h"
#include "lumo/xml/SAXParser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace program::episode {

using lumo::game::stats::Stats;

namespace {

// The mini-games by the end of their trigger's name, in the order the game tests them.
constexpr std::array<const char*, 5> miniGameEnds = {"switch", "letter", "maze", "phone", "hexagons"};
// The length of "mini.", cut from a mini-game's trigger name whatever it holds.
constexpr std::size_t miniGamePrefix = 5;

// Stream output drops trailing zeros, so 3.0 prints as "3" and 2.5 as "2.5", where std::to_string
// would print six decimals.
std::string number(float value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

// For "en" and "de" this gives "en, de"; an empty list gives an empty string.
std::string joined(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : ", ") + item;
    return text;
}

// The items of a space-separated list, empty ones left out.
std::vector<std::string> split(const std::string& list)
{
    std::vector<std::string> items;
    std::istringstream in(list);
    for (std::string item; in >> item;)
        items.push_back(item);
    return items;
}

bool has(const std::vector<std::string>& items, const std::string& item)
{
    return std::ranges::find(items, item) != items.end();
}

// The code is padded to at least four digits: A becomes 'A' (U+0041), while a five-digit code
// stays as it is. The size is compared before subtracting because the difference is unsigned and
// would wrap round for longer codes.
std::string character(char32_t c)
{
    std::ostringstream code;
    code << std::hex << std::uppercase << static_cast<std::uint32_t>(c);
    std::string digits = code.str();
    digits.insert(0, digits.size() < 4 ? 4 - digits.size() : 0, '0');
    return "'" + lumo::util::Utf8::fromCodePoint(c) + "' (U+" + digits + ")";
}

// The tracks of an ambient playlist, as the scene reads them.
class PlaylistTracks : public lumo::xml::SAXHandler {
public:
    std::vector<std::string> tracks;

    void startElement(const std::string& name, lumo::xml::Attributes& attributes) override
    {
        // Element names match in any letter case. A track without a src, or with an empty one,
        // adds nothing, so callers need not test for empty names.
        if (!lumo::util::Utf8::equalsIgnoreCase(name, "track"))
            return;
        if (const auto src = attributes.get("src"); src && !src->empty())
            tracks.push_back(*src);
    }
};

// The values of one attribute wherever it stands in a file (and the files it includes).
class AttributeValues : public lumo::xml::SAXHandler {
public:
    explicit AttributeValues(std::string name) : attribute(std::move(name)) {}

    std::string attribute;
    std::vector<std::string> values;

    // The element's name does not matter, only whether it carries the attribute. Values stay in
    // document order and repeats are kept; whoever uses them has to cope with duplicates.
    void startElement(const std::string& /*name*/, lumo::xml::Attributes& attributes) override
    {
        if (const auto value = attributes.get(attribute); value && !value->empty())
            values.push_back(*value);
    }
};

} // namespace

// Gives nothing both for a trigger that has no parameters at all and for a missing key, so callers
// can ask any trigger without testing params first.
std::optional<std::string> EpisodeCheck::TriggerInfo::param(const std::string& key) const
{
    return params ? params->get(key) : std::nullopt;
}

// These are checked whatever the progress files say. The list is static, so the returned reference
// stays valid.
const std::vector<std::string>& EpisodeCheck::fixedScreens()
{
    static const std::vector<std::string> files = {"screen/menu.xml",
                                                   "screen/map.xml",
                                                   "game/menu/menu.xml",
                                                   "screen/profile/profile.xml",
                                                   "screen/profile/add.xml",
                                                   "screen/confirmation.delete.xml",
                                                   "screen/options/optionsInGame.xml",
                                                   "screen/help/help.xml",
                                                   "screen/credits/credits.xml"};
    return files;
}

// Later steps use what earlier ones stored: the triggers give the screens, the screens give the
// scenes and pictures, and checkItems and checkSounds read the scenes. Clearing both the report
// and the set of reported lines lets the check run again from nothing.
std::vector<std::string> EpisodeCheck::run()
{
    report.clear();
    reported.clear();
    if (data.locales().empty())
        fault("locale/en.xml: declares no locale");
    // The result is dropped on purpose: what was logged before the run, such as while the folder
    // was installed, belongs to no file checked here.
    complaints();
    readProgress();
    checkTriggersNamed();
    checkLocales();
    checkGlyphs();
    listScreens();
    buildScreens();
    checkPictureSizes();
    checkItems();
    checkSounds();
    return report;
}

// The first occurrence fixes a line's place in the report. The same set also holds marks that are
// no report lines, beginning with "missing:" and "glyph:", by which other methods remember what
// they have already told.
void EpisodeCheck::fault(const std::string& line)
{
    if (reported.insert(line).second)
        report.push_back(line);
}

// Returns the warnings and errors logged since the last call and empties the whole log, other
// lines included. Reading is therefore also resetting: steps call it once with the result ignored
// to drop older lines, and once more to take their own.
std::vector<std::string> EpisodeCheck::complaints()
{
    std::vector<std::string> found;
    for (const std::string& line : log.lines()) {
        if (line.starts_with("[W]") || line.starts_with("[E]"))
            found.push_back(line);
    }
    log.clear();
    return found;
}

// True only when the name is found in all locales. It returns false again for a name already
// reported, so callers can rely on the result whether or not a line was added. The first caller to
// ask is the one the report names.
bool EpisodeCheck::named(const std::string& name, const std::string& by)
{
    std::vector<std::string> missing = data.missingIn(name);
    // Without locales missingIn has nothing to walk through and returns an empty list, so the file
    // is looked up directly, and a placeholder entry marks it as missing.
    if (data.locales().empty() && !DataFolder::exists(name))
        missing.emplace_back("any locale");
    if (missing.empty())
        return true;
    // One line per missing file, whoever else names it.
    if (reported.insert("missing:" + name).second) {
        // With locales en and de, a file lacking in both is just "missing"; one lacking only in de
        // is "missing in de".
        if (missing.size() == data.locales().size() || data.locales().empty())
            report.push_back(name + ": missing (named by " + by + ")");
        else
            report.push_back(name + ": missing in " + joined(missing) + " (named by " + by + ")");
    }
    return false;
}

// --- progress files ---

EpisodeCheck::StatsFile EpisodeCheck::readStats(const std::string& file)
{
    // The stats node looks inside "game", so it is given the path without that folder; the stored
    // name has it in front, because the report and the comparisons between task files use paths
    // from the folder's root.
    StatsFile read;
    read.file = "game/" + file;
    complaints();
    auto node = std::make_shared<Stats>(nullptr, std::make_shared<lumo::engine::DataRes>("game"));
    try {
        node->load(file);
        read.read = true;
    } catch (const lumo::core::RuntimeException& failure) {
        // A failed load is reported but does not stop the run: whatever the node holds by then is
        // still copied below, and the read flag stays false.
        fault(read.file + ": " + failure.what());
    }
    for (const std::string& line : complaints())
        fault(read.file + ": " + line);
    // Values and triggers are copied into plain structures, so the later checks do not need the
    // stats node, which is gone when this method returns.
    for (const auto& value : node->getValues())
        read.values[value->getName()] = value->get();
    for (const auto& trigger : node->getTriggers()) {
        TriggerInfo info;
        info.file = read.file;
        info.name = trigger->getName();
        info.named = !trigger->isAutoname();
        info.event = trigger->getEvent() ? trigger->getEvent()->getID() : lumo::game::stats::Trigger::noEvent;
        info.params = trigger->params();
        read.triggers.push_back(std::move(info));
    }
    return read;
}

// Starts over from the two shared progress files and finds the episodes from there. A file missing
// in some locale is reported by named() and leaves its structure empty, so the later loops simply
// find nothing in it.
void EpisodeCheck::readProgress()
{
    episodes.clear();
    game = {};
    bag = {};
    if (named("game/stats/game.xml", "the game"))
        game = readStats("stats/game.xml");
    if (named("game/stats/bag.xml", "the game"))
        bag = readStats("stats/bag.xml");
    const auto first = game.values.find("episode");
    // The play starts at the "episode" value of the game file: absent means 1, anything below 1 is
    // raised to 1, and fractions are cut, so 2.9 gives 2.
    std::vector<std::int32_t> waiting = {
        first == game.values.end() ? 1 : std::max(1, static_cast<std::int32_t>(first->second))};
    for (const StatsFile* file : {&game, &bag}) {
        for (const TriggerInfo& trigger : file->triggers) {
            // Text that is no number turns into 0 here, and addEpisodes drops numbers below 1.
            if (const auto n = trigger.param("load.episode"))
                waiting.push_back(std::atoi(n->c_str()));
        }
    }
    addEpisodes(std::move(waiting));
}

// Works through a list of waiting numbers that grows as it goes: each episode read adds the
// episodes its own triggers load. If 1 loads 2 and 2 loads 1, then 1 and 2 are read once and the
// second 1 is dropped, so a circle ends. It can be called again later with new numbers, and known
// episodes are skipped.
void EpisodeCheck::addEpisodes(std::vector<std::int32_t> waiting)
{
    const auto loadsEpisode = [&waiting](const StatsFile& file) {
        for (const TriggerInfo& trigger : file.triggers) {
            if (const auto n = trigger.param("load.episode"))
                waiting.push_back(std::atoi(n->c_str()));
        }
    };
    while (!waiting.empty()) {
        const std::int32_t n = waiting.back();
        waiting.pop_back();
        if (n < 1 || std::ranges::any_of(episodes, [n](const Episode& e) { return e.number == n; }))
            continue;
        Episode episode;
        episode.number = n;
        const std::string file = "ho/episodes/ep" + std::to_string(n) + ".xml";
        // An episode whose file is missing is still stored, with empty stats, so it is not read or
        // looked for a second time.
        if (named("game/" + file, "episode " + std::to_string(n)))
            episode.stats = readStats(file);
        const auto bound = [&episode](const char* key) {
            const auto found = episode.stats.values.find(key);
            return found == episode.stats.values.end() ? 0 : static_cast<std::int32_t>(found->second);
        };
        episode.first = bound("task.first");
        episode.last = bound("task.last");
        // Both bounds are included: 3 and 5 read tasks 3, 4 and 5. Bounds that are absent count as
        // 0, and the test for 1 or more then ends the loop before its first round.
        for (std::int32_t t = episode.first; t <= episode.last && t >= 1; ++t) {
            const std::string task = "ho/tasks/task." + std::to_string(t) + ".xml";
            if (named("game/" + task, "task " + std::to_string(t) + " of episode " + std::to_string(n)))
                episode.tasks.push_back(readStats(task));
        }
        // A trigger with id 5 loads the task named after it.
        std::vector<std::string> byName;
        // The names are gathered first and the files read afterwards, because adding to
        // episode.tasks while walking through it could move its elements away under the loop.
        for (const StatsFile& task : episode.tasks) {
            for (const TriggerInfo& trigger : task.triggers) {
                if (trigger.event == 5)
                    byName.push_back(trigger.name);
            }
        }
        for (const TriggerInfo& trigger : episode.stats.triggers) {
            if (trigger.event == 5)
                byName.push_back(trigger.name);
        }
        for (const std::string& name : byName) {
            const std::string task = "ho/tasks/" + name + ".xml";
            // Tasks are compared by path, so one that lies within the bounds and is also named by
            // a trigger is read once.
            const bool known =
                std::ranges::any_of(episode.tasks, [&](const StatsFile& f) { return f.file == "game/" + task; });
            if (!known && named("game/" + task, "trigger " + name))
                episode.tasks.push_back(readStats(task));
        }
        // Done after the named tasks are in, so that an episode loaded from one of them is found
        // as well.
        loadsEpisode(episode.stats);
        for (const StatsFile& task : episode.tasks)
            loadsEpisode(task);
        episodes.push_back(std::move(episode));
    }
}

// A trigger counts as unnamed when the engine made up its name. Its parameters are put into the
// line, since they are what is left to find it by in the file.
void EpisodeCheck::checkTriggersNamed()
{
    const auto check = [this](const StatsFile& file) {
        for (const TriggerInfo& trigger : file.triggers) {
            if (!trigger.named)
                fault(file.file + ": a trigger without a name (" + (trigger.params ? trigger.params->toString() : "") +
                      ")");
        }
    };
    check(game);
    check(bag);
    for (const Episode& episode : episodes) {
        check(episode.stats);
        for (const StatsFile& task : episode.tasks)
            check(task);
    }
}

// Tells whether the play can raise a key in this episode. For "mis.2.new" any of these is enough:
// the value itself above 0, a trigger with "set.mis.2.new" above 0, one with "inc.mis.2.new"
// whatever it holds, or one whose "inc" list contains the key.
bool EpisodeCheck::mentions(const Episode& episode, const std::string& key) const
{
    // A value of 0 ("mis.1.new" = 0) marks nothing; a value set above 0 or raised does.
    const auto inFile = [&key](const StatsFile& file) {
        const auto value = file.values.find(key);
        if (value != file.values.end() && value->second > 0.0f)
            return true;
        return std::ranges::any_of(file.triggers, [&key](const TriggerInfo& trigger) {
            const auto set = trigger.param("set." + key);
            // A set to 0 is not a mark, and text that is no number reads as 0 too; a raise counts
            // by its mere presence.
            if ((set && std::strtof(set->c_str(), nullptr) > 0.0f) || trigger.param("inc." + key))
                return true;
            const auto incs = trigger.param("inc");
            // Split into items first, so that "mis.1.new" is not found inside a longer key such as
            // "mis.1.newer".
            return incs && has(split(*incs), key);
        });
    };
    return inFile(game) || inFile(episode.stats) || std::ranges::any_of(episode.tasks, inFile);
}

// --- locales and fonts ---

void EpisodeCheck::checkLocales()
{
    // Compares each locale with each other one in both directions, since a key may be lacking on
    // either side. If en has "title" and de does not, the line is about de and names en as the one
    // that has it.
    const std::vector<std::string>& ids = data.locales();
    std::map<std::string, std::set<std::string>> keys;
    for (const std::string& id : ids) {
        if (const auto locale = lumo::engine::LocaleManager::get(id)) {
            for (const auto& [name, entry] : locale->entries())
                keys[id].insert(name);
        }
    }
    for (const std::string& id : ids) {
        for (const std::string& other : ids) {
            if (other == id)
                continue;
            // Indexing creates an empty set for a locale that could not be fetched, so it is
            // reported for the keys the others have.
            for (const std::string& key : keys[other]) {
                if (!keys[id].contains(key))
                    fault("locale " + id + ": no key \"" + key + "\" (" + other + " has it)");
            }
        }
    }
}

// Goes through each text in the font it is shown in and looks for characters the font cannot draw.
// Each locale is made current before its fonts are fetched, because a locale may bring a font file
// of its own; the first locale is current again at the end.
void EpisodeCheck::checkGlyphs()
{
    for (const std::string& id : data.locales()) {
        data.useLocale(id);
        const auto locale = lumo::engine::LocaleManager::get(id);
        if (!locale)
            continue;
        // Lines logged before this locale's fonts are read must not be reported as theirs.
        complaints();
        for (const auto& text : locale->entries()) {
            const std::string& key = text.first;
            const auto& entry = text.second;
            if (!entry || !entry->getValue())
                continue;
            // The text's own font goes before the locale's default. When neither is given there is
            // nothing to check against.
            std::optional<std::string> fontName = entry->getFont();
            if (!fontName)
                fontName = locale->getFont();
            if (!fontName)
                continue;
            const auto* font = dynamic_cast<lumo::font::ImageFont*>(lumo::engine::FontManager::get(*fontName).get());
            if (font == nullptr)
                continue; // an outline font draws every character
            lumo::util::Utf8::forEachCodePoint(*entry->getValue(), [&](char32_t c) {
                if (c <= U' ')
                    return; // spaces and breaks need no glyph
                const std::string where = "font " + *fontName + " (" + id + "): ";
                const auto chunk = font->getChunk(c);
                // The index stays -1 when no chunk of the font holds the character, which the test
                // below treats like a character the chunk does not list.
                const std::int32_t index = chunk ? chunk->indexOf(c) : -1;
                // One line per missing glyph, naming the first text that shows it.
                const std::string glyphKey = "glyph:" + where + character(c);
                if (reported.contains(glyphKey))
                    return;
                // A chunk may list a character and still have no frame for it, so the index is
                // held against the number of frames before the rectangle is fetched.
                if (!chunk || index < 0 || index >= chunk->frames.size()) {
                    reported.insert(glyphKey);
                    fault(where + "no glyph for " + character(c) + ", shown by \"" + key + "\"");
                    return;
                }
                const auto rect = chunk->frames.getRect(index);
                const Picture glyph = Picture::of(chunk->src.get(), rect->x, rect->y, rect->width, rect->height);
                // A frame that exists can still be blank. One pixel that is not fully transparent
                // is enough, and both loops stop at it.
                bool inked = false;
                for (std::int32_t y = 0; y < glyph.height() && !inked; ++y) {
                    for (std::int32_t x = 0; x < glyph.width() && !inked; ++x)
                        inked = glyph.alphaAt(x, y) > 0;
                }
                if (!inked) {
                    reported.insert(glyphKey);
                    fault(where + "the glyph of " + character(c) + " is empty, shown by \"" + key + "\"");
                }
            });
        }
        // Taken once per locale, after all its texts, so warnings from reading the fonts appear
        // under the locale that caused them.
        for (const std::string& line : complaints())
            fault("fonts (" + id + "): " + line);
    }
    if (!data.locales().empty())
        data.useLocale(data.locales().front());
}

// --- the screens the game opens ---

std::int32_t EpisodeCheck::mapLevels()
{
    // Returns how many locations the map has, from the "levels" parameter of its screen. A map
    // that is found in no locale, cannot be built or lacks the parameter gives 0, and then
    // listScreens lists no scenes.
    if (data.missingIn("screen/map.xml").size() == data.locales().size())
        return 0;
    complaints();
    ScreenFile map;
    map.file = "screen/map.xml";
    const auto screen = build(map);
    complaints(); // the map's own build is checked with the other screens
    if (!screen)
        return 0;
    const std::int32_t levels = screen->params() ? screen->params()->get("levels", std::int32_t{0}) : 0;
    // The number is copied out first, since the parameters belong to the screen being destroyed.
    screen->destroy();
    return levels;
}

// Collects the screens in a set order: the fixed ones, those of the settings, the two movies,
// those the triggers open, and last the scenes reached from the map. A file is listed once;
// whoever names it first decides its kind, its parameters and the name given in the report.
void EpisodeCheck::listScreens()
{
    screens.clear();
    const auto add = [this](ScreenFile file, const std::string& by) {
        if (std::ranges::any_of(screens, [&file](const ScreenFile& s) { return s.file == file.file; }))
            return;
        // A file that some locale lacks is reported here and not listed, so it is not built later.
        if (!named(file.file, by))
            return;
        // A story may move the play to another episode ("episode" among its parameters).
        if (file.kind == Kind::story) {
            if (const auto screen = build(file)) {
                // The default of -1 stands for a story that moves nowhere; as only numbers above 0
                // are passed on, 0 and negative ones add no episode.
                const std::int32_t n = screen->params() ? screen->params()->get("episode", std::int32_t{-1}) : -1;
                screen->destroy();
                if (n > 0)
                    addEpisodes({n});
            }
            complaints(); // the story's build is checked with the other screens
        }
        screens.push_back(std::move(file));
    };
    for (const std::string& file : fixedScreens())
        add({file, Kind::plain, "", nullptr, 0, 0}, "the game");
    // The screen files the settings name: the loading screen (by default screens/loading.xml), and the splash, start
    // and closing screens when given as a file (a class name may come before it, after "#").
    lumo::xml::Attributes settings;
    lumo::se::engine::DataManager::loadINI(settings, "config.ini");
    add({settings.get("loading").value_or("screens/loading.xml"), Kind::plain, "", nullptr, 0, 0},
        "the settings (loading)");
    for (const char* key : {"splash", "screen", "onclose"}) {
        // "SomeClass#screens/a.xml" gives "screens/a.xml", and a value without "#" is taken whole.
        // What does not end in ".xml", an absent setting included, is no screen file and is passed
        // over.
        const std::string value = settings.get(key).value_or("");
        const auto hash = value.find('#');
        const std::string file = hash == std::string::npos ? value : value.substr(hash + 1);
        if (file.ends_with(".xml"))
            add({file, Kind::plain, "", nullptr, 0, 0}, std::string("the settings (") + key + ")");
    }
    add({"game/speech/intro/movie.xml", Kind::story, "start.movie", nullptr, 0, 0}, "the main menu");
    add({"game/speech/final/movie.xml", Kind::story, "final/movie", nullptr, 0, 0}, "the main menu");

    const auto fromTriggers = [&](const StatsFile& file) {
        // One trigger may open more than one screen: id 8 opens the story named after the trigger,
        // a "speech" parameter opens the story it names whatever the id, and id 9 opens a
        // mini-game. The trigger's parameters go along, because the screen is created with them.
        for (const TriggerInfo& trigger : file.triggers) {
            const std::string by = "trigger " + trigger.name + " of " + file.file;
            if (trigger.event == 8)
                add({"game/speech/" + trigger.name + ".xml", Kind::story, trigger.name, trigger.params, 0, 0}, by);
            if (const auto speech = trigger.param("speech"))
                add({"game/speech/" + *speech + ".xml", Kind::story, *speech, trigger.params, 0, 0}, by);
            if (trigger.event == 9) {
                const std::string& name = trigger.name;
                const bool known =
                    std::ranges::any_of(miniGameEnds, [&name](const char* end) { return name.ends_with(end); });
                // "mini.maze" passes and leads to screen/minigames/maze/game.xml. The length is
                // tested as well because a bare "maze" has a known ending but only four
                // characters, and cutting five from it would throw.
                if (!known || name.size() < miniGamePrefix) {
                    fault(file.file + ": trigger " + name + " names no mini-game");
                    continue;
                }
                add({"screen/minigames/" + name.substr(miniGamePrefix) + "/game.xml", Kind::miniGame, name,
                     trigger.params, 0, 0},
                    by);
            }
        }
    };
    fromTriggers(game);
    fromTriggers(bag);
    // By index and on copies: a story met on the way may add an episode.
    for (std::size_t i = 0; i < episodes.size(); ++i) {
        const Episode episode = episodes[i];
        fromTriggers(episode.stats);
        for (const StatsFile& task : episode.tasks)
            fromTriggers(task);
    }

    const std::int32_t levels = mapLevels();
    for (const Episode& episode : episodes) {
        for (std::int32_t l = 1; l <= levels; ++l) {
            // The map opens the locations the episode marks new.
            const std::string key = "mis." + std::to_string(l) + ".new";
            if (!mentions(episode, key))
                continue;
            // Location 3 of episode 2 is the file game/ho/locations/loc3/mission2.xml. Episode and
            // location are kept with it because checkItems needs them to find the tasks that
            // belong to the scene.
            ScreenFile scene;
            scene.file =
                "game/ho/locations/loc" + std::to_string(l) + "/mission" + std::to_string(episode.number) + ".xml";
            scene.kind = Kind::scene;
            scene.episode = episode.number;
            scene.location = l;
            add(scene, "the map, location " + std::to_string(l) + " of episode " + std::to_string(episode.number));
            // An interactive object of the scene may open a story when it is used.
            if (!DataFolder::exists(scene.file))
                continue;
            lumo::engine::DataRes lookup;
            AttributeValues speeches("onactivate.speech");
            lumo::xml::SAXParser reader;
            // The file is only parsed for its attributes here, not built: the stories it names
            // have to be on the list before the builds begin.
            reader.parse(speeches, lookup.getResource(scene.file));
            complaints(); // the scene's build is checked with the other screens
            for (const std::string& speech : speeches.values)
                add({"game/speech/" + speech + ".xml", Kind::story, speech, nullptr, 0, 0}, scene.file);
        }
    }
}

// Creates and initialises a screen by its kind. A failure becomes a fault and null is returned, so
// callers test the result and go on with the next file. A screen that is returned is the caller's
// to destroy.
std::shared_ptr<lumo::screen::Screen> EpisodeCheck::build(const ScreenFile& file)
{
    std::shared_ptr<lumo::screen::Screen> screen;
    try {
        switch (file.kind) {
        case Kind::story:
            screen = game::ho::game::HOI1::createStory(file.file, file.name, file.params);
            break;
        case Kind::miniGame:
            screen = game::marl::minigames::MiniGameScreen::getGame(file.name, file.params);
            break;
        // Plain screens and scenes are built alike; the kinds differ only in what inspect() looks
        // at afterwards.
        case Kind::plain:
        case Kind::scene:
            screen = std::make_shared<lumo::screen::XMLScreen>(file.file);
            break;
        }
        if (!screen)
            return nullptr;
        // Both steps stand inside the try, so an exception from either one is reported under this
        // file and does not end the whole check.
        screen->init(std::make_shared<lumo::engine::DataRes>());
        screen->init();
    } catch (const lumo::core::RuntimeException& failure) {
        fault(file.file + ": not built: " + failure.what());
        return nullptr;
    }
    return screen;
}

// Builds the listed screens in the locales, one after another. A build serves three ends: its
// warnings and errors are reported, the pictures it loads from a locale's folder are noted for
// checkPictureSizes, and the built screen is handed to inspect().
void EpisodeCheck::buildScreens()
{
    scenes.clear();
    localePictures.clear();
    // A folder without locales gets a single empty id, so the loop still runs once, with no locale
    // switched and no locale folder cut from picture names.
    const std::vector<std::string> ids = data.locales().empty() ? std::vector<std::string>{""} : data.locales();
    for (const ScreenFile& file : screens) {
        // The same complaint in every locale is one fault; one in some locales names them.
        std::vector<std::pair<std::string, std::vector<std::string>>> seen;
        bool first = true;
        for (const std::string& id : ids) {
            if (!id.empty())
                data.useLocale(id);
            if (!DataFolder::exists(file.file))
                continue;
            // The log and the list of decoded pictures are both emptied, so what is taken after
            // the build comes from this file in this locale.
            complaints();
            data.source().takeImages();
            const auto screen = build(file);
            for (const std::string& line : complaints()) {
                auto at = std::ranges::find_if(seen, [&line](const auto& s) { return s.first == line; });
                if (at == seen.end())
                    seen.push_back({line, {id}});
                else
                    at->second.push_back(id);
            }
            const std::string folder = id.empty() ? std::string() : data.localeFolder(id);
            // With the folder "en", the picture "en/screen/a.png" is noted as "screen/a.png" for
            // that locale. The bare name is what the locales have in common, so the versions in
            // their folders can be compared. Pictures outside the locale's folder are shared and
            // not noted.
            for (const std::string& image : data.source().takeImages()) {
                if (!folder.empty() && image.starts_with(folder + "/"))
                    localePictures[image.substr(folder.size() + 1)].insert(id);
            }
            // Looked at in one locale at most, since another pass would enter the same scene again
            // and checkItems would go through it twice.
            if (screen && first)
                inspect(file, *screen);
            first = false;
            if (screen)
                screen->destroy();
            // Drops what destroying the screen logs, which is no complaint about building it.
            complaints();
        }
        for (const auto& complaint : seen) {
            const std::string& line = complaint.first;
            const std::vector<std::string>& where = complaint.second;
            // A picture that some locale's folder holds and another's lacks is reported as such, once.
            const bool localePicture = std::ranges::any_of(localePictures, [&line](const auto& picture) {
                return line.find("image " + picture.first + " not found") != std::string::npos;
            });
            if (localePicture)
                continue;
            if (where.size() == ids.size())
                fault(file.file + ": " + line);
            else
                fault(file.file + " (" + joined(where) + "): " + line);
        }
    }
    if (!data.locales().empty())
        data.useLocale(data.locales().front());
}

// Takes from a built screen what must be known after it is destroyed. A scene leaves counts of its
// items for checkItems. The two mini-games with checks of their own are examined on the spot, the
// hexagons known by the type of the screen and the letter by the end of its trigger's name.
void EpisodeCheck::inspect(const ScreenFile& file, lumo::screen::Screen& screen)
{
    if (file.kind == Kind::scene) {
        SceneItems items;
        items.file = file.file;
        items.episode = file.episode;
        items.location = file.location;
        std::vector<std::shared_ptr<game::ho::game::VHOI>> found;
        if (const auto root = screen.getRoot())
            lumo::vo::VOList::lookUp<game::ho::game::VHOI>(*root, found);
        for (const auto& item : found) {
            const std::string name = item->name();
            // Items of the same name are counted together in the order they are met: three objects
            // named "key" become one entry with 3.
            auto at = std::ranges::find_if(items.copies, [&name](const auto& c) { return c.first == name; });
            if (at == items.copies.end())
                items.copies.emplace_back(name, 1);
            else
                ++at->second;
        }
        // Each item an interactive object gives counts as one more thing found.
        std::vector<std::shared_ptr<game::ho::game::InteractiveObject>> interactive;
        if (const auto root = screen.getRoot())
            lumo::vo::VOList::lookUp<game::ho::game::InteractiveObject>(*root, interactive);
        for (const auto& object : interactive)
            if (const auto& names = object->getActiveObject())
                items.given += static_cast<std::int32_t>(names->size());
        scenes.push_back(std::move(items));
    }
    if (dynamic_cast<game::marl::minigames::Hexagons*>(&screen) != nullptr)
        checkHexagons(file, screen);
    if (file.kind == Kind::miniGame && file.name.ends_with("letter"))
        checkLetter(file, screen);
}

// Each of the six tiles has to hold six frames, where frame k shows frame 0 after k turns. Frame 0
// is turned and compared with the drawn frame, so a frame in the wrong place or turned the other
// way stands out.
void EpisodeCheck::checkHexagons(const ScreenFile& file, lumo::screen::Screen& screen)
{
    const auto res = screen.getDataRes();
    for (int i = 1; i <= 6; ++i) {
        const std::string ref = "hexagon" + std::to_string(i);
        // A screen without resources is treated like one where the tile is not declared, and the
        // tile is reported.
        const auto attributes = res ? res->getRefData(ref) : nullptr;
        if (!attributes) {
            fault(file.file + ": no tile \"" + ref + "\"");
            continue;
        }
        // Only for the report: the picture file says more than the tile's name, which stands in
        // when no src is given.
        const std::string src = attributes->get("src").value_or(ref);
        const lumo::image::FramedImage frames(ref, res);
        if (frames.getCount() != 6) {
            fault(file.file + ": " + src + " holds " + std::to_string(frames.getCount()) + " frames, not 6 turns");
            // The comparison below asks for frames 0 to 5, so a tile with another number is left
            // at that one fault.
            continue;
        }
        const std::int32_t w = frames.getWidth();
        const std::int32_t h = frames.getHeight();
        // Copies one frame row by row, so the pixel at (x, y) lands at y * w + x.
        const auto frame = [&frames, w, h](std::int32_t k) {
            std::vector<std::uint32_t> argb;
            argb.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
            for (std::int32_t y = 0; y < h; ++y) {
                for (std::int32_t x = 0; x < w; ++x)
                    argb.push_back(static_cast<std::uint32_t>(frames.getRGB(x, y, k)));
            }
            return Picture(w, h, std::move(argb));
        };
        const Picture start = frame(0);
        for (std::int32_t k = 1; k < 6; ++k) {
            const std::int32_t differing = start.turned(k).differingPixels(frame(k));
            // Up to one percent of the compared pixels may differ, which leaves room for the
            // rounding of edges when a picture is turned. Multiplying by 100 keeps the test in
            // whole numbers.
            if (differing * 100 > Picture::compareWidth * Picture::compareHeight)
                fault(file.file + ": " + src + " frame " + std::to_string(k) + " is not frame 0 after " +
                      std::to_string(k) + (k == 1 ? " turn" : " turns") + " (" + std::to_string(differing) +
                      " of 30000 pixels differ)");
        }
    }
}

void EpisodeCheck::checkLetter(const ScreenFile& file, lumo::screen::Screen& screen)
{
    using game::marl::minigames::LetterPiece;
    // Lays the pieces of the letter out at their final places and tests them pixel by pixel: none
    // may paint outside the letter's sheet, and no two may paint the same point. Nothing is drawn;
    // the places are worked out from the pieces' own numbers.
    std::vector<std::shared_ptr<LetterPiece>> pieces;
    if (const auto root = screen.getRoot())
        lumo::vo::VOList::lookUp<LetterPiece>(*root, pieces);
    if (pieces.empty()) {
        fault(file.file + ": no letter pieces");
        return;
    }
    // The letter's sheet, when the screen shows where it goes.
    std::optional<lumo::geom::Rectangle> sheet;
    // Without an object named "place" the sheet is unknown, and only the test for overlaps is
    // made.
    if (const auto place = screen.getByName("place"))
        sheet = place->getAbsRect();
    // Which piece covers each point of the placed letter.
    std::map<std::pair<std::int32_t, std::int32_t>, std::size_t> cover;
    // Keyed by the two pieces' indices, the one met first in front. A point belongs to the first
    // piece that covers it, so where pieces 0, 1 and 2 all meet, the point is counted for 0 with 1
    // and for 0 with 2.
    std::map<std::pair<std::size_t, std::size_t>, std::int32_t> overlaps;
    const auto nameOf = [&pieces](std::size_t i) {
        const auto& spot = pieces[i]->getSpotPoint();
        return "the piece placed at (" + std::to_string(spot.x) + ", " + std::to_string(spot.y) + ")";
    };
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        LetterPiece& piece = *pieces[i];
        const auto& frames = piece.getFrames();
        if (!frames) {
            fault(file.file + ": " + nameOf(i) + " has no picture");
            continue;
        }
        // Placed at full size: the drawn rectangle keeps its offset from the position (the alignment).
        const lumo::geom::Rectangle drawn = piece.getAbsRect();
        const auto& at = piece.getAbsPos();
        // A piece now at x 10 but drawn from x 5 has an offset of -5; with its spot at x 100, its
        // left edge will be at 95.
        const std::int32_t left = piece.getSpotPoint().x + (drawn.x - at.x);
        const std::int32_t top = piece.getSpotPoint().y + (drawn.y - at.y);
        std::int32_t outside = 0;
        for (std::int32_t y = 0; y < frames->getHeight(); ++y) {
            for (std::int32_t x = 0; x < frames->getWidth(); ++x) {
                // The top byte is the alpha. Just the fully transparent pixels are passed over; a
                // faint one counts as painted.
                if ((static_cast<std::uint32_t>(frames->getRGB(x, y, 0)) >> 24) == 0)
                    continue;
                const std::int32_t px = left + x;
                const std::int32_t py = top + y;
                // The right and bottom edges are outside: a sheet at x 0 with a width of 100 holds
                // the columns 0 to 99.
                if (sheet &&
                    (px < sheet->x || py < sheet->y || px >= sheet->x + sheet->width || py >= sheet->y + sheet->height))
                    ++outside;
                // try_emplace leaves an existing owner in place and tells so by its second result,
                // so one call both claims a free point and finds a taken one.
                const auto [other, fresh] = cover.try_emplace({px, py}, i);
                if (!fresh)
                    ++overlaps[{other->second, i}];
            }
        }
        if (outside > 0)
            fault(file.file + ": " + nameOf(i) + " is not transparent outside its cut (" + std::to_string(outside) +
                  " pixels outside the letter when placed)");
    }
    for (const auto& [pair, count] : overlaps) {
        const auto spotOf = [&pieces](std::size_t i) {
            const auto& spot = pieces[i]->getSpotPoint();
            return std::pair{spot.x, spot.y};
        };
        // Named in the order of their places, whichever came first in the list.
        auto a = spotOf(pair.first);
        auto b = spotOf(pair.second);
        // Pairs compare by x and then by y, so the piece further left is named first.
        if (b < a)
            std::swap(a, b);
        fault(file.file + ": the pieces placed at (" + std::to_string(a.first) + ", " + std::to_string(a.second) +
              ") and (" + std::to_string(b.first) + ", " + std::to_string(b.second) + ") overlap by " +
              std::to_string(count) + " pixels");
    }
}

// --- after the builds ---

void EpisodeCheck::checkPictureSizes()
{
    // Each name here was loaded from the folder of at least one locale. The other locales are
    // expected to hold a version of it too, and all versions should be the same size, since one
    // layout serves them all.
    for (const auto& [name, found] : localePictures) {
        std::vector<std::string> sizes;
        std::set<std::pair<std::int32_t, std::int32_t>> distinct;
        for (const std::string& id : data.locales()) {
            const std::string own = data.localeFolder(id) + "/" + name;
            // The qualified name runs the base class's getImage, whatever the recording source
            // makes of that call. The path already has the locale folder in front, so each
            // locale's own file is asked for.
            const auto image = data.source().lumo::se::engine::DataManager::getImage(own);
            if (!image) {
                fault(name + ": no picture in " + data.localeFolder(id) + "/ (" + joined({found.begin(), found.end()}) +
                      " has one)");
                continue;
            }
            // Sizes are gathered as a set, so more than one entry means that two versions differ.
            // A missing picture has its own fault and does not count as another size.
            distinct.insert({image->getWidth(), image->getHeight()});
            sizes.push_back(id + " " + std::to_string(image->getWidth()) + "×" + std::to_string(image->getHeight()));
        }
        if (distinct.size() > 1)
            fault(name + ": not the same size in every locale (" + joined(sizes) + ")");
    }
}

// Compares what the scenes hold with what the tasks of the same episode ask for. Each item must be
// wanted by some task and made new at some point, and the count a task states for the location
// must fit what can really be found there.
void EpisodeCheck::checkItems()
{
    for (const SceneItems& scene : scenes) {
        const auto episode =
            std::ranges::find_if(episodes, [&scene](const Episode& e) { return e.number == scene.episode; });
        if (episode == episodes.end())
            continue;
        // A value that is absent reads as 0, so "not mentioned" and "none wanted" are the same for
        // the tests below.
        const auto value = [](const StatsFile& file, const std::string& key) {
            const auto found = file.values.find(key);
            return found == file.values.end() ? 0.0f : found->second;
        };
        // An item may be made new in several ways: a "new." value of at least 1, or a trigger that
        // sets that key, lists the item in "newitems" or "obj.show", or names it as its
        // interactive object. For an item "key", any one of them in the episode's file or in one
        // of its tasks is enough.
        const auto madeNew = [&](const std::string& item) {
            const auto byTrigger = [&item](const StatsFile& file) {
                return std::ranges::any_of(file.triggers, [&item](const TriggerInfo& trigger) {
                    const auto items = trigger.param("newitems");
                    const auto shown = trigger.param("obj.show");
                    return trigger.param("set.new." + item) || (items && has(split(*items), item)) ||
                           (shown && has(split(*shown), item)) || trigger.param("interactive.object") == item;
                });
            };
            return value(episode->stats, "new." + item) >= 1.0f || byTrigger(episode->stats) ||
                   std::ranges::any_of(episode->tasks, [&](const StatsFile& task) {
                       return value(task, "new." + item) >= 1.0f || byTrigger(task);
                   });
        };
        for (const auto& found : scene.copies) {
            const std::string& item = found.first;
            const bool asked =
                std::ranges::any_of(episode->tasks, [&](const StatsFile& task) { return value(task, item) >= 1.0f; });
            // An item nobody asks for gets this fault alone; whether it is made new matters only
            // once it is wanted.
            if (!asked)
                fault(scene.file + ": item \"" + item + "\" is asked for by no task (no count of 1 or more)");
            else if (!madeNew(item))
                fault(scene.file + ": item \"" + item + "\" is never made new (no \"new." + item + "\")");
        }
        const std::string hois = "hois." + std::to_string(scene.location);
        for (const StatsFile& task : episode->tasks) {
            const auto given = task.values.find(hois);
            if (given == task.values.end())
                continue;
            // A task counts no more copies than it asks for and no more than the scene has. With
            // three copies of "key" of which the task wants two, and one item given by an
            // interactive object, the sum is 2 + 1 = 3. Negative counts add nothing.
            std::int32_t toFind = scene.given;
            for (const auto& [item, copies] : scene.copies)
                toFind += std::min(copies, std::max(0, static_cast<std::int32_t>(value(task, item))));
            // The stated value is cut to a whole number before it is compared, but the report
            // prints it as it stands in the file.
            if (static_cast<std::int32_t>(given->second) != toFind)
                fault(task.file + ": \"" + hois + "\" is " + number(given->second) + ", but " + scene.file + " has " +
                      std::to_string(toFind) + " copies to find and items to be given");
        }
    }
}

void EpisodeCheck::checkSounds()
{
    // A set, because several episodes may play in the same location, and its playlist needs to be
    // read just once.
    std::set<std::int32_t> locations;
    for (const SceneItems& scene : scenes)
        locations.insert(scene.location);
    for (const std::int32_t l : locations) {
        const std::string playlist = "sound/env/L" + std::to_string(l) + "/playlist.xml";
        if (!DataFolder::exists(playlist))
            continue; // a location may be silent
        lumo::engine::DataRes lookup;
        PlaylistTracks read;
        complaints();
        lumo::xml::SAXParser reader;
        reader.parse(read, lookup.getResource(playlist));
        // Problems in the playlist itself are reported under its name; the tracks it lists are
        // then looked up like any other named file.
        for (const std::string& line : complaints())
            fault(playlist + ": " + line);
        for (const std::string& track : read.tracks)
            named(track, playlist);
    }
    // A track named by several triggers and lacking in the folder still gives one line, because
    // named() remembers the file and not who asked for it.
    const auto tracks = [this](const StatsFile& file) {
        for (const TriggerInfo& trigger : file.triggers) {
            if (const auto track = trigger.param("sound.track"))
                named(*track, "trigger " + trigger.name + " of " + file.file);
        }
    };
    for (const Episode& episode : episodes) {
        tracks(episode.stats);
        for (const StatsFile& task : episode.tasks)
            tracks(task);
    }
}

} // namespace program::episode
