/*
 * Keeps the hall of fame in the profile storage alone: each query reads and parses the stored list
 * again, and adding a record is a read, a sorted insertion and a rewrite. The size limit applies
 * to reading and writing alike, so lowering it hides the surplus records at once.
 */
#include "game/screen/HOFScreen.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Log.h"
#include "lumo/engine/Storage.h"

#include <algorithm>
#include <atomic>
#include <typeinfo>

namespace game::screen {

namespace {

using lumo::engine::Storage;

constexpr const char* SECTION = "hof";
constexpr const char* SIZE = "size";

// Held in memory only: each start of the program begins with 5 again.
std::atomic<std::int32_t> hofSize{5};

// The stored number of records; a value that is not a number is reported by the storage and counts as none.
std::int32_t storedSize()
{
    return Storage::get(SECTION, SIZE, std::int32_t{0});
}

} // namespace

std::int32_t HOFScreen::getHOFSize()
{
    return hofSize.load();
}

void HOFScreen::setHOFSize(std::int32_t size)
{
    hofSize.store(size);
}

std::shared_ptr<HOFScreen::HOFList> HOFScreen::getList()
{
    auto list = std::make_shared<HOFList>();
    if (!Storage::initialized())
        return list;
    // With a limit of 5 and a stored size of 3 the keys 1 to 3 are read; a size of zero or less
    // reads nothing.
    const std::int32_t n = std::min(getHOFSize(), storedSize());
    for (std::int32_t i = 1; i <= n; ++i) {
        const std::optional<std::string> text = Storage::get(SECTION, std::to_string(i));
        if (!text)
            continue;
        try {
            list->add(std::make_shared<HOFRecord>(*text));
        } catch (const lumo::core::NumberFormatException& failure) {
            lumo::core::Log::warning(&typeid(HOFScreen),
                                     std::string("bad ") + SECTION + "." + std::to_string(i) + " : " + failure.what());
        }
    }
    return list;
}

void HOFScreen::setList(const HOFList& list)
{
    if (!Storage::initialized())
        return;
    const std::int32_t n = std::min(list.size(), getHOFSize());
    Storage::set(SECTION, SIZE, n);
    for (std::int32_t i = 0; i < n; ++i)
        Storage::set(SECTION, std::to_string(i + 1), list.getRecord(i)->toString());
}

void HOFScreen::addRecord(std::int32_t score, std::optional<std::int64_t> time, HOFRecord::Params params)
{
    // When five better records fill a limit of 5, the new one lands sixth and setList leaves it
    // out.
    const auto list = getList();
    list->addRecord(score, time, std::move(params));
    setList(*list);
}

void HOFScreen::clearHOF()
{
    // The record entries stay in the storage, but getList reads none past the size.
    if (Storage::initialized())
        Storage::set(SECTION, SIZE, std::int32_t{0});
}

std::int32_t HOFScreen::getMaxScore()
{
    const auto list = getList();
    return list->isEmpty() ? 0 : list->getRecord(0)->getScore();
}

std::int32_t HOFScreen::getMinScore()
{
    const auto list = getList();
    return list->isEmpty() ? 0 : list->getRecord(list->size() - 1)->getScore();
}

} // namespace game::screen
