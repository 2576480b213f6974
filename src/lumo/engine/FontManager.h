#pragma once

#include "lumo/core/Object.h"
#include "lumo/engine/DataManager.h"
#include "lumo/xml/SAXHandler.h"

#include <memory>
#include <string>

namespace lumo::font {
class Font;
class SystemFont;
} // namespace lumo::font

namespace lumo::xml {
class Attributes;
}

namespace lumo::engine {

class DataRes;

// The font registry: turns a font name into a shared Font. "system" is the host's default system font, asked for
// anew on every request; any other name is the font file name + ".xml" in the font resource context, read once
// and then cached under the name until Clear. The host installs its implementation (which makes the system
// fonts) and the resource context at start-up; the static state is thread-safe.
class FontManager : public core::Object {
public:
    // Reads one font file: "font" starts a bitmap font, "chunk" adds a chunk to it, "sysfont" asks the host for
    // an outline font; a later "font" or "sysfont" replaces the earlier font. Each parse has its own handler,
    // so files can be read on several threads at once.
    class FontParser : public xml::SAXHandler {
    public:
        // res is where the chunk images are found; the host is asked for "sysfont" elements.
        FontParser(std::shared_ptr<DataRes> res, std::shared_ptr<FontManager> host);

        // Reads name + ".xml" from the font resource context; null when the file is not found (with a warning)
        // or when reading fails (logged as an error).
        static std::shared_ptr<font::Font> load(const std::string& name);

        void startElement(const std::string& name, xml::Attributes& attributes) override;

        // The font the file describes so far, or null.
        const std::shared_ptr<font::Font>& getFont() const { return font; }

    private:
        std::shared_ptr<DataRes> res;
        std::shared_ptr<FontManager> host;
        std::shared_ptr<font::Font> font;
    };

    ~FontManager() override = default;

    // The host's default system font: a new object on each call.
    virtual std::shared_ptr<font::SystemFont> getSystemFont() = 0;
    // The outline font a "sysfont" element describes; a failure reaches the font file's reader.
    virtual std::shared_ptr<font::SystemFont> getSystemFont(const std::shared_ptr<xml::Attributes>& attributes,
                                                            const std::shared_ptr<DataRes>& resources) = 0;

    static void Init(std::shared_ptr<FontManager> manager);
    // Installs the resource context of font files and glyph images; returns it.
    static std::shared_ptr<DataRes> Init(std::shared_ptr<DataRes> resources);
    // Null until installed and after Reset.
    static std::shared_ptr<FontManager> getInstance();

    // The font of that name, null when it cannot be had (logged); "system" is never cached.
    static std::shared_ptr<font::Font> get(const std::string& name);
    // Reads the file without looking at the cache, caches the font it gives and returns it (null when none).
    static std::shared_ptr<font::Font> load(const std::string& name);

    // Empties the cache; fonts already handed out stay usable.
    static void Clear();
    // Forgets the instance and the resource context; the cache stays.
    static void Reset();

    static void addPath(const std::string& path);
    // Empties the font resource context's search list.
    static void clearPath();
};

} // namespace lumo::engine
