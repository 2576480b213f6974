#pragma once

#include "lumo/engine/DataRes.h"
#include "lumo/game/stats/Stats.h"
#include "lumo/game/stats/StatsEvent.h"
#include "lumo/game/stats/StatsHandler.h"
#include "lumo/game/stats/Trigger.h"
#include "lumo/game/stats/Value.h"
#include "lumo/test/InstalledServices.h"
#include "lumo/test/LogCapture.h"
#include "lumo/xml/Attributes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lumo::game::stats::test {

// A handler that keeps every event it is given and, when set, runs a reaction to it (the game's handling).
class RecordingHandler : public StatsHandler {
public:
    std::vector<std::shared_ptr<StatsEvent>> events;
    std::function<void(const std::shared_ptr<StatsEvent>&)> react;

    bool process(const std::shared_ptr<StatsEvent>& event) override
    {
        events.push_back(event);
        if (react)
            react(event);
        return true;
    }
};

// The engine's services with in-memory storage and resources, the log captured, and an empty root over a
// resource context with no search path, whose handler records what fires.
class StatsFixture : public ::testing::Test {
protected:
    lumo::test::InstalledServices services;
    lumo::test::LogCapture log;
    std::shared_ptr<RecordingHandler> handler = std::make_shared<RecordingHandler>();
    std::shared_ptr<engine::DataRes> res = std::make_shared<engine::DataRes>();
    std::shared_ptr<Stats> root = std::make_shared<Stats>(handler, res);

    // A statistics file under name, for load.
    void file(const std::string& name, std::string text) { services.source->add(name, std::move(text)); }

    // The text read into node (or a new child of it, as load decides) as a file of its own.
    std::shared_ptr<Stats> read(const std::shared_ptr<Stats>& node, std::string text)
    {
        const std::string name = "stats" + std::to_string(++files) + ".xml";
        file(name, std::move(text));
        return node->load(name);
    }

    void store(const std::string& section, const std::string& key, const std::string& text)
    {
        services.storage->write(section, key, text);
    }

    std::optional<std::string> stored(const std::string& section, const std::string& key)
    {
        return services.storage->read(section, key);
    }

    // A trigger of node made from attributes, as the file reader makes one.
    static std::shared_ptr<Trigger> trigger(const std::shared_ptr<Stats>& node,
                                            std::vector<std::pair<std::string, std::string>> attributes,
                                            std::optional<std::string> name = std::nullopt)
    {
        xml::Attributes attrs;
        for (auto& [key, text] : attributes)
            attrs.set(key, std::move(text));
        auto made = std::make_shared<Trigger>(std::move(name), node);
        made->init(attrs, nullptr);
        node->add(made);
        return made;
    }

    // The number of name in node's own table (or, for a persistent node, its section), or none.
    static std::optional<float> own(const std::shared_ptr<Stats>& node, const std::string& name)
    {
        const auto value = node->lookup(name, false, false);
        return value ? std::optional<float>(value->get()) : std::nullopt;
    }

private:
    int files = 0;
};

} // namespace lumo::game::stats::test
