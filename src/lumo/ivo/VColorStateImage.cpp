/*
 * Turns an interaction state into a tint and draws the image with it. setState maps the state to
 * one of the colours init has read and flags the cached copy when that copy has another tint; draw
 * repaints the copy only when it is flagged or too small. init must run before the first change of
 * state, which has no colour to look up otherwise.
 */
#include "lumo/ivo/VColorStateImage.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Image.h"
#include "lumo/core/Render.h"
#include "lumo/ivo/IVOHandler.h"
#include "lumo/util/StringUtil.h"
#include "lumo/xml/Attributes.h"

#include <algorithm>
#include <string>

namespace lumo::ivo {

bool VColorStateImage::setState(std::int32_t s)
{
    if (s == state)
        return false;
    if (!colors)
        throw core::NullPointerException("no colors to show state " + std::to_string(s));
    // Colours after the fourth are never used.
    const auto n = static_cast<std::int32_t>(std::min<std::size_t>(colors->size(), 4));
    const std::int32_t index = IVOHandler::getDefaultMapping(n, s);
    // Tested before state is written, so a refused state leaves the old one in place.
    if (index < 0)
        throw core::IndexOutOfBoundsException("no color for state " + std::to_string(s));
    state = s;
    const std::int32_t next = (*colors)[static_cast<std::size_t>(index)];
    if (next == color)
        return false;
    color = next;
    // cacheColor is the tint of the cached copy: going from 5 to 0 and back to 5 needs no repaint.
    if (color != 0 && color != cacheColor)
        cacheRedraw = true;
    return true;
}

void VColorStateImage::draw(core::Render& render, std::int32_t x, std::int32_t y)
{
    if (!src)
        return;
    const Drawing drawing(*this, render, x, y);
    if (!drawing)
        return;
    if (color == 0) {
        render.drawImage(*src, 0, 0);
        return;
    }
    // The render is already scaled by prepare: the unscaled bounds size is the size to cover.
    const std::int32_t w = getBounds().width;
    const std::int32_t h = getBounds().height;
    if (w > 0 && h > 0) {
        // A 100x20 copy still serves 80x20 but is replaced for 80x30.
        if (cache && (cache->getWidth() < w || cache->getHeight() < h)) {
            cache->dispose();
            cache = nullptr;
        }
        if (!cache) {
            cache = src->createImage(w, h);
            cacheRedraw = true;
        }
        if (cacheRedraw) {
            cache->clear(0);
            cache->draw(*src, 0, 0);
            cache->overlay(color);
            cacheColor = color;
            cacheRedraw = false;
        }
        render.drawImage(*cache, 0, 0, w, h);
    }
}

void VColorStateImage::init(const std::shared_ptr<xml::Attributes>& attributes,
                            const std::shared_ptr<engine::DataRes>& resources)
{
    VImage::init(attributes, resources);
    const std::optional<std::string> list = attributes->get("colors");
    if (!list)
        throw core::IllegalArgumentException("colors attribute not defined");
    std::vector<std::int32_t> values;
    // Collected apart from colors, so an exception on the way leaves the earlier list untouched.
    for (const std::string& field : util::StringUtil::split(*list, " "))
        values.push_back(util::StringUtil::parseInt(field));
    colors = std::move(values);
}

} // namespace lumo::ivo
