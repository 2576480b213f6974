#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace lumo::ivo {
class IVObject;
}

namespace lumo::vo {

class VObject;

// What holds visual objects: containers, screens and the tile grid. Children are held by shared reference; the
// child's parent link points back at the holder and is cleared when the holder drops it.
class VOContainer {
public:
    virtual ~VOContainer() = default;

    // The child becomes the holder's, with the holder as its parent.
    virtual bool add(const std::shared_ptr<VObject>& object) = 0;

    // The holder itself or an object of its tree with that id; null when none.
    virtual std::shared_ptr<VObject> getByID(std::int32_t id) = 0;
    // getByID of the name's id hash (Utf8::hash).
    virtual std::shared_ptr<VObject> getByName(std::string_view name) = 0;

    // The child holding the keyboard focus, or null.
    virtual std::shared_ptr<ivo::IVObject> getFocus() = 0;
    virtual void setFocus(const std::shared_ptr<ivo::IVObject>& object) = 0;

    // The child added last.
    virtual std::shared_ptr<VObject> last() = 0;

    // Drops the child at once; whether it was there.
    virtual bool remove(const std::shared_ptr<VObject>& object) = 0;
};

} // namespace lumo::vo
