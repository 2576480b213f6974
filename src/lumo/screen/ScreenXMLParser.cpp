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
    stack.push_back(std::move(root));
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
    if (auto* textObject = dynamic_cast<vo::VOText*>(stack.back().get()))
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
        const std::optional<std::string> path = attributes.get("path");
        if (!path || path->empty())
            Log::error(this, core::RuntimeException(std::string("wrong path attribute.")));
        res->addPath(path.value_or(std::string()));
        stack.push_back(res);
    } else if (Utf8::equalsIgnoreCase(name, "param")) {
        if (!params)
            throw core::NullPointerException(std::string("no parameter set to extend"));
        params->putAll(attributes);
        stack.push_back(params);
    } else if (name.starts_with("ref.")) {
        const std::string base = lookupRefs(attributes, name.substr(4));
        std::shared_ptr<xml::Attributes> copy = attributes.clone();
        res->setRefData(base, copy);
        stack.push_back(std::move(copy));
    } else {
        startObject(name, attributes);
    }
}

void ScreenXMLParser::startObject(const std::string& name, xml::Attributes& attributes)
{
    const std::string base = lookupRefs(attributes, name);
    const std::string className = attributes.get("class").value_or(base);
    const std::shared_ptr<core::Object> top = stack.empty() ? nullptr : stack.back();

    if (auto* container = dynamic_cast<vo::VOContainer*>(top.get())) {
        // The objects keep their attribute set; the reader's own one is emptied once this returns.
        const std::shared_ptr<xml::Attributes> own = attributes.clone();
        std::shared_ptr<vo::VObject> object;
        if (auto* factory = dynamic_cast<xml::IVOFactory*>(top.get()))
            object = factory->create(className, own, res);
        if (!object) {
            if (auto* factory = dynamic_cast<xml::IVOFactory*>(stack.empty() ? nullptr : stack.front().get()))
                object = factory->create(className, own, res);
        }
        if (!object) {
            // Unregistered names make nothing silently; an object that cannot be made or initialised is
            // logged by the registry. Either way the element and its content are skipped.
            object = xml::VOFactory::Create(className, own, res);
            if (!object) {
                stack.push_back(nullptr);
                return;
            }
        }
        container->add(object);
        stack.push_back(object);
        if (own->get("focused", false)) {
            if (auto interactive = std::dynamic_pointer_cast<ivo::IVObject>(object))
                interactive->setFocus();
        }
    } else if (auto* set = dynamic_cast<xml::Attributes*>(top.get())) {
        attributes.set("class", className);
        std::shared_ptr<xml::Attributes> copy = attributes.clone();
        set->addChild(copy);
        stack.push_back(std::move(copy));
    } else {
        // Inside the resource context or an object that holds no children: the element and its content
        // make nothing, and its end tag pops exactly this entry.
        stack.push_back(nullptr);
    }
}

std::string ScreenXMLParser::lookupRefs(xml::Attributes& attributes, const std::string& name)
{
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos || dot == 0) {
        if (auto definition = res->getRefData(name))
            merge(attributes, *definition);
        return name;
    }
    const std::vector<std::string> parts = util::StringUtil::split(name, ".");
    for (const std::string& part : parts) {
        if (auto definition = res->getRefData(part))
            merge(attributes, *definition);
    }
    return parts.front();
}

void ScreenXMLParser::merge(xml::Attributes& attributes, const xml::Attributes& definition)
{
    // Without child sets on either side the merge only adds the definition's entries the element lacks: the
    // same result as below, without copying both sets through the scratch set for every element.
    if (!definition.hasChilds() && !attributes.hasChilds()) {
        for (const std::string& name : definition.names()) {
            if (attributes.hasValue(name))
                continue;
            if (std::optional<xml::Attributes::Value> value = definition.getObject(name))
                attributes.put(name, std::move(*value));
        }
        return;
    }
    // The element's own values win over the definition; the children come out as the definition's first.
    tmpa.clear();
    tmpa.putAll(definition);
    tmpa.putAll(attributes);
    attributes.putAll(tmpa);
}

} // namespace lumo::screen
