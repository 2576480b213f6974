#pragma once

#include "lumo/core/Object.h"
#include "lumo/engine/DataManager.h"
#include "lumo/engine/DataRes.h"
#include "lumo/xml/Attributes.h"
#include "lumo/xml/SAXHandler.h"
#include "lumo/xml/SAXParser.h"
#include "lumo/xml/VOFactory.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace lumo::vo {
class VOContainer;
class VOText;
} // namespace lumo::vo

namespace lumo::xml {
class IVOFactory;
}

namespace lumo::screen {

class Screen;

// Turns a screen file into objects: adds search paths ("res") and parameters ("param") to the screen, stores
// reference definitions ("ref.NAME") in its resource context, and makes one visual object per object element
// (through a container that makes its own children, or the element registry), adds it to its parent container
// and focuses it on request; a multi-line text object (VOText) takes its element's text. Bad data stays local:
// an unregistered element or one whose object cannot be made builds nothing, with its content, and the reading
// goes on; any other failure ends the file, keeping what was built. Objects nest at most maxNesting deep, included
// files counted in: a deeper element is logged and builds nothing, with its content, so that no screen's tree is
// deeper than its walks (drawing, updates, input, destruction) can go on a thread's stack. The reading progress
// goes to the host's loading display. One builder reads one file, on one thread.
class ScreenXMLParser : public core::Object, public xml::SAXHandler {
public:
    // The reader's own bound for the elements of one file: a screen's files together nest no deeper.
    static constexpr std::size_t maxNesting = 256;

    ScreenXMLParser();

    // Reads the file into the screen, with the screen's resource context and parameters. False when the file
    // is not found or the reading ended on a failure (logged).
    bool parse(const std::shared_ptr<Screen>& screen, const std::string& path);
    // The same into any root object (a container) with the given resource context and parameter set.
    bool parse(std::shared_ptr<engine::DataRes> resources, std::shared_ptr<xml::Attributes> parameters,
               std::shared_ptr<core::Object> root, const std::string& path);

    // Included files are found through the screen's resource context first.
    std::shared_ptr<engine::DataManager::Resource> getResource(const std::string& path) override;

    void startDocument() override;
    void endDocument() override;
    void startElement(const std::string& name, xml::Attributes& attributes) override;
    // Building an object is far more work than reading its tag.
    bool takesRuns() const override { return true; }
    void Text(const std::string& text) override;
    void endElement(const std::string& name) override;

private:
    // One open element: what it made, and what that is, found out once on first need (a type test on a class
    // with many bases costs as much as the rest of an element's work, and a container is asked once per child).
    struct Entry {
        // known: whether the kinds below are already found out (an object that is none of them, or null); made:
        // whether the builder made the object, so that nobody else reaches it before the screen is handed over.
        Entry(std::shared_ptr<core::Object> object, bool known, bool made = false)
            : object(std::move(object)), known(known), made(made)
        {}
        // An attribute set the builder made or was given: nothing else to find out.
        explicit Entry(std::shared_ptr<xml::Attributes> set);

        std::shared_ptr<core::Object> object; // null for an element that made nothing
        bool known = false;
        bool made = false;
        vo::VOContainer* container = nullptr;
        xml::IVOFactory* factory = nullptr;
        xml::Attributes* set = nullptr;
        vo::VOText* text = nullptr;
        // A list the builder made holds its children from the first question about it until its end tag, so
        // that adding each child takes no atomic lock of its own. Declared last: released before the object.
        std::unique_lock<std::recursive_mutex> children;
    };

