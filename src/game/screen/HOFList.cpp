/*
 * Both overloads end in one inserted record; the sorted vector gives it its place by score.
 */
#include "game/screen/HOFList.h"

namespace game::screen {

void HOFList::addRecord(std::int32_t score)
{
    addRecord(score, std::nullopt, std::nullopt);
}

void HOFList::addRecord(std::int32_t score, std::optional<std::int64_t> time, HOFRecord::Params params)
{
    add(std::make_shared<HOFRecord>(score, time, std::move(params)));
}

} // namespace game::screen
