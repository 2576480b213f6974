#include "lumo/se/font/SystemFont.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Log.h"
#include "lumo/engine/DataRes.h"
#include "lumo/se/core/Handles.h"
#include "lumo/se/core/Pixels.h"
#include "lumo/se/core/Render.h"
#include "lumo/se/font/FontName.h"
#include "lumo/util/Numeric.h"
#include "lumo/util/StringUtil.h"
#include "lumo/util/Utf8.h"
#include "lumo/xml/Attributes.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <istream>
#include <mutex>
#include <vector>

namespace lumo::se::font {

using lumo::core::Log;
using util::Numeric;
using util::StringUtil;
using util::Utf8;

namespace {

using core::CairoContext;
using core::CairoFontFace;
using core::CairoFontOptions;
using core::CairoPattern;
using core::CairoScaledFont;
using core::CairoSurface;

// What glyphs are filled with: a colour, or a texture repeated from the top-left corner of the line box.
struct Fill {
    std::uint32_t color = 0xFFFFFFFFu;
    CairoSurface texture;
};

// A font file's face and everything it lives on. Cairo destroys the face it made over it when the last scaled
// font lets it go, which may be on any thread and long after the SystemFont: the bytes and the library go then
// too. Each file has a library of its own, so that faces opened and closed on different threads share nothing.
struct FileFace {
    std::vector<unsigned char> bytes;
    core::FtLibrary library; // declared before the face, so that it goes after it
    core::FtFace face;
};

const cairo_user_data_key_t fileFaceKey{};

void releaseFileFace(void* data)
{
    delete static_cast<FileFace*>(data);
}

// Fontconfig's matching is not documented as safe on several threads at once.
std::mutex& fontconfigLock()
{
    static std::mutex lock;
    return lock;
}

std::int32_t roundToInt(double value)
{
    return Numeric::saturate<std::int32_t>(std::floor(value + 0.5));
}

// The texts are laid out anew whenever they are measured or drawn, frame after frame, so their UTF-8 is written
// into buffers of the thread's own that keep their size between calls: once they have grown to the longest text,
// a frame allocates nothing for them. A returned view holds until the thread's next call of the same function;
// the two have a buffer each, as the one's result is handed to the other.

// Cairo refuses malformed UTF-8; the engine reads each bad byte as U+FFFD, so the text is re-encoded that way.
std::string_view validUtf8(std::string_view text)
{
    thread_local std::string out;
    out.clear();
    Utf8::forEachCodePoint(text, [&](char32_t c) { Utf8::append(out, c); });
    return out;
}

std::string_view utf8Of(std::u32string_view chars)
{
    thread_local std::string out;
    out.clear();
    for (const char32_t c : chars)
        Utf8::append(out, c);
    return out;
}

// The first count characters, stopping at the first character 0.
std::u32string_view untilNul(std::u32string_view s, std::int32_t count)
{
    const std::size_t n = std::min(s.size(), static_cast<std::size_t>(std::max(count, 0)));
    const std::size_t nul = s.substr(0, n).find(U'\0');
    return s.substr(0, nul == std::u32string_view::npos ? n : nul);
}

// Glyphs of a text laid out by their hinted advances, no kerning, the pen starting at (x, y).
class GlyphRun {
public:
    GlyphRun(cairo_scaled_font_t* font, double x, double y, std::string_view utf8)
    {
        if (utf8.empty())
            return;
        if (utf8.size() > static_cast<std::size_t>(INT_MAX))
            throw lumo::core::IllegalArgumentException("text too long to lay out : " + std::to_string(utf8.size()));
        const cairo_status_t status = cairo_scaled_font_text_to_glyphs(
            font, x, y, utf8.data(), static_cast<int>(utf8.size()), &glyphs, &count, nullptr, nullptr, nullptr);
        if (status != CAIRO_STATUS_SUCCESS)
            throw lumo::core::IllegalStateException(std::string("text layout failed : ") +
                                                    cairo_status_to_string(status));
    }
    ~GlyphRun() { cairo_glyph_free(glyphs); }
    GlyphRun(const GlyphRun&) = delete;
    GlyphRun& operator=(const GlyphRun&) = delete;

