#pragma once

#include "game/ho/game/HOI1.h"
#include "game/ho/game/IScene.h"
#include "game/ho/game/IVHOI.h"

#include "../../screen/ShellStage.h"

#include "lumo/game/stats/Stats.h"
#include "lumo/game/stats/Trigger.h"
#include "lumo/game/stats/Value.h"
#include "lumo/screen/Screen.h"
#include "lumo/vo/VOList.h"
#include "lumo/xml/Attributes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace game::ho::game::test {

// A screen with nothing of its own to build.
class BareScreen : public lumo::screen::Screen {
public:
    using Screen::init;
    void init() override {}
};

// An open scene that records what the progress state asks of it.
class RecordingScene : public BareScreen, public IScene {
public:
    int cases = 0;
    std::vector<std::pair<std::string, bool>> added;
    std::vector<std::string> shown;

    void createCase() override { ++cases; }
    void addItemToCase(const std::string& name, bool fly) override { added.emplace_back(name, fly); }
    void showIO(const std::string& name) override { shown.push_back(name); }
};

// A countable object of a scene under its item name; isVHOI says whether it is a hidden item.
class CountedObject : public lumo::vo::VOList, public IVHOI {
public:
    CountedObject(const std::string& item, bool hidden) : item(item), hidden(hidden) { setID(std::string_view(item)); }

    bool checkComplete() override { return false; }
    std::int32_t getCnt() override { return 0; }
    void incCnt(std::int32_t /*n*/) override {}
    bool isNew() override { return false; }
    bool isVHOI() override { return hidden; }
    std::string name() const override { return item; }
    void setNew(bool /*isNew*/) override {}
    void setUniqueNumber(std::int32_t /*number*/) override {}
    using lumo::vo::VOList::update;
    void update() override {}

private:
    std::string item;
    bool hidden;
};

// The progress state over files of the in-memory source (under "game/", the root's search path): the game tree
// at episode 1, task 0; episode 1 with tasks 1 to 10, episode 2 with 11 to 20, episode 3 without bounds; every task
// file from 0 to 21, persistent under "task". Each test starts from a reload.
class ProgressStage : public ::game::screen::test::ShellStage {
protected:
    using Stats = lumo::game::stats::Stats;
    using Attrs = std::vector<std::pair<std::string, std::string>>;

    void SetUp() override
    {
        ShellStage::SetUp();
        file("stats/game.xml", R"(<init storage="game"/><values episode="1" task="0"/>)");
        file("stats/bag.xml", R"(<init storage="bag"/>)");
        file("ho/episodes/ep1.xml", R"(<init storage="ep1"/><values task.first="1" task.last="10"/>)");
        file("ho/episodes/ep2.xml", R"(<init storage="ep2"/><values task.first="11" task.last="20"/>)");
        file("ho/episodes/ep3.xml", R"(<init storage="ep3"/>)");
        for (int n = 0; n <= 21; ++n)
            file("ho/tasks/task." + std::to_string(n) + ".xml", R"(<init storage="task"/>)");
        HOI1::reload();
    }

    void TearDown() override
    {
        HOI1::setStoryFactory(nullptr);
        HOI1::setMiniGameFactory(nullptr);
        manager->joinWorkers();
        manager->clear();
        ShellStage::TearDown();
    }

    // A statistics file of the game: body inside a "stats" element.
    void file(const std::string& name, const std::string& body)
    {
        source->add("game/" + name, "<stats>" + body + "</stats>");
    }

    // A trigger of the current task made from attributes, as the file reader makes one, armed to fire at the
    // next cycle.
    static std::shared_ptr<lumo::game::stats::Trigger> arm(Attrs attributes,
                                                           std::optional<std::string> name = std::nullopt)
    {
        const std::shared_ptr<Stats> node = HOI1::task();
        node->add("armed")->set(1.0f);
        lumo::xml::Attributes attrs;
        attrs.set("condition", "armed=1");
        for (auto& [key, text] : attributes)
            attrs.set(key, std::move(text));
        auto made = std::make_shared<lumo::game::stats::Trigger>(std::move(name), node);
        made->init(attrs, nullptr);
        node->add(made);
        return made;
    }

    // One forced evaluation of the whole tree, as the scene's frame runs it.
    static void cycle() { HOI1::root()->update(0, true); }

    // The file the current task node was read from.
    static std::string taskFile()
    {
        const auto node = HOI1::task();
        return node ? node->getXmlFile().value_or("(no file)") : "(no task)";
    }

    // The screens that HOI1 opened on workers, built and handed to the main thread.
    void settle()
    {
        manager->joinWorkers();
        now += 30;
        manager->updateTo(now);
        now += 30;
        manager->updateTo(now);
    }

    bool logged(const std::string& part) const
    {
        for (const std::string& line : log.lines()) {
            if (line.find(part) != std::string::npos)
                return true;
        }
        return false;
    }

    std::int64_t now = 1000;
};

} // namespace game::ho::game::test
