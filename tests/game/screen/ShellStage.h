#pragma once

#include "lumo/engine/LocaleManager.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/event/Events.h"
#include "lumo/event/KeyEvent.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/screen/Screen.h"
#include "lumo/test/InstalledServices.h"
#include "lumo/test/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace game::screen::test {

// The stage the shell screens play on in a test: the engine's services with their doubles, an 800 × 600
// logical screen and a fresh screen manager. Screens are opened as the game opens them, built on the calling
// thread with the loader, so they are shown, started and on the stack afterwards.
class ShellStage : public ::testing::Test {
protected:
    void SetUp() override
    {
        lumo::engine::ScreenManager::Reset();
        lumo::event::Events::getList().clear();
        lumo::engine::ScreenManager::setScreenSize(800, 600);
        manager = lumo::engine::ScreenManager::getInstance();
    }

    void TearDown() override
    {
        manager.reset();
        lumo::engine::ScreenManager::Reset();
        lumo::event::Events::getList().clear();
    }

    template <class S>
    std::shared_ptr<S> open(std::shared_ptr<S> screen)
    {
        manager->switchTo(screen, false, false, true);
        return screen;
    }

    // A locale file with the given strings (name=value pairs), read into the locale list.
    void addLocale(const std::string& id, const std::string& name, const std::string& font,
                   const std::vector<std::string>& keys = {"title"})
    {
        std::string xml = "<locale id=\"" + id + "\" name=\"" + name + "\" font=\"" + font + "\">";
        for (const std::string& key : keys)
            xml += "<string id=\"" + key + "\" value=\"" + key + " in " + id + "\"/>";
        source->add("locale/" + id + ".xml", xml + "</locale>");
        lumo::engine::LocaleManager::load(lumo::engine::LocaleManager::LOCALE_FOLDER, id, nullptr);
    }

    static bool key(lumo::screen::Screen& screen, std::int32_t id, std::int32_t code)
    {
        auto source = screen.shared_from_this();
        return screen.dispatch(std::make_shared<lumo::event::KeyEvent>(source, id, code));
    }

    // An engine event with that id from source (the screen itself when none), as a button sends it.
    static bool send(lumo::screen::Screen& screen, std::int32_t id,
                     std::shared_ptr<lumo::core::Object> source = nullptr)
    {
        if (!source)
            source = screen.shared_from_this();
        return screen.dispatch(std::make_shared<lumo::event::LUMOEvent>(source, id));
    }

    // The warning and error lines written so far.
    std::vector<std::string> complaints() const
    {
        std::vector<std::string> found;
        for (const std::string& line : log.lines()) {
            if (line.starts_with("[W]") || line.starts_with("[E]"))
                found.push_back(line);
        }
        return found;
    }

    // Declared first: it sees everything from the set-up on.
    lumo::test::LogCapture log;
    lumo::test::InstalledServices services;
    const std::shared_ptr<lumo::test::MemoryDataManager>& source = services.source;
    const std::shared_ptr<lumo::test::MemoryStorage>& storage = services.storage;
    const std::shared_ptr<lumo::test::FakeApplication>& app = services.app;
    std::shared_ptr<lumo::engine::ScreenManager> manager;
};

} // namespace game::screen::test
