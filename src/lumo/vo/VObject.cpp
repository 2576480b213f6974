#include "lumo/vo/VObject.h"

#include "lumo/core/Animated.h"
#include "lumo/core/EventHandler.h"
#include "lumo/core/Exceptions.h"
#include "lumo/core/Log.h"
#include "lumo/core/Render.h"
#include "lumo/core/RenderSave.h"
#include "lumo/event/Event.h"
#include "lumo/event/KeyHandler.h"
#include "lumo/event/MouseHandler.h"
#include "lumo/ivo/IVObject.h"
#include "lumo/ivo/Stateable.h"
#include "lumo/util/Numeric.h"
#include "lumo/util/StringUtil.h"
#include "lumo/util/Utf8.h"
#include "lumo/vo/VOContainer.h"
#include "lumo/vo/VOList.h"
#include "lumo/xml/Attributes.h"
#include "lumo/xml/Setting.h"
#include "lumo/xml/SettingNames.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>

namespace lumo::vo {

using util::Numeric;

namespace {
// The transform of every object that has never had another.
constexpr geom::AffineTransform identity;
} // namespace

std::int32_t VObject::nextID()
{
    // Objects are built on the loader and worker threads too. Unsigned, so that the count wraps around
    // instead of overflowing; the offset makes the automatic ids run upward from the lowest 32-bit value.
    static std::atomic<std::uint32_t> cntID{0};
    return static_cast<std::int32_t>(cntID.fetch_add(1, std::memory_order_relaxed) + 0x80000000u);
}

VObject::VisualKinds::Found VObject::kinds()
{
    const Kinds::Entry* root = kindRecord();
    if (root == nullptr)
        return VisualKinds::cast(this);
    auto* own = static_cast<const VisualKinds::Entry*>(root->attached.load(std::memory_order_acquire));
    if (own == nullptr) {
        // Every thread finds the same record for the type, so a race writes the same pointer twice.
        own = VisualKinds::record(this);
        if (own == nullptr)
            return VisualKinds::cast(this);
        root->attached.store(own, std::memory_order_release);
    }
    return VisualKinds::place(this, *own);
}

[[gnu::hot]] VObject::VObject() = default;

VObject::VObject(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t w, std::int32_t h) : ZRect(x, y, z, w, h)
{}

VObject::VObject(const geom::Point& point, std::int32_t z, std::int32_t w, std::int32_t h) : ZRect(point, z, w, h) {}

VObject::VObject(const ZPoint& point) : ZRect(point, 0, 0) {}

VObject::VObject(const ZPoint& point, std::int32_t w, std::int32_t h) : ZRect(point, w, h) {}

VObject::VObject(const ZPoint& point, const geom::Dimension& size) : ZRect(point, size) {}

VObject::VObject(ZRect& r) : ZRect(r) {}

// --- mapping through the inverse transform ---

void VObject::transformCorners(const geom::AffineTransform& matrix, float x1, float y1, float x2, float y2,
                               geom::Rectangle& out)
{
    geom::Point2D::Float first(x1, y1);
    geom::Point2D::Float second(x2, y2);
    matrix.transform(first, first);
    matrix.transform(second, second);
    const std::int32_t left = screenRound(std::min(first.x, second.x));
    const std::int32_t top = screenRound(std::min(first.y, second.y));
    out.reshape(left, top, Numeric::wrapSub(screenRound(std::max(first.x, second.x)), left),
                Numeric::wrapSub(screenRound(std::max(first.y, second.y)), top));
}

geom::Rectangle& VObject::btransform(const geom::Rectangle& r)
{
    return btransform(r, visualHolders().tmpRa);
}

geom::Rectangle& VObject::btransform(const geom::Rectangle& r, geom::Rectangle& out)
{
    const auto x = static_cast<float>(r.x);
    const auto y = static_cast<float>(r.y);
    transformCorners(getBTransform(), x, y, x + static_cast<float>(r.width), y + static_cast<float>(r.height), out);
    return out;
}

geom::Point2D::Float VObject::btransform(const geom::Point2D& point)
{
    geom::Point2D::Float out;
    btransform(point, out);
    return out;
}

geom::Point2D& VObject::btransform(const geom::Point2D& point, geom::Point2D& out)
{
    getBTransform().transform(point, out);
    return out;
}

// --- structure ---

bool VObject::deleteObject()
{
    setParent(nullptr);
    return true;
}

void VObject::setParent(core::Object* value)
{
    if (value != parent)
        changed(); // the container the object leaves
    parent = value;
    visualParent = dynamic_cast<VObject*>(value);
}

core::Object* VObject::getScreen()
{
    if (visualParent != nullptr)
        return visualParent->getScreen();
    return parent != nullptr && parent->asEventHandler() != nullptr ? parent : nullptr;
}

[[gnu::hot]] void VObject::setID(std::string_view name)
{
    setID(util::Utf8::hash(name));
}

bool VObject::isID(std::string_view name) const
{
    return ID == util::Utf8::hash(name);
}

bool VObject::post(const std::shared_ptr<event::Event>& event)
{
    if (event == nullptr)
        throw core::NullPointerException("no event to post");
    std::shared_ptr<core::Object> handler;
    if (parent != nullptr) {
        handler = parent->weak_from_this().lock();
        // The queue must keep its handler alive; a parent owned some other way cannot be kept.
        if (handler == nullptr)
            return false;
    }
    return event->post(handler);
}

// --- positions ---

ZPoint& VObject::getPos(const VObject* rel)
{
    std::int32_t px = 0;
    std::int32_t py = 0;
    std::int32_t pz = 0;
    VObject* current = this;
    while (current != nullptr && current != rel) {
        px = Numeric::wrapAdd(px, Numeric::wrapAdd(current->x, current->getAlignDX()));
        py = Numeric::wrapAdd(py, Numeric::wrapAdd(current->y, current->getAlignDY()));
        pz = Numeric::wrapAdd(pz, current->z);
        // A parent that is not a visual object is the screen: the walk ends there.
        current = current->visualParent;
    }
    absPos.move(px, py, pz);
    return absPos;
}

geom::Rectangle& VObject::getRect(const VObject* rel)
{
    const geom::Rectangle& b = getBounds();
    absRect.reshape(bounds.x, bounds.y, b.width, b.height);
    const geom::AffineTransform& matrix = getTransform();
    if (!matrix.isIdentity()) {
        const auto x = static_cast<float>(absRect.x);
        const auto y = static_cast<float>(absRect.y);
        transformCorners(matrix, x, y, x + static_cast<float>(absRect.width), y + static_cast<float>(absRect.height),
                         absRect);
    }
    const ZPoint& pos = getPos(rel);
    absRect.translate(pos.x, pos.y);
    return absRect;
}

ZPoint& VObject::getTopLeft(const VObject* rel)
{
    const ZPoint& pos = getPos(rel);
    ZPoint& pointTL = holders().pointTL;
    pointTL.move(Numeric::wrapAdd(pos.x, bounds.x), Numeric::wrapAdd(pos.y, bounds.y), pos.z);
    return pointTL;
}

ZPoint& VObject::getBottomRight(const VObject* rel)
{
    const ZPoint& pos = getPos(rel);
    ZPoint& pointBR = holders().pointBR;
    pointBR.move(Numeric::wrapAdd(pos.x, Numeric::wrapAdd(bounds.x, bounds.width)),
                 Numeric::wrapAdd(pos.y, Numeric::wrapAdd(bounds.y, bounds.height)), pos.z);
    return pointBR;
}

ZPoint& VObject::getCenter(const VObject* rel)
{
    const geom::Rectangle& r = getRect(rel);
    ZPoint& absCC = visualHolders().absCC;
    absCC.move(Numeric::wrapAdd(r.x, getWidth() / 2), Numeric::wrapAdd(r.y, getHeight() / 2), z);
    return absCC;
}

[[gnu::hot]] std::int32_t VObject::getWidth()
{
    return Numeric::toInt(static_cast<float>(getBounds().width) * scaleFactor.x);
}

[[gnu::hot]] std::int32_t VObject::getHeight()
{
    return Numeric::toInt(static_cast<float>(getBounds().height) * scaleFactor.y);
}

// --- hit tests ---

bool VObject::hit(std::int32_t x, std::int32_t y)
{
    return getRect(nullptr).contains(x, y);
}

bool VObject::hit(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
    return getRect(nullptr).intersects(geom::Rectangle(x, y, w, h));
}

bool VObject::hitAlpha(std::int32_t x, std::int32_t y, std::int32_t /*threshold*/)
{
    return hit(x, y);
}

bool VObject::hitAlpha(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t /*threshold*/)
{
    return hit(x, y, w, h);
}

// --- appearance ---

[[gnu::hot]] void VObject::setAlpha(float a)
{
    const bool was = visible();
    if (a >= 1.0f)
        alpha = 1.0f;
    else if (a <= 0.0f)
        alpha = 0.0f; // a negative zero too, so that the render never sees one
    else
        alpha = a;
    if (visible() != was)
        changed();
}

void VObject::setVisible(bool value)
{
    if (value == visibleFlag)
        return;
    visibleFlag = value;
    changed();
}

bool VObject::visible() const
{
    return visibleFlag && alpha > 0.0f;
}

void VObject::show(core::Render& render)
{
    draw(render, Numeric::wrapAdd(x, getAlignDX()), Numeric::wrapAdd(y, getAlignDY()));
}

// --- transform ---

void VObject::scale(float sx, float sy)
{
    scaleTo(scaleFactor.x * sx, scaleFactor.y * sy);
}

void VObject::scaleTo(float sx, float sy)
{
    // The scaled size places the object through its alignment.
    const bool same = sx == scaleFactor.x && sy == scaleFactor.y;
    scaleFactor.move(sx, sy);
    invalidateTransform();
    if (!same)
        changed();
}

void VObject::shear(float shx, float shy)
{
    shearFactor.move(shx, shy);
    invalidateTransform();
}

void VObject::shearTo(float shx, float shy)
{
    geom::AffineTransform t;
    t.setToShear(shx, shy);
    keepTransform(t);
}

void VObject::rotate(float delta)
{
    rotate(delta, alignment.x, alignment.y);
}

void VObject::rotate(float delta, float anchorX, float anchorY)
{
    rotateTo(rotateAngle + delta, anchorX, anchorY);
}

void VObject::rotateTo(float angle)
{
    rotateTo(angle, alignment.x, alignment.y);
}

void VObject::rotateTo(float angle, float anchorX, float anchorY)
{
    rotateAngle = angle;
    rotateAnchor.move(anchorX, anchorY);
    invalidateTransform();
}

const geom::AffineTransform& VObject::getTransform()
{
    if (transformInvalidate) {
        transformInvalidate = false;
        // Neither sheared, scaled nor turned, about an anchor whose scaled offset is finite: the product below is
        // the identity bit for bit (each of its sums ends on a positive zero), so the sizes it would measure for
        // the anchor are not asked for.
        constexpr float anchorLimit = 1.0e29f;
        if (shearFactor.x == 0.0f && shearFactor.y == 0.0f && scaleFactor.x == 1.0f && scaleFactor.y == 1.0f &&
            rotateAngle == 0.0f && std::abs(rotateAnchor.x) < anchorLimit && std::abs(rotateAnchor.y) < anchorLimit) {
            keepTransform(identity);
            return transform ? *transform : identity;
        }
        geom::AffineTransform t;
        t.shear(shearFactor.x, shearFactor.y);
        t.scale(scaleFactor.x, scaleFactor.y);
        // The anchor uses the scaled size.
        const float ax = static_cast<float>(getWidth()) * rotateAnchor.x;
        const float ay = static_cast<float>(getHeight()) * rotateAnchor.y;
        t.rotate(rotateAngle, ax, ay);
        keepTransform(t);
    }
    return transform ? *transform : identity;
}

void VObject::keepTransform(const geom::AffineTransform& t)
{
    if (transform)
        *transform = t;
    // Bit for bit: a negative zero is kept as it is (the transform is six doubles, no padding).
    else if (std::memcmp(&t, &identity, sizeof t) != 0) // NOLINT(bugprone-suspicious-memory-comparison)
        transform = std::make_unique<geom::AffineTransform>(t);
}

const geom::AffineTransform& VObject::getBTransform()
{
    geom::AffineTransform& inverseTransform = visualHolders().inverseTransform;
    if (btransformInvalidate) {
        btransformInvalidate = false;
        inverseTransform = getTransform();
        try {
            inverseTransform.invert();
        } catch (const core::IllegalStateException&) {
            // A flattened object (scale 0, say) stays drawable; its mapping just degrades to the forward one.
            core::Log::warning(*this, "failed to invert matrix : " + inverseTransform.toString());
        }
    }
    return inverseTransform;
}

void VObject::invalidateTransform()
{
    transformInvalidate = true;
    btransformInvalidate = true;
}

// --- sub-pixel position ---

void VObject::move(std::int32_t newX, std::int32_t newY)
{
    const bool same = newX == x && newY == y;
    ZPoint::move(newX, newY);
    if (!same)
        changed();
}

void VObject::move(std::int32_t newX, std::int32_t newY, std::int32_t newZ)
{
    const bool same = newX == x && newY == y;
    ZPoint::move(newX, newY, newZ);
    if (!same)
        changed();
}

void VObject::move(const geom::Point& point)
{
    VObject::move(point.x, point.y);
}

void VObject::translate(std::int32_t dx, std::int32_t dy)
{
    ZPoint::translate(dx, dy);
    if (dx != 0 || dy != 0)
        changed();
}

void VObject::translate(std::int32_t dx, std::int32_t dy, std::int32_t dz)
{
    ZPoint::translate(dx, dy, dz);
    if (dx != 0 || dy != 0)
        changed();
}

void VObject::substitute(std::int32_t dx, std::int32_t dy, std::int32_t dz)
{
    ZPoint::substitute(dx, dy, dz);
    if (dx != 0 || dy != 0)
        changed();
}

void VObject::setX(std::int32_t value)
{
    if (value == x)
        return;
    ZPoint::setX(value);
    changed();
}

void VObject::setY(std::int32_t value)
{
    if (value == y)
        return;
    ZPoint::setY(value);
    changed();
}

[[gnu::hot]] void VObject::setWidth(std::int32_t w)
{
    if (w == bounds.width)
        return;
    ZRect::setWidth(w);
    changed();
}

[[gnu::hot]] void VObject::setHeight(std::int32_t h)
{
    if (h == bounds.height)
        return;
    ZRect::setHeight(h);
    changed();
}

void VObject::setAlign(float fx, float fy)
{
    const bool same = fx == alignment.x && fy == alignment.y;
    ZRect::setAlign(fx, fy);
    if (!same)
        changed();
}

void VObject::move(float x, float y, float z)
{
    fpXY.emplace(x, y);
    fpZ = z;
    const std::int32_t ix = Numeric::toInt(x);
    const std::int32_t iy = Numeric::toInt(y);
    const std::int32_t iz = Numeric::toInt(z);
    VObject::move(ix, iy, iz);
    fpXY->x -= static_cast<float>(ix);
    fpXY->y -= static_cast<float>(iy);
    fpZ -= static_cast<float>(iz);
}

void VObject::translate(float dx, float dy, float dz)
{
    if (!fpXY)
        fpXY.emplace(0.0f, 0.0f);
    fpXY->x += dx;
    fpXY->y += dy;
    fpZ += dz;
    const std::int32_t ix = Numeric::toInt(fpXY->x);
    const std::int32_t iy = Numeric::toInt(fpXY->y);
    const std::int32_t iz = Numeric::toInt(fpZ);
    VObject::translate(ix, iy, iz);
    fpXY->x -= static_cast<float>(ix);
    fpXY->y -= static_cast<float>(iy);
    fpZ -= static_cast<float>(iz);
}

// --- drawing protocol ---

bool VObject::prepare(core::Render& render, std::int32_t x, std::int32_t y)
{
    prepStates = 0;
    if (alpha <= 0.0f)
        return false;
    prepStates = core::Render::TRANSFORM;
    if (alpha < 1.0f)
        prepStates |= core::Render::ALPHA;
    if (xorMode)
        prepStates |= core::Render::COMPOSITE;
    // Taken off again if the set-up below throws: prepare either succeeds or leaves nothing saved.
    core::RenderSave saved(render, prepStates);

    if (fpXY) {
        const geom::Rectangle& b = getBounds();
        // The sub-pixel remainder moves with the scale; the alignment product's fraction, dropped by the
        // integer alignment offset, is taken off so the two do not count twice.
        const float o = static_cast<float>(b.width) * scaleFactor.x * alignment.x;
        const float m = static_cast<float>(b.height) * scaleFactor.y * alignment.y;
        const float tx = static_cast<float>(x) + scaleFactor.x * fpXY->x - o + static_cast<float>(Numeric::toInt(o));
        const float ty = static_cast<float>(y) + scaleFactor.y * fpXY->y - m + static_cast<float>(Numeric::toInt(m));
        render.translate(tx, ty);
    } else {
        render.translate(static_cast<float>(x), static_cast<float>(y));
    }

    if ((prepStates & core::Render::ALPHA) != 0)
        render.setAlpha(alpha * render.getAlpha());
    render.transform(getTransform());
    if (xorMode)
        render.setXORMode(xorColor);
    saved.keep();
    return true;
}

void VObject::release(core::Render& render)
{
    render.restore(prepStates);
    if (xorMode)
        render.setPaintMode();
}

bool VObject::equals(const core::Object& other) const
{
    return this == &other;
}

namespace {

constexpr xml::SettingNames visualNames(xml::SettingNames::join(xml::SettingNames::join(ZPoint::pointSettings,
                                                                                        ZRect::boxSettings),
                                                                VObject::visualSettings));

enum Slot : std::uint8_t {
    ALPHA,
    VISIBLE,
    ID_NAME,
    ROTATE,
    ROTATE_ANCHOR_X,
    ROTATE_ANCHOR_Y,
    SCALE,
    SCALE_X,
    SCALE_Y,
    SHEAR_X,
    SHEAR_Y,
    XOR_COLOR,
    POS_FLOAT
};
// Each slot names the setting at its place in the list.
constexpr bool slotsNameTheirSettings()
{
    constexpr auto& n = VObject::visualSettings;
    return n[ALPHA] == "alpha" && n[VISIBLE] == "visible" && n[ID_NAME] == "id" && n[ROTATE] == "rotate" &&
           n[ROTATE_ANCHOR_X] == "rotate.anchor.x" && n[ROTATE_ANCHOR_Y] == "rotate.anchor.y" && n[SCALE] == "scale" &&
           n[SCALE_X] == "scale.x" && n[SCALE_Y] == "scale.y" && n[SHEAR_X] == "shear.x" && n[SHEAR_Y] == "shear.y" &&
           n[XOR_COLOR] == "xor.color" && n[POS_FLOAT] == "pos.float" && n.size() == POS_FLOAT + 1;
}
static_assert(slotsNameTheirSettings());

float numberOr(const xml::Setting& setting, float absent)
{
    return setting ? setting.number() : absent;
}

} // namespace

[[gnu::hot]] void VObject::init(const std::shared_ptr<xml::Attributes>& attributes,
                                const std::shared_ptr<engine::DataRes>& /*resources*/)
{
    if (attributes == nullptr)
        throw core::NullPointerException("no attributes");
    // All of the point's, the box's and this class's settings found in one pass over the set.
    constexpr std::size_t boxEnd = pointSettings.size() + boxSettings.size();
    // Room that the gather sets slot by slot, not cleared here: a clear of this many slots was a string instruction,
    // slow to start, on every object's init. A setting's lifetime needs no constructor (it is copied bit for bit),
    // so the bytes hold the settings from their own start.
    alignas(xml::Setting) std::byte room[sizeof(xml::Setting) * (boxEnd + visualSettings.size())];
    xml::Setting* const found = std::launder(reinterpret_cast<xml::Setting*>(room));
    attributes->gather(visualNames, found);
    initPoint(found);
    initBox(found + pointSettings.size());
    const xml::Setting* own = found + boxEnd;

    // Read as the getters read them; absent, they leave the object as it is (its alpha is within 0 to 1 already).
    if (own[ALPHA])
        setAlpha(own[ALPHA].number());
    if (own[VISIBLE])
        setVisible(util::StringUtil::parseBoolean(own[VISIBLE].text()));
    if (own[ID_NAME])
        setID(own[ID_NAME].text());

    // Most objects neither turn, scale nor shear: for them the three calls reduce to what they would store, and
    // one invalidation rebuilds the transform from the fields as the calls would have.
    const float angle = numberOr(own[ROTATE], 0.0f);
    const float anchorX = numberOr(own[ROTATE_ANCHOR_X], 0.5f);
    const float anchorY = numberOr(own[ROTATE_ANCHOR_Y], 0.5f);
    if (angle != 0.0f) {
        rotate(angle, anchorX, anchorY);
    } else {
        rotateAngle += angle; // a negative zero turns into a positive one, as rotate's sum would
        rotateAnchor.move(anchorX, anchorY);
    }

    const float both = numberOr(own[SCALE], 1.0f);
    const float sx = numberOr(own[SCALE_X], both);
    const float sy = numberOr(own[SCALE_Y], both);
    if (sx != 1.0f || sy != 1.0f)
        scale(sx, sy);

    const float shx = numberOr(own[SHEAR_X], 0.0f);
    const float shy = numberOr(own[SHEAR_Y], 0.0f);
    if (shx != 0.0f || shy != 0.0f)
        shear(shx, shy);
    else
        shearFactor.move(shx, shy);
    invalidateTransform();

    // Present whatever the kind of its value; a nested set then fails the reading.
    xorMode = static_cast<bool>(own[XOR_COLOR]);
    if (xorMode)
        xorColor = util::StringUtil::parseInt(own[XOR_COLOR].text());

    if (own[POS_FLOAT] && util::StringUtil::parseBoolean(own[POS_FLOAT].text()))
        fpXY.emplace(0.0f, 0.0f);
    // The alignment is read into its fields, past the setters.
    changed();
}

} // namespace lumo::vo
