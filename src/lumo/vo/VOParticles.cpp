/*
 * Simulates and draws ageing sprites held in a ring: ib is the slot of the oldest live particle
 * and cnt the number alive, so the live ones fill the slots from ib onwards, modulo the capacity.
 * init reads the settings, and setVO fills one of three sprite holders, between which draw
 * chooses. update waits out the initial delay, places particles for each elapsed tick, ages and
 * moves the live ones, rebuilds the bounds and tests the limits. draw uses the positions and ages
 * that update left. Once finished, update does nothing until reset.
 */
#include "lumo/vo/VOParticles.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Image.h"
#include "lumo/core/Log.h"
#include "lumo/core/Render.h"
#include "lumo/core/RenderSave.h"
#include "lumo/engine/DataRes.h"
#include "lumo/image/FramedImage.h"
#include "lumo/util/Numeric.h"
#include "lumo/util/StringUtil.h"
#include "lumo/util/Utf8.h"
#include "lumo/xml/Attributes.h"
#include "lumo/xml/VOFactory.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumo::vo {

using util::Numeric;

namespace {

constexpr std::int32_t DRAW_STATES = core::Render::ALPHA | core::Render::TRANSFORM;

// v turned by angle radians (towards the y axis for a positive angle, as the transforms turn).
geom::Point2D::Float turned(const geom::Point2D::Float& v, float angle)
{
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    return geom::Point2D::Float(v.x * c - v.y * s, v.x * s + v.y * c);
}

} // namespace

VOParticles::VOParticles()
{
    // The ring is still empty here, so this makes sdt infinite. With the field's initial 0 the
    // tick loop in update would never end.
    updateTimes();
}

// --- set-up ---

void VOParticles::setCapacity(std::int32_t n)
{
    if (n < 0)
        throw core::IllegalArgumentException("a particle ring of " + std::to_string(n) + " slots");
    if (n == getCapacity())
        return;
    // Slots added here hold no Item yet; place makes one when it first uses a slot.
    items.resize(static_cast<std::size_t>(n));
    ib = 0;
    cnt = 0;
    updateTimes();
}

void VOParticles::setTTL(std::int32_t ms)
{
    // A life of 0 would age the particles by infinity, or by NaN on an update of 0 ms, and a NaN alpha fails
    // the render.
    if (ms <= 0)
        throw core::IllegalArgumentException("a particle life of " + std::to_string(ms) + " ms");
    // Live particles keep their rate: one at 0.5 stays half-way through its life and ages at the
    // new pace from there.
    ttl = ms;
    updateTimes();
}

void VOParticles::setSpread(std::int32_t n)
{
    spread = n;
    updateTimes();
}

void VOParticles::updateTimes()
{
    fttl = static_cast<float>(static_cast<double>(ttl) * 0.001);
    dttl = 1.0f / fttl;
    // Without a ring, or without particles per tick, there are no ticks: an interval of 0 would never let
    // the spawn loop end.
    const std::int32_t capacity = getCapacity();
    // One life's worth of ticks fills the ring exactly once. With a life of 2000 ms, 20 slots and
    // a spread of 2, the interval is 2 * 2 / 20 = 0.2 s, so 10 ticks of 2 particles fall into one
    // life.
    sdt = capacity > 0 && spread > 0 ? fttl * static_cast<float>(spread) / static_cast<float>(capacity)
                                     : std::numeric_limits<float>::infinity();
}

void VOParticles::setEmmiterAngle(float angle)
{
    vangle = angle;
    if (angle > 0.0f) {
        vsin = std::sin(angle / 2.0f);
        vcos = std::cos(angle / 2.0f);
        vA = turned(v, -angle / 2.0f);
        const geom::Point2D::Float b = turned(v, angle / 2.0f);
        vB.move(b.x - vA.x, b.y - vA.y);
    }
}

void VOParticles::setStarted(bool flag)
{
    // The controller hears of changes only, so update may switch emission off again on each pass
    // beyond a limit without repeating onStop.
    if (controller && flag != startedFlag) {
        if (flag)
            controller->onStart();
        else
            controller->onStop();
    }
    startedFlag = flag;
}

