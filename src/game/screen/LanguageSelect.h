#pragma once

#include "lumo/screen/XMLScreen.h"

#include <cstdint>
#include <memory>
#include <string>

namespace game::screen {

// Lets the player choose the language: one button per available locale, labelled with the language's own name
// in its own fonts. Choosing a locale closes the screen and makes that locale current, stored in the player's
// profile. The buttons send 1024 + the locale's index in the locale list.
class LanguageSelect : public lumo::screen::XMLScreen {
public:
    static constexpr const char* DEFAULT_XML = "screens/lang.select.xml";
    static constexpr std::int32_t EVENT_ID_LOCALE = 1024;

    LanguageSelect() : lumo::screen::XMLScreen(DEFAULT_XML) {}
    explicit LanguageSelect(std::string file) : lumo::screen::XMLScreen(std::move(file)) {}

    // Reads the screen file and takes its cursor, then adds the language buttons to the file's object "list"
    // (or to a new list centred on the screen). The buttons are drawn from "sysbtn.png", three pieces across
    // (left end, middle, right end) by two rows (normal, highlighted) and stand one and a half tiles apart;
    // without it, or when the file has a "selector", they have no tiles, are as high as their text and stand
    // one and a half text lines apart.
    void init() override;
    using lumo::screen::XMLScreen::init;

    // A locale's id closes the screen and switches to that locale; ids past the list are no choice and are
    // left unhandled, as are the ids of buttons that send no locale. Then 0 closes and -1 quits.
    bool process(const std::shared_ptr<lumo::event::Event>& event) override;

private:
    void addButtons();
};

} // namespace game::screen
