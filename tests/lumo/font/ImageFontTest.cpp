/*
 * Checks how a font is cut from an image and how text is measured and drawn with it. A chunk pairs
 * a string of characters with an image whose marker rows show where glyphs begin and end; init
 * turns the marker runs into rectangles, matched to the characters by position. A font searches
 * its chunks in the order they were added. Results are compared as exact rectangles, draw calls
 * and log lines, so the wording of a message is tested too.
 */
#include "lumo/font/ImageFont.h"

#include "lumo/core/Exceptions.h"
#include "lumo/engine/DataRes.h"
#include "lumo/geom/Rectangle.h"
#include "lumo/test/InstalledSource.h"
#include "lumo/test/LogCapture.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/test/RecordingRender.h"
#include "lumo/xml/Attributes.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

using lumo::engine::DataRes;
using lumo::font::ImageFont;
using lumo::geom::Rectangle;
using lumo::test::InstalledSource;
using lumo::test::LogCapture;
using lumo::test::MemoryImage;
using lumo::test::RecordingRender;
using lumo::xml::Attributes;
using Chunk = ImageFont::Chunk;
using Lines = std::vector<std::string>;
using Rects = std::vector<std::vector<std::int32_t>>;

namespace {

// Marker pixels by letter: '#' opaque white, 'h' white with alpha 0x80 (marker value 128), 'k' opaque black
// (value 0), 'r' red with alpha 0x81 (value 129), '.' transparent.
std::int32_t markerPixel(char c)
{
    // A pixel's marker value is the smaller of its alpha and its brightest colour channel. A value
    // above 128 opens a run, one below 128 closes it and 128 does neither, so the letters cover
    // both sides of that limit.
    switch (c) {
    case '#':
        return static_cast<std::int32_t>(0xFFFFFFFF);
    case 'h':
        return static_cast<std::int32_t>(0x80FFFFFF);
    case 'k':
        return static_cast<std::int32_t>(0xFF000000);
    case 'r':
        return static_cast<std::int32_t>(0x81FF0000);
    default:
        return 0;
    }
}

// A glyph image: one marker row per line at the line tops, the glyph bodies filled with grey.
std::shared_ptr<MemoryImage> glyphImage(const std::vector<std::string>& markers, std::int32_t lineHeight,
                                        const std::string& name = "glyphs")
{
    // The first row sets the width, so markers must not be empty and later rows must be at least
    // as long.
    const auto width = static_cast<std::int32_t>(markers.front().size());
    const auto height = static_cast<std::int32_t>(markers.size()) * lineHeight;
    // This grey has marker value 64, so a body row read as a marker row by mistake would open no
    // run.
    auto image = MemoryImage::filled(width, height, static_cast<std::int32_t>(0xFF404040), name);
    for (std::size_t line = 0; line < markers.size(); ++line)
        for (std::int32_t x = 0; x < width; ++x)
            image->setRGB(x, static_cast<std::int32_t>(line) * lineHeight, markerPixel(markers[line][x]));
    return image;
}

std::shared_ptr<Chunk> chunkOf(const std::string& chars, const std::vector<std::string>& markers,
                               std::int32_t lineHeight, const std::string& name = "glyphs")
{
    // chars and lines must be set before init, which finds the marker rows by the line count and
    // compares the number of characters with the frames it cut.
    auto chunk = std::make_shared<Chunk>();
    chunk->chars = chars;
    chunk->lines = static_cast<std::int32_t>(markers.size());
    chunk->init(glyphImage(markers, lineHeight, name));
    return chunk;
}

Rects rectsOf(const Chunk& chunk)
{
    Rects result;
    for (const auto& r : chunk.frames.toVector())
        result.push_back({r->x, r->y, r->width, r->height});
    return result;
}

std::shared_ptr<Attributes> attributesOf(const std::map<std::string, std::string>& values)
{
    auto attributes = std::make_shared<Attributes>();
    for (const auto& [name, value] : values)
        attributes->set(name, value);
    return attributes;
}

class ImageFontTest : public ::testing::Test {
protected:
    RecordingRender render;
    LogCapture log;
};

struct CutCase {
    const char* why;
    const char* marker;
    Rects rects;
    std::int32_t maxCharW;
};

// Each marker tops a 12-high image, so glyphs start at y 1 and are 11 high. In the first row a run
// opens at 2 and closes at the transparent pixel 5, giving width 3. The last pixel closes an open
// run at its own position: ...### opens at 3, closes at 5 and is 2 wide.
const CutCase cutCases[] = {
    {"two runs", "..###..##.", {{2, 1, 3, 11}, {7, 1, 2, 11}}, 3},
    {"a run ending at the last pixel is one narrower", "...###", {{3, 1, 2, 11}}, 2},
    {"a run opened at the last pixel is empty", ".....#", {{5, 1, 0, 11}}, 0},
    {"opaque black closes a run", "##k##.", {{0, 1, 2, 11}, {3, 1, 2, 11}}, 2},
    {"128 inside a run keeps it open", "##h##.", {{0, 1, 5, 11}}, 5},
    {"128 opens no run", "hh#h.", {{2, 1, 2, 11}}, 2},
    {"the marker is the smaller of alpha and brightest channel", "rr.", {{0, 1, 2, 11}}, 2},
    {"no marker", "hhkk..", {}, 0},
};

TEST_F(ImageFontTest, ChunkCutsGlyphsAtMarkerRuns)
{
    for (const auto& c : cutCases) {
        // One character per expected glyph keeps the counts equal, so that nothing is logged.
        const auto chunk = chunkOf(std::string(c.rects.size(), 'a'), {c.marker}, 12);
        EXPECT_EQ(rectsOf(*chunk), c.rects) << c.why;
        EXPECT_EQ(chunk->maxCharW, c.maxCharW) << c.why;
        EXPECT_EQ(chunk->fheight, 11) << c.why;
    }
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ImageFontTest, ChunkCutsEveryLine)
{
    // The second marker row is row 20, so its glyph starts at 21. Three characters against two
    // frames are only logged; init does not throw and the frames are kept.
    const auto chunk = chunkOf("abc", {"##..", ".##."}, 20);
    EXPECT_EQ(rectsOf(*chunk), (Rects{{0, 1, 2, 19}, {1, 21, 2, 19}}));
    EXPECT_EQ(chunk->fheight, 19);
    EXPECT_EQ(log.lines(),
              (Lines{"[E] : ImageFont$Chunk : RuntimeException : Invalid font data : chars : 3 frames found : 2"}));
}

TEST_F(ImageFontTest, ChunkScaleAppliesToImageAndRectangles)
{
    auto chunk = std::make_shared<Chunk>();
    chunk->chars = "a";
    chunk->scale = 2.0f;
    const auto original = glyphImage({"...####."}, 12);
    chunk->init(original);
    // The run gives (3,1) with size 4 by 11, doubled to (6,2) and 8 by 22. maxCharW keeps the
    // unscaled 4, while fheight comes from the scaled line: 12 × 2 - 1 is 23.
    EXPECT_EQ(rectsOf(*chunk), (Rects{{6, 2, 8, 22}}));
    EXPECT_EQ(chunk->maxCharW, 4);
    EXPECT_EQ(chunk->src->getWidth(), 16);
    EXPECT_EQ(chunk->fheight, 23);
    EXPECT_EQ(original->getWidth(), 8); // scaled on a copy
}

TEST_F(ImageFontTest, ChunkRefusesScalesThatMakeNoImageOrAHugeOne)
{
    // 0.01 would shrink the 3 by 12 image below one pixel; 10000 would make it 30000 by 120000,
    // more pixels than a 32-bit int can count. NaN has its own case because ordered comparisons
    // with it are false, so a check such as scale <= 0 does not catch it.
    for (const float scale : {0.0f, -1.0f, 0.01f, 10000.0f, std::numeric_limits<float>::quiet_NaN()}) {
        Chunk chunk;
        chunk.chars = "a";
        chunk.scale = scale;
        EXPECT_THROW(chunk.init(glyphImage({"##."}, 12)), lumo::core::IllegalArgumentException) << scale;
    }
}

TEST_F(ImageFontTest, ChunkLineCountOutsideImageStillAdvances)
{
    // The image is 4 high and 4 / 100 is 0 in integers, so a scan stepping by that height would
    // never leave row 0. What matters is that init returns with a glyph, not how many.
    for (const std::int32_t lines : {0, -5, 100}) {
        Chunk chunk;
        chunk.chars = "a";
        chunk.lines = lines;
        chunk.init(glyphImage({"##."}, 4));
        EXPECT_GE(chunk.frames.size(), 1) << lines;
    }
}

// A font of height 20 with a 10-high chunk: the chunk's glyphs sit at the top, middle or bottom by aligny.
TEST_F(ImageFontTest, AlignYPlacesShorterChunks)
{
    const struct {
        float aligny;
        const char* line;
    } cases[] = {
        {1.0f, "drawImage small (3,17)-(5,27) <- (0,1)-(2,11)"},
        {0.5f, "drawImage small (3,12)-(5,22) <- (0,1)-(2,11)"},
        {0.0f, "drawImage small (3,7)-(5,17) <- (0,1)-(2,11)"},
    };
    // The drawn y is 7 + (20 - 10) × aligny, so 1, 0.5 and 0 give 17, 12 and 7.
    for (const auto& c : cases) {
        ImageFont font;
        font.addChunk(chunkOf("A", {"###."}, 21, "tall"));
        auto small = chunkOf("a", {"##."}, 11, "small");
        small->aligny = c.aligny;
        font.addChunk(small);
        ASSERT_EQ(font.getHeight(), 20);
        render.clearLog();
        EXPECT_EQ(font.draw(render, 3, 7, U'a'), 2);
        EXPECT_EQ(render.log(), Lines{c.line}) << c.aligny;
    }
}

TEST_F(ImageFontTest, TextAdvancesByGlyphAndSpacing)
{
    ImageFont font;
    font.addChunk(chunkOf("ab", {"##.###."}, 5, "g"));
    font.setSpacing(1);
    // a is 2 wide and b is 3, so with spacing 1 the glyphs start at 10, 10 + 2 + 1 = 13 and 13 + 3
    // + 1 = 17.
    font.draw(render, 10, 0, std::string_view("aba"));
    EXPECT_EQ(render.log(),
              (Lines{"drawImage g (10,0)-(12,4) <- (0,1)-(2,5)", "drawImage g (13,0)-(16,4) <- (3,1)-(6,5)",
                     "drawImage g (17,0)-(19,4) <- (0,1)-(2,5)"}));
    // Spacing counts only between glyphs: 2 + 1 + 3 + 1 + 2 is 9, with none after the last.
    EXPECT_EQ(font.getWidth(std::string_view("aba")), 9);
    EXPECT_EQ(font.getWidth(std::string_view("")), 0);
    EXPECT_EQ(font.getWidth(std::string_view("b")), 3);
    EXPECT_EQ(font.getCurretPos("aba", 2), 6);
    EXPECT_EQ(font.getCurretPos("aba", 0), 0);
    // The numbers are a start and an exclusive end: 1 and 3 select ba, which is 3 + 1 + 2. An
    // empty range measures 0 and an end past the text throws.
    EXPECT_EQ(font.getWidth(std::u32string_view(U"abab"), 1, 3), 6);
    EXPECT_EQ(font.getWidth(std::u32string_view(U"ab"), 1, 1), 0);
    EXPECT_THROW(font.getWidth(std::u32string_view(U"ab"), 1, 4), lumo::core::IndexOutOfBoundsException);
}

TEST_F(ImageFontTest, CharactersAreCodePoints)
{
    ImageFont font;
    font.addChunk(chunkOf("aé€", {"#.#.##."}, 5, "g"));
    // In UTF-8 € takes three bytes and é two, yet each draws one glyph, and getCurretPos counts €
    // as one position.
    font.draw(render, 0, 0, std::string_view("€é"));
    EXPECT_EQ(render.log(),
              (Lines{"drawImage g (0,0)-(2,4) <- (4,1)-(6,5)", "drawImage g (2,0)-(3,4) <- (2,1)-(3,5)"}));
    EXPECT_EQ(font.getCurretPos("€é", 1), 2);
}

TEST_F(ImageFontTest, CharArrayStopsAtZero)
{
    ImageFont font;
    font.addChunk(chunkOf("abc", {"#.#.#."}, 5, "g"));
    const char32_t chars[] = {U'a', U'b', 0, U'c'};
    // The explicit length puts the zero inside the view; made from the pointer alone, the view
    // would end before it. The c behind the zero is not drawn.
    font.draw(render, 0, 0, std::u32string_view(chars, 4), 4);
    EXPECT_EQ(render.log(),
              (Lines{"drawImage g (0,0)-(1,4) <- (0,1)-(1,5)", "drawImage g (1,0)-(2,4) <- (2,1)-(3,5)"}));
    render.clearLog();
    font.draw(render, 0, 0, std::u32string_view(U"cab"), 2);
    EXPECT_EQ(render.log().size(), 2u);
}

TEST_F(ImageFontTest, MonospacedUsesWidestGlyph)
{
    ImageFont font;
    font.addChunk(chunkOf("ab", {"##########.###."}, 5, "g"));
    font.setMonospaced(true);
    font.setSpacing(2);
    // Every cell is as wide as the widest glyph, so three characters take 3 × 10 + 2 × 2 = 34. No
    // chunk holds z, but measuring in this mode does not look it up, so nothing is logged.
    EXPECT_EQ(font.getWidth(std::string_view("abz")), 34);
    EXPECT_EQ(font.getWidth(std::string_view("b")), 10);
    EXPECT_EQ(font.getWidth(U'z'), 10);
    EXPECT_EQ(font.getWidth(std::u32string_view(U"ab"), 0, 3), 34); // the characters are not looked at
    EXPECT_EQ(font.draw(render, 0, 0, U'b'), 10);                   // glyph at the left of its cell
    EXPECT_EQ(render.log(), (Lines{"drawImage g (0,0)-(3,4) <- (11,1)-(14,5)"}));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ImageFontTest, UnheldSpaceIsAFractionOfTheWidestGlyph)
{
    ImageFont font;
    font.addChunk(chunkOf("a", {"#########."}, 5, "g"));
    EXPECT_EQ(font.getWidth(U' '), 5); // 9 × 0.5 + 0.5, truncated
    EXPECT_EQ(font.draw(render, 0, 0, U' '), 5);
    EXPECT_TRUE(render.log().empty());
    font.setMonospaced(true);
    // Drawing a space keeps the fraction in monospaced mode: it advances 5, not the cell width 9.
    EXPECT_EQ(font.draw(render, 0, 0, U' '), 5);
}

TEST_F(ImageFontTest, UnknownCharacterIsLoggedEachTime)
{
    ImageFont font;
    font.addChunk(chunkOf("ab", {"#.#."}, 5));
    font.addChunk(chunkOf("é", {"#."}, 5));
    // Three calls must give three lines, so a reported character is not remembered. The set in the
    // message joins the characters of both chunks.
    EXPECT_EQ(font.getWidth(U'z'), 0);
    EXPECT_EQ(font.draw(render, 0, 0, U'z'), 0);
    EXPECT_EQ(font.getWidth(std::string_view("z")), 0);
    EXPECT_TRUE(render.log().empty());
    EXPECT_EQ(log.lines(), (Lines{"[E] : RuntimeException : Invalid char : 'z'(122) not in set 'abé'",
                                  "[E] : ImageFont : RuntimeException : Invalid char : 'z'(122) not in set 'abé'",
                                  "[E] : RuntimeException : Invalid char : 'z'(122) not in set 'abé'"}));
}

TEST_F(ImageFontTest, CharacterWithoutGlyphDrawsAndMeasuresNothing)
{
    ImageFont font;
    font.addChunk(chunkOf("abc", {"#.#."}, 5));
    // init has already logged the mismatch of three characters and two frames; dropping that line
    // leaves only what the calls below write.
    log.clear();
    EXPECT_EQ(font.draw(render, 0, 0, U'c'), 0);
    EXPECT_EQ(font.getWidth(U'c'), 0);
    EXPECT_TRUE(render.log().empty());
    // c has index 2, but only frames 0 and 1 exist. Drawing and measuring together leave one line.
    EXPECT_EQ(log.lines(), (Lines{"[E] : RuntimeException : Invalid font data. Char 'c'(99) set:'abc' 2/2"}));
}

TEST_F(ImageFontTest, FirstChunkHoldingTheCharacterWins)
{
    ImageFont font;
    font.addChunk(chunkOf("ab", {"#.#."}, 5, "first"));
    font.addChunk(chunkOf("bc", {"##.##."}, 9, "second"));
    // The tallest chunk sets the height, 9 - 1. Both chunks hold b, so it appears twice in
    // getChars; its width 1 comes from the first chunk, where the second would give 2.
    EXPECT_EQ(font.getHeight(), 8);
    EXPECT_EQ(font.getSize(), 8);
    EXPECT_EQ(font.getChars(), "abbc");
    EXPECT_EQ(font.getWidth(U'b'), 1);
    EXPECT_EQ(font.getWidth(U'c'), 2);
    EXPECT_EQ(font.getChunk(U'c')->chars, "bc");
    EXPECT_EQ(font.getChunk(U'x'), nullptr);
}

// Fonts read from attributes find their images through a context over an in-memory source.
class ImageFontAttributesTest : public ImageFontTest {
protected:
    InstalledSource source;
    std::shared_ptr<DataRes> res = std::make_shared<DataRes>();

