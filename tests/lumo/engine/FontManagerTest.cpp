/*
 * Checks how the registry finds a font by name, builds it from an XML file and caches it. A name
 * is looked up in the cache first; on a miss its file is read along the font context's search
 * paths, and the font element that comes last decides between a bitmap font and one made by the
 * host. The name "system" goes to the host each time instead. The fixture installs the services
 * and puts glyph images in the source, and each test adds its font files. Request counts tell a
 * cached answer from a new read, and the log shows how a failure is reported.
 */
#include "lumo/engine/FontManager.h"

#include "lumo/engine/DataRes.h"
#include "lumo/font/ImageFont.h"
#include "lumo/test/FakeFontManager.h"
#include "lumo/test/FakeSystemFont.h"
#include "lumo/test/InstalledServices.h"
#include "lumo/test/LogCapture.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/xml/Attributes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using lumo::engine::DataRes;
using lumo::engine::FontManager;
using lumo::font::ImageFont;
using lumo::test::FakeFontManager;
using lumo::test::FakeSystemFont;
using lumo::test::InstalledServices;
using lumo::test::LogCapture;
using lumo::test::MemoryImage;
using Lines = std::vector<std::string>;

namespace {

// An image of n one-pixel-wide glyphs, each followed by a gap, 6 pixels high.
std::shared_ptr<MemoryImage> glyphs(std::int32_t n, const std::string& name)
{
    // Two columns per glyph: with n = 2 the image is 4 wide, with marks in columns 0 and 2 and
    // gaps in 1 and 3.
    auto image = MemoryImage::create(2 * n, 6, name);
    for (std::int32_t i = 0; i < n; ++i)
        image->setRGB(2 * i, 0, static_cast<std::int32_t>(0xFFFFFFFF));
    return image;
}

// The registry installed as the host does it, over an in-memory source; every test leaves it empty and
// uninstalled.
class FontManagerTest : public ::testing::Test {
protected:
    // Has to stay ahead of the two references below, which are bound to its members.
    InstalledServices services;
    const std::shared_ptr<lumo::test::MemoryDataManager>& source = services.source;
    const std::shared_ptr<FakeFontManager>& host = services.fonts;
    LogCapture log;

    void SetUp() override
    {
        source->addImage("fonts/ab.png", glyphs(2, "ab"));
        source->addImage("fonts/cd.png", glyphs(2, "cd"));
        source->addImage("fonts/e.png", glyphs(1, "e"));
    }

    void file(const std::string& name, const std::string& body)
    {
        // The root element lets a body hold several elements side by side, which an XML document
        // can't do at its top level.
        source->add("fonts/" + name + ".xml", "<fonts>" + body + "</fonts>");
    }

    // How often the source was asked for the file.
    std::size_t reads(const std::string& name) const
    {
        const auto asked = source->requests();
        return static_cast<std::size_t>(std::count(asked.begin(), asked.end(), "fonts/" + name + ".xml"));
    }