void VOParticles::reset()
{
    ib = 0;
    cnt = 0;
    stime = 0;
    scount = 0;
    finishedFlag = false;
    delay = initDelay;
}

void VOParticles::restart()
{
    // Stopping first makes the start below a real change, so a controller gets onStart even when
    // emission was already on.
    stop();
    reset();
    start();
}

void VOParticles::finish()
{
    setStarted(false);
    finishedFlag = true;
}

void VOParticles::setVO(const std::shared_ptr<xml::Attributes>& definition,
                        const std::shared_ptr<engine::DataRes>& resources)
{
    if (!definition)
        throw core::NullPointerException("no particle item definition");
    // All holders are emptied first, so at most one of img, fimg and vo is set afterwards. If a
    // check below throws, the emitter is left without the old sprite.
    img.reset();
    fimg.reset();
    vo.reset();
    anm.reset();
    vow = 0;
    voh = 0;
    const std::string kind = definition->get("class", "image");
    const std::string upper = util::Utf8::toUpper(kind);
    if (upper == "IMAGE") {
        const std::optional<std::string> name = definition->get("src");
        if (!name)
            throw core::NullPointerException("no \"src\" for the particle image");
        if (!resources)
            throw core::NullPointerException("no resources");
        img = resources->getImage(*name);
        if (!img)
            throw core::NoSuchElementException("no particle image " + *name);
        vow = img->getWidth();
        voh = img->getHeight();
    } else if (upper == "FRAMEDIMAGE") {
        fimg = std::make_shared<image::FramedImage>(definition, resources);
        vow = fimg->getWidth();
        voh = fimg->getHeight();
    } else {
        // The two built-in kinds are matched in any letter case, but the registry is asked for the
        // name as it was written.
        const xml::VOFactory::Factory factory = xml::VOFactory::get(kind);
        if (!factory)
            throw core::IllegalArgumentException("no class registered as " + kind);
        std::shared_ptr<VObject> object;
        try {
            object = factory();
        } catch (const core::RuntimeException& failure) {
            core::Log::error(this, failure);
            throw;
        }
        if (!object) {
            const core::RuntimeException failure("cannot make an object of the class registered as " + kind);
            core::Log::error(this, failure);
            throw failure;
        }
        object->init(definition, resources);
        object->init(definition, resources);
        object->setParent(nullptr);
        object->setVisible(true);
        // The sprite is centred by its scaled size: its own draw scales it about its corner.
        vow = object->getWidth();
        voh = object->getHeight();
        // anm shares the object with vo and stays null when the object is not Animated. The cast
        // has to come before the move below, which empties object.
        anm = std::dynamic_pointer_cast<core::Animated>(object);
        vo = std::move(object);
    }
}

std::optional<VOParticles::Curve> VOParticles::readCurve(const xml::Attributes& attributes, std::string_view name)
{
    const std::optional<std::string> text = attributes.get(name);
    if (!text)
        return std::nullopt;
    const std::vector<float> values = util::StringUtil::split2Floats(*text, " ");
    if (values.size() < 2)
        throw core::IllegalArgumentException("\"" + std::string(name) +
                                             "\" needs a value at birth and one at death: " + *text);
    if (!std::isfinite(values[0]) || !std::isfinite(values[1]))
        throw core::IllegalArgumentException("\"" + std::string(name) +
                                             "\" holds a value that is not finite: " + *text);
    // Values after the second are ignored: "1 0.5 0" runs from 1 at birth to 0.5 at death.
    return Curve{values[0], values[1]};
}

