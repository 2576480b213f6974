#pragma once

#include "lumo/geom/Point.h"
#include "lumo/util/Comparable.h"
#include "lumo/util/Numeric.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace lumo::engine {
class DataRes;
}

namespace lumo::xml {
class Attributes;
class Setting;
} // namespace lumo::xml

namespace lumo::vo {

// An integer point with a depth: the position under every visual object. Containers keep their children in
// ascending z (the compareTo order), so a larger z is drawn later, on top. "x" and "y" are read as fractions
// of the logical screen, "ax" and "ay" as pixels, and the pixels win.
class ZPoint : public geom::Point, public util::Comparable {
public:
    std::int32_t z = 0;

    ZPoint() = default;
    ZPoint(std::int32_t x, std::int32_t y, std::int32_t z);
    ZPoint(const geom::Point& point, std::int32_t z);
    ZPoint(const ZPoint& other) : geom::Point(other.x, other.y), z(other.z) {}
    ZPoint& operator=(const ZPoint& other) = default;
    // A null attribute set is a NullPointerException.
    ZPoint(const std::shared_ptr<xml::Attributes>& attributes, const std::shared_ptr<engine::DataRes>& resources);
    // Initialised from the resources' reference definition of that name; null resources are a
    // NullPointerException.
    ZPoint(const std::string& referenceName, const std::shared_ptr<engine::DataRes>& resources);

    // z - other.z, wrapping at 32 bits; other must be a ZPoint (ClassCastException otherwise).
    std::int32_t compareTo(const util::Comparable& other) const override;
    const void* orderFamily() const override;

    // A fresh copy of x, y, z, not a holder.
    virtual ZPoint getPos() const { return ZPoint(x, y, z); }

    virtual std::int32_t getZ() const { return z; }
    virtual void incZ(std::int32_t d);

    // Reads "x", "y", "z", "ax", "ay"; the resources are not used here. A malformed number ends it with the
    // getter's failure, the steps before it applied.
    virtual void init(const std::shared_ptr<xml::Attributes>& attributes,
                      const std::shared_ptr<engine::DataRes>& resources);

    using geom::Point::move;
    virtual void move(std::int32_t x, std::int32_t y, std::int32_t z);
    // z unchanged.
    virtual void move(const geom::Point& point);
    virtual void move(const ZPoint& point) { move(point.x, point.y, point.z); }

    virtual void setX(std::int32_t value) { x = value; }
    virtual void setY(std::int32_t value) { y = value; }
    virtual void setZ(std::int32_t value) { z = value; }

    // The opposite of translate.
    virtual void substitute(std::int32_t dx, std::int32_t dy, std::int32_t dz);
    virtual void substitute(const ZPoint& point) { substitute(point.x, point.y, point.z); }
    virtual ZPoint substituted(std::int32_t dx, std::int32_t dy, std::int32_t dz) const;
    virtual ZPoint substituted(const ZPoint& point) const { return substituted(point.x, point.y, point.z); }

    using geom::Point::translate;
    virtual void translate(std::int32_t dx, std::int32_t dy, std::int32_t dz);
    virtual void translate(const ZPoint& point) { translate(point.x, point.y, point.z); }

    using geom::Point::translated;
    // Copies made by getPos; this point is unchanged.
    virtual ZPoint translated(std::int32_t dx, std::int32_t dy, std::int32_t dz) const;
    virtual ZPoint translated(const ZPoint& point) const { return translated(point.x, point.y, point.z); }

    // Class name + "[x=" x ",y=" y ",z=" z "]".
    std::string toString() const override;

    // The screen rounding of the screen units: v + 0.5 in single precision, truncated toward zero and
    // saturated (NaN gives 0), so a negative value goes toward zero.
    static std::int32_t screenRound(float v) { return util::Numeric::toInt(v + 0.5f); }

    // The settings init reads, in the order of their slots (see xml::SettingNames); a class below lists its own
    // after these.
    static constexpr std::array<std::string_view, 5> pointSettings{"x", "y", "z", "ax", "ay"};

protected:
    // init's steps over the settings gathered for pointSettings, found[slot] each.
    void initPoint(const xml::Setting* found);
};

} // namespace lumo::vo
