#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumo::core {
class Render;
}

namespace lumo::se::app {

// What a web page that embeds the engine as a component offers it: the parameters written in the page, the
// component's size and graphics, its incoming events (the page calls Applet::processEvent), the page's own
// address and showing another page. No browser of today loads such components, so the program ships no page;
// the interface is what an embedding would implement.
class Page {
public:
    virtual ~Page() = default;

    // The page parameter of that name, none when the page gives none.
    virtual std::optional<std::string> getParameter(std::string_view name) = 0;

    virtual std::int32_t getWidth() = 0;
    virtual std::int32_t getHeight() = 0;
    // The component's graphics: what is drawn there shows on the page.
    virtual lumo::core::Render& getGraphics() = 0;

    // From now on the page delivers window, key, mouse and mouse-motion events.
    virtual void enableEvents() = 0;
    // False once the page has stopped the component.
    virtual bool isActive() = 0;

    // The address of the page's document.
    virtual std::string getDocumentBase() = 0;
    // Shows the page at address in the frame target names ("_self": the page itself).
    virtual void showDocument(const std::string& address, const std::string& target) = 0;

protected:
    Page() = default;
    Page(const Page&) = default;
    Page& operator=(const Page&) = default;
};

} // namespace lumo::se::app
