#pragma once

#include <memory>
#include <optional>
#include <string>

namespace lumo::xml {
class Attributes;
}

namespace lumo::engine {

class DataRes;
class MediaPlayer;

// What the objects of a screen and its media player may ask of the screen they belong to: its resource context,
// its media player, its parameters, and to show a cursor. The screen implements it; the scene below the screens
// knows only this, so it never needs the screen class (and with it the screen manager and every widget).
class ScreenContext {
public:
    virtual ~ScreenContext() = default;

    virtual std::shared_ptr<DataRes> getDataRes() const = 0;
    virtual std::shared_ptr<MediaPlayer> player() const = 0;
    virtual std::shared_ptr<xml::Attributes> params() const = 0;

    // Shows the named cursor, looked up in the screen's resource context. Objects can take input before the
    // host installs its cursor service (tools, tests): nothing is shown then.
    virtual void showCursor(const std::optional<std::string>& name) = 0;
};

} // namespace lumo::engine
