#pragma once

#include "game/screen/HOFList.h"
#include "game/screen/MenuScreen.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace game::screen {

// The hall of fame: the best scores of the current player's profile, kept in the profile section "hof" as
// "size" (how many records are stored) and "1" … "size", best first, each in a record's text form. The
// class-wide operations read, add and write the records; the screen itself is a plain menu screen whose file
// shows them. Without a profile storage there are no records and nothing is written.
class HOFScreen : public MenuScreen {
public:
    using HOFList = game::screen::HOFList;

    HOFScreen() = default;
    explicit HOFScreen(std::string file) : MenuScreen(std::move(file)) {}

    // The most records kept: 5 unless changed.
    static std::int32_t getHOFSize();
    static void setHOFSize(std::int32_t size);

    // The stored records, at most getHOFSize of them. A missing record is skipped; a "size" or record that is
    // not a number is logged and read as absent.
    static std::shared_ptr<HOFList> getList();
    // Writes the first getHOFSize records of the list and their number.
    static void setList(const HOFList& list);
    // Adds a record (made now when no time is given) to the stored ones; only the best getHOFSize stay.
    static void addRecord(std::int32_t score, std::optional<std::int64_t> time = std::nullopt,
                          HOFRecord::Params params = std::nullopt);
    // The stored list becomes empty.
    static void clearHOF();
    // The best stored score, 0 when there is none.
    static std::int32_t getMaxScore();
    // The lowest stored score, 0 when there is none.
    static std::int32_t getMinScore();
};

} // namespace game::screen
