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

    // Whether the reader may hold the events back and hand them over a run at a time, each as it would have come:
    // in order, with the reader's progress of its time, an include or a replacement element acting where it
    // stands. Worth it for a handler whose own work for an element is large: the reader's code and the handler's
    // then take turns in the processor's caches a run at a time instead of an element at a time.
    virtual bool takesRuns() const { return false; }

    // attributes is the reader's one reused set, emptied when this returns: copy (clone) what you keep. It shows
    // the reader's own buffers, so reading it copies nothing; the first change copies the element's attributes.
    virtual void startElement(const std::string& /*name*/, Attributes& /*attributes*/) {}
};

} // namespace lumo::xml