void VOParticles::init(const std::shared_ptr<xml::Attributes>& attributes,
                       const std::shared_ptr<engine::DataRes>& resources)
{
    VObject::init(attributes, resources);
    const xml::Attributes& at = *attributes;

    const std::int32_t capacity = getCapacity();
    // An emitter without a ring gets one slot unless the attribute says otherwise, since a
    // capacity of 0 would leave it without ticks.
    setCapacity(at.get("capacity", capacity > 0 ? capacity : 1));
    setTTL(at.get("ttl", ttl));
    setV(static_cast<float>(at.get("v.x", 0)), static_cast<float>(at.get("v.y", 0)));
    // Must follow setV, because the cone's edges are worked out from v.
    setEmmiterAngle(at.get("v.angle", 0.0f));
    setEmmiter(at.get("emmitter.x", 0), at.get("emmitter.y", 0), at.get("emmitter.w", 0), at.get("emmitter.h", 0));
    setSpread(at.get("emmitter.spread", spread));
    setA(static_cast<float>(at.get("a.x", 0)), static_cast<float>(at.get("a.y", 0)));
    // The common value is the default for both axes: "friction" 0.5 with "friction.y" 0.2 gives
    // 0.5 across and 0.2 down.
    const float friction = at.get("friction", 0.0f);
    setFriction(at.get("friction.x", friction), at.get("friction.y", friction));
    if (const std::optional<std::string> item = at.get("item")) {
        if (!resources)
            throw core::NullPointerException("no resources");
        const std::shared_ptr<xml::Attributes> definition = resources->getRefData(*item);
        if (!definition)
            throw core::NullPointerException("no reference definition " + *item);
        setVO(definition, resources);
    }
    time = at.get("time", time);
    count = at.get("count", count);

    if (auto curve = readCurve(at, "item.fade")) {
        // The fade multiplies the render's alpha, which refuses anything outside [0, 1].
        const auto inUnit = [](float value) { return value >= 0.0f && value <= 1.0f; };
        if (!inUnit(curve->birth) || !inUnit(curve->death))
            throw core::IllegalArgumentException("\"item.fade\" values must lie within [0, 1]: " +
                                                 *at.get("item.fade"));
        fade = curve;
    }
    // The common scale is read before the single axes, so "item.scale.x" or "item.scale.y"
    // replaces just its own half. An absent list keeps the curve set earlier.
    if (auto curve = readCurve(at, "item.scale")) {
        scaleX = curve;
        scaleY = curve;
    }
    if (auto curve = readCurve(at, "item.scale.x"))
        scaleX = curve;
    if (auto curve = readCurve(at, "item.scale.y"))
        scaleY = curve;
    if (auto curve = readCurve(at, "item.rotate"))
        itemRotate = curve;
    itemRotPoint.move(at.get("item.rotate.x", itemRotPoint.x), at.get("item.rotate.y", itemRotPoint.y));
    backorder = at.get("backorder", backorder);
    // The default is the spread read above, so the first emission is as large as one tick.
    initSpawn = at.get("initial.spawn", spread);
    initTime = at.get("initial.time", std::int64_t{0});
    initDelay = at.get("initial.delay", std::int64_t{0});
    delay = initDelay;
    setAutokill(at.get("autokill", autokillFlag));
    // Comes last because it may call the controller's onStart, which then sees the emitter with
    // all its settings.
    setStarted(at.get("start", true));
}

// --- emission ---

std::mt19937& VOParticles::engine()
{
    if (!rnd)
        rnd.emplace(std::random_device{}());
    return *rnd;
}

std::int32_t VOParticles::randomBelow(std::int32_t n)
{
    // An emitter rectangle without width or height thus places its particles on a line or a point.
    // The distribution below needs a range that is not empty.
    if (n < 1)
        return 0;
    return std::uniform_int_distribution<std::int32_t>(0, n - 1)(engine());
}

float VOParticles::randomUnit()
{
    // 24 random bits make every float of [0, 1) on a grid of 2^-24, and never 1 itself.
    return static_cast<float>(engine()() >> 8) * 0x1p-24f;
}

void VOParticles::place(std::int32_t slot)
{
    std::unique_ptr<Item>& held = items[static_cast<std::size_t>(slot)];
    // The Item stays in its slot for the next particle. Its data is not cleared, and a controller
    // that returns true also finds the old position and velocity unless it writes them.
    if (!held)
        held = std::make_unique<Item>(*this);
    Item& item = *held;
    item.rate = 0.0f;
    if (!controller || !controller->update(item)) {
        item.x = static_cast<float>(Numeric::wrapAdd(randomBelow(emmiter.width), emmiter.x));
        item.y = static_cast<float>(Numeric::wrapAdd(randomBelow(emmiter.height), emmiter.y));
        if (vangle > 0.0f) {
            // Spreads the direction evenly to both sides of v: with a cone of 1 radian, a random
            // 0.75 turns it by 0.25, and the range is -0.5 up to just below 0.5.
            const float angle = (randomUnit() - 0.5f) * vangle;
            const geom::Point2D::Float direction = turned(v, angle);
            item.v.move(direction.x, direction.y);
        } else {
            item.v.move(v.x, v.y);
        }
    }
    // Particles placed by a controller count towards the limit too.
    ++scount;
}

