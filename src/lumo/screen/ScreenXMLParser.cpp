#include "lumo/screen/ScreenXMLParser.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Log.h"
#include "lumo/engine/Application.h"
#include "lumo/engine/DataRes.h"
#include "lumo/ivo/IVObject.h"
#include "lumo/screen/Screen.h"
#include "lumo/util/StringUtil.h"
#include "lumo/util/Utf8.h"
#include "lumo/vo/VOContainer.h"
#include "lumo/vo/VOText.h"
#include "lumo/vo/VObject.h"
#include "lumo/xml/IVOFactory.h"
#include "lumo/xml/VOFactory.h"

namespace lumo::screen {

using core::Log;
using util::Utf8;

namespace {

enum Kind : std::uint8_t { containerKind = 1, factoryKind = 2, setKind = 4, textKind = 8 };

// Resolves one kind of an entry's object on first need.
template <class T>
T* kindOf(std::shared_ptr<core::Object>& object, std::uint8_t& known, T*& slot, Kind kind)
{
    if ((known & kind) == 0) {
        slot = dynamic_cast<T*>(object.get());
        known |= kind;
    }
    return slot;
}

} // namespace

ScreenXMLParser::Entry::Entry(std::shared_ptr<xml::Attributes> attributes)
    : known(containerKind | factoryKind | setKind | textKind), set(attributes.get())
{
    object = std::move(attributes);
}

vo::VOContainer* ScreenXMLParser::containerOf(Entry& entry)
{
    return kindOf(entry.object, entry.known, entry.container, containerKind);
}

xml::IVOFactory* ScreenXMLParser::factoryOf(Entry& entry)
{
    return kindOf(entry.object, entry.known, entry.factory, factoryKind);
}

xml::Attributes* ScreenXMLParser::setOf(Entry& entry)
{
    return kindOf(entry.object, entry.known, entry.set, setKind);
}

vo::VOText* ScreenXMLParser::textOf(Entry& entry)
{
    return kindOf(entry.object, entry.known, entry.text, textKind);
}

ScreenXMLParser::ScreenXMLParser()
{
    stack.reserve(16);
}

bool ScreenXMLParser::parse(const std::shared_ptr<Screen>& screen, const std::string& path)
{
    if (!screen)
        throw core::NullPointerException(std::string("no screen to read into"));
    return parse(screen->getDataRes(), screen->params(), screen, path);
}

bool ScreenXMLParser::parse(std::shared_ptr<engine::DataRes> resources, std::shared_ptr<xml::Attributes> parameters,
                            std::shared_ptr<core::Object> root, const std::string& path)
{
    if (!resources)
        throw core::NullPointerException(std::string("no resource context to read with"));
    res = std::move(resources);
    params = std::move(parameters);
    stack.clear();
    stack.emplace_back(std::move(root));
    // The resource owns its stream: it is closed when the reading is over, however it ends.
    const std::shared_ptr<engine::DataManager::Resource> resource = res->getResource(path);
    if (!resource)
        return false;
    try {
        parser.parse(*this, resource);
    } catch (const core::RuntimeException& failure) {
        Log::error(this, failure);
        return false;
    } catch (const std::exception& failure) {
        Log::error(this, core::RuntimeException(std::string(failure.what())));
        return false;
    }
    return true;
}

std::shared_ptr<engine::DataManager::Resource> ScreenXMLParser::getResource(const std::string& path)
{
    return res->getResource(path);
}

void ScreenXMLParser::reportProgress()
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

void ScreenXMLParser::Text(const std::string& text)
{
    reportProgress();
    // Only multi-line texts take their element's text; the white space between other elements means nothing.
    if (stack.empty())
        return;
    if (vo::VOText* textObject = textOf(stack.back()))
        textObject->set(text);
}

void ScreenXMLParser::endElement(const std::string& /*name*/)
{
    reportProgress();
    if (!stack.empty())
        stack.pop_back();
}

void ScreenXMLParser::startElement(const std::string& name, xml::Attributes& attributes)
{
    reportProgress();
    if (Utf8::equalsIgnoreCase(name, "res")) {
        const std::optional<std::string_view> path = attributes.view("path");
        if (!path || path->empty())
            Log::error(this, core::RuntimeException(std::string("wrong path attribute.")));
        res->addPath(std::string(path.value_or(std::string_view())));
        Entry entry(res);
        entry.known = containerKind | factoryKind | setKind | textKind; // a resource context is none of them
        stack.push_back(std::move(entry));
    } else if (Utf8::equalsIgnoreCase(name, "param")) {
        if (!params)
            throw core::NullPointerException(std::string("no parameter set to extend"));
        params->putAll(attributes);
        stack.emplace_back(params);
    } else if (name.starts_with("ref.")) {
        // The reader's set shows its own buffers: the definition is a set of its own, the definitions it names
        // merged into it.
        std::shared_ptr<xml::Attributes> copy = attributes.clone();
        const std::string& base = lookupRefs(*copy, std::string_view(name).substr(4));
        res->setRefData(base, copy);
        stack.emplace_back(std::move(copy));
    } else {
        startObject(name, attributes);
    }
}

void ScreenXMLParser::startObject(const std::string& name, xml::Attributes& attributes)
{
    vo::VOContainer* container = stack.empty() ? nullptr : containerOf(stack.back());
    xml::Attributes* set = container != nullptr || stack.empty() ? nullptr : setOf(stack.back());
    if (container == nullptr && set == nullptr) {
        // Inside the resource context or an object that holds no children: the element and its content
        // make nothing, and its end tag pops exactly this entry.
        stack.emplace_back(std::shared_ptr<core::Object>());
        return;
    }
    // The element's own set, which its object or its parent set keeps (the reader's one is emptied once this
    // returns), with the definitions its name refers to merged in.
    std::shared_ptr<xml::Attributes> own = attributes.clone();
    const std::string& base = lookupRefs(*own, name);
    std::string className = own->get("class").value_or(base);

    if (container != nullptr) {
        std::shared_ptr<vo::VObject> object;
        if (xml::IVOFactory* factory = factoryOf(stack.back()))
            object = factory->create(className, own, res);
        if (!object) {
            if (xml::IVOFactory* factory = factoryOf(stack.front()))
                object = factory->create(className, own, res);
        }
        if (!object) {
            // Unregistered names make nothing silently; an object that cannot be made or initialised is
            // logged by the registry. Either way the element and its content are skipped.
            object = xml::VOFactory::Create(className, own, res);
            if (!object) {
                stack.emplace_back(std::shared_ptr<core::Object>());
                return;
            }
        }
        container->add(object);
        const bool focused = own->get("focused", false);
        // The object knows its own kinds (a container works them out for each child it adds).
        Entry entry(object);
        entry.container = object->asContainer();
        entry.known |= containerKind;
        stack.push_back(std::move(entry));
        if (focused) {
            if (ivo::IVObject* interactive = object->asInteractive())
                interactive->setFocus();
        }
    } else {
        own->set("class", std::move(className));
        set->addChild(own);
        stack.emplace_back(std::move(own));
    }
}

const ScreenXMLParser::RefName& ScreenXMLParser::refName(std::string_view name)
{
    const auto found = refNames.find(name);
    if (found != refNames.end())
        return found->second;
    RefName parsed;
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
    return refNames.emplace(std::string(name), std::move(parsed)).first->second;
}

const std::string& ScreenXMLParser::lookupRefs(xml::Attributes& attributes, std::string_view name)
{
    const RefName& parsed = refName(name);
    for (const std::string& key : parsed.keys) {
        if (const xml::Attributes* definition = res->findRefData(key))
            merge(attributes, *definition);
    }
    return parsed.base;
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
