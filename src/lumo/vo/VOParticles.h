#pragma once

#include "lumo/core/Animated.h"
#include "lumo/core/Timed.h"
#include "lumo/core/Updatable.h"
#include "lumo/geom/AffineTransform.h"
#include "lumo/geom/Point2D.h"
#include "lumo/geom/Rectangle.h"
#include "lumo/vo/VObject.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

namespace lumo::core {
class Image;
}

namespace lumo::image {
class FramedImage;
}

namespace lumo::vo {

// An emitter of small sprites (particles) from a rectangle of its own coordinates. Each particle lives ttl ms,
// moves with its own velocity under a common acceleration and friction, and is drawn centred on its position
// with a scale, a rotation and an alpha that follow its age. The particles live in a fixed ring of capacity
// slots, so a steady emitter allocates nothing. It is finished once no particle is alive, so that its container
// can drop it. Its bounds are the union of the live particles' sprite rectangles.
//
// Code that builds an emitter itself sets the capacity before the life time and the spread: the spawn interval
// is worked out from all three.
class VOParticles : public VObject, public core::Updatable, public core::Timed {
public:
    // One particle: its position (x, y) in the emitter's coordinates, its velocity in pixels per second, its age
    // as a fraction of the life time (0 at birth, dead above 1) and a slot for a controller's own data.
    class Item : public geom::Point2D::Float {
    public:
        explicit Item(VOParticles& owner) : owner(&owner) {}

        geom::Point2D::Float v;
        float rate = 0.0f;
        std::shared_ptr<core::Object> data;

        VOParticles& getOwner() const { return *owner; }

    private:
        VOParticles* owner;
    };

    // Game code that places and moves the particles itself.
    class Controller {
    public:
        virtual ~Controller() = default;
        // Emission goes from off to on, or from on to off.
        virtual void onStart() = 0;
        virtual void onStop() = 0;
        // Called when a particle is placed (rate 0) and on every update of a live one; true when the controller
        // has placed or moved it, so the default placement or motion is skipped.
        virtual bool update(Item& item) = 0;
        // Once per update while emission is on, with the time since the start over the "time" limit.
        virtual void update(VOParticles& particles, float rate) = 0;
    };

    VOParticles();

