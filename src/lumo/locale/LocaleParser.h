#pragma once

#include "lumo/engine/DataManager.h"
#include "lumo/locale/ILocaleContainer.h"
#include "lumo/locale/Locale.h"
#include "lumo/xml/SAXHandler.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumo::locale {

// Reads one locale file: "locale" elements choose (or declare) the locale that later "string" elements fill,
// "set" gives a default font list, "file" announces a string file and "load" reads another locale file in
// place. Element names are matched ignoring letter case. A file that is already being read on this thread
// (a file that loads itself, directly or through others) is not read again: the repeat is logged as an error.
class LocaleParser : public xml::SAXHandler {
public:
    explicit LocaleParser(std::shared_ptr<ILocaleContainer> container = nullptr);

    // Reads the resource with a new reader and parser; false for an absent resource, a repeat, or a failure
    // while reading (logged as an error).
    static bool load(const std::shared_ptr<engine::DataManager::Resource>& resource);
    static bool load(const std::shared_ptr<engine::DataManager::Resource>& resource,
                     std::shared_ptr<ILocaleContainer> container);

    // Reads the resource as load does but lets failures through, and is true only when the document was read
    // to its end and named at least one locale: a file without one gives no strings and does not count.
    static bool read(const std::shared_ptr<engine::DataManager::Resource>& resource,
                     std::shared_ptr<ILocaleContainer> container);

    // Files read through "load" inside files read through "load" deeper than this are skipped with an error,
    // a bound for resources that carry no path to recognise them by.
    static constexpr int maxLoadDepth = 64;

    void Text(const std::string& text) override;
    void endDocument() override;
    void endElement(const std::string& name) override;
    void startElement(const std::string& name, xml::Attributes& attributes) override;

    // The locale named by the last "locale" element, or absent.
    const std::shared_ptr<Locale>& getLocale() const { return locale; }
    // Whether any "locale" element has been met.
    bool hasLocale() const { return localeMet; }

private:
    // The reading shared by load and read: the result of the parse, with the repeat guard around it.
    static bool parseFile(const std::shared_ptr<engine::DataManager::Resource>& resource, LocaleParser& handler);

    std::shared_ptr<Locale> locale;
    std::shared_ptr<ILocaleContainer> container;
    std::optional<std::string> defFont;
    bool localeMet = false;

    // The open entry (made by a "string" start tag, stored at its end tag) as its texts, which the locale copies
    // when it stores them: name, value and font list one after the other in one buffer, which serves entry after
    // entry without allocating and goes into the locale's table in one piece.
    struct OpenEntry {
        bool open = false;
        bool hasName = false;
        bool hasValue = false;
        bool hasFont = false;
        std::size_t nameLength = 0;
        std::size_t valueLength = 0;
        std::string texts;

        std::string_view name() const { return std::string_view(texts).substr(0, nameLength); }
        std::string_view value() const { return std::string_view(texts).substr(nameLength, valueLength); }
        std::string_view font() const { return std::string_view(texts).substr(nameLength + valueLength); }
        std::string nameOrNull() const { return hasName ? std::string(name()) : "null"; }
    };
    OpenEntry ls;
};

} // namespace lumo::locale