    cairo_glyph_t* data() const { return glyphs; }
    int size() const { return count; }

    void shift(double dx, double dy)
    {
        for (int i = 0; i < count; ++i) {
            glyphs[i].x += dx;
            glyphs[i].y += dy;
        }
    }

private:
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
};

void setColor(cairo_t* g, std::uint32_t argb)
{
    cairo_set_source_rgba(g, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                          (argb >> 24) / 255.0);
}

void setFill(cairo_t* g, const Fill& fill)
{
    if (!fill.texture) {
        setColor(g, fill.color);
        return;
    }
    // A pattern of its own per call: the font is shared, and only the texture's pixels are.
    const CairoPattern pattern(cairo_pattern_create_for_surface(fill.texture.get()));
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_REPEAT);
    // Whole texels, as a texture paint draws them, and no blending of the last row into the first one.
    cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_NEAREST);
    cairo_set_source(g, pattern.get());
}

CairoScaledFont scaledFont(cairo_font_face_t* face, float size, bool antialias)
{
    if (!(size > 0.0f) || !std::isfinite(size))
        throw lumo::core::IllegalArgumentException("Invalid font size : " + std::to_string(size));
    cairo_matrix_t fontMatrix;
    cairo_matrix_init_scale(&fontMatrix, size, size);
    cairo_matrix_t ctm;
    cairo_matrix_init_identity(&ctm);
    const CairoFontOptions options(cairo_font_options_create());
    // Whole-pixel advances and line metrics, and the same outlines whatever the desktop's settings.
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_ON);
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options.get(), antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    CairoScaledFont font(cairo_scaled_font_create(face, &fontMatrix, &ctm, options.get()));
    const cairo_status_t status = cairo_scaled_font_status(font.get());
    if (status != CAIRO_STATUS_SUCCESS)
        throw lumo::core::IllegalStateException(std::string("font creation failed : ") +
                                                cairo_status_to_string(status));
    return font;
}

