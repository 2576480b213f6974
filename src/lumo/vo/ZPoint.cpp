#include "lumo/vo/ZPoint.h"

#include "lumo/core/ClassName.h"
#include "lumo/core/Exceptions.h"
#include "lumo/engine/DataRes.h"
#include "lumo/engine/ScreenSize.h"
#include "lumo/util/Numeric.h"
#include "lumo/util/StringUtil.h"
#include "lumo/xml/Attributes.h"
#include "lumo/xml/Setting.h"
#include "lumo/xml/SettingNames.h"

namespace lumo::vo {

using util::Numeric;

ZPoint::ZPoint(std::int32_t x, std::int32_t y, std::int32_t z) : geom::Point(x, y)
{
    setZ(z);
}

ZPoint::ZPoint(const geom::Point& point, std::int32_t z) : geom::Point(point.x, point.y), z(z) {}

ZPoint::ZPoint(const std::shared_ptr<xml::Attributes>& attributes, const std::shared_ptr<engine::DataRes>& resources)
{
    ZPoint::init(attributes, resources);
}

ZPoint::ZPoint(const std::string& referenceName, const std::shared_ptr<engine::DataRes>& resources)
{
    if (resources == nullptr)
        throw core::NullPointerException("no resources to look up " + referenceName);
    ZPoint::init(resources->getRefData(referenceName), resources);
}

namespace {
// The order family of ZPoint and every class derived from it.
constexpr char zPointFamily = 0;
} // namespace

const void* ZPoint::orderFamily() const
{
    return &zPointFamily;
}

[[gnu::hot]] std::int32_t ZPoint::compareTo(const util::Comparable& other) const
{
    // Sorting a container compares its children many times per frame; the family tag stands in for a cast.
    if (other.orderFamily() != &zPointFamily)
        throw core::ClassCastException("not a ZPoint: " + core::ClassName::full(other));
    return Numeric::wrapSub(z, static_cast<const ZPoint&>(other).z);
}

void ZPoint::incZ(std::int32_t d)
{
    z = Numeric::wrapAdd(z, d);
}

namespace {

constexpr xml::SettingNames pointNames(ZPoint::pointSettings);

enum Slot : std::uint8_t { X, Y, Z, AX, AY };
// Each slot names the setting at its place in the list.
static_assert(ZPoint::pointSettings[X] == "x" && ZPoint::pointSettings[Y] == "y" && ZPoint::pointSettings[Z] == "z" &&
              ZPoint::pointSettings[AX] == "ax" && ZPoint::pointSettings[AY] == "ay");

} // namespace

void ZPoint::init(const std::shared_ptr<xml::Attributes>& attributes,
                  const std::shared_ptr<engine::DataRes>& /*resources*/)
{
    if (attributes == nullptr)
        throw core::NullPointerException("no attributes");
    std::array<xml::Setting, pointSettings.size()> found{};
    attributes->gather(pointNames, found.data());
    initPoint(found.data());
}

[[gnu::hot]] void ZPoint::initPoint(const xml::Setting* found)
{
    // The screen size is read now, not when the class loads: the host may set it after start-up defaults.
    if (const xml::Setting& fx = found[X]) {
        const float f = fx.number();
        setX(screenRound(static_cast<float>(engine::ScreenSize::width() - 1) * f));
    }
    if (const xml::Setting& fy = found[Y]) {
        const float f = fy.number();
        setY(screenRound(static_cast<float>(engine::ScreenSize::height() - 1) * f));
    }
    // Read as the 32-bit getter reads them (the 64-bit reading narrowed to its low 32 bits). A setting the
    // element lacks leaves its coordinate as it is, without a call that would store the same value again.
    if (found[Z])
        setZ(util::StringUtil::parseInt(found[Z].text()));
    if (found[AX])
        setX(util::StringUtil::parseInt(found[AX].text()));
    if (found[AY])
        setY(util::StringUtil::parseInt(found[AY].text()));
}

void ZPoint::move(std::int32_t x, std::int32_t y, std::int32_t z)
{
    this->x = x;
    this->y = y;
    setZ(z);
}

void ZPoint::move(const geom::Point& point)
{
    geom::Point::move(point.x, point.y);
}

void ZPoint::substitute(std::int32_t dx, std::int32_t dy, std::int32_t dz)
{
    geom::Point::translate(Numeric::wrapSub(0, dx), Numeric::wrapSub(0, dy));
    setZ(Numeric::wrapSub(getZ(), dz));
}

ZPoint ZPoint::substituted(std::int32_t dx, std::int32_t dy, std::int32_t dz) const
{
    ZPoint p = getPos();
    p.substitute(dx, dy, dz);
    return p;
}

void ZPoint::translate(std::int32_t dx, std::int32_t dy, std::int32_t dz)
{
    geom::Point::translate(dx, dy);
    setZ(Numeric::wrapAdd(getZ(), dz));
}

ZPoint ZPoint::translated(std::int32_t dx, std::int32_t dy, std::int32_t dz) const
{
    ZPoint p = getPos();
    p.translate(dx, dy, dz);
    return p;
}

std::string ZPoint::toString() const
{
    return core::ClassName::full(*this) + "[x=" + std::to_string(x) + ",y=" + std::to_string(y) +
           ",z=" + std::to_string(z) + "]";
}

} // namespace lumo::vo