    void SetUp() override
    {
        source->addImage("g.png", glyphImage({"##.###."}, 8, "g"));
        source->addImage("m.png", MemoryImage::filled(7, 8, static_cast<std::int32_t>(0x80FFFFFF), "m"));
    }
};

TEST_F(ImageFontAttributesTest, FontElementReadsItsOwnChunkOnce)
{
    const auto attributes =
        attributesOf({{"chars", "ab"}, {"image", "g.png"}, {"spacingx", "3"}, {"monospace", "true"}, {"space", "2"}});
    // The constructor already reads the attributes, so the init after it is a second reading;
    // adding instead of replacing would give abab.
    ImageFont font(attributes, res);
    font.init(attributes, res); // a second init replaces its own chunk
    EXPECT_EQ(font.getChars(), "ab");
    EXPECT_EQ(font.getSpacing(), 3);
    EXPECT_TRUE(font.isMonospaced());
    EXPECT_EQ(font.getHeight(), 7);
    EXPECT_EQ(font.getWidth(U' '), 3);
}

TEST_F(ImageFontAttributesTest, ChunkProcessesACopyOfTheImage)
{
    auto chunk = std::make_shared<Chunk>(attributesOf({{"chars", "ab"},
                                                       {"image", "g.png"},
                                                       {"coloroverlay", "0xFFFF0000"},
                                                       {"mask", "m.png"},
                                                       {"aligny", "0.25"}}),
                                         res);
    // The image from res is shared with later callers, so overlay and mask must go to a copy.
    // Pixel (0, 2) lies in a glyph body and must still be grey here.
    const auto cached = res->getImage("g.png");
    EXPECT_NE(chunk->src, cached);
    EXPECT_EQ(chunk->mask, res->getImage("m.png"));
    EXPECT_EQ(chunk->coloroverlay, static_cast<std::int32_t>(0xFFFF0000));
    EXPECT_FLOAT_EQ(chunk->aligny, 0.25f);
    EXPECT_EQ(cached->getRGB(0, 2), static_cast<std::int32_t>(0xFF404040));
    // The cast comes first because shifting the negative signed value would fill in ones and give
    // 0xFFFFFF80.
    EXPECT_EQ(static_cast<std::uint32_t>(chunk->src->getRGB(0, 2)) >> 24, 0x80u); // masked
}

TEST_F(ImageFontAttributesTest, MissingImagesFailOrAreLeftOut)
{
    // The glyph image is required, whether its name is unknown or the attribute is absent. An
    // unknown mask only leaves mask null, and the glyphs are cut as usual.
    EXPECT_THROW(Chunk(attributesOf({{"chars", "a"}, {"image", "none.png"}}), res), lumo::core::NullPointerException);
    EXPECT_THROW(Chunk(attributesOf({{"chars", "a"}}), res), lumo::core::NullPointerException);
    const Chunk chunk(attributesOf({{"chars", "ab"}, {"image", "g.png"}, {"mask", "none.png"}}), res);
    EXPECT_EQ(chunk.mask, nullptr);
    EXPECT_EQ(chunk.frames.size(), 2);
}

} // namespace