    bool autokill() const override { return autokillFlag; }
    // Stops emission and reports finished at once.
    virtual void finish();
    bool finished() const override { return finishedFlag; }
    virtual std::int32_t getCapacity() const { return static_cast<std::int32_t>(items.size()); }
    // The live rectangle.
    virtual geom::Rectangle& getEmmiter() { return emmiter; }
    // The initial emission: initSpawn particles, then initTime ms simulated in steps of at most 100 ms.
    virtual void initEmmision();
    virtual bool isStarted() const { return startedFlag; }
    // Drops every particle and the counters of the limits and re-arms the initial delay; emission on or off
    // stays as it is.
    virtual void reset();
    virtual void restart();
    virtual void setA(float x, float y) { a.move(x, y); }
    virtual void setA(const geom::Point2D::Float& point) { setA(point.x, point.y); }
    void setAutokill(bool on) override { autokillFlag = on; }
    // A ring of n slots; a ring that changes size drops the live particles, whose order it no longer holds.
    // Negative n is an IllegalArgumentException.
    virtual void setCapacity(std::int32_t n);
    virtual void setController(std::shared_ptr<Controller> c) { controller = std::move(c); }
    virtual void setCount(std::int32_t n) { count = n; }
    virtual void setEmmiter(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
    {
        emmiter.reshape(x, y, w, h);
    }
    virtual void setEmmiter(const geom::Rectangle& r) { emmiter.setBounds(r); }
    // The width (radians) of the cone of initial directions around v.
    virtual void setEmmiterAngle(float angle);
    virtual void setFriction(float x, float y) { f.move(x, y); }
    // Particles per spawn tick; below 1 there are no ticks, only the initial emission.
    virtual void setSpread(std::int32_t n);
    // With a controller: onStart when emission goes on, onStop when it goes off.
    virtual void setStarted(bool flag);
    // A life of 0 ms or less is an IllegalArgumentException.
    virtual void setTTL(std::int32_t ms);
    virtual void setV(float x, float y) { v.move(x, y); }
    virtual void setV(const geom::Point2D::Float& point) { setV(point.x, point.y); }
    // The sprite from a reference definition: "class" "image" (the default, with "src"), "framedimage", or
    // any element name of the visual-object registry. An unregistered class, a class that cannot be made and
    // a missing image are failures.
    virtual void setVO(const std::shared_ptr<xml::Attributes>& definition,
                       const std::shared_ptr<engine::DataRes>& resources);
    // Places up to n new particles while the ring has room.
    virtual void spawn(std::int32_t n);
    virtual void start() { setStarted(true); }
    virtual void stop() { setStarted(false); }
    // dt in milliseconds; the result is finished().
    bool update(std::int64_t dt) override;
    virtual void updateTimes();

    // Reads the emitter's attributes after the visual object's. Lists ("item.fade", "item.scale", …) need two
    // values, and "item.fade" values within [0, 1]: anything else fails here rather than when drawing.
    void init(const std::shared_ptr<xml::Attributes>& attributes,
              const std::shared_ptr<engine::DataRes>& resources) override;
    void draw(core::Render& render, std::int32_t x, std::int32_t y) override;

    // The random source of placement and direction, for repeatable runs.
    void setSeed(std::uint32_t seed) { rnd.emplace(seed); }
    std::int32_t getLiveCount() const { return cnt; }
    // The k-th live particle, oldest first; k outside 0..getLiveCount()-1 is an IndexOutOfBoundsException.
    const Item& getLive(std::int32_t k) const;

protected:
    // A value at birth and at death, interpolated over the life.
    struct Curve {
        float birth;
        float death;
        float at(float life) const { return birth + life * (death - birth); }
    };

    // The curve of a list attribute, absent when the attribute is; fewer than two values, or values that are
    // not finite, are an IllegalArgumentException.
    static std::optional<Curve> readCurve(const xml::Attributes& attributes, std::string_view name);
    void place(std::int32_t slot);
    std::mt19937& engine();
    std::int32_t randomBelow(std::int32_t n);
    float randomUnit();

    std::shared_ptr<core::Image> img;
    std::shared_ptr<core::Animated> anm;
    std::int64_t delay = 0;
    std::int64_t initTime = 0;
    std::int64_t initDelay = 0;
    geom::Rectangle emmiter;
    geom::Point2D::Float v;
    float vangle = 0.0f;
    geom::Point2D::Float vA;
    geom::Point2D::Float vB;
    float vsin = 0.0f;
    float vcos = 1.0f;
    geom::Point2D::Float a;
    geom::Point2D::Float f;
    std::shared_ptr<image::FramedImage> fimg;
    std::shared_ptr<VObject> vo;
    std::int32_t vow = 0;
    std::int32_t voh = 0;
    std::vector<std::unique_ptr<Item>> items;
    // Seeded from the system's entropy when first drawn from, unless setSeed came first: asking that source costs
    // far more than an emitter that never runs.
    std::optional<std::mt19937> rnd;
    geom::AffineTransform mxVO;
    geom::AffineTransform mxRender;
    std::int32_t ttl = 1000;
    float fttl = 1.0f;
    float dttl = 1.0f;
    float sdt = 0.0f;
    std::int32_t ib = 0;
    std::int32_t cnt = 0;
    float st = 0.0f;
    std::int32_t stime = 0;
    std::int32_t scount = 0;
    std::int32_t time = -1;
    std::int32_t count = -1;
    std::optional<Curve> fade;
    std::optional<Curve> scaleX;
    std::optional<Curve> scaleY;
    std::optional<Curve> itemRotate;
    std::int32_t spread = 1;
    std::int32_t initSpawn = 0;
    geom::Point2D::Float itemRotPoint;
    std::shared_ptr<Controller> controller;
    bool finishedFlag = false;
    bool autokillFlag = true;
    bool startedFlag = false;
    bool backorder = false;
};

} // namespace lumo::vo