void VOParticles::spawn(std::int32_t n)
{
    const std::int32_t capacity = getCapacity();
    while (n > 0 && cnt < capacity) {
        // The first free slot follows the newest particle: with 4 slots, ib 3 and cnt 2, slots 3
        // and 0 are taken and (2 + 3) % 4 gives 1. cnt must grow only after place, or a slot would
        // be skipped.
        place((cnt + ib) % capacity);
        ++cnt;
        --n;
    }
}

void VOParticles::initEmmision()
{
    spawn(initSpawn);
    // Simulated in steps, so that the system is already in full flow when it is first drawn.
    for (std::int64_t left = initTime; left > 0;) {
        // An initial time of 250 ms runs as 100, 100 and 50.
        const std::int64_t step = std::min<std::int64_t>(left, 100);
        update(step);
        left -= step;
    }
}

bool VOParticles::update(std::int64_t dt)
{
    if (finishedFlag)
        return true;
    // A delay of 50 with updates of 20 ms goes 30, 10, -10, so the third update emits. Until then
    // the result is false, which keeps the still empty emitter from counting as finished. The
    // delay stays negative afterwards, so the updates that initEmmision makes do not enter this
    // branch again.
    if (startedFlag && delay >= 0) {
        delay -= dt;
        if (delay >= 0)
            return false;
        initEmmision();
    }
    const auto s = static_cast<float>(static_cast<double>(dt) * 0.001);
    st += s;
    const float g = s * dttl;

    if (startedFlag && controller)
        controller->update(*this, static_cast<float>(stime) / static_cast<float>(time));

    const std::int32_t capacity = getCapacity();
    if (std::isfinite(sdt)) {
        // What is left of st carries over, so the rate of emission does not depend on the length
        // of the updates. With emission off the ticks are still used up; otherwise they would come
        // out as a burst at the next start.
        while (st >= sdt) {
            st -= sdt;
            if (!startedFlag)
                continue;
            for (std::int32_t k = 0; k < spread; ++k) {
                if (cnt < capacity) {
                    place((cnt + ib) % capacity);
                    ++cnt;
                } else if (items[static_cast<std::size_t>(ib)]->rate > 1.0f) {
                    place(ib);
                    ib = (ib + 1) % capacity;
                }
            }
        }
    } else {
        st = 0.0f; // no ticks: nothing to save up for a later ring or spread
    }

    const geom::Rectangle before = bounds;
    bounds.reshape(0, 0, 0, 0);
    bool first = true;
    // Copies, because the loop itself moves ib and lowers cnt.
    const std::int32_t live = cnt;
    std::int32_t slot = ib;
    for (std::int32_t k = 0; k < live; ++k) {
        Item& item = *items[static_cast<std::size_t>(slot)];
        slot = slot + 1 < capacity ? slot + 1 : 0;
        item.rate += g;
        // Relies on the ring being in age order: all particles age by the same g and the walk
        // begins with the oldest, so the dead come first and moving ib on drops them from the
        // front.
        if (item.rate > 1.0f) {
            ib = ib + 1 < capacity ? ib + 1 : 0;
            --cnt;
            continue;
        }
        // The position takes the velocity from before this step, then friction and acceleration
        // change it. With s 0.1, velocity 100, friction 0.5 and acceleration 20, the particle
        // moves 10 and its velocity becomes 100 * 0.95 + 2 = 97.
        if (!controller || !controller->update(item)) {
            item.x += s * item.v.x;
            item.y += s * item.v.y;
            item.v.x *= 1.0f - s * f.x;
            item.v.y *= 1.0f - s * f.y;
            item.v.x += s * a.x;
            item.v.y += s * a.y;
        }
        // The sprite is drawn centred on the particle: its rectangle goes half its size left and up.
        const geom::Rectangle sprite(Numeric::wrapSub(Numeric::toInt(std::floor(item.x)), vow / 2),
                                     Numeric::wrapSub(Numeric::toInt(std::floor(item.y)), voh / 2), vow, voh);
        // The first sprite replaces the empty rectangle, so that the union starts at a particle
        // and not at the origin.
        if (first)
            bounds.setBounds(sprite);
        else
            bounds.add(sprite);
        first = false;
    }
    if (bounds.x != before.x || bounds.y != before.y || bounds.width != before.width || bounds.height != before.height)
        changed();

    stime = Numeric::wrapAdd(stime, static_cast<std::int32_t>(dt));
    // Tested after the placements of this update, so a whole tick may pass the count: with a limit
    // of 5 and a spread of 3, emission stops at 6 when each update holds one tick. Limits of 0 or
    // less are off.
    if ((time > 0 && stime > time) || (count > 0 && scount >= count))
        setStarted(false);
    finishedFlag = cnt == 0;
    return finishedFlag;
}

