/*
 * Works out where an aligned box sits and how large it is, from its position, its content offset
 * and size, and a two-part alignment (a fraction of the size plus pixels). The edge queries build
 * on one another: right starts from left, bottom from top, and the centre from the four edges.
 * They read the size through the virtual getWidth and getHeight, so a subclass that redefines
 * those moves the edges too. Settings are gathered in a single pass and then applied in a fixed
 * order, point before box, because a later one may overwrite an earlier one.
 */
#include "lumo/vo/ZRect.h"

#include "lumo/core/ClassName.h"
#include "lumo/core/Exceptions.h"
#include "lumo/engine/ScreenSize.h"
#include "lumo/util/Numeric.h"
#include "lumo/util/StringUtil.h"
#include "lumo/xml/Attributes.h"
#include "lumo/xml/Setting.h"
#include "lumo/xml/SettingNames.h"

namespace lumo::vo {

using util::Numeric;

[[gnu::hot]] ZRect::ZRect() = default;

ZRect::ZRect(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t w, std::int32_t h) : ZPoint(x, y, z)
{
    // While the constructor runs, this virtual call reaches ZRect's own setters, so a subclass's
    // override does not see the size given here.
    setSize(w, h);
}

ZRect::ZRect(const geom::Point& point, std::int32_t z, std::int32_t w, std::int32_t h) : ZPoint(point, z)
{
    setSize(w, h);
}

ZRect::ZRect(const ZPoint& point, std::int32_t w, std::int32_t h) : ZPoint(point)
{
    setSize(w, h);
}

ZRect::ZRect(const ZPoint& point, const geom::Dimension& size) : ZPoint(point)
{
    setSize(size);
}

// The content offset, the alignment fractions and the pixel offset of the other box are not taken
// over.
ZRect::ZRect(ZRect& other) : ZPoint(other.x, other.y, other.z)
{
    setSize(other.getWidth(), other.getHeight());
}

geom::Point& ZRect::align(geom::Point& point)
{
    point.translate(getAlignDX(), getAlignDY());
    return point;
}

std::int32_t ZRect::getAlignDX()
{
    // The size is not asked for a product of 0: a text, say, would lay itself out for it.
    if (alignment.x == 0.0f)
        return absalign.x;
    // The fraction moves the box back by part of its size. With absalign.x 3, alignment.x 0.5 and
    // width 101, the product 50.5 truncates to 50 and the result is -47.
    return Numeric::wrapSub(absalign.x, Numeric::toInt(alignment.x * static_cast<float>(getWidth())));
}

std::int32_t ZRect::getAlignDY()
{
    if (alignment.y == 0.0f)
        return absalign.y;
    return Numeric::wrapSub(absalign.y, Numeric::toInt(alignment.y * static_cast<float>(getHeight())));
}

std::int32_t ZRect::getLeft()
{
    // Position, content offset and alignment add up: x 100, bounds.x 4 and an alignment shift of
    // -47 put the left edge at 57. The sums wrap at 32 bits instead of overflowing, which would be
    // undefined for signed integers.
    return Numeric::wrapAdd(Numeric::wrapAdd(x, getBounds().x), getAlignDX());
}

std::int32_t ZRect::getTop()
{
    return Numeric::wrapAdd(Numeric::wrapAdd(y, getBounds().y), getAlignDY());
}

std::int32_t ZRect::getRight()
{
    // Built on getLeft, so right minus left is the width as getWidth reports it, not necessarily
    // the one stored in bounds.
    return Numeric::wrapAdd(getLeft(), getWidth());
}

std::int32_t ZRect::getBottom()
{
    return Numeric::wrapAdd(getTop(), getHeight());
}

ZPoint& ZRect::getTopLeft()
{
    ZPoint& pointTL = holders().pointTL;
    pointTL.move(getLeft(), getTop(), z);
    return pointTL;
}

ZPoint& ZRect::getBottomRight()
{
    ZPoint& pointBR = holders().pointBR;
    pointBR.move(getRight(), getBottom(), z);
    return pointBR;
}

geom::Rectangle& ZRect::getBounds(geom::Rectangle& r)
{
    r.setBounds(getBounds());
    return r;
}

ZPoint& ZRect::getCenter()
{
    // In 64 bits: the sum of two edges may not fit 32, their mean always does.
    const auto cx = (static_cast<std::int64_t>(getLeft()) + getRight()) / 2;
    // The division drops the fraction toward zero: edges -3 and 0 give -1, edges 0 and 3 give 1.
    const auto cy = (static_cast<std::int64_t>(getTop()) + getBottom()) / 2;
    ZPoint& pointCC = holders().pointCC;
    pointCC.move(static_cast<std::int32_t>(cx), static_cast<std::int32_t>(cy), z);
    return pointCC;
}

geom::Rectangle& ZRect::getRect()
{
    geom::Rectangle& rect = holders().rect;
    rect.setBounds(getBounds());
    // The size comes from getBounds, but the alignment shift is computed from getWidth and
    // getHeight. The two disagree on size when a subclass scales its width or height.
    rect.translate(Numeric::wrapAdd(x, getAlignDX()), Numeric::wrapAdd(y, getAlignDY()));
    return rect;
}

geom::Dimension& ZRect::getSize()
{
    geom::Dimension& size = holders().size;
    size.setSize(getWidth(), getHeight());
    return size;
}

geom::Point& ZRect::normalizePos(geom::Point& point)
{
    // Comparisons leave NaN as it is; its product then truncates to 0 and the point stays.
    float cx = alignment.x;
    float cy = alignment.y;
    cx = cx < 0.0f ? 0.0f : (cx > 1.0f ? 1.0f : cx);
    cy = cy < 0.0f ? 0.0f : (cy > 1.0f ? 1.0f : cy);
    // An alignment within [0, 1] equals its clamped copy, so the difference is 0 and the point
    // stays where it is.
    point.x = Numeric::wrapSub(point.x, Numeric::toInt(static_cast<float>(getWidth()) * (alignment.x - cx)));
    point.y = Numeric::wrapSub(point.y, Numeric::toInt(static_cast<float>(getHeight()) * (alignment.y - cy)));
    return point;
}

void ZRect::set(ZRect& r)
{
    // Only position and size are taken; this box keeps its own content offset and alignment.
    move(r.x, r.y, r.z);
    setSize(r.getSize());
}

void ZRect::setAlign(float fx, float fy)
{
    alignment.x = fx;
    alignment.y = fy;
}

void ZRect::setAlign(const geom::Point2D& point)
{
    setAlign(static_cast<float>(point.getX()), static_cast<float>(point.getY()));
}

void ZRect::setSize(std::int32_t w, std::int32_t h)
{
    // Goes through the virtual setters, so a subclass that redefines setWidth or setHeight also
    // catches sizes set here.
    setWidth(w);
    setHeight(h);
}

std::int32_t ZRect::xAt(float f)
{
    // With left 57 and width 101, f 0.5 gives 50.5, rounded to 51, so pixel 108; f 0 gives the
    // left edge and f 1 gives 158, the right edge.
    return Numeric::wrapAdd(getLeft(), screenRound(static_cast<float>(getWidth()) * f));
}

std::int32_t ZRect::yAt(float f)
{
    return Numeric::wrapAdd(getTop(), screenRound(static_cast<float>(getHeight()) * f));
}

namespace {

constexpr xml::SettingNames boxNames(xml::SettingNames::join(ZPoint::pointSettings, ZRect::boxSettings));

// Slots count from 0 within boxSettings, not within the joined list, so they fit only a pointer
// already moved past the point's settings.
enum Slot : std::uint8_t { W, H, AW, AH, ALIGNX, ALIGNY, ALIGN_X, ALIGN_Y, ALIGN_AX, ALIGN_AY };
// Each slot names the setting at its place in the list.
static_assert(ZRect::boxSettings[W] == "w" && ZRect::boxSettings[H] == "h" && ZRect::boxSettings[AW] == "aw" &&
              ZRect::boxSettings[AH] == "ah" && ZRect::boxSettings[ALIGNX] == "alignx" &&
              ZRect::boxSettings[ALIGNY] == "aligny" && ZRect::boxSettings[ALIGN_X] == "align.x" &&
              ZRect::boxSettings[ALIGN_Y] == "align.y" && ZRect::boxSettings[ALIGN_AX] == "align.ax" &&
              ZRect::boxSettings[ALIGN_AY] == "align.ay");

} // namespace

void ZRect::init(const std::shared_ptr<xml::Attributes>& attributes,
                 const std::shared_ptr<engine::DataRes>& /*resources*/)
{
    if (attributes == nullptr)
        throw core::NullPointerException("no attributes");
    std::array<xml::Setting, pointSettings.size() + boxSettings.size()> found{};
    attributes->gather(boxNames, found.data());
    initPoint(found.data());
    // The joined list puts the five point settings first, so "w" lies at index 5 of found and
    // becomes slot 0 for initBox.
    initBox(found.data() + pointSettings.size());
}

// The order of the steps sets the precedence: "aw" overwrites what "w" gave, and "align.x"
// overwrites "alignx". Moving a pair around would change which one wins when a screen gives both.
[[gnu::hot]] void ZRect::initBox(const xml::Setting* found)
{
    // A fraction of 0.5 on a logical screen 801 wide gives 400.5, which rounds to 401.
    if (const xml::Setting& fw = found[W]) {
        const float f = fw.number();
        setWidth(screenRound(static_cast<float>(engine::ScreenSize::width()) * f));
    }
    if (const xml::Setting& fh = found[H]) {
        const float f = fh.number();
        setHeight(screenRound(static_cast<float>(engine::ScreenSize::height()) * f));
    }
    // The defaults are the virtual (for a visual object, scaled) sizes, asked for whether or not the setting is
    // there: a container works its bounds out when asked.
    const std::int32_t width = getWidth();
    // Read after the "w" step, so without "aw" the width from the fraction is what gets written
    // back.
    setWidth(found[AW] ? util::StringUtil::parseInt(found[AW].text()) : width);
    const std::int32_t height = getHeight();
    setHeight(found[AH] ? util::StringUtil::parseInt(found[AH].text()) : height);
    if (found[ALIGNX])
        alignment.x = found[ALIGNX].number();
    if (found[ALIGNY])
        alignment.y = found[ALIGNY].number();
    if (found[ALIGN_X])
        alignment.x = found[ALIGN_X].number();
    if (found[ALIGN_Y])
        alignment.y = found[ALIGN_Y].number();
    // These are whole pixels, kept apart from the fractions: they shift the box by the same amount
    // whatever its size.
    if (found[ALIGN_AX])
        absalign.x = util::StringUtil::parseInt(found[ALIGN_AX].text());
    if (found[ALIGN_AY])
        absalign.y = util::StringUtil::parseInt(found[ALIGN_AY].text());
}

std::string ZRect::toString() const
{
    // The size queries fill a holder and may let a container rebuild its bounds, so they are not const.
    const geom::Dimension& d = const_cast<ZRect*>(this)->getSize();
    return core::ClassName::full(*this) + "[x=" + std::to_string(x) + ",y=" + std::to_string(y) +
           ",z=" + std::to_string(z) + ",w=" + std::to_string(d.width) + ",h=" + std::to_string(d.height) + "]";
}

} // namespace lumo::vo
