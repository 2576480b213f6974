/*
 * Moves a torn piece between two fixed points: init stores the start point, the spot and the
 * squared snap radius, checkSpotCondition measures the current position against the spot, and the
 * two move methods settle the piece at one point or the other.
 */
#include "game/marl/minigames/LetterPiece.h"

#include "lumo/vo/VOList.h"
#include "lumo/xml/Attributes.h"

namespace game::marl::minigames {

namespace {
constexpr std::int32_t PLACED_DEPTH = 2;
}

bool LetterPiece::checkSpotCondition() const
{
    // The sums are done in 64 bits so the squares cannot overflow. With radius 10, offsets 6 and 8
    // give 100 < 100, which is no hit; radius 0 never hits.
    const std::int64_t dx = std::int64_t{x} - spotPoint.x;
    const std::int64_t dy = std::int64_t{y} - spotPoint.y;
    return dx * dx + dy * dy < spotRadius2;
}

void LetterPiece::moveToSpotPoint(lumo::vo::VOList& root)
{
    setZ(PLACED_DEPTH);
    move(spotPoint.x, spotPoint.y);
    // This reference keeps the piece alive between leaving its list and joining root.
    auto self = std::static_pointer_cast<LetterPiece>(shared_from_this());
    if (lumo::vo::VObject* list = getVisualParent(); list != nullptr && list->asList() != nullptr)
        list->asList()->remove(self);
    root.add(self);
}

void LetterPiece::moveToStartPoint()
{
    setZ(PLACED_DEPTH);
    move(startPoint.x, startPoint.y);
    setState(STATE_LOOSE);
}

bool LetterPiece::setState(std::int32_t s)
{
    const float factor = s < STATE_TAKEN ? 0.5f : 1.0f;
    scaleTo(factor, factor);
    return VStateImage::setState(s);
}

void LetterPiece::init(const std::shared_ptr<lumo::xml::Attributes>& attributes,
                       const std::shared_ptr<lumo::engine::DataRes>& resources)
{
    VStateImage::init(attributes, resources);
    const lumo::xml::Attributes& a = *attributes;
    // Must follow the base init, which sets x and y.
    startPoint.move(x, y);
    spotPoint.move(a.get("spot.point.x", std::int32_t{0}), a.get("spot.point.y", std::int32_t{0}));
    const std::int64_t radius = a.get("spot.radius", std::int32_t{0});
    spotRadius2 = radius * radius;
}

} // namespace game::marl::minigames
