#include "lumo/vo/VTileGrid.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Render.h"
#include "lumo/core/RenderSave.h"
#include "lumo/util/Numeric.h"
#include "lumo/util/Utf8.h"
#include "lumo/xml/Attributes.h"
#include "lumo/xml/VOFactory.h"

namespace lumo::vo {

using util::Numeric;

VTileGrid::VTileGrid(const std::shared_ptr<VObject>& tile, std::int32_t x, std::int32_t y, std::int32_t z,
                     std::int32_t w, std::int32_t h)
    : VObject(x, y, z, w, h)
{
    add(tile);
    setSize(w, h);
}

VTileGrid::VTileGrid(const std::shared_ptr<VObject>& tile, const ZPoint& point, std::int32_t w, std::int32_t h)
    : VObject(point, w, h)
{
    add(tile);
    setSize(w, h);
}

VTileGrid::VTileGrid(const ZPoint& point, std::int32_t cols, std::int32_t rows, const std::shared_ptr<VObject>& tile)
    : VObject(point)
{
    add(tile);
    setCols(cols);
    setRows(rows);
}

VTileGrid::~VTileGrid()
{
    dropTile();
}

void VTileGrid::dropTile()
{
    if (tile && tile->getParent() == this)
        tile->setParent(nullptr);
    tile = nullptr;
}

bool VTileGrid::add(const std::shared_ptr<VObject>& object)
{
    if (object != tile) {
        dropTile();
        tile = object;
    }
    if (tile)
        tile->setParent(this);
    setCols(cols);
    setRows(rows);
    return true;
}

std::shared_ptr<VObject> VTileGrid::getByID(std::int32_t id)
{
    return tile && tile->getID() == id ? tile : nullptr;
}

std::shared_ptr<VObject> VTileGrid::getByName(std::string_view name)
{
    return getByID(util::Utf8::hash(name));
}

bool VTileGrid::remove(const std::shared_ptr<VObject>&)
{
    dropTile();
    return true;
}

void VTileGrid::setCols(std::int32_t n)
{
    cols = n;
    if (n >= 0 && tile)
        setWidth(Numeric::wrapMul(n, tile->getWidth()));
}

void VTileGrid::setRows(std::int32_t n)
{
    rows = n;
    if (n >= 0 && tile)
        setHeight(Numeric::wrapMul(n, tile->getHeight()));
}

void VTileGrid::draw(core::Render& r, std::int32_t x, std::int32_t y)
{
    const Drawing drawing(*this, r, x, y);
    if (!drawing)
        return;
    // The grid's own size unscaled (prepare has applied its scale); the tile's steps scaled by the tile's own
    // scale, since each copy is drawn through the tile's transform in the grid's space.
    const geom::Rectangle& b = getBounds();
    const std::int64_t w = b.width;
    const std::int64_t h = b.height;
    // Saved on the render's stack and narrowed by intersection: a copy taken with getClip and put back with
    // setClip would turn an empty enclosing clip into no clip at all for everything drawn after the grid.
    const core::RenderSave saved(r, core::Render::CLIP);
    r.clipRect(0, 0, b.width, b.height);
    if (tile) {
        const std::int64_t tw = tile->getWidth();
        const std::int64_t th = tile->getHeight();
        // A tile without extent would never end the walk.
        if (tw > 0 && th > 0) {
            for (std::int64_t cx = 0; cx < w; cx += tw) {
                for (std::int64_t cy = 0; cy < h; cy += th)
                    tile->draw(r, static_cast<std::int32_t>(cx), static_cast<std::int32_t>(cy));
            }
        }
    }
}

void VTileGrid::init(const std::shared_ptr<xml::Attributes>& attributes,
                     const std::shared_ptr<engine::DataRes>& resources)
{
    VObject::init(attributes, resources);
    const xml::Attributes& a = *attributes;
    setCols(a.get("cols", cols));
    setRows(a.get("rows", rows));
    if (const auto name = a.get("tile"))
        add(xml::VOFactory::Create(*name, resources));
}

} // namespace lumo::vo
