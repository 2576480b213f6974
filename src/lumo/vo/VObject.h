#pragma once

#include "lumo/core/Drawable.h"
#include "lumo/core/ScopeGuard.h"
#include "lumo/core/Visible.h"
#include "lumo/geom/AffineTransform.h"
#include "lumo/geom/Point2D.h"
#include "lumo/geom/Rectangle.h"
#include "lumo/vo/ZRect.h"
#include "lumo/xml/XMLObject.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace lumo::core {
class Animated;
class Render;
} // namespace lumo::core

namespace lumo::event {
class Event;
class KeyHandler;
class MouseHandler;
} // namespace lumo::event

namespace lumo::ivo {
class IVObject;
class Stateable;
} // namespace lumo::ivo

namespace lumo::vo {

class VOContainer;
class VOList;

// The abstract base of everything drawn on a screen. It adds opacity, visibility, an id, a parent link, an
// affine transform (shear · scale · rotation about an anchor) and an optional sub-pixel position to ZRect, and
// fixes the drawing protocol: draw = prepare the render, draw the body at (0, 0) in unscaled pixels of the
// bounds size, release. Queries fill holders owned by the object, so a steady frame allocates nothing.
class VObject : public ZRect, public xml::XMLObject, public core::Drawable, public core::Visible {
public:
    VObject();
    VObject(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t w, std::int32_t h);
    VObject(const geom::Point& point, std::int32_t z, std::int32_t w, std::int32_t h);
    // Size 0 × 0.
    explicit VObject(const ZPoint& point);
    VObject(const ZPoint& point, std::int32_t w, std::int32_t h);
    VObject(const ZPoint& point, const geom::Dimension& size);
    explicit VObject(ZRect& r);
    VObject(const VObject&) = delete;
    VObject& operator=(const VObject&) = delete;

    // --- parent link: a container or a screen, not owned ---

    core::Object* getParent() const { return parent; }
    // The parent when it is a visual object (a container), else null.
    VObject* getVisualParent() const { return visualParent; }
    // For containers and screens only; a container clears the link when it drops the child. The container the
    // object leaves is told, as of any change that may move the object's rectangle (childChanged).
    void setParent(core::Object* value);
    // The same for a container, a visual object without a cast to find it one.
    void setParent(VObject& container)
    {
        if (visualParent != &container)
            changed(); // the container the object leaves
        parent = &container;
        visualParent = &container;
    }

    // One of this object's children changed its place, size or visibility, or left it. Nothing here; a
    // container drops an empty union of its children that it keeps (see VOList::getBounds).
    virtual void childChanged() {}

    // What the containers and the interaction handler ask of an object, without a dynamic_cast per object per
    // event or frame; null when the object is not one. Worked out once per dynamic type (see core::KindCache),
    // so a class answers by what it derives from and overrides nothing.
    ivo::Stateable* asStateable() { return visualKind<0>(); }
    event::MouseHandler* asMouseHandler() { return visualKind<1>(); }
    event::KeyHandler* asKeyHandler() { return visualKind<2>(); }
    VOContainer* asContainer() { return visualKind<3>(); }
    ivo::IVObject* asInteractive() { return visualKind<4>(); }
    VOList* asList() { return visualKind<5>(); }
    core::Animated* asAnimated() { return visualKind<6>(); }

    // --- mapping through the inverse transform ---

    // The corners (x, y) and (x + width, y + height) only, mapped as float points, into tmpRa or out.
    virtual geom::Rectangle& btransform(const geom::Rectangle& r);
    virtual geom::Rectangle& btransform(const geom::Rectangle& r, geom::Rectangle& out);
    // A new point.
    virtual geom::Point2D::Float btransform(const geom::Point2D& point);
    virtual geom::Point2D& btransform(const geom::Point2D& point, geom::Point2D& out);

    // --- structure ---

    // Clears the parent link (delete is a keyword); the container drops the object on its next update.
    virtual bool deleteObject();
    virtual bool deleted() const { return parent == nullptr; }

