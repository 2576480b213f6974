#include "lumo/screen/ScreenXMLParser.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Failure.h"
#include "lumo/core/KindTable.h"
#include "lumo/core/Log.h"
#include "lumo/core/ScopeGuard.h"
#include "lumo/engine/Application.h"
#include "lumo/engine/DataRes.h"
#include "lumo/ivo/IVObject.h"
#include "lumo/screen/Screen.h"
#include "lumo/util/BlockPool.h"
#include "lumo/util/NameHash.h"
#include "lumo/util/StringUtil.h"
#include "lumo/util/Utf8.h"
#include "lumo/vo/VOContainer.h"
#include "lumo/vo/VOList.h"
#include "lumo/vo/VOText.h"
#include "lumo/vo/VObject.h"
#include "lumo/xml/IVOFactory.h"
#include "lumo/xml/VOFactory.h"

#include <algorithm>
#include <tuple>

namespace lumo::screen {

using core::Log;
using util::Utf8;

namespace {

using EntryKinds =
    core::KindTable<core::Object, vo::VOContainer, xml::IVOFactory, xml::Attributes, vo::VOText, vo::VOList>;

} // namespace

ScreenXMLParser::Entry::Entry(std::shared_ptr<xml::Attributes> attributes) : known(true), set(attributes.get())
{
    object = std::move(attributes);
}

[[gnu::hot]] ScreenXMLParser::Entry& ScreenXMLParser::resolved(Entry& entry)
{
    if (!entry.known) {
        // Every object on the stack is complete: the screen, or one the registry made and initialised.
        vo::VOList* list = nullptr;
        if (entry.object)
            std::tie(entry.container, entry.factory, entry.set, entry.text, list) =
                EntryKinds::find(entry.object.get());
        entry.known = true;
        // Asked first when the element's content starts: its children follow.
        if (list != nullptr && entry.made)
            entry.children = list->holdChildren();
    }
    return entry;
}

ScreenXMLParser::ScreenXMLParser()
{
    stack.reserve(16);
}

bool ScreenXMLParser::parse(const std::shared_ptr<Screen>& screen, const std::string& path)
{
    if (!screen)
        throw core::NullPointerException("no screen to read into");
    return parse(screen->getDataRes(), screen->params(), screen, path);
}

bool ScreenXMLParser::parse(std::shared_ptr<engine::DataRes> resources, std::shared_ptr<xml::Attributes> parameters,
                            std::shared_ptr<core::Object> root, const std::string& path)
{
    if (!resources)
        throw core::NullPointerException("no resource context to read with");
    res = std::move(resources);
    params = std::move(parameters);
    stack.clear();
    stack.emplace_back(std::move(root), false);
    // The resource owns its stream: it is closed when the reading is over, however it ends.
    const std::shared_ptr<engine::DataManager::Resource> resource = res->getResource(path);
    if (!resource)
        return false;
    // The lists still open when the reading ends (it stopped on a failure) are let go on this thread, which
    // holds them, before the screen moves on to another.
    const core::ScopeGuard release([this] { stack.clear(); });
    try {
        parser.parse(*this, resource);
    } catch (const std::exception&) {
        core::Failure::log(this, std::current_exception());
        return false;
    }
    return true;
}

std::shared_ptr<engine::DataManager::Resource> ScreenXMLParser::getResource(const std::string& path)
{
    return res->getResource(path);
}

[[gnu::hot]] void ScreenXMLParser::reportProgress()
{
    const float progress = parser.getProgress();
    if (progress > lastProgress) {
        if (auto app = engine::Application::getInstance())
            app->setLoadProgress(progress);
    }
    lastProgress = progress;
}

void ScreenXMLParser::startDocument()
{
    reportProgress();
}

void ScreenXMLParser::endDocument()
{
    reportProgress();
}

[[gnu::hot]] void ScreenXMLParser::Text(const std::string& text)
{
    reportProgress();
    // Only multi-line texts take their element's text; the white space between other elements means nothing.
    if (stack.empty())
        return;
    if (vo::VOText* textObject = resolved(stack.back()).text)
        textObject->set(text);
}

[[gnu::hot]] void ScreenXMLParser::endElement(const std::string& /*name*/)
{
    reportProgress();
    if (!stack.empty())
        stack.pop_back();
}

[[gnu::hot]] void ScreenXMLParser::startElement(const std::string& name, xml::Attributes& attributes)
{
    reportProgress();
    if (Utf8::equalsIgnoreCase(name, "res")) {
        const std::optional<std::string_view> path = attributes.view("path");
        if (!path || path->empty())
            Log::error(this, core::RuntimeException("wrong path attribute."));
        res->addPath(std::string(path.value_or(std::string_view())));
        stack.emplace_back(res, true); // a resource context is none of the kinds

    } else if (Utf8::equalsIgnoreCase(name, "param")) {
        if (!params)
            throw core::NullPointerException("no parameter set to extend");
        params->putAll(attributes);
        stack.emplace_back(params);
    } else if (name.starts_with("ref.")) {
        // The reader's set borrows its buffers: the definition is a set of its own, the definitions it names
        // merged into it.
        RefName& parsed = refName(std::string_view(name).substr(4));
        std::shared_ptr<xml::Attributes> copy = withRefs(attributes, parsed, false);
        res->setRefData(parsed.base, copy);
        stack.emplace_back(std::move(copy));
    } else {
        startObject(name, attributes);
    }
}

[[gnu::hot]] void ScreenXMLParser::startObject(const std::string& name, xml::Attributes& attributes)
{
    const Entry* parent = stack.empty() ? nullptr : &resolved(stack.back());
    vo::VOContainer* container = parent != nullptr ? parent->container : nullptr;
    xml::Attributes* set = container != nullptr || parent == nullptr ? nullptr : parent->set;
    if (container == nullptr && set == nullptr) {
        // Inside the resource context or an object that holds no children: the element and its content
        // make nothing, and its end tag pops exactly this entry.
        stack.emplace_back(nullptr, true);
        return;
    }
    if (stack.size() > maxNesting) { // the screen itself is the first entry
        Log::error(this, "element " + name + " skipped: objects nested deeper than " + std::to_string(maxNesting));
        stack.emplace_back(nullptr, true);
        return;
    }
    // The element's own set, with the definitions its name refers to merged in. It reads the reader's buffers
    // until recycle: most objects read their settings in init and keep nothing, and one that keeps the set gets
    // it with texts of its own before the reader moves on.
    RefName& parsed = refName(name);
    std::shared_ptr<xml::Attributes> own = withRefs(attributes, parsed, true);
    try {
        build(parsed, own, container, set);
    } catch (...) {
        recycle(own);
        throw;
    }
    recycle(own);
}

[[gnu::hot]] void ScreenXMLParser::build(RefName& parsed, std::shared_ptr<xml::Attributes>& own,
                                         vo::VOContainer* container, xml::Attributes* set)
{
    // A copy of the attribute, not a view: the set may change while objects are made from it.
    const std::optional<std::string> classAttribute = own->get("class");
    const std::string& className = classAttribute ? *classAttribute : parsed.base;

    if (container != nullptr) {
        std::shared_ptr<vo::VObject> object;
        if (xml::IVOFactory* parentFactory = stack.back().factory)
            object = parentFactory->create(className, own, res);
        if (!object) {
            if (xml::IVOFactory* factory = resolved(stack.front()).factory)
                object = factory->create(className, own, res);
        }
        if (!object) {
            // Unregistered names make nothing silently; an object that cannot be made or initialised is
            // logged by the registry. Either way the element and its content are skipped.
            object = classAttribute ? xml::VOFactory::Create(className, own, res) : createRegistered(parsed, own);
            if (!object) {
                stack.emplace_back(nullptr, true);
                return;
            }
        }
        container->add(object);
        const bool focused = own->get("focused", false);
        // The open element takes the builder's reference over: no count to raise here and drop again.
        vo::VObject& made = *object;
        stack.emplace_back(std::move(object), false, true);
        if (focused) {
            if (ivo::IVObject* interactive = made.asInteractive())
                interactive->setFocus();
        }
    } else {
        own->set("class", className);
        set->addChild(own);
        stack.emplace_back(own);
    }
}

[[gnu::hot]] ScreenXMLParser::RefName& ScreenXMLParser::refName(std::string_view name)
{
    const std::uint64_t hash = util::NameHash::of(name);
    if (!refSlots.empty()) {
        const std::size_t mask = refSlots.size() - 1;
        for (std::size_t i = static_cast<std::size_t>(hash) & mask; refSlots[i].entry != nullptr; i = (i + 1) & mask) {
            if (refSlots[i].hash == hash && refSlots[i].entry->name == name)
                return *refSlots[i].entry;
        }
    }
    return addRefName(name, hash);
}

ScreenXMLParser::RefName& ScreenXMLParser::addRefName(std::string_view name, std::uint64_t hash)
{
    RefName& parsed = refNames.emplace_back();
    parsed.name = name;
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos || dot == 0) {
        parsed.base = name;
        parsed.keys.push_back(Utf8::toUpper(name));
    } else {
        std::vector<std::string> parts = util::StringUtil::split(name, ".");
        for (const std::string& part : parts)
            parsed.keys.push_back(Utf8::toUpper(part));
        parsed.base = std::move(parts.front());
    }
    if (refNames.size() * 4 > refSlots.size()) {
        // Grown, and every name placed again (this one included) by the hash its entry is found with.
        refSlots.assign(std::max<std::size_t>(64, refSlots.size() * 2), RefSlot{});
        for (RefName& known : refNames)
            placeRefName(known, util::NameHash::of(known.name));
    } else {
        placeRefName(parsed, hash);
    }
    return parsed;
}

