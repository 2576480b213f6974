// Feeds bytes to the game's progress state as one of its four statistics files, the way a player's game reads
// them: the first byte picks which of game.xml, bag.xml, ep1.xml and task.1.xml the rest replaces (the others are
// small files of the kind the game ships). Then, with a scene open as the game runs its trees, the trees are
// rebuilt, run through two forced cycles (with recording hooks for the story and mini-game screens, which open
// nothing), saved, moved on to the next task and rebuilt from the saved profile. Only the project's own failures
// may leave (a malformed number in a file is one).
#include "game/ho/game/HOI1.h"
#include "game/ho/game/IScene.h"
#include "game/ho/game/IVHOI.h"
#include "game/marl/Game.h"
#include "lumo/core/Log.h"
#include "lumo/core/RuntimeException.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/event/Events.h"
#include "lumo/game/stats/Stats.h"
#include "lumo/screen/Screen.h"
#include "lumo/test/InstalledServices.h"
#include "lumo/vo/VOList.h"
#include "lumo/xml/Attributes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using game::ho::game::HOI1;

struct File {
    const char* name;
    const char* text;
};

// The files the input does not replace: the ones the progress state's tests read, with triggers in the task
// that use every parameter and event id the game acts on.
constexpr std::array<File, 4> files = {{
    {"game/stats/game.xml", R"(<stats><init storage="game"/><values episode="1" task="0"/></stats>)"},
    {"game/stats/bag.xml", R"(<stats><init storage="bag"/><values key="2"/></stats>)"},
    {"game/ho/episodes/ep1.xml", R"(<stats><init storage="ep1"/><values task.first="1" task.last="10"/></stats>)"},
    {"game/ho/tasks/task.1.xml", R"(<stats><init storage="task"/><values found="1"/>
<trigger name="task.2" condition="found>=1" eventid="5" newitems="a b" last.active="key" new.active="coin"/>
<trigger name="next" condition="task>=0" eventid="6" interactive.object="door"/>
<trigger name="intro/movie" condition="found=1" eventid="8" screen.fade.in="200" hide.onComplete="a gem"/>
<trigger name="mini.maze" condition="bag:key>=1" eventid="9" active.object="coin" show.onComplete="a  c"/>
<trigger condition="found>0" speech="s1" load.episode="1" load.task="2"/>
</stats>)"},
}};

// The open scene: it takes the scene commands and records them.
class Scene : public lumo::screen::Screen, public game::ho::game::IScene {
public:
    using Screen::init;
    void init() override {}
    void createCase() override { ++cases; }
    void addItemToCase(const std::string& name, bool /*fly*/) override { added.push_back(name); }
    void showIO(const std::string& name) override { shown.push_back(name); }

    int cases = 0;
    std::vector<std::string> added;
    std::vector<std::string> shown;
};

// A hidden item of the scene, which a "hide.onComplete" marks done in the episode.
class Item : public lumo::vo::VOList, public game::ho::game::IVHOI {
public:
    explicit Item(std::string item) : item(std::move(item)) { setID(std::string_view(this->item)); }
    bool checkComplete() override { return false; }
    std::int32_t getCnt() override { return 0; }
    void incCnt(std::int32_t /*n*/) override {}
    bool isNew() override { return false; }
    bool isVHOI() override { return true; }
    std::string name() const override { return item; }
    void setNew(bool /*isNew*/) override {}
    void setUniqueNumber(std::int32_t /*number*/) override {}
    using lumo::vo::VOList::update;
    void update() override {}

private:
    std::string item;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        lumo::core::Log::setOptions("");
        game::marl::Game::Register();
        return true;
    }();
    (void)quiet;
    if (size == 0)
        return 0;

    const lumo::test::InstalledServices services;
    lumo::engine::ScreenManager::Reset();
    lumo::engine::ScreenManager::setScreenSize(800, 600);
    const std::size_t replaced = data[0] % files.size();
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (i == replaced)
            services.source->add(files[i].name, std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
        else
            services.source->add(files[i].name, files[i].text);
    }
    const auto manager = lumo::engine::ScreenManager::getInstance();
    const auto scene = std::make_shared<Scene>();
    manager->switchTo(scene, false, false, true);
    for (const char* name : {"a", "b", ""}) {
        auto object = std::make_shared<lumo::vo::VOList>();
        object->setID(std::string_view(name));
        scene->add(object);
    }
    scene->add(std::make_shared<Item>("gem"));

    std::vector<std::string> requests;
    HOI1::setStoryFactory([&requests](const std::string& file, const std::string&, const HOI1::Params&) {
        requests.push_back(file);
        return nullptr;
    });
    HOI1::setMiniGameFactory([&requests](const std::string& name, const HOI1::Params&) {
        requests.push_back(name);
        return nullptr;
    });
    try {
        HOI1::reload();
        HOI1::root()->update(0, true);
        HOI1::root()->update(0, true);
        HOI1::save();
        HOI1::loadTask(HOI1::getTask() + 1, false);
        HOI1::reload();
    } catch (const lumo::core::RuntimeException&) {
        // Malformed numbers in a file or in a trigger's actions: the project's failure, reported to the caller.
    }
    // The hooks hold this input's list: nothing may call them once it is gone.
    HOI1::setStoryFactory(nullptr);
    HOI1::setMiniGameFactory(nullptr);
    manager->joinWorkers();
    manager->clear();
    lumo::engine::ScreenManager::Reset();
    // Nothing drains the queue here: the scene's focus events would keep each input's scene.
    lumo::event::Events::getList().clear();
    // The state keeps its trees: left in one shape whatever the input, the next input frees what this one made
    // (libFuzzer takes an input that allocates more than it frees for a leak and has it checked, which is slow).
    for (const File& file : files)
        services.source->add(file.name, "<stats/>");
    HOI1::reload();
    return 0;
}
