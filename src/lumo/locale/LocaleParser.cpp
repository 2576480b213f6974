#include "lumo/locale/LocaleParser.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Log.h"
#include "lumo/core/ScopeGuard.h"
#include "lumo/engine/LocaleManager.h"
#include "lumo/util/Utf8.h"
#include "lumo/xml/Attributes.h"
#include "lumo/xml/SAXParser.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace lumo::locale {

namespace {

using util::Utf8;

// Whether an element has the given (lower-case) name ignoring letter case. A locale file is nearly all "string"
// elements written in lower case: the exact match answers those without the case-blind comparison.
template <std::size_t N>
bool isElement(const std::string& name, const char (&element)[N])
{
    // The length is known here, so the exact comparison compiles to a few word compares.
    if (name.size() == N - 1 && std::memcmp(name.data(), element, N - 1) == 0)
        return true;
    return Utf8::equalsIgnoreCase(name, std::string_view(element, N - 1));
}

// The locale files being read on this thread, outermost first; files are read on the thread that asks.
thread_local std::vector<std::string> reading;
thread_local int depth = 0;

// Whether the file may be read now: a repeat of a file along the chain or too deep a nesting is refused.
bool admitted(const std::optional<std::string>& path)
{
    if (depth >= LocaleParser::maxLoadDepth) {
        core::Log::error("locale file " + path.value_or("null") + " nested too deeply, skipped");
        return false;
    }
    if (path && std::find(reading.begin(), reading.end(), *path) != reading.end()) {
        core::Log::error("locale file " + *path + " is already being read, skipped");
        return false;
    }
    return true;
}

} // namespace

LocaleParser::LocaleParser(std::shared_ptr<ILocaleContainer> container) : container(std::move(container)) {}

bool LocaleParser::load(const std::shared_ptr<engine::DataManager::Resource>& resource)
{
    return load(resource, nullptr);
}

bool LocaleParser::load(const std::shared_ptr<engine::DataManager::Resource>& resource,
                        std::shared_ptr<ILocaleContainer> container)
{
    if (!resource)
        return false;
    try {
        LocaleParser handler(std::move(container));
        return parseFile(resource, handler);
    } catch (const core::RuntimeException& failure) {
        core::Log::error(failure);
        return false;
    }
}

bool LocaleParser::read(const std::shared_ptr<engine::DataManager::Resource>& resource,
                        std::shared_ptr<ILocaleContainer> container)
{
    if (!resource)
        return false;
    LocaleParser handler(std::move(container));
    return parseFile(resource, handler) && handler.hasLocale();
}

bool LocaleParser::parseFile(const std::shared_ptr<engine::DataManager::Resource>& resource, LocaleParser& handler)
{
    const std::optional<std::string> path = resource->getPath();
    if (!admitted(path))
        return false;
    // The file counts as being read, on this thread, until its reading ends however it ends.
    if (path)
        reading.push_back(*path);
    ++depth;
    const core::ScopeGuard read([pushed = path.has_value()] {
        if (pushed)
            reading.pop_back();
        --depth;
    });
    xml::SAXParser parser;
    return parser.parse(handler, resource);
}

void LocaleParser::Text(const std::string& text)
{
    if (!ls.open)
        return;
    ls.texts.replace(ls.nameLength, ls.valueLength, text);
    ls.valueLength = text.size();
    ls.hasValue = true;
}

void LocaleParser::endDocument() {}

void LocaleParser::endElement(const std::string& name)
{
    if (!isElement(name, "string"))
        return;
    if (!ls.open)
        throw core::IllegalStateException("end of string without an open entry");
    if (!locale)
        throw core::IllegalStateException("string " + ls.nameOrNull() + " outside of a locale");
    const auto text = [](bool present, std::string_view t) {
        return present ? std::optional<std::string_view>(t) : std::nullopt;
    };
    ls.open = false;
    locale->set(text(ls.hasName, ls.name()), text(ls.hasValue, ls.value()), text(ls.hasFont, ls.font()));
}

void LocaleParser::startElement(const std::string& name, xml::Attributes& attributes)
{
    // Strings first: they are nearly every element of a file.
    if (isElement(name, "string")) {
        const auto id = attributes.view("id");
        if (ls.open)
            core::Log::warning("rec found :" + std::string(id.value_or("null")) + " inside of " + ls.nameOrNull());
        const std::optional<std::string_view> value = attributes.view("value");
        std::optional<std::string_view> font = attributes.view("font");
        if (!font && defFont)
            font = *defFont;
        ls.open = true;
        ls.hasName = id.has_value();
        ls.hasValue = value.has_value();
        ls.hasFont = font.has_value();
        ls.nameLength = id ? id->size() : 0;
        ls.valueLength = value ? value->size() : 0;
        ls.texts.assign(id.value_or(std::string_view()));
        ls.texts.append(value.value_or(std::string_view()));
        ls.texts.append(font.value_or(std::string_view()));
    } else if (isElement(name, "locale")) {
        const auto id = attributes.get("id");
        localeMet = true;
        if (id && engine::LocaleManager::exists(*id)) {
            locale = engine::LocaleManager::get(*id);
            return;
        }
        locale = std::make_shared<Locale>(id, attributes.get("name"), attributes.get("font"), attributes.get("path"));
        engine::LocaleManager::add(locale);
    } else if (isElement(name, "set")) {
        if (const auto font = attributes.view("font"))
            defFont = std::string(*font);
    } else if (isElement(name, "file")) {
        engine::LocaleManager::addFile(attributes.get("name").value_or("null"),
                                       attributes.get("path").value_or("null"));
    } else if (isElement(name, "load")) {
        if (const auto path = attributes.get("path"))
            load(engine::LocaleManager::getFile(*path));
    }
}

} // namespace lumo::locale
