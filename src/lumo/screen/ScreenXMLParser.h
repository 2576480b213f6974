#pragma once

#include "lumo/core/Object.h"
#include "lumo/engine/DataManager.h"
#include "lumo/xml/Attributes.h"
#include "lumo/xml/SAXHandler.h"
#include "lumo/xml/SAXParser.h"

#include <memory>
#include <string>
#include <vector>

namespace lumo::engine {
class DataRes;
}

namespace lumo::screen {

class Screen;

// Turns a screen file into objects: adds search paths ("res") and parameters ("param") to the screen, stores
// reference definitions ("ref.NAME") in its resource context, and makes one visual object per object element
// (through a container that makes its own children, or the element registry), adds it to its parent container
// and focuses it on request; a multi-line text object (VOText) takes its element's text. Bad data stays local:
// an unregistered element or one whose object cannot be made builds nothing, with its content, and the reading
// goes on; any other failure ends the file, keeping what was built. The reading progress goes to the host's
// loading display. One builder reads one file, on one thread.
class ScreenXMLParser : public core::Object, public xml::SAXHandler {
public:
    ScreenXMLParser();

    // Reads the file into the screen, with the screen's resource context and parameters. False when the file
    // is not found or the reading ended on a failure (logged).
    bool parse(const std::shared_ptr<Screen>& screen, const std::string& path);
    // The same into any root object (a container) with the given resource context and parameter set.
    bool parse(std::shared_ptr<engine::DataRes> resources, std::shared_ptr<xml::Attributes> parameters,
               std::shared_ptr<core::Object> root, const std::string& path);

    // Included files are found through the screen's resource context first.
    std::shared_ptr<engine::DataManager::Resource> getResource(const std::string& path) override;

    void startDocument() override;
    void endDocument() override;
    void startElement(const std::string& name, xml::Attributes& attributes) override;
    void Text(const std::string& text) override;
    void endElement(const std::string& name) override;

private:
    // Merges the definitions that name refers to into attributes (the element's own values win, then the
    // definitions in the order of the name's parts); returns the base name.
    std::string lookupRefs(xml::Attributes& attributes, const std::string& name);
    void merge(xml::Attributes& attributes, const xml::Attributes& definition);
    void startObject(const std::string& name, xml::Attributes& attributes);
    void reportProgress();

    std::shared_ptr<engine::DataRes> res;
    std::shared_ptr<xml::Attributes> params;
    xml::SAXParser parser;
    // One entry per open element, bottom first; null for an element that made nothing.
    std::vector<std::shared_ptr<core::Object>> stack;
    xml::Attributes tmpa;
    float lastProgress = -1.0f;
};

} // namespace lumo::screen
