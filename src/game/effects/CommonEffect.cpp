/*
 * Turns five text tracks into per-segment changes of the driven objects. The init method fills the
 * tracks, begin records the state of each object in vos, and animate picks the segments to run and
 * hands them to apply. What passes between calls is the last* fields, which hold how much of the
 * current segment is already in the objects, so apply adds only the difference. The starts vector
 * runs parallel to vos by index, so begin must have sized it before animate runs.
 */
#include "game/effects/CommonEffect.h"

#include "lumo/core/Exceptions.h"
#include "lumo/util/Numeric.h"
#include "lumo/util/StringUtil.h"
#include "lumo/xml/Attributes.h"

#include <optional>
#include <string>
#include <string_view>

namespace game::effects {

using lumo::util::Numeric;
using lumo::util::StringUtil;
using lumo::vo::VObject;

namespace {

// The items of a track: the attribute's text split at single spaces, each item at colons. Absent or empty: none.
template <class Item, class Read>
void readTrack(const lumo::xml::Attributes& attributes, std::string_view name, std::vector<Item>& track, Read read)
{
    const std::optional<std::string_view> text = attributes.view(name);
    if (!text || text->empty())
        return;
    // Items collect in a local vector and replace the track only at the end, so a read that throws
    // leaves the track as it was.
    std::vector<Item> items;
    for (const std::string& item : StringUtil::split(*text, " ")) {
        const std::vector<std::string> parts = StringUtil::split(item, ":");
        items.push_back(read(parts, item));
    }
    track = std::move(items);
}

// Guards against surplus parts only, so "1:2:3:4" in shifts throws. Missing parts are filled in by
// each track's own reader.
void requireAtMost(const std::vector<std::string>& parts, std::size_t count, const std::string& item)
{
    if (parts.size() > count)
        throw lumo::core::NumberFormatException("too many parts in the item '" + item + "'");
}

} // namespace

void CommonEffect::init(const std::shared_ptr<lumo::xml::Attributes>& attributes,
                        const std::shared_ptr<lumo::engine::DataRes>& resources)
{
    MyEffect::init(attributes, resources);
    readTrack(*attributes, "shifts", shifts, [](const std::vector<std::string>& parts, const std::string& item) {
        requireAtMost(parts, 3, item);
        Shift shift;
        shift.x = StringUtil::parseInt(parts[0]);
        shift.y = parts.size() > 1 ? StringUtil::parseInt(parts[1]) : 0;
        shift.z = parts.size() > 2 ? StringUtil::parseInt(parts[2]) : 0;
        return shift;
    });
    readTrack(*attributes, "aligns", aligns, [](const std::vector<std::string>& parts, const std::string& item) {
        requireAtMost(parts, 2, item);
        Pair align;
        align.x = StringUtil::parseFloat(parts[0]);
        align.y = parts.size() > 1 ? StringUtil::parseFloat(parts[1]) : 0.0f;
        return align;
    });
    readTrack(*attributes, "scales", scales, [](const std::vector<std::string>& parts, const std::string& item) {
        requireAtMost(parts, 2, item);
        Pair scale;
        scale.x = StringUtil::parseFloat(parts[0]);
        // A lone number scales both axes, so "0.5" gives 0.5 and 0.5, whereas a missing part of a
        // shift or an align is 0.
        scale.y = parts.size() > 1 ? StringUtil::parseFloat(parts[1]) : scale.x;
        return scale;
    });
    readTrack(*attributes, "angles", angles, [](const std::vector<std::string>& parts, const std::string& item) {
        requireAtMost(parts, 1, item);
        return StringUtil::parseFloat(parts[0]);
    });
    readTrack(*attributes, "alphas", alphas, [](const std::vector<std::string>& parts, const std::string& item) {
        requireAtMost(parts, 1, item);
        return StringUtil::parseFloat(parts[0]);
    });
    // Comes last, once the tracks are filled.
    checkTimeline();
}

// Names the first given track that has fewer entries than there are times, or returns null if none
// does. With 3 times, 2 shifts yield "shifts", while an empty track or one with 4 entries passes.
// This matters because apply indexes each given track by segment number without a bounds check.
const char* CommonEffect::shortTrack() const
{
    const std::size_t n = times.size();
    if (!shifts.empty() && shifts.size() < n)
        return "shifts";
    if (!aligns.empty() && aligns.size() < n)
        return "aligns";
    if (!angles.empty() && angles.size() < n)
        return "angles";
    if (!alphas.empty() && alphas.size() < n)
        return "alphas";
    if (!scales.empty() && scales.size() < n)
        return "scales";
    return nullptr;
}

// Needed between segments: apply subtracts these amounts from the new ones, so a leftover would be
// taken off the next segment's change. The objects themselves are not touched.
void CommonEffect::setDefaultValue()
{
    lastShift = Pair();
    lastZ = 0.0f;
    lastAlign = Pair();
    lastScale = Pair();
    lastAngle = 0.0f;
    lastAlpha = 0.0f;
    lastFrame = 0;
    for (Start& start : starts)
        start.moved = Shift();
}

void CommonEffect::start()
{
    MyEffect::start();
    setDefaultValue();
    lastCycle = 0;
}

// Takes the snapshot that restoreStart later goes back to. No angle is kept, because restoreStart
// turns objects to 0.
void CommonEffect::begin()
{
    MyEffect::begin();
    starts.resize(vos.size());
    for (std::size_t i = 0; i < vos.size(); ++i) {
        VObject& object = *vos[i].object;
        Start& start = starts[i];
        start.position = Shift{object.x, object.y, object.z};
        const lumo::geom::Point2D::Float& align = object.getAlign();
        start.align = Pair{align.x, align.y};
        const lumo::geom::Point2D::Float& scale = object.getScale();
        start.scale = Pair{scale.x, scale.y};
        start.alpha = object.getAlpha();
    }
    setDefaultValue();
    lastCycle = 0;
}

// Puts back only the properties that have a track, so a property this effect does not drive keeps
// whatever value it has now.
void CommonEffect::restoreStart()
{
    for (std::size_t i = 0; i < vos.size(); ++i) {
        if (!vos[i].alive())
            continue;
        VObject& object = *vos[i].object;
        const Start& start = starts[i];
        if (!shifts.empty()) // whole pixels: the sub-pixel rest of the last cycle goes too
            object.move(static_cast<float>(start.position.x), static_cast<float>(start.position.y),
                        static_cast<float>(start.position.z));
        if (!aligns.empty())
            object.setAlign(start.align.x, start.align.y);
        if (!angles.empty())
            object.rotateTo(0.0f);
        if (!scales.empty())
            object.scaleTo(start.scale.x, start.scale.y);
        if (!alphas.empty())
            object.setAlpha(start.alpha);
    }
}

// Brings the objects to rate within segment k, first catching up on segments passed since the last
// call. Within one cycle, going from segment 0 to k = 2 completes 0 and 1, then applies 2 at rate.
void CommonEffect::animate(float rate, std::int32_t k)
{
    if (cycle != lastCycle) {
        // A new cycle, however many frames or cycles it took to get here: from the start values through every
        // segment before k.
        restoreStart();
        // The restore has undone the amounts applied so far, so they must be zero before segment 0
        // is counted again.
        setDefaultValue();
        for (std::int32_t j = 0; j < k; ++j) {
            apply(j, 1.0f, true);
            setDefaultValue();
        }
        lastCycle = cycle;
    } else if (k != lastFrame) {
        // The rest of the segment animated last, then every segment the frame jumped over.
        for (std::int32_t j = lastFrame; j < k; ++j) {
            // The first round adds only what is left: a fade of 0.5 with 0.2 already applied adds
            // 0.3. The reset after it makes each later round add its full amount.
            apply(j, 1.0f, true);
            setDefaultValue();
        }
    }
    // Set after the loops, since setDefaultValue puts it back to 0.
    lastFrame = k;
    apply(k, rate, rate == 1.0f);
}

void CommonEffect::showAndAnimate(float rate, std::int32_t k)
{
    // One pass over the objects: each is shown as the segment reaches it.
    showing = true;
    // The flag also holds for the segments animate catches up on.
    animate(rate, k);
    showing = false;
}

// Scales the entry by r and adds only its growth since the last call. For an alpha entry of 0.5, r
// = 0.4 gives 0.2, and a following r = 0.6 gives 0.3, so 0.1 is added. Working from each object's
// current value keeps changes made by others.
void CommonEffect::apply(std::int32_t k, float r, bool complete)
{
    const auto at = static_cast<std::size_t>(k);
    const Pair align = aligns.empty() ? Pair() : Pair{r * aligns[at].x, r * aligns[at].y};
    const float angle = angles.empty() ? 0.0f : r * angles[at];
    const Pair scale = scales.empty() ? Pair() : Pair{r * scales[at].x, r * scales[at].y};
    const float alpha = alphas.empty() ? 0.0f : r * alphas[at];
    const Shift whole = shifts.empty() ? Shift() : shifts[at];
    const Pair shift{r * static_cast<float>(whole.x), r * static_cast<float>(whole.y)};
    const float shiftZ = r * static_cast<float>(whole.z);

    // The same change for every object; a track that does not change this time is not applied.
    const Pair dAlign{align.x - lastAlign.x, align.y - lastAlign.y};
    const float dAngle = angle - lastAngle;
    const Pair dScale{scale.x - lastScale.x, scale.y - lastScale.y};
    const Pair dShift{shift.x - lastShift.x, shift.y - lastShift.y};
    const float dZ = shiftZ - lastZ;
    const bool aligning = !aligns.empty() && (dAlign.x != 0.0f || dAlign.y != 0.0f);
    const bool turning = !angles.empty() && dAngle != 0.0f;
    const bool scaling = !scales.empty() && (dScale.x != 0.0f || dScale.y != 0.0f);
    const bool fading = !alphas.empty() && alpha != lastAlpha;
    // A completing segment shifts even when the float difference is zero, because the whole pixels
    // moved so far may still fall short of the total.
    const bool shifting = !shifts.empty() && (complete || dShift.x != 0.0f || dShift.y != 0.0f || dZ != 0.0f);

    for (std::size_t i = 0; i < vos.size(); ++i) {
        if (!vos[i].alive())
            continue;
        VObject& object = *vos[i].object;
        if (showing)
            object.setVisible(true);
        if (aligning) {
            const lumo::geom::Point2D::Float& current = object.getAlign();
            object.setAlign(current.x + dAlign.x, current.y + dAlign.y);
        }
        if (turning)
            object.rotate(dAngle);
        if (scaling) {
            const lumo::geom::Point2D::Float& current = object.getScale();
            object.scaleTo(current.x + dScale.x, current.y + dScale.y);
        }
        if (fading)
            object.setAlpha(object.getAlpha() + alpha - lastAlpha);
        if (!shifting)
            continue;
        Shift& moved = starts[i].moved;
        if (complete) {
            // The segment's whole move, exactly: the pixels it has not moved the object by yet, on top of
            // wherever the object is now (others may have moved it too).
            const auto target = [](std::int32_t now, std::int32_t total, std::int32_t done) {
                // Doubles hold the sum of three 32-bit integers exactly, where integer arithmetic
                // could overflow. With total 10 and 7 done, an object now at 107 goes to 110; had
                // something else pushed it to 112, it would go to 115.
                return static_cast<float>(static_cast<double>(now) + static_cast<double>(total) -
                                          static_cast<double>(done));
            };
            object.move(target(object.x, whole.x, moved.x), target(object.y, whole.y, moved.y),
                        target(object.z, whole.z, moved.z));
            // Completing the same segment again then moves the object by nothing.
            moved = whole;
        } else {
            // The pixels really moved are measured around the call, since a fractional shift need
            // not change the integer position.
            const Shift before{object.x, object.y, object.z};
            object.translate(dShift.x, dShift.y, dZ);
            moved.x = Numeric::wrapAdd(moved.x, Numeric::wrapSub(object.x, before.x));
            moved.y = Numeric::wrapAdd(moved.y, Numeric::wrapSub(object.y, before.y));
            moved.z = Numeric::wrapAdd(moved.z, Numeric::wrapSub(object.z, before.z));
        }
    }
    // Stored only after the loop, because the fade reads lastAlpha for every object.
    lastAlign = align;
    lastAngle = angle;
    lastScale = scale;
    lastAlpha = alpha;
    lastShift = shift;
    lastZ = shiftZ;
}

} // namespace game::effects
