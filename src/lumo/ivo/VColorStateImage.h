#pragma once

#include "lumo/ivo/Stateable.h"
#include "lumo/vo/VImage.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace lumo::core {
class Image;
}

namespace lumo::ivo {

// An image tinted with one colour per interaction state (chosen through the default state mapping of the
// number of colours), showing the state its owner sets. The tinted copy is cached and repainted only when the
// tint changes; a colour of 0 shows the plain image. Until its first change of state it shows the plain image.
class VColorStateImage : public vo::VImage, public Stateable {
public:
    VColorStateImage() = default;

    std::int32_t getState() const override { return state; }
    // Whether the tint changed. A state outside 0..3 is an IndexOutOfBoundsException; an object that was
    // never given colours has no tint to look up (NullPointerException).
    bool setState(std::int32_t s) override;

    const std::optional<std::vector<std::int32_t>>& getColors() const { return colors; }
    std::int32_t getColor() const { return color; }

    void draw(core::Render& render, std::int32_t x, std::int32_t y) override;

    // The image settings, then "colors": integers separated by single spaces. A missing or empty list is an
    // IllegalArgumentException, so that the element is dropped while the screen is read instead of failing
    // at the first change of state.
    void init(const std::shared_ptr<xml::Attributes>& attributes,
              const std::shared_ptr<engine::DataRes>& resources) override;

protected:
    bool cacheRedraw = true;
    std::optional<std::vector<std::int32_t>> colors;
    std::shared_ptr<core::Image> cache;
    std::int32_t color = 0;
    std::int32_t cacheColor = 0;
    std::int32_t state = 1;
};

} // namespace lumo::ivo