    // Leaves out warnings, so a test can count failures without depending on what the lookup logs
    // on its way.
    std::vector<std::string> errors() const
    {
        std::vector<std::string> result;
        for (const auto& line : log.lines())
            if (line.starts_with("[E]"))
                result.push_back(line);
        return result;
    }
};

TEST_F(FontManagerTest, SystemIsAskedForEveryTime)
{
    const auto first = FontManager::get("system");
    const auto second = FontManager::get("system");
    ASSERT_NE(first, nullptr);
    // Both fonts are still held, so different pointers do mean two separate objects.
    EXPECT_NE(first, second);
    EXPECT_EQ(host->requests(), 2);
    EXPECT_TRUE(source->requests().empty());
}

TEST_F(FontManagerTest, BitmapFontIsReadOnceAndCached)
{
    file("f", R"(<font chars="ab" image="ab.png" spacingx="1"/><chunk chars="cd" image="cd.png"/>)"
              R"(<chunk chars="ae" image="cd.png" aligny="0"/>)");
    const auto font = std::dynamic_pointer_cast<ImageFont>(FontManager::get("f"));
    ASSERT_NE(font, nullptr);
    // The characters of all chunks are joined in file order and repeats stay in: "ab", "cd" and
    // "ae" give "abcdae". A lookup takes the first chunk that has the character, so "a" comes from
    // "ab" and only "e" reaches the last one.
    EXPECT_EQ(font->getChars(), "abcdae");
    EXPECT_EQ(font->getSpacing(), 1);
    EXPECT_EQ(font->getChunk(U'a')->chars, "ab"); // the element's own chunk comes first
    EXPECT_EQ(font->getChunk(U'e')->chars, "ae");
    EXPECT_EQ(FontManager::get("f"), font);
    EXPECT_EQ(reads("f"), 1u);
    EXPECT_TRUE(errors().empty());
}

TEST_F(FontManagerTest, LaterFontElementsReplaceEarlierOnes)
{
    // A font or sysfont element replaces whatever came before it, and a chunk is added only while
    // a bitmap font is current. In the second case "ab" and "cd" are dropped at the sysfont, and
    // "e" then has nothing to join. Nesting doesn't matter, as the font inside "x" shows.
    const struct {
        const char* why;
        const char* body;
        bool system;
        const char* chars;
    } cases[] = {
        {"sysfont alone", R"(<sysfont name="Sans" size="12"/>)", true, nullptr},
        {"chunks after a sysfont are passed over",
         R"(<font chars="ab" image="ab.png"/><chunk chars="cd" image="cd.png"/><sysfont name="Sans"/>)"
         R"(<chunk chars="e" image="e.png"/>)",
         true, nullptr},
        {"a chunk before any font is passed over",
         R"(<chunk chars="cd" image="cd.png"/><font chars="e" image="e.png"/>)", false, "e"},
        {"a font after a sysfont wins", R"(<sysfont/><x><font chars="ab" image="ab.png"/></x>)", false, "ab"},
        {"a font without chars has no chunk of its own", R"(<font/><chunk chars="cd" image="cd.png"/>)", false, "cd"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case needs a name of its own, or the cache would answer with the font of an earlier
        // case.
        const std::string name = 'f' + std::to_string(n++);
        file(name, c.body);
        const auto font = FontManager::get(name);
        ASSERT_NE(font, nullptr) << c.why;
        if (c.system) {
            const auto system = std::dynamic_pointer_cast<FakeSystemFont>(font);
            ASSERT_NE(system, nullptr) << c.why;
            ASSERT_NE(system->getAttributes(), nullptr) << c.why;
            EXPECT_EQ(system->getAttributes()->get("name"), "Sans") << c.why;
        } else {
            const auto bitmap = std::dynamic_pointer_cast<ImageFont>(font);
            ASSERT_NE(bitmap, nullptr) << c.why;
            EXPECT_EQ(bitmap->getChars(), c.chars) << c.why;
        }
        EXPECT_EQ(FontManager::get(name), font) << c.why; // cached, whichever kind
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(FontManagerTest, FileWithoutFontFailsEveryTime)
{
    file("empty", R"(<chunk chars="ab" image="ab.png"/>)");
    EXPECT_EQ(FontManager::get("empty"), nullptr);
    EXPECT_EQ(FontManager::get("empty"), nullptr);
    // A failure isn't cached, so the second call opens the file again and logs its own error.
    EXPECT_EQ(reads("empty"), 2u);
    EXPECT_EQ(log.lines(), (Lines{"[E] : RuntimeException : FontManager : failed to load font empty",
                                  "[E] : RuntimeException : FontManager : failed to load font empty"}));
}

TEST_F(FontManagerTest, MissingFileIsWarnedThenFails)
{
    EXPECT_EQ(FontManager::get("gone"), nullptr);
    const auto lines = log.lines();
    // Guards the index below: with fewer than two lines the unsigned subtraction would wrap
    // around.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "[W] : font file parsing font gone.xml not found");
    EXPECT_EQ(lines.back(), "[E] : RuntimeException : FontManager : failed to load font gone");
}

TEST_F(FontManagerTest, FailureWhileReadingIsLoggedThenFails)
{
    const struct {
        const char* why;
        const char* body;
        const char* failure; // the start of the failure's own error line
        bool where;          // whether the reader first says where in the file it stopped
    } cases[] = {
        {"malformed number", R"(<font chars="ab" image="ab.png" spacingx="wide"/>)",
         "[E] : NumberFormatException : ", true},
        {"missing chunk image", R"(<font chars="ab" image="ab.png"/><chunk chars="c" image="none.png"/>)",
         "[E] : NullPointerException : font image not found : none.png", true},
        {"malformed document", R"(<font chars="ab" image="ab.png"/><chunk)", "[E] : SAXParser : ", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = "bad" + std::to_string(n++);
        file(name, c.body);
        // The line counts below are for one case, so errors of the case before must be gone.
        log.clear();
        EXPECT_EQ(FontManager::get(name), nullptr) << c.why;
        auto lines = errors();
        // A failure while handling an element gives three errors: the place where reading stopped,
        // the cause, and the failed load. A malformed document gives only the last two.
        ASSERT_EQ(lines.size(), c.where ? 3u : 2u) << c.why;
        if (c.where) {
            EXPECT_TRUE(lines[0].starts_with("[E] : SAXParser : RuntimeException : '")) << c.why << ": " << lines[0];
            EXPECT_NE(lines[0].find(name + ".xml' : reading stopped at line 1"), std::string::npos) << lines[0];
            // With the place removed, the cause is at index 0 and the failed load at index 1 in
            // every case.
            lines.erase(lines.begin());
        }
        EXPECT_TRUE(lines[0].starts_with(c.failure)) << c.why << ": " << lines[0];
        EXPECT_EQ(lines[1], "[E] : RuntimeException : FontManager : failed to load font " + name) << c.why;
    }
}

TEST_F(FontManagerTest, ClearMakesTheNextGetReadAgain)
{
    file("f", R"(<font chars="ab" image="ab.png"/>)");
    const auto first = FontManager::get("f");
    FontManager::Clear();
    const auto second = FontManager::get("f");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(reads("f"), 2u);
    // The earlier font is still held by "second", so the new one can't have the same address.
    EXPECT_NE(FontManager::load("f"), second); // load never looks at the cache, but fills it
    EXPECT_EQ(FontManager::get("f"), FontManager::get("f"));
    // The reads are the first get, the get after Clear and the load; the two gets above were
    // served from the cache.
    EXPECT_EQ(reads("f"), 3u);
}

TEST_F(FontManagerTest, ResetForgetsHostAndContextButKeepsTheCache)
{
    file("f", R"(<font chars="ab" image="ab.png"/>)");
    file("g", R"(<font chars="ab" image="ab.png"/>)");
    // Only "f" is loaded before the reset. Afterwards it still comes from the cache, while "g"
    // would have to be read and no longer can be.
    const auto cached = FontManager::get("f");
    FontManager::Reset();
    EXPECT_EQ(FontManager::getInstance(), nullptr);
    EXPECT_EQ(FontManager::get("system"), nullptr);
    EXPECT_EQ(FontManager::get("f"), cached);
    EXPECT_EQ(FontManager::get("g"), nullptr);
}

TEST_F(FontManagerTest, SearchPathsOfTheFontContext)
{
    // The font file is under "extra" but its image is under "fonts", so the get succeeds only if
    // the added path joins the existing one instead of replacing it.
    source->add("extra/f.xml", R"(<font chars="ab" image="ab.png"/>)");
    EXPECT_EQ(FontManager::get("f"), nullptr);
    FontManager::addPath("extra");
    EXPECT_NE(FontManager::get("f"), nullptr);
    // Without this the cached font would be returned and the removed paths would go unnoticed.
    FontManager::Clear();
    FontManager::clearPath();
    EXPECT_EQ(FontManager::get("f"), nullptr); // neither the file nor its image is found bare
}

using FontManagerThreads = FontManagerTest;

// Each read has its own parser and stream: fonts loaded at once on several threads never mix.
TEST_F(FontManagerThreads, ThreadsLoadFontsIndependently)
{
    // Each thread's font has its own characters and a spacing equal to its index, so data from
    // another thread's file shows in at least one of them.
    const std::vector<std::string> charsOf = {"ab", "cd", "ae", "bd"};
    for (std::size_t i = 0; i < charsOf.size(); ++i)
        file('t' + std::to_string(i),
             R"(<font chars=")" + charsOf[i] + R"(" image="ab.png" spacingx=")" + std::to_string(i) + R"("/>)");
    std::atomic<int> wrong{0};
    // Holds each thread until all have started, so that the loads overlap instead of running one
    // after another.
    std::latch start(static_cast<std::ptrdiff_t>(charsOf.size()));
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < charsOf.size(); ++t) {
        // The index is copied because the loop goes on changing it; the other captures are
        // references to locals that stay alive until the joins below.
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int round = 0; round < 25; ++round) {
                // Uses load and not get, which would be answered from the cache after the first
                // round: four threads with 25 rounds make 100 real reads.
                const auto font = std::dynamic_pointer_cast<ImageFont>(FontManager::load('t' + std::to_string(t)));
                if (!font || font->getChars() != charsOf[t] || font->getSpacing() != static_cast<std::int32_t>(t))
                    ++wrong;
            }
        });
    }
    // The joins come before the count is read, so it is final, and before the locals used by the
    // threads go out of scope.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
