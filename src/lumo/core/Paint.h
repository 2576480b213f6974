#pragma once

namespace lumo::core {

// A fill paint of the host's own making (a texture or a gradient). The engine only hands back paints that the
// host created, so it needs nothing but the type.
class Paint {
public:
    virtual ~Paint() = default;

protected:
    Paint() = default;
    Paint(const Paint&) = default;
    Paint& operator=(const Paint&) = default;
};

} // namespace lumo::core