CairoFontFace faceForName(const FontName& name, bool bold)
{
    const std::string family = name.platformFamily();
    std::lock_guard guard(fontconfigLock());
    core::FcPatternOwner wanted(FcPatternCreate());
    FcPatternAddString(wanted.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(wanted.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(wanted.get(), FC_SLANT, name.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern);
    FcDefaultSubstitute(wanted.get());
    FcResult result = FcResultNoMatch;
    // The platform's closest installed font; its own rules embolden or slant one that lacks the style.
    const core::FcPatternOwner found(FcFontMatch(nullptr, wanted.get(), &result));
    wanted.reset();
    if (found == nullptr)
        throw lumo::core::IllegalStateException("no installed font for " + family);
    CairoFontFace face(cairo_ft_font_face_create_for_pattern(found.get()));
    if (cairo_font_face_status(face.get()) != CAIRO_STATUS_SUCCESS)
        throw lumo::core::IllegalStateException("font face creation failed for " + family);
    return face;
}

std::vector<unsigned char> readAll(std::istream& in, const std::string& name)
{
    std::vector<unsigned char> bytes;
    char buffer[64 * 1024];
    while (in) {
        in.read(buffer, sizeof buffer);
        const auto got = static_cast<std::size_t>(in.gcount());
        if (static_cast<std::int64_t>(bytes.size() + got) > SystemFont::maxFileBytes)
            throw lumo::core::IllegalArgumentException("font file " + name + " is larger than " +
                                                       std::to_string(SystemFont::maxFileBytes) + " bytes");
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    if (in.bad())
        throw lumo::core::IllegalStateException("font file " + name + " could not be read");
    return bytes;
}

// The face of a font file's first font, or null when the bytes are no outline font FreeType reads.
CairoFontFace faceFromBytes(std::vector<unsigned char> bytes)
{
    auto file = std::make_unique<FileFace>();
    file->bytes = std::move(bytes);
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        throw lumo::core::IllegalStateException("FreeType could not start");
    file->library.reset(library);
    FT_Face ftFace = nullptr;
    if (FT_New_Memory_Face(library, file->bytes.data(), static_cast<FT_Long>(file->bytes.size()), 0, &ftFace) != 0)
        return nullptr;
    file->face.reset(ftFace);
    if (!FT_IS_SCALABLE(ftFace))
        return nullptr;
    CairoFontFace face(cairo_ft_font_face_create_for_ft_face(ftFace, 0));
    if (cairo_font_face_status(face.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    if (cairo_font_face_set_user_data(face.get(), &fileFaceKey, file.get(), releaseFileFace) != CAIRO_STATUS_SUCCESS) {
        face.reset(); // before the FreeType face it reads
        throw lumo::core::IllegalStateException("font face bookkeeping failed");
    }
    static_cast<void>(file.release()); // the face owns it now
    return face;
}

CairoSurface newSurface(std::int32_t w, std::int32_t h)
{
    CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        throw lumo::core::IllegalArgumentException("cannot make a " + std::to_string(w) + " x " + std::to_string(h) +
                                                   " fill image");
    return surface;
}

} // namespace

struct SystemFont::Native {
    CairoFontFace face;
    // Drawing always anti-aliases; measuring follows "antialias". Both round advances to whole pixels, so
    // they lay text out alike.
    CairoScaledFont drawFont;
    CairoScaledFont measureFont;
    Fill paint;
    std::optional<std::uint32_t> border;
    std::optional<std::uint32_t> shadow;

    // Both fonts at the size, over the face they keep alive.
    void makeFonts(CairoFontFace newFace, float size, bool antialias)
    {
        drawFont = scaledFont(newFace.get(), size, true);
        measureFont = antialias ? CairoScaledFont(cairo_scaled_font_reference(drawFont.get()))
                                : scaledFont(newFace.get(), size, false);
        face = std::move(newFace);
    }
};

SystemFont::SystemFont(const std::shared_ptr<xml::Attributes>& attributes,
                       const std::shared_ptr<lumo::engine::DataRes>& resources)
    : native(std::make_unique<Native>())
{
    init(attributes, resources);
}

SystemFont::SystemFont(cairo_scaled_font_t* font) : native(std::make_unique<Native>())
{
    if (font == nullptr || cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS)
        throw lumo::core::NullPointerException("no platform font");
    cairo_matrix_t matrix;
    cairo_scaled_font_get_font_matrix(font, &matrix);
    fsize = static_cast<float>(matrix.yy);
    native->makeFonts(CairoFontFace(cairo_font_face_reference(cairo_scaled_font_get_font_face(font))), fsize, true);
    measureLines();
}

SystemFont::~SystemFont() = default;

cairo_scaled_font_t* SystemFont::decode(const std::optional<std::string_view>& description)
{
    const FontName name = FontName::decode(description);
    const CairoFontFace face = faceForName(name, name.bold);
    return scaledFont(face.get(), static_cast<float>(name.size), true).release();
}

void SystemFont::reset()
{
    brdR = 1.0f;
    sdx = 0;
    sdy = 0;
    margins = Margins();
    native->paint = Fill();
    native->border.reset();
    native->shadow.reset();
}

void SystemFont::init(const std::shared_ptr<xml::Attributes>& attributes,
                      const std::shared_ptr<lumo::engine::DataRes>& resources)
{
    if (!attributes)
        throw lumo::core::NullPointerException("no font description");
    const xml::Attributes& a = *attributes;
    reset();

    CairoFontFace face;
    float sourceSize = 1.0f; // a font file's outlines are read at one point
    const auto file = a.get("file");
    if (file) {
        if (!resources)
            throw lumo::core::NullPointerException("no resources to read font file " + *file);
        const auto resource = resources->getResource(*file);
        if (!resource || resource->getStream() == nullptr)
            throw lumo::core::NullPointerException("font file not found : " + *file);
        try {
            face = faceFromBytes(readAll(*resource->getStream(), *file));
        } catch (const lumo::core::RuntimeException& failure) {
            Log::error(this, "Can't load font " + *file + " : " + failure.what());
            throw;
        }
        if (!face) {
            Log::error(this, "Can't load font " + *file + " : not an outline font");
            throw lumo::core::IllegalArgumentException("not an outline font file : " + *file);
        }
    }
    if (a.get("forced", false))
        setSpacing(a.get("spacingx", getSpacing()));
    FontName name;
    if (!file) {
        name = FontName::decode(a.get("name"));
        sourceSize = static_cast<float>(name.size);
    }
    fsize = a.get("size", sourceSize);
    const bool bold = a.get("bold", false);
    const bool antialias = a.get("antialias", true);
    if (!file) {
        face = faceForName(name, name.bold || bold);
    } else if (bold) {
        // A file holds one style: its outlines are emboldened. The face is this font's own.
        cairo_ft_font_face_set_synthesize(face.get(), CAIRO_FT_SYNTHESIZE_BOLD);
    }
    native->makeFonts(std::move(face), fsize, antialias);

    // The colour's own alpha is not used: text is drawn opaque.
    native->paint.color = static_cast<std::uint32_t>(a.get("color", std::int32_t{-1})) | 0xFF000000u;
    measureLines();
    readBorder(a);
    readShadow(a);
    readGradient(a);
    readMask(a, resources);
}

void SystemFont::measureLines()
{
    cairo_font_extents_t extents;
    cairo_scaled_font_extents(native->measureFont.get(), &extents);
    base = roundToInt(extents.ascent);
    fheight = roundToInt(extents.height);
    updateBorders(0.0f, static_cast<float>(-base), 0.0f);
    updateBorders(0.0f, static_cast<float>(fheight - base), 0.0f);
}

void SystemFont::updateBorders(float x, float y, float r)
{
    margins.left = std::max(margins.left, r - x);
    margins.right = std::max(margins.right, x + r);
    margins.top = std::max(margins.top, r - y);
    margins.bottom = std::max(margins.bottom, y + r);
}

void SystemFont::readBorder(const xml::Attributes& a)
{
    if (!a.get("border", false))
        return;
    native->border = static_cast<std::uint32_t>(a.get("border.color", std::int32_t{-16777216})); // opaque black
    brdR = a.get("border.r", brdR);
    updateBorders(0.0f, static_cast<float>(-base), brdR + 1.0f);
    updateBorders(0.0f, static_cast<float>(fheight - base), brdR + 1.0f);
}

void SystemFont::readShadow(const xml::Attributes& a)
{
    if (!a.get("shadow", false))
        return;
    native->shadow = static_cast<std::uint32_t>(a.get("shadow.color", std::int32_t{-16777216}));
    sdx = a.get("shadow.dx", std::int32_t{1});
    sdy = a.get("shadow.dy", std::int32_t{1});
    const auto dx = static_cast<float>(sdx);
    const auto dy = static_cast<float>(sdy);
    updateBorders(dx, dy - static_cast<float>(base), 0.0f);
    updateBorders(dx, static_cast<float>(fheight - base) + dy, 0.0f);
}

void SystemFont::readGradient(const xml::Attributes& a)
{
    if (!a.get("gradient", false))
        return;
    const std::vector<std::int32_t> colors = StringUtil::split2Ints(a.get("gradient.colors", ""), " ");
    const std::size_t n = colors.size();
    if (n < 2)
        return;
    std::vector<float> positions;
    if (const auto given = a.get("gradient.positions")) {
        positions = StringUtil::split2Floats(*given, " ");
        if (positions.size() < n)
            positions.clear();
    }
    if (positions.empty()) {
        for (std::size_t i = 0; i < n; ++i)
            positions.push_back(static_cast<float>(i) / static_cast<float>(n - 1));
    }

    const std::int32_t height = std::max(fheight, 1);
    CairoSurface image = newSurface(10, height);
    const CairoContext g(cairo_create(image.get()));
    const auto last = static_cast<float>(height - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const std::int32_t y0 = Numeric::saturate<std::int32_t>(positions[i] * last);
        const std::int32_t y1 = Numeric::saturate<std::int32_t>(positions[i + 1] * last);
        const std::int64_t rows = std::int64_t{y1} - y0 + 1;
        if (rows <= 0)
            continue; // stops out of order fill nothing
        const auto from = static_cast<std::uint32_t>(colors[i]);
        const auto to = static_cast<std::uint32_t>(colors[i + 1]);
        const CairoPattern ramp(cairo_pattern_create_linear(0, y0, 0, y1));
        const auto stop = [&](double at, std::uint32_t argb) {
            cairo_pattern_add_color_stop_rgba(ramp.get(), at, ((argb >> 16) & 0xFF) / 255.0,
                                              ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                                              (argb >> 24) / 255.0);
        };
        if (y0 == y1) {
            stop(0.0, to); // a ramp of no length: its one row takes the end colour
        } else {
            stop(0.0, from);
            stop(1.0, to);
        }
        cairo_set_source(g.get(), ramp.get());
        cairo_rectangle(g.get(), 0, y0, 10, static_cast<double>(rows));
        cairo_fill(g.get());
    }
    cairo_surface_flush(image.get());
    native->paint.texture = std::move(image);
}

void SystemFont::readMask(const xml::Attributes& a, const std::shared_ptr<lumo::engine::DataRes>& resources)
{
    const auto name = a.get("mask");
    if (!name)
        return;
    if (!resources)
        throw lumo::core::NullPointerException("no resources to find mask image " + *name);
    const auto image = resources->getImage(*name);
    if (!image)
        throw lumo::core::NullPointerException("mask image not found : " + *name);
    const std::int32_t w = image->getWidth();
    const std::int32_t h = image->getHeight();
    if (w <= 0 || h <= 0)
        throw lumo::core::IllegalArgumentException("empty mask image : " + *name);
    // A copy of the pixels: the font's fill must not change when the image cached in the resources does.
    const std::vector<std::int32_t> pixels = image->getRGB(0, 0, w, h);
    CairoSurface copy = newSurface(w, h);
    cairo_surface_flush(copy.get());
    unsigned char* data = cairo_image_surface_get_data(copy.get());
    const int stride = cairo_image_surface_get_stride(copy.get());
    for (std::int32_t y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (std::int32_t x = 0; x < w; ++x)
            row[x] = se::core::Pixels::premultiply(static_cast<std::uint32_t>(
                pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)]));
    }
    cairo_surface_mark_dirty(copy.get());
    native->paint.texture = std::move(copy);
}

float SystemFont::advance(std::string_view utf8) const
{
    const GlyphRun run(native->measureFont.get(), 0, 0, validUtf8(utf8));
    if (run.size() == 0)
        return 0.0f;
    cairo_text_extents_t extents;
    cairo_scaled_font_glyph_extents(native->measureFont.get(), run.data(), run.size(), &extents);
    return static_cast<float>(extents.x_advance);
}

float SystemFont::advance(std::u32string_view chars) const
{
    return advance(utf8Of(chars));
}

std::int32_t SystemFont::widthOf(float textAdvance) const
{
    return Numeric::saturate<std::int32_t>(margins.left + margins.right + textAdvance + 0.5f);
}

void SystemFont::prepare(cairo_t* g) const
{
    // The text hints: anti-aliased, quality edges for the border's stroke; the glyphs' own anti-aliasing comes
    // with the font.
    cairo_set_antialias(g, CAIRO_ANTIALIAS_GOOD);
    cairo_set_scaled_font(g, native->drawFont.get());
}

void SystemFont::draw(cairo_t* g, float x, float y, std::u32string_view s) const
{
    GlyphRun run(native->drawFont.get(), 0, base, utf8Of(s));
    if (run.size() == 0)
        return;
    cairo_save(g);
    cairo_translate(g, x + margins.left, y + margins.top - static_cast<float>(base));
    if (native->shadow) {
        setColor(g, *native->shadow);
        run.shift(sdx, sdy);
        cairo_show_glyphs(g, run.data(), run.size());
        run.shift(-sdx, -sdy);
    }
    if (native->border) {
        // The outline stroked as a round band of width 2r over the contours, then filled: the fill covers the
        // band's inner half.
        cairo_new_path(g);
        cairo_glyph_path(g, run.data(), run.size());
        setColor(g, *native->border);
        cairo_set_line_width(g, 2.0 * brdR);
        cairo_set_line_cap(g, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(g, CAIRO_LINE_JOIN_BEVEL);
        cairo_set_miter_limit(g, 10.0);
        cairo_stroke_preserve(g);
        setFill(g, native->paint);
        cairo_fill(g);
    } else {
        setFill(g, native->paint);
        cairo_show_glyphs(g, run.data(), run.size());
    }
    cairo_restore(g);
}

void SystemFont::drawOn(lumo::core::Render& r, std::int32_t x, std::int32_t y, std::u32string_view s) const
{
    auto* desktop = dynamic_cast<se::core::Render*>(&r);
    if (desktop == nullptr)
        throw lumo::core::ClassCastException("a system font draws on the desktop render only");
    cairo_t* g = desktop->getGraphics();
    if (g == nullptr)
        throw lumo::core::IllegalStateException("the render has no drawing context");
    // Everything this call changes is saved on the context's own stack, so each call has its own state.
    cairo_save(g);
    prepare(g);
    // The render keeps its extra alpha out of the context: the text is drawn whole, then laid on at that alpha,
    // so a fading text fades as one picture, shadow and border included.
    const float alpha = desktop->getAlpha();
    if (alpha < 1.0f) {
        cairo_push_group(g);
        draw(g, static_cast<float>(x), static_cast<float>(y), s);
        cairo_pop_group_to_source(g);
        cairo_paint_with_alpha(g, alpha);
    } else {
        draw(g, static_cast<float>(x), static_cast<float>(y), s);
    }
    cairo_restore(g);
}

std::int32_t SystemFont::draw(lumo::core::Render& r, std::int32_t x, std::int32_t y, char32_t c)
{
    drawOn(r, x, y, std::u32string_view(&c, 1));
    return getWidth(c);
}

void SystemFont::draw(lumo::core::Render& r, std::int32_t x, std::int32_t y, std::string_view s)
{
    // The thread's own buffer, kept between calls as the UTF-8 buffers above are.
    thread_local std::u32string chars;
    chars.clear();
    Utf8::forEachCodePoint(s, [&](char32_t c) { chars.push_back(c); });
    drawOn(r, x, y, chars);
}

void SystemFont::draw(lumo::core::Render& r, std::int32_t x, std::int32_t y, std::u32string_view s)
{
    drawOn(r, x, y, untilNul(s, static_cast<std::int32_t>(std::min<std::size_t>(s.size(), INT32_MAX))));
}

void SystemFont::draw(lumo::core::Render& r, std::int32_t x, std::int32_t y, std::u32string_view s, std::int32_t count)
{
    drawOn(r, x, y, untilNul(s, count));
}

std::int32_t SystemFont::getCurretPos(std::string_view s, std::int32_t n)
{
    const std::string_view head = s.substr(0, Utf8::offsetOf(s, static_cast<std::size_t>(std::max(n, 0))));
    return Numeric::saturate<std::int32_t>(margins.left + advance(head) + 0.5f);
}

std::int32_t SystemFont::getHeight()
{
    return Numeric::saturate<std::int32_t>(margins.top + margins.bottom + 0.5f);
}

std::int32_t SystemFont::getSize()
{
    return roundToInt(fsize);
}

std::int32_t SystemFont::getWidth(char32_t c)
{
    return widthOf(advance(std::u32string_view(&c, 1)));
}

std::int32_t SystemFont::getWidth(std::string_view s)
{
    return widthOf(advance(s));
}

std::int32_t SystemFont::getWidth(std::u32string_view s, std::int32_t from, std::int32_t to)
{
    if (to <= from)
        return widthOf(0.0f);
    if (from < 0 || static_cast<std::size_t>(to) > s.size())
        throw lumo::core::IndexOutOfBoundsException("characters " + std::to_string(from) + ".." + std::to_string(to) +
                                                    " of " + std::to_string(s.size()));
    return widthOf(advance(s.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from))));
}

void SystemFont::setMonospaced(bool)
{
    throw lumo::core::UnsupportedOperationException("Not supported yet.");
}

void* SystemFont::getNative() const
{
    return native->drawFont.get();
}

} // namespace lumo::se::font
