// The episode's rooms as the game builds them: the statistics, scene, story and playlist files of the source tree,
// and the pictures the build drew into its data folder (stand-ins of the same sizes). Each room's scene screen,
// opened in its task in both languages, logs no warning, and every object that the task's triggers and the room's
// interactive objects name is there; the stories the rooms open are built without a warning too.

#include "game/ho/game/HOI1.h"
#include "game/ho/game/InteractiveObject.h"
#include "game/marl/Game.h"
#include "game/marl/screens/HOPlay.h"
#include "game/marl/screens/TaskScreen.h"

#include "../screen/ShellStage.h"

#include "lumo/engine/LocaleManager.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/game/stats/Stats.h"
#include "lumo/game/stats/Trigger.h"
#include "lumo/test/FakeHostPlayer.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/util/StringUtil.h"
#include "lumo/vo/VOList.h"
#include "lumo/xml/Attributes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using game::ho::game::HOI1;
using game::marl::screens::HOPlay;

namespace fs = std::filesystem;

std::string readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Width and height from a PNG file's header, or (0, 0) when it is no PNG.
std::pair<std::int32_t, std::int32_t> pngSize(const fs::path& file)
{
    const std::string bytes = readFile(file);
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0)
        return {0, 0};
    const auto word = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i)
            value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
        return static_cast<std::int32_t>(value);
    };
    return {word(16), word(20)};
}

// Names of scene objects that a list attribute holds, split at single spaces.
std::vector<std::string> names(const std::optional<std::string>& list)
{
    std::vector<std::string> found;
    if (!list)
        return found;
    for (std::string& name : lumo::util::StringUtil::split(*list, " ")) {
        if (!name.empty())
            found.push_back(std::move(name));
    }
    return found;
}

// A room and the task index in which the episode plays it.
struct Room {
    std::int32_t loc;
    std::int32_t task;
};

const Room ROOMS[] = {{1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 2}};

class EpisodeScenesTest : public game::screen::test::ShellStage {
protected:
    void SetUp() override
    {
        ShellStage::SetUp();
        if (std::string(LUMO_GAME_DATA_DIR).empty())
            GTEST_SKIP() << "no program, so no generated pictures";
        lumo::engine::MediaPlayer::Init(std::make_shared<lumo::test::FakeHostPlayer>());
        game::marl::Game::Register();
        // The files as the source tree has them, the pictures in the sizes the build drew them.
        for (const auto& entry : fs::recursive_directory_iterator(LUMO_DATA_DIR)) {
            if (entry.is_regular_file() && entry.path().extension() == ".xml")
                source->add(fs::relative(entry.path(), LUMO_DATA_DIR).generic_string(), readFile(entry.path()));
        }
        for (const auto& entry : fs::recursive_directory_iterator(LUMO_GAME_DATA_DIR)) {
            if (!entry.is_regular_file())
                continue;
            const std::string name = fs::relative(entry.path(), LUMO_GAME_DATA_DIR).generic_string();
            if (entry.path().extension() == ".png") {
                const auto [w, h] = pngSize(entry.path());
                source->addImage(name, lumo::test::MemoryImage::filled(w, h, -1));
            } else if (entry.path().extension() != ".xml") {
                source->add(name, "");
            }
        }
        // The episode's music comes from the sound generator; the scenes only look it up.
        source->add("music/game/episode1.ogg", "");
        lumo::engine::LocaleManager::load(lumo::engine::LocaleManager::LOCALE_FOLDER, "en de", nullptr);
        HOI1::reload();
    }

    void TearDown() override
    {
        manager->joinWorkers();
        manager->clear();
        ShellStage::TearDown();
    }

    // Every object name that the current task's triggers give the scene to act on.
    static std::set<std::string> triggerObjects()
    {
        std::set<std::string> found;
        for (const auto& trigger : HOI1::task()->getTriggers()) {
            const auto& params = trigger->params();
            for (const char* key : {"obj.show", "obj.hide", "obj.kill", "obj.start", "obj.stop", "obj.activate",
                                    "hide.onComplete", "show.onComplete", "interactive.object"}) {
                for (std::string& name : names(params->get(key)))
                    found.insert(std::move(name));
            }
        }
        return found;
    }
};

TEST_F(EpisodeScenesTest, EachRoomOpensInItsTaskWithEveryNamedObject)
{
    for (const char* language : {"en", "de"}) {
        lumo::engine::LocaleManager::setLocale(language, false);
        std::set<std::string> task2Objects;
        std::set<std::string> task2Found;
        for (const Room& room : ROOMS) {
            SCOPED_TRACE(std::string(language) + " room " + std::to_string(room.loc));
            HOI1::loadTask(room.task, false);
            const auto scene = open(std::make_shared<HOPlay>(room.loc, 1));
            // A hint: sparks towards the next thing to do, or the text that nothing is left.
            send(*scene, 5);
            ASSERT_TRUE(complaints().empty()) << complaints().front();
            // What the tasks' triggers act on: the puzzle task's triggers each act in one of its rooms.
            for (const std::string& name : triggerObjects()) {
                if (room.task != 2)
                    EXPECT_NE(scene->getByName(name), nullptr) << name;
                else if (scene->getByName(name))
                    task2Found.insert(name);
                if (room.task == 2)
                    task2Objects.insert(name);
            }
            // What the room's interactive objects show, hide, start and re-arm.
            std::vector<std::shared_ptr<game::ho::game::InteractiveObject>> used;
            lumo::vo::VOList::lookUp<game::ho::game::InteractiveObject>(*scene->getRoot(), used);
            for (const auto& object : used) {
                for (const char* key : {"object", "hide.oncomplete", "interactive.object", "obj.start",
                                        "obj.force.show", "trigger.with"}) {
                    for (const std::string& name : names(object->getParams()->get(key)))
                        EXPECT_NE(scene->getByName(name), nullptr) << object->name() << " " << key << " " << name;
                }
            }
            manager->clear();
        }
        EXPECT_EQ(task2Found, task2Objects);
    }
}

TEST_F(EpisodeScenesTest, TheRoomsStoriesAreBuiltWithoutAWarning)
{
    for (const char* story : {"letter/movie", "portrait/movie", "final/movie"}) {
        SCOPED_TRACE(story);
        HOI1::openSpeech(story, nullptr);
        manager->joinWorkers();
        manager->updateTo(100);
        EXPECT_NE(std::dynamic_pointer_cast<game::marl::screens::TaskScreen>(manager->top()), nullptr);
        EXPECT_TRUE(complaints().empty()) << complaints().front();
        manager->clear();
    }
}

} // namespace