    // The reference names of an element name: its base name and the keys of its parts, in upper case; and the
    // definitions they name merged into one set, kept while the context's definitions and each of those sets
    // stay as they were (elements of one name are many, their definitions few).
    struct RefName {
        std::string name; // the element name, as met
        std::string base;
        std::vector<std::string> keys;
        std::shared_ptr<const xml::Attributes> merged; // null until made, and while a definition has child sets
        std::uint64_t refsVersion = 0;
        // Each definition merged and its version then: the first few in the entry (a name has a part or two with
        // definitions), which every element of the name reads, and any more beside it.
        using Source = std::pair<const xml::Attributes*, std::uint64_t>;
        static constexpr std::size_t fewSources = 3;
        std::array<Source, fewSources> sources{};
        std::size_t sourceCount = 0;
        std::vector<Source> moreSources;
        const Source& source(std::size_t i) const { return i < fewSources ? sources[i] : moreSources[i - fewSources]; }
        void addSource(const Source& added)
        {
            if (sourceCount < fewSources)
                sources[sourceCount] = added;
            else
                moreSources.push_back(added);
            ++sourceCount;
        }
        void clearSources()
        {
            sourceCount = 0;
            moreSources.clear();
        }
        // The registry's class for base, and the registry's version it was looked up in (0: not yet).
        xml::VOFactory::Factory factory;
        std::uint64_t factoryVersion = 0;
    };

    // The entry with its kinds found out.
    static Entry& resolved(Entry& entry);

    // Splits and upper-cases name once per file, however many elements carry it.
    RefName& refName(std::string_view name);
    // refName for a name not met before, whose hash is given. Out of line: the lookup that finds the name, as
    // nearly every element's does, then saves no registers for it.
    [[gnu::noinline]] RefName& addRefName(std::string_view name, std::uint64_t hash);
    // The definitions parsed refers to merged in the order of its parts, or null when one of them has child
    // sets (those are merged one at a time). Elements' sets read through it: it is never changed once made.
    const std::shared_ptr<const xml::Attributes>& mergedRefs(RefName& parsed);
    // mergedRefs when the set is not made yet or out of date, version being the context's definitions' version.
    // Out of line, as addRefName is.
    [[gnu::noinline]] const std::shared_ptr<const xml::Attributes>& mergeRefs(RefName& parsed, std::uint64_t version);
    // A set of the element's own: attributes with the definitions parsed refers to merged in (the element's own
    // values win, then the definitions in the order of the name's parts). With borrow it may borrow the
    // reader's buffers (see recycle).
    std::shared_ptr<xml::Attributes> withRefs(const xml::Attributes& attributes, RefName& parsed, bool borrow);
    void merge(xml::Attributes& attributes, const xml::Attributes& definition);
    // Keeps own as the spare set when nothing else holds it; otherwise has it copy the texts it borrows in.
    void recycle(std::shared_ptr<xml::Attributes>& own);
    // The registry's object for the element's base name, its class asked of the registry once while the
    // registry stays unchanged (each lookup upper-cases the name and copies the class under a lock).
    std::shared_ptr<vo::VObject> createRegistered(RefName& parsed, const std::shared_ptr<xml::Attributes>& own);
    void startObject(const std::string& name, xml::Attributes& attributes);
    // startObject past the element's set: the object made from own into container, or own as a child of set.
    void build(RefName& parsed, std::shared_ptr<xml::Attributes>& own, vo::VOContainer* container,
               xml::Attributes* set);
    void reportProgress();

    std::shared_ptr<engine::DataRes> res;
    std::shared_ptr<xml::Attributes> params;
    xml::SAXParser parser;
    // One entry per open element, bottom first.
    std::vector<Entry> stack;
    xml::Attributes tmpa;
    // An element's set that its object did not keep, made again for the next element: most objects read their
    // settings in init and keep nothing, and a set made and dropped per element cost two allocations. One for
    // all names: a set per name spared the change of the definitions it reads through (two atomic count changes),
    // but with many names each set had left the cache by the time its name came again.
    std::shared_ptr<xml::Attributes> spare;
    float lastProgress = -1.0f;
    // Every element name met so far, in the order first met; a deque, so that an entry stays where it is while
    // later names are added.
    std::deque<RefName> refNames;
    // The names' entries by a hash of the name, open-addressed: a power of two in size and at most a quarter
    // full, so that a probe mostly ends at its first slot. Elements are thousands and names a few dozen; a
    // node-based map cost a bucket, a node and a full hash of the name per element.
    struct RefSlot {
        std::uint64_t hash = 0;
        RefName* entry = nullptr; // null: free
    };
    std::vector<RefSlot> refSlots;
    void placeRefName(RefName& entry, std::uint64_t hash);
};

} // namespace lumo::screen
