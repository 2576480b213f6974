#pragma once

#include "lumo/engine/DataManager.h"

#include <memory>
#include <string>

namespace lumo::xml {

class Attributes;

// The receiver of the events of an XML file read by SAXParser. Every operation does nothing here; a handler
// overrides what it needs. A failure that a handler lets out ends the reading and reaches the caller of parse.
// A handler is used by one thread, the one reading the file.
class SAXHandler {
public:
    virtual ~SAXHandler() = default;

    // One run of text between two tags.
    virtual void Text(const std::string& /*text*/) {}
    virtual void endDocument() {}
    virtual void endElement(const std::string& /*name*/) {}

    // The file an include element names, or null to let the installed resource source find it.
    virtual std::shared_ptr<engine::DataManager::Resource> getResource(const std::string& /*path*/) { return nullptr; }

    virtual void startDocument() {}

    // attributes is the reader's one reused set, emptied when this returns: copy (clone) what you keep. It shows
    // the reader's own buffers, so reading it copies nothing; the first change copies the element's attributes.
    virtual void startElement(const std::string& /*name*/, Attributes& /*attributes*/) {}
};

} // namespace lumo::xml
