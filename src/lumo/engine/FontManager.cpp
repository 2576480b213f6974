#include "lumo/engine/FontManager.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Log.h"
#include "lumo/core/ServiceSlot.h"
#include "lumo/engine/DataRes.h"
#include "lumo/font/ImageFont.h"
#include "lumo/font/SystemFont.h"
#include "lumo/xml/Attributes.h"
#include "lumo/xml/SAXParser.h"

#include <mutex>
#include <unordered_map>
#include <utility>

namespace lumo::engine {

using core::Log;

namespace {

// The registry's static state; every access is one step under a lock, none spans a file read.
struct Registry {
    core::ServiceSlot<FontManager> instance;
    core::ServiceSlot<DataRes> res;

    // Guards the cache.
    std::mutex mutex;
    std::unordered_map<std::string, std::shared_ptr<font::Font>> map;
};

Registry& registry()
{
    static Registry state;
    return state;
}

std::shared_ptr<DataRes> resources()
{
    return registry().res.get();
}

} // namespace

// --- FontParser ---

FontManager::FontParser::FontParser(std::shared_ptr<DataRes> res, std::shared_ptr<FontManager> host)
    : res(std::move(res)), host(std::move(host))
{}

std::shared_ptr<font::Font> FontManager::FontParser::load(const std::string& name)
{
    // Everything a read needs lives in this call, so threads that load fonts at once share nothing but the
    // registry's snapshot of the context and the host.
    const std::shared_ptr<DataRes> res = resources();
    const std::string file = name + ".xml";
    const auto resource = res ? res->getResource(file) : nullptr;
    if (!resource) {
        Log::warning("font file parsing font " + file + " not found");
        return nullptr;
    }
    FontParser parser(res, getInstance());
    try {
        xml::SAXParser reader;
        // A syntax error is logged by the reader; the font built so far may be incomplete, so none is given.
        if (!reader.parse(parser, resource))
            return nullptr;
    } catch (const core::RuntimeException& failure) {
        Log::error(failure);
        return nullptr;
    }
    return parser.font;
}

void FontManager::FontParser::startElement(const std::string& name, xml::Attributes& attributes)
{
    if (name == "font") {
        font = std::make_shared<font::ImageFont>(attributes.clone(), res);
    } else if (name == "chunk") {
        // A chunk before any font, or after a system font, has nothing to join.
        if (auto* bitmap = dynamic_cast<font::ImageFont*>(font.get()))
            bitmap->addChunk(std::make_shared<font::ImageFont::Chunk>(attributes.clone(), res));
    } else if (name == "sysfont") {
        if (!host)
            throw core::NullPointerException("no FontManager installed for sysfont");
        font = host->getSystemFont(attributes.clone(), res);
    }
}

// --- FontManager ---

void FontManager::Init(std::shared_ptr<FontManager> manager)
{
    registry().instance.install(std::move(manager));
}

std::shared_ptr<DataRes> FontManager::Init(std::shared_ptr<DataRes> res)
{
    return registry().res.install(std::move(res));
}

std::shared_ptr<FontManager> FontManager::getInstance()
{
    return registry().instance.get();
}

std::shared_ptr<font::Font> FontManager::get(const std::string& name)
{
    if (name == "system") {
        const auto manager = getInstance();
        return manager ? manager->getSystemFont() : nullptr;
    }
    {
        Registry& s = registry();
        std::lock_guard guard(s.mutex);
        const auto found = s.map.find(name);
        if (found != s.map.end())
            return found->second;
    }
    return load(name);
}

std::shared_ptr<font::Font> FontManager::load(const std::string& name)
{
    auto font = FontParser::load(name);
    if (!font) {
        Log::error("FontManager : failed to load font " + name);
        return nullptr;
    }
    Registry& s = registry();
    std::lock_guard guard(s.mutex);
    s.map[name] = font;
    return font;
}

void FontManager::Clear()
{
    Registry& s = registry();
    std::unordered_map<std::string, std::shared_ptr<font::Font>> dropped;
    {
        std::lock_guard guard(s.mutex);
        dropped.swap(s.map);
    }
    // The fonts die here, outside the lock, should the last reference be the cache's.
}

void FontManager::Reset()
{
    Registry& s = registry();
    s.instance.reset();
    s.res.reset();
}

void FontManager::addPath(const std::string& path)
{
    const auto res = resources();
    if (!res)
        throw core::NullPointerException("FontManager has no resource context");
    res->addPath(path);
}

void FontManager::clearPath()
{
    const auto res = resources();
    if (!res)
        throw core::NullPointerException("FontManager has no resource context");
    res->reset();
}

} // namespace lumo::engine