    // The screen the object is on: the first parent up the chain that is not a visual object, when that one
    // is an event handler (a screen); null otherwise.
    virtual core::Object* getScreen();

    virtual std::int32_t getID() const { return ID; }
    virtual void setID(std::int32_t id) { ID = id; }
    // The 32-bit id hash of the name (Utf8::hash).
    virtual void setID(std::string_view name);
    virtual bool isID(std::string_view name) const;

    // Queues the event with the parent as its handler and returns the event's post result. A parent that is
    // not owned by a shared_ptr cannot be queued: false, nothing posted. No parent: the queue's fallback gets
    // it. A null event is a NullPointerException.
    virtual bool post(const std::shared_ptr<event::Event>& event);

    // --- positions; rel is an ancestor container, null for the screen ---

    using ZPoint::getPos;
    // The absPos holder: the aligned origin in rel's coordinates, summing x, y, z and the alignment offsets up
    // the parents that are visual objects. The ancestors' transforms are not applied.
    virtual ZPoint& getPos(const VObject* rel);
    virtual ZPoint& getAbsPos() { return getPos(nullptr); }
    virtual ZPoint& getAbsPos(const VObject* rel) { return getPos(rel); }

    using ZRect::getRect;
    // The absRect holder: the bounding box in rel's coordinates. Under a transform only the top-left and
    // bottom-right corners are mapped, not all four.
    virtual geom::Rectangle& getRect(const VObject* rel);
    geom::Rectangle& getAbsRect() override { return getRect(nullptr); }
    virtual geom::Rectangle& getAbsRect(const VObject* rel) { return getRect(rel); }

    // The pointTL / pointBR holders: getPos(rel) moved by the content offset (and by the unscaled size).
    virtual ZPoint& getTopLeft(const VObject* rel);
    ZPoint& getTopLeft() override { return getTopLeft(nullptr); }
    virtual ZPoint& getAbsTopLeft() { return getTopLeft(nullptr); }
    virtual ZPoint& getBottomRight(const VObject* rel);
    ZPoint& getBottomRight() override { return getBottomRight(nullptr); }
    virtual ZPoint& getAbsBottomRight() { return getBottomRight(nullptr); }

    using ZRect::getCenter;
    // The absCC holder: getRect(rel) moved by half the scaled size. getCenter() stays the parent-coordinate
    // centre.
    virtual ZPoint& getCenter(const VObject* rel);
    virtual ZPoint& getAbsCenter() { return getCenter(nullptr); }
    virtual ZPoint& getAbsCenter(const VObject* rel) { return getCenter(rel); }

    // The bounds size times the scale, each product a float truncated toward zero.
    std::int32_t getWidth() override;
    std::int32_t getHeight() override;

    // --- hit tests in screen coordinates ---