void ScreenXMLParser::placeRefName(RefName& entry, std::uint64_t hash)
{
    const std::size_t mask = refSlots.size() - 1;
    std::size_t i = static_cast<std::size_t>(hash) & mask;
    while (refSlots[i].entry != nullptr)
        i = (i + 1) & mask;
    refSlots[i] = RefSlot{hash, &entry};
}

[[gnu::hot]] const std::shared_ptr<const xml::Attributes>& ScreenXMLParser::mergedRefs(RefName& parsed)
{
    const std::uint64_t version = res->refsVersion();
    bool current = parsed.merged != nullptr && parsed.refsVersion == version;
    // The context still holds every source while its version stands, so the pointers are good to read.
    for (std::size_t i = 0; current && i < parsed.sourceCount; ++i) {
        const RefName::Source& source = parsed.source(i);
        current = source.first->version() == source.second;
    }
    return current ? parsed.merged : mergeRefs(parsed, version);
}

const std::shared_ptr<const xml::Attributes>& ScreenXMLParser::mergeRefs(RefName& parsed, std::uint64_t version)
{
    // A new set every time: the elements built so far read through the old one, which must stay as it is.
    parsed.merged.reset();
    parsed.clearSources();
    for (const std::string& key : parsed.keys) {
        const xml::Attributes* definition = res->findRefData(key);
        if (definition == nullptr)
            continue;
        if (definition->hasChilds()) {
            // Asked again for every element of the name: found out before a set is made for nothing.
            parsed.clearSources();
            return parsed.merged; // null
        }
        parsed.addSource({definition, definition->version()});
    }
    auto merged = std::make_shared<xml::Attributes>();
    for (std::size_t i = 0; i < parsed.sourceCount; ++i)
        merged->putAbsent(*parsed.source(i).first);
    parsed.merged = std::move(merged);
    parsed.refsVersion = version;
    return parsed.merged;
}