const VOParticles::Item& VOParticles::getLive(std::int32_t k) const
{
    // Also keeps the modulo below from dividing by 0, since cnt is 0 for a ring without slots.
    if (k < 0 || k >= cnt)
        throw core::IndexOutOfBoundsException("live particle " + std::to_string(k) + " of " + std::to_string(cnt));
    return *items[static_cast<std::size_t>((ib + k) % getCapacity())];
}

// --- drawing ---

void VOParticles::draw(core::Render& render, std::int32_t x, std::int32_t y)
{
    const Drawing drawing(*this, render, x, y);
    if (!drawing)
        return;
    const core::RenderSave saved(render, DRAW_STATES);
    // Each particle starts again from this transform, so the scale and rotation of one do not
    // carry over to the next.
    mxRender = render.getTransform();
    const float alpha0 = render.getAlpha();
    const std::int32_t capacity = getCapacity();
    for (std::int32_t k = 0; k < cnt; ++k) {
        // Normally the oldest is drawn first and the newest ends up on top; backorder turns this
        // round, so 3 particles are drawn as 2, 1, 0.
        const std::int32_t offset = backorder ? cnt - 1 - k : k;
        const Item& item = *items[static_cast<std::size_t>((ib + offset) % capacity)];
        const float life = item.rate;
        // One sprite object serves all particles, so it has to be set to this one's age right
        // before it is drawn.
        if (anm)
            anm->animate(life);
        // Without a curve a particle fades out evenly: at a quarter of its life the factor is
        // 0.75.
        const float fading = fade ? fade->at(life) : 1.0f - life;
        const float sx = scaleX ? scaleX->at(life) : 1.0f;
        const float sy = scaleY ? scaleY->at(life) : 1.0f;
        const float angle = itemRotate ? itemRotate->at(life) : 1.0f;
        mxVO = mxRender;
        mxVO.translate(item.x, item.y);
        mxVO.scale(sx, sy);
        // The turning point is given in fractions of the sprite's size from its centre: 0 turns it
        // about the centre, and 0.5 with a width of 20 about a point 10 to the right.
        mxVO.rotate(angle, static_cast<float>(vow) * itemRotPoint.x, static_cast<float>(voh) * itemRotPoint.y);
        render.setTransform(mxVO);
        // The fade values are checked to lie in [0, 1]; the clamp only takes off a rounding step.
        render.setAlpha(std::clamp(fading * alpha0, 0.0f, 1.0f));
        // Halved as in update, so that an odd size rounds the same way in both: a width of 5
        // starts 2 to the left.
        const std::int32_t left = -(vow / 2);
        const std::int32_t top = -(voh / 2);
        if (img)
            render.drawImage(*img, left, top);
        else if (fimg)
            fimg->draw(render, left, top, fimg->getFrame(life));
        else if (vo)
            vo->draw(render, left, top);
    }
}

} // namespace lumo::vo