    virtual bool hit(std::int32_t x, std::int32_t y);
    virtual bool hit(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
    // Plain hits here; image-bearing objects test the pixel alpha against the threshold.
    virtual bool hitAlpha(std::int32_t x, std::int32_t y, std::int32_t threshold);
    virtual bool hitAlpha(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t threshold);

    // --- appearance ---

    virtual float getAlpha() const { return alpha; }
    // Clamped to [0, 1]; a negative zero becomes 0.
    virtual void setAlpha(float a);

    virtual void setVisible(bool value);
    void show() override { setVisible(true); }
    void hide() override { setVisible(false); }
    // The flag is set and alpha > 0.
    bool visible() const override;

    // Draws at the aligned origin, without testing visibility (the container does).
    void show(core::Render& render) override;

    // --- transform ---

    // The live scale factors.
    virtual geom::Point2D::Float& getScale() { return scaleFactor; }
    // Multiplies the scale.
    virtual void scale(float sx, float sy);
    virtual void scaleTo(float sx, float sy);
    virtual void shear(float shx, float shy);
    // Sets the matrix itself to a pure shear, leaving the fields and flags: it holds until the next
    // invalidation rebuilds the transform.
    virtual void shearTo(float shx, float shy);
    // The anchor is given as fractions of the (scaled) size; without one the alignment fractions serve.
    virtual void rotate(float delta);
    virtual void rotate(float delta, float anchorX, float anchorY);
    virtual void rotateTo(float angle);
    virtual void rotateTo(float angle, float anchorX, float anchorY);
    // Copies t, leaving the flags: it holds until the next invalidation.
    virtual void setTransform(const geom::AffineTransform& t) { keepTransform(t); }

    // Rebuilt after an invalidation only.
    virtual const geom::AffineTransform& getTransform();
    // The inverse of getTransform, rebuilt after an invalidation only; a matrix that cannot be inverted is
    // logged as a warning and the forward matrix serves.
    virtual const geom::AffineTransform& getBTransform();

    virtual void invalidateTransform();
    // Nothing here; a container drops its cached bounds.
    virtual void invalidate() {}
    void validate() override {}

    // --- sub-pixel position ---

    using ZPoint::move;
    // Integer position at the values truncated toward zero; the remainders are kept in fpXY and fpZ.
    virtual void move(float x, float y, float z);
    using ZPoint::translate;
    // Adds to the remainders and moves the integer position by their whole parts.
    virtual void translate(float dx, float dy, float dz);

    // The point's and the box's own setters, each telling the container when the position, the size or the
    // alignment changed.
    void move(std::int32_t x, std::int32_t y) override;
    void move(std::int32_t x, std::int32_t y, std::int32_t z) override;
    void move(const geom::Point& point) override;
    void translate(std::int32_t dx, std::int32_t dy) override;
    void translate(std::int32_t dx, std::int32_t dy, std::int32_t dz) override;
    void substitute(std::int32_t dx, std::int32_t dy, std::int32_t dz) override;
    void setX(std::int32_t value) override;
    void setY(std::int32_t value) override;
    void setWidth(std::int32_t w) override;
    void setHeight(std::int32_t h) override;
    using ZRect::setAlign;
    void setAlign(float fx, float fy) override;

    // --- drawing protocol ---

    // Saves and sets the render state for drawing the body at (0, 0); false (and nothing saved) when there is
    // nothing to draw.
    virtual bool prepare(core::Render& render, std::int32_t x, std::int32_t y);
    // Undoes prepare.
    virtual void release(core::Render& render);

    // prepare for one scope: release runs when the scope ends, by return or by exception, whenever prepare said
    // yes. Draws go through one, so a body that throws half-way leaves the render as prepare found it.
    class Drawing {
    public:
        Drawing(VObject& object, core::Render& render, std::int32_t x, std::int32_t y)
            : prepared(object.prepare(render, x, y)), release(Release{&object, &render})
        {
            if (!prepared)
                release.dismiss();
        }

        // Whether prepare said there is something to draw.
        explicit operator bool() const { return prepared; }

    private:
        struct Release {
            VObject* object;
            core::Render* render;
            void operator()() const { object->release(*render); }
        };

        bool prepared;
        core::ScopeGuard<Release> release;
    };

    // Identity: two visual objects are equal only when they are the same object.
    bool equals(const core::Object& other) const override;

    // After the ZRect settings: "alpha", "visible", "id", "rotate", "rotate.anchor.x", "rotate.anchor.y",
    // "scale", "scale.x", "scale.y", "shear.x", "shear.y", "xor.color", "pos.float". Rotation and scale act on
    // the current values, so a second init with them turns and scales again.
    void init(const std::shared_ptr<xml::Attributes>& attributes,
              const std::shared_ptr<engine::DataRes>& resources) override;

    // The settings init reads after the box's, in the order of their slots.
    static constexpr std::array<std::string_view, 13> visualSettings{
        "alpha",   "visible", "id",      "rotate",  "rotate.anchor.x", "rotate.anchor.y", "scale",
        "scale.x", "scale.y", "shear.x", "shear.y", "xor.color",       "pos.float"};

protected:
    // Tells the container holding this object that its rectangle or visibility may have changed: a container
    // rebuilds a union of its children that it keeps empty (a kept non-empty one stays until invalidate).
    void changed()
    {
        if (visualParent != nullptr)
            visualParent->childChanged();
    }

    float alpha = 1.0f;
    std::int32_t xorColor = 0;
    core::Object* parent = nullptr;
    // The parent when it is a visual object (a container), found once when the link is set: the position walks
    // climb through it on every hit test.
    VObject* visualParent = nullptr;
    std::int32_t ID = nextID();
    // The Render::State mask saved by the last prepare.
    std::int32_t prepStates = 0;

    // The position and rectangle holders stay in the object: every hit test fills them, and a frame's first
    // hit test must not allocate.
    geom::Rectangle absRect;
    ZPoint absPos;

    // The holders of this class's other queries, made on the first of them as the box's are. The corners fill
    // the box's pointTL and pointBR holders: this class redefines both of the box's corner queries, so those
    // holders serve nothing else.
    struct VisualHolders {
        ZPoint absCC;
        // The holder btransform(r) fills.
        geom::Rectangle tmpRa;
        // The inverse of the transform: only the inverse mappings need it, and most objects never map back.
        geom::AffineTransform inverseTransform;
    };
    VisualHolders& visualHolders()
    {
        if (!visualHeld)
            visualHeld = std::make_unique<VisualHolders>();
        return *visualHeld;
    }

    // Two floats where the class hands no point out: the shear, the anchor and the sub-pixel remainder need
    // neither the identity nor the header of a point object, and every object carries them.
    struct Floats {
        float x = 0.0f;
        float y = 0.0f;

        Floats() = default;
        Floats(float x, float y) : x(x), y(y) {}
        void move(float newX, float newY)
        {
            x = newX;
            y = newY;
        }
    };

    geom::Point2D::Float scaleFactor{1.0f, 1.0f};
    Floats shearFactor;
    // Radians; positive turns clockwise on the screen.
    float rotateAngle = 0.0f;
    // Fractions of the scaled size.
    Floats rotateAnchor;

    // Sub-pixel remainders of x, y and z; fpXY is absent until floating-point positioning is used.
    std::optional<Floats> fpXY;
    float fpZ = 0.0f;

    bool visibleFlag = true;
    bool xorMode = false;
    bool transformInvalidate = false;
    bool btransformInvalidate = false;

private:
    std::unique_ptr<VisualHolders> visualHeld;
    // The transform, made the first time it is not the identity: most objects never turn, scale or shear, and
    // they all read one shared identity. Kept once made, so an object whose transform comes and goes allocates
    // once, not every time it comes back.
    std::unique_ptr<geom::AffineTransform> transform;

    // Makes t the transform until the next invalidation.
    void keepTransform(const geom::AffineTransform& t);

    using VisualKinds = core::KindTable<VObject, ivo::Stateable, event::MouseHandler, event::KeyHandler, VOContainer,
                                        ivo::IVObject, VOList, core::Animated>;

    // From this table's record for the type, kept beside the root's record of the type (no second pointer per
    // object); by dynamic_cast while the object is not known to be complete.
    VisualKinds::Found kinds();

    // Inline once both records are kept; kinds() otherwise.
    template <std::size_t I>
    std::tuple_element_t<I, VisualKinds::Found> visualKind()
    {
        if (const Kinds::Entry* root = keptKindRecord()) {
            if (const void* own = root->attached.load(std::memory_order_acquire))
                return VisualKinds::part<I>(this, *static_cast<const VisualKinds::Entry*>(own));
        }
        return std::get<I>(kinds());
    }

    // Two corners through the matrix, the float box rounded to pixels into out.
    void transformCorners(const geom::AffineTransform& matrix, float x1, float y1, float x2, float y2,
                          geom::Rectangle& out);
    static std::int32_t nextID();
};

} // namespace lumo::vo