[[gnu::hot]] std::shared_ptr<xml::Attributes> ScreenXMLParser::withRefs(const xml::Attributes& attributes,
                                                                        RefName& parsed, bool borrow)
{
    // Without child sets the definitions merge alike for every element of the name: once, then under each.
    if (const std::shared_ptr<const xml::Attributes>& merged = mergedRefs(parsed)) {
        std::shared_ptr<xml::Attributes> own =
            spare ? std::move(spare) : util::BlockPool::makeShared<xml::Attributes>();
        if (borrow)
            own->borrowOver(attributes, merged);
        else
            own->copyOver(attributes, merged);
        return own;
    }
    std::shared_ptr<xml::Attributes> own = attributes.clone();
    for (const std::string& key : parsed.keys) {
        const xml::Attributes* definition = res->findRefData(key);
        if (definition == nullptr)
            continue;
        // Inside the definition itself (an element of its own name among its child sets) only its values apply:
        // its child sets would come to hold the set being built, which is one of theirs, and none would ever be
        // freed.
        const bool open = std::any_of(stack.begin(), stack.end(), [&](const Entry& e) { return e.set == definition; });
        if (open)
            own->putAbsent(*definition);
        else
            merge(*own, *definition);
    }
    return own;
}

[[gnu::hot]] std::shared_ptr<vo::VObject> ScreenXMLParser::createRegistered(RefName& parsed,
                                                                            const std::shared_ptr<xml::Attributes>& own)
{
    const std::uint64_t version = xml::VOFactory::version();
    if (parsed.factoryVersion != version) {
        parsed.factory = xml::VOFactory::get(parsed.base);
        parsed.factoryVersion = version;
    }
    return xml::VOFactory::CreateWith(parsed.factory, parsed.base, own, res);
}

[[gnu::hot]] void ScreenXMLParser::recycle(std::shared_ptr<xml::Attributes>& own)
{
    // Nobody else holds the set (no object kept it, and sets are not watched through weak pointers): the next
    // element's set is made in it. Whoever does hold it reads it after the reader has moved on, so it copies the
    // texts it borrows in first.
    if (own.use_count() == 1)
        spare = std::move(own);
    else
        own->copyBorrowedIn();
}

void ScreenXMLParser::merge(xml::Attributes& attributes, const xml::Attributes& definition)
{
    // Without child sets on either side the merge only adds the definition's entries the element lacks: the
    // same result as below, without copying both sets through the scratch set for every element.
    if (!definition.hasChilds() && !attributes.hasChilds()) {
        attributes.putAbsent(definition);
        return;
    }
    // The element's own values win over the definition; the children come out as the definition's first.
    tmpa.clear();
    tmpa.putAll(definition);
    tmpa.putAll(attributes);
    attributes.putAll(tmpa);
}

} // namespace lumo::screen
