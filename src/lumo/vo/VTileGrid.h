#pragma once

#include "lumo/vo/VOContainer.h"
#include "lumo/vo/VObject.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace lumo::vo {

// Covers its rectangle with copies of one object, the tile, in columns and rows, clipped to the grid's own
// size: a patterned background or a row of markers from one definition. It holds exactly one child, the tile;
// each copy is drawn through the tile's own draw at its cell's corner, so the tile's alpha and transform apply
// to every copy and the tile's position is not used. With counts of 0 or more the grid's size follows the tile.
class VTileGrid : public VObject, public VOContainer {
public:
    VTileGrid() = default;
    VTileGrid(const std::shared_ptr<VObject>& tile, std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t w,
              std::int32_t h);
    VTileGrid(const std::shared_ptr<VObject>& tile, const ZPoint& point, std::int32_t w, std::int32_t h);
    // Size 0 × 0 until the counts derive it from the tile.
    VTileGrid(const ZPoint& point, std::int32_t cols, std::int32_t rows, const std::shared_ptr<VObject>& tile);
    ~VTileGrid() override;

    // --- the one child ---

    // The tile becomes object (this grid its parent) and the size follows it again. True.
    bool add(const std::shared_ptr<VObject>& object) override;
    // The tile when its id matches, else null.
    std::shared_ptr<VObject> getByID(std::int32_t id) override;
    std::shared_ptr<VObject> getByName(std::string_view name) override;
    // The grid never holds a focus.
    std::shared_ptr<ivo::IVObject> getFocus() override { return nullptr; }
    void setFocus(const std::shared_ptr<ivo::IVObject>&) override {}
    std::shared_ptr<VObject> last() override { return tile; }
    // Forgets the tile, whatever object is given. True.
    bool remove(const std::shared_ptr<VObject>& object) override;

    // --- counts: below 0 the size is left alone ---

    // The grid's width becomes n tile widths when n >= 0 and there is a tile.
    virtual void setCols(std::int32_t n);
    virtual void setRows(std::int32_t n);

    void draw(core::Render& r, std::int32_t x, std::int32_t y) override;

    // After the visual object's settings: "cols", "rows", and "tile", the name of a reference definition whose
    // "class" names the tile's element. A missing definition or unknown class fails.
    void init(const std::shared_ptr<xml::Attributes>& attributes,
              const std::shared_ptr<engine::DataRes>& resources) override;

protected:
    std::shared_ptr<VObject> tile;
    std::int32_t cols = -1;
    std::int32_t rows = -1;

private:
    void dropTile();
};

} // namespace lumo::vo
