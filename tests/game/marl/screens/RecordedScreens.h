#pragma once

#include "lumo/screen/XMLScreen.h"

namespace game::marl::screens::test {

// A screen that stands in for the main menu, the map or the in-game menu, registered under its name: it only
// counts that it was built.
class Recorded : public lumo::screen::XMLScreen {
public:
    using XMLScreen::init;
    void init() override { ++built(); }
    static int& built()
    {
        static int count = 0;
        return count;
    }
};
class RecordedMap : public Recorded {};
class RecordedMenu : public Recorded {};

} // namespace game::marl::screens::test
