#pragma once

#include <cstdint>
#include <string>

namespace game::ho::game {

// What the scene asks of its countable objects (hidden items and interactive objects): their count in the current
// task, whether the task made them new, and whether a copy was already found in this episode.
class IVHOI {
public:
    virtual ~IVHOI() = default;

    virtual bool checkComplete() = 0;
    virtual std::int32_t getCnt() = 0;
    virtual void incCnt(std::int32_t n) = 0;
    virtual bool isNew() = 0;
    virtual bool isVHOI() = 0;
    virtual std::string name() const = 0;
    virtual void setNew(bool isNew) = 0;
    virtual void setUniqueNumber(std::int32_t number) = 0;
    virtual void update() = 0;
};

} // namespace game::ho::game
