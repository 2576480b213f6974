#pragma once

#include "lumo/xml/SAXHandler.h"

#include <memory>
#include <string>

namespace lumo::engine {
class DataRes;
}

namespace lumo::game::stats {

class Stats;

// Reads a statistics file into one node. Elements are recognised by name wherever they stand, in the letter
// case shown: "ref." + NAME stores the element's attributes as the template NAME in the resource context;
// "values" gives initial values (a value seen from the node already, or stored for it, keeps its number);
// "trigger" adds a trigger; "init" sets the node's period, section and timers. Any other element is passed
// over, its children still read. An element name made of dotted parts ("trigger.base") takes the templates of
// its parts, its own attributes and earlier parts winning, and is the kind of its first part unless the
// attribute "class" names the kind. The engine reader's include, replacement and entity rules apply.
class XMLStatsParser : public xml::SAXHandler {
public:
    XMLStatsParser(std::shared_ptr<Stats> stats, std::shared_ptr<engine::DataRes> res);

    // Reads the node's own file through its resource context (a node without one is a NullPointerException)
    // into the node; returns the node. A file that is not found leaves the node as it was. A malformed number
    // is a NumberFormatException and stops the read.
    static std::shared_ptr<Stats> load(const std::shared_ptr<Stats>& stats) { return load(stats, false); }
    // With restore, an "init" element that gives the node another section (or its first) also reads the stored
    // numbers of the values read before it, as Stats::load() does, the node's children included.
    static std::shared_ptr<Stats> load(const std::shared_ptr<Stats>& stats, bool restore);

    void startElement(const std::string& name, xml::Attributes& attrs) override;

private:
    std::shared_ptr<Stats> stats;
    std::shared_ptr<engine::DataRes> res;
    bool restore = false;

    // Merges the templates that name refers to into attrs (attributes already there win) and returns the
    // element's base name.
    std::string lookupRefs(const std::string& name, xml::Attributes& attrs) const;
    void mergeRef(const std::string& name, xml::Attributes& attrs) const;
};

} // namespace lumo::game::stats
