/*
 * Builds a node's values and triggers from its XML file. load checks the file name and the
 * resource context, then runs the SAX parser, which drives startElement; that merges shared
 * defaults into the attributes before deciding what the element is. Elements take effect as they
 * are read, so a ref entry must stand before the elements that use it.
 */
#include "lumo/game/stats/XMLStatsParser.h"

#include "lumo/core/Exceptions.h"
#include "lumo/engine/DataRes.h"
#include "lumo/game/stats/Stats.h"
#include "lumo/game/stats/Trigger.h"
#include "lumo/game/stats/Value.h"
#include "lumo/util/StringUtil.h"
#include "lumo/xml/Attributes.h"
#include "lumo/xml/SAXParser.h"

namespace lumo::game::stats {

XMLStatsParser::XMLStatsParser(std::shared_ptr<Stats> stats, std::shared_ptr<engine::DataRes> res)
    : stats(std::move(stats)), res(std::move(res))
{}

std::shared_ptr<Stats> XMLStatsParser::load(const std::shared_ptr<Stats>& stats, bool restore)
{
    const std::optional<std::string> file = stats->getXmlFile();
    if (!file)
        return stats;
    std::shared_ptr<engine::DataRes> res = stats->getRes();
    if (!res)
        throw core::NullPointerException("no resource context to read " + *file);
    // A missing file is logged by the lookup and leaves the node as it is.
    const auto resource = res->getResource(*file);
    if (!resource)
        return stats;
    XMLStatsParser handler(stats, std::move(res));
    handler.restore = restore;
    xml::SAXParser parser;
    parser.parse(handler, resource);
    return stats;
}

void XMLStatsParser::mergeRef(const std::string& name, xml::Attributes& attrs) const
{
    // putAbsent keeps what is already there, so the element's own attributes win and, among
    // several refs, the earlier one.
    if (const auto ref = res->getRefData(name))
        attrs.putAbsent(*ref);
}

std::string XMLStatsParser::lookupRefs(const std::string& name, xml::Attributes& attrs) const
{
    if (name.find('.', 1) == std::string::npos) {
        mergeRef(name, attrs);
        return name;
    }
    // trigger.boss.hard merges the data of trigger, boss and hard in that order and yields
    // trigger.
    const std::vector<std::string> parts = util::StringUtil::split(name, ".");
    for (const std::string& part : parts)
        mergeRef(part, attrs);
    return parts.front();
}

void XMLStatsParser::startElement(const std::string& name, xml::Attributes& attrs)
{
    static constexpr std::string_view refPrefix = "ref.";
    if (name.starts_with(refPrefix)) {
        // ref.boss.base stores under boss the element's attributes, filled up from boss if already
        // defined and then from base.
        const std::string key = lookupRefs(name.substr(refPrefix.size()), attrs);
        res->setRefData(key, attrs.clone());
        return;
    }
    const std::string base = lookupRefs(name, attrs);
    // Read after the merge, so class may also come from ref data: an element boss becomes a
    // trigger when its ref data says class="trigger".
    const std::string kind = attrs.get("class").value_or(base);
    if (kind == "values") {
        for (const std::string& valueName : attrs.names()) {
            // Read first: a malformed number stops the file whether or not the value exists already.
            const float number = attrs.get(valueName, 0.0f);
            // An existing number wins: coins="5" leaves a value coins that holds 12 at 12.
            if (!stats->lookup(valueName))
                stats->add(std::make_shared<Value>(valueName, number, stats));
        }
    } else if (kind == "trigger") {
        auto trigger = std::make_shared<Trigger>(attrs.get("name"), stats);
        // init comes before add because it may still rename the trigger.
        trigger->init(attrs, res);
        stats->add(trigger);
    } else if (kind == "init") {
        if (!restore) {
            stats->init(attrs, res);
            return;
        }
        // The values after this element are read with the section's numbers as they join; those before it are
        // read again here, once.
        const std::optional<std::string> before = stats->getStorage();
        stats->init(attrs, res);
        const std::optional<std::string> after = stats->getStorage();
        // Going from no storage to s reloads the node; a later init element that keeps s does not.
        if (after && after != before)
            stats->load();
    }
}

} // namespace lumo::game::stats
