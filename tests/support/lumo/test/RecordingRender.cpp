/*
 * Writes drawing and state calls down as lines of text while tracking enough graphics state to
 * answer clip queries and to check save against restore. A call goes through record first, which
 * throws once the render is disposed, and changes the state afterwards. Clips are converted to
 * device space when they are set, combined there, and mapped back through the inverse transform
 * when asked for, so a later transform change does not move them. save pushes one entry per kind
 * of state and restore pops them in the opposite order. restart readies the object for reuse but
 * keeps the log.
 */
#include "lumo/test/RecordingRender.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Image.h"
#include "lumo/geom/Rectangle.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/util/Numeric.h"
#include "lumo/util/Utf8.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace lumo::test {

namespace {

// Shortest form in the value's own precision, so that 0.1f shows as 0.1.
template <class F>
std::string number(F value)
{
    return util::Numeric::shortestText(value);
}

// Goes through unsigned so that a negative value prints as its eight hex digits: -1 becomes
// 0xffffffff. The ten characters and the terminator fit the buffer.
std::string hex(std::int32_t argb)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08x", static_cast<unsigned>(static_cast<std::uint32_t>(argb)));
    return buffer;
}

std::string point(std::int32_t x, std::int32_t y)
{
    return "(" + std::to_string(x) + "," + std::to_string(y) + ")";
}

std::string rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
    return point(x, y) + " " + std::to_string(w) + "x" + std::to_string(h);
}

std::string rect(const geom::Rectangle& r)
{
    return rect(r.x, r.y, r.width, r.height);
}

// Written column by column, so the translation is the last two numbers.
std::string matrix(const geom::AffineTransform& t)
{
    return "[" + number(t.m00) + " " + number(t.m10) + " " + number(t.m01) + " " + number(t.m11) + " " + number(t.m02) +
           " " + number(t.m12) + "]";
}

std::string quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// Encodes one code point by its size, six bits to each trailing byte: U+20AC falls in the
// three-byte case and gives E2 82 AC.
std::string utf8(char32_t c)
{
    std::string out;
    const auto add = [&](std::uint32_t byte) { out += static_cast<char>(byte); };
    const auto code = static_cast<std::uint32_t>(c);
    if (code < 0x80) {
        add(code);
    } else if (code < 0x800) {
        add(0xC0 | code >> 6);
        add(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        add(0xE0 | code >> 12);
        add(0x80 | (code >> 6 & 0x3F));
        add(0x80 | (code & 0x3F));
    } else {
        add(0xF0 | code >> 18);
        add(0x80 | (code >> 12 & 0x3F));
        add(0x80 | (code >> 6 & 0x3F));
        add(0x80 | (code & 0x3F));
    }
    return out;
}

// Each point brings its own leading space, so the caller adds none after the call's name and an
// empty span leaves the name alone.
std::string polygon(std::span<const geom::Point> points)
{
    std::string text;
    for (const auto& p : points)
        text += ' ' + point(p.x, p.y);
    return text;
}

bool overlaps(std::int32_t mask, std::int32_t bits)
{
    return (mask & bits) != 0;
}

} // namespace

// Names the bits in the order of the table, joined by "|", whatever order the caller combined them
// in. The full mask is shortened to ALL and an empty one gives "0", so the text is never empty.
std::string RecordingRender::maskText(std::int32_t mask)
{
    if (mask == ALL)
        return "ALL";
    static constexpr std::pair<std::int32_t, const char*> names[] = {
        {ALPHA, "ALPHA"}, {COLOR, "COLOR"},         {CLIP, "CLIP"},
        {FONT, "FONT"},   {TRANSFORM, "TRANSFORM"}, {COMPOSITE, "COMPOSITE"}};
    std::string text;
    for (const auto& [bit, name] : names) {
        if (mask & bit)
            text += (text.empty() ? "" : "|") + std::string(name);
    }
    // Bits above the low six have no name; they are kept as one hex number so that a stray bit
    // still shows in the log.
    const std::int32_t rest = mask & ~0x3F;
    if (rest != 0)
        text += (text.empty() ? "" : "|") + hex(rest);
    return text.empty() ? "0" : text;
}

std::string RecordingRender::logText() const
{
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

// Bottom of the stack first: the last element is the kind that the next restore must ask for.
std::vector<RecordingRender::Saved> RecordingRender::savedKinds() const
{
    std::vector<Saved> kinds;
    for (const auto& entry : stack)
        kinds.push_back(entry.kind);
    return kinds;
}

// The check comes before the append, so a call on a disposed render throws and leaves no line
// behind.
void RecordingRender::record(std::string line)
{
    live();
    lines.push_back(std::move(line));
}

void RecordingRender::live() const
{
    if (disposed)
        throw core::IllegalStateException("render used after dispose");
}

// A MemoryImage with a name goes by that name. Other images are numbered from 1 in the order they
// are first drawn, keyed by address, so drawing the same object again repeats its number.
std::string RecordingRender::nameOf(const core::Image& image)
{
    if (const auto* memory = dynamic_cast<const MemoryImage*>(&image); memory && !memory->getName().empty())
        return memory->getName();
    // Computed before the insertion; try_emplace ignores it when the image already has a number.
    const auto next = static_cast<std::int32_t>(imageNumbers.size()) + 1;
    return "img#" + std::to_string(imageNumbers.try_emplace(&image, next).first->second);
}

// Maps the four corners and returns the box around them. With scale 2 and translation (10,20), a
// 5x5 rectangle at the origin becomes 10x10 at (10,20). Under a rotation the box is larger than
// the turned rectangle, so clips are then approximated by their bounds.
geom::Rectangle2D::Double RecordingRender::toDevice(double x, double y, double w, double h) const
{
    const auto& t = currentTransform;
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const auto& [px, py] : {std::pair{x, y}, std::pair{x + w, y}, std::pair{x, y + h}, std::pair{x + w, y + h}}) {
        const double dx = t.m00 * px + t.m01 * py + t.m02;
        const double dy = t.m10 * px + t.m11 * py + t.m12;
        minX = std::min(minX, dx);
        minY = std::min(minY, dy);
        maxX = std::max(maxX, dx);
        maxY = std::max(maxY, dy);
    }
    return geom::Rectangle2D::Double(minX, minY, maxX - minX, maxY - minY);
}

// Both rectangles must be in device space. A clip of 10x10 at (0,0) cut with 10x10 at (6,4) leaves
// 4x6 at (6,4). With no clip yet, the new area is taken whole.
void RecordingRender::intersectClip(const geom::Rectangle2D::Double& device)
{
    if (!deviceClip) {
        deviceClip = device;
        return;
    }
    const double left = std::max(deviceClip->x, device.x);
    const double top = std::max(deviceClip->y, device.y);
    const double right = std::min(deviceClip->x + deviceClip->width, device.x + device.width);
    const double bottom = std::min(deviceClip->y + deviceClip->height, device.y + device.height);
    // Apart: an empty clip at the corner, which lets nothing through.
    deviceClip = geom::Rectangle2D::Double(left, top, std::max(0.0, right - left), std::max(0.0, bottom - top));
}

void RecordingRender::clearRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
    record("clearRect " + rect(x, y, w, h));
}

void RecordingRender::clip(const geom::Shape& shape)
{
    // The clip uses the shape's floating-point bounds, while the log line shows its integer
    // bounds, so the two can differ for a shape with fractional edges.
    const auto bounds = shape.getBounds2D();
    record("clip " + rect(shape.getBounds()));
    intersectClip(toDevice(bounds->getX(), bounds->getY(), bounds->getWidth(), bounds->getHeight()));
}

void RecordingRender::clipRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
    record("clipRect " + rect(x, y, w, h));
    intersectClip(toDevice(x, y, w, h));
}

std::shared_ptr<image::RenderImage> RecordingRender::createRenderImage(std::int32_t w, std::int32_t h)
{
    record("createRenderImage " + std::to_string(w) + "x" + std::to_string(h));
    return std::make_shared<MemoryImage>(w, h);
}

void RecordingRender::dispose()
{
    // Recorded before the flag is set, or the line itself would be refused. For the same reason a
    // second dispose throws.
    record("dispose");
    disposed = true;
}

void RecordingRender::drawArc(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t startAngle,
                              std::int32_t arcAngle)
{
    record("drawArc " + rect(x, y, w, h) + " " + std::to_string(startAngle) + " " + std::to_string(arcAngle));
}

void RecordingRender::drawChar(char32_t c, std::int32_t x, std::int32_t y)
{
    record("drawChar " + quoted(utf8(c)) + " " + point(x, y));
}

void RecordingRender::drawChars(std::string_view chars, std::int32_t x, std::int32_t y)
{
    // Text ends at the first NUL, as in a fixed buffer that is only partly filled; without one,
    // find returns npos and the whole view is taken.
    record("drawChars " + quoted(chars.substr(0, chars.find('\0'))) + " " + point(x, y));
}

void RecordingRender::drawChars(std::string_view chars, std::int32_t length, std::int32_t x, std::int32_t y)
{
    // A negative length counts as zero. The length is in characters while substr wants bytes,
    // hence the conversion through offsetOf.
    const auto count = static_cast<std::size_t>(std::max<std::int32_t>(0, length));
    record("drawChars " + quoted(chars.substr(0, util::Utf8::offsetOf(chars, count))) + " " + point(x, y));
}

// The shorter overloads pass down to the one with two corner pairs, so an image draw logs one line
// in one format whichever was called. A 5x7 image at (2,3) reads "(2,3)-(7,10) <- (0,0)-(5,7)".
void RecordingRender::drawImage(const core::Image& image, std::int32_t x, std::int32_t y)
{
    drawImage(image, x, y, image.getWidth(), image.getHeight());
}

void RecordingRender::drawImage(const core::Image& image, std::int32_t x, std::int32_t y, std::int32_t w,
                                std::int32_t h)
{
    // The size selects a part from the image's top left corner and is also the size drawn, so
    // nothing is scaled.
    drawImage(image, x, y, 0, 0, w, h);
}

void RecordingRender::drawImage(const core::Image& image, std::int32_t dx, std::int32_t dy, std::int32_t sx,
                                std::int32_t sy, std::int32_t w, std::int32_t h)
{
    drawImage(image, dx, dy, dx + w, dy + h, sx, sy, sx + w, sy + h);
}

void RecordingRender::drawImage(const core::Image& image, std::int32_t x, std::int32_t y, const geom::Rectangle& part)
{
    drawImage(image, x, y, part.x, part.y, part.width, part.height);
}

void RecordingRender::drawImage(const core::Image& image, std::int32_t dx1, std::int32_t dy1, std::int32_t dx2,
                                std::int32_t dy2, std::int32_t sx1, std::int32_t sy1, std::int32_t sx2,
                                std::int32_t sy2)
{
    // Checked here as well as in record, because the line is built first and nameOf would hand out
    // a number for a draw that is then refused.
    live();
    record("drawImage " + nameOf(image) + " " + point(dx1, dy1) + "-" + point(dx2, dy2) + " <- " + point(sx1, sy1) +
           "-" + point(sx2, sy2));
}

void RecordingRender::drawLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    record("drawLine " + point(x1, y1) + "-" + point(x2, y2));
}

void RecordingRender::drawPolygon(std::span<const geom::Point> points)
{
    record("drawPolygon" + polygon(points));
}

void RecordingRender::drawRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
    record("drawRect " + rect(x, y, w, h));
}

void RecordingRender::drawString(std::string_view text, std::int32_t x, std::int32_t y)
{
    record("drawString " + quoted(text) + " " + point(x, y));
}

void RecordingRender::fillArc(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t startAngle,
                              std::int32_t arcAngle)
{
    record("fillArc " + rect(x, y, w, h) + " " + std::to_string(startAngle) + " " + std::to_string(arcAngle));
}

void RecordingRender::fillPolygon(std::span<const geom::Point> points)
{
    record("fillPolygon" + polygon(points));
}

void RecordingRender::fillRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
    record("fillRect " + rect(x, y, w, h));
}

// Null when there is no clip, unlike the rectangle form, which can only report a zero size. The
// caller owns the returned shape, and changing it does not touch the clip.
std::unique_ptr<geom::Shape> RecordingRender::getClip() const
{
    if (!deviceClip)
        return nullptr;
    geom::Rectangle bounds;
    getClip(bounds);
    // The user-space bounds are exact as long as the transform only translates and scales.
    return std::make_unique<geom::Rectangle>(bounds);
}

// Maps the device clip back with the transform in force now, not the one it was set under: a clip
// set at (0,0) reads as (-10,0) after a translation by (10,0).
void RecordingRender::getClip(geom::Rectangle& rect) const
{
    if (!deviceClip) {
        rect.setSize(0, 0);
        return;
    }
    geom::AffineTransform back;
    try {
        back = currentTransform.createInverse();
    } catch (const core::IllegalStateException&) {
        // A collapsed transform maps nothing back; report no area.
        rect.reshape(0, 0, 0, 0);
        return;
    }
    const auto& c = *deviceClip;
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const auto& [px, py] : {std::pair{c.x, c.y}, std::pair{c.x + c.width, c.y}, std::pair{c.x, c.y + c.height},
                                 std::pair{c.x + c.width, c.y + c.height}}) {
        const double ux = back.m00 * px + back.m01 * py + back.m02;
        const double uy = back.m10 * px + back.m11 * py + back.m12;
        minX = std::min(minX, ux);
        minY = std::min(minY, uy);
        maxX = std::max(maxX, ux);
        maxY = std::max(maxY, uy);
    }
    rect.setRect(minX, minY, maxX - minX, maxY - minY);
}

// Returns the transform, colour, paint and background to their start values. The clip, alpha, XOR
// colour, font and save stack stay as they are; restart clears those too.
void RecordingRender::reset()
{
    record("reset");
    currentTransform.setToIdentity();
    color = 0;
    paintColor = 0;
    paint = nullptr;
    background = 0;
}

void RecordingRender::restore()
{
    restore(ALL);
}

// Only the top entry may be taken, and it must be of the wanted kind. After save(COLOR) and
// save(CLIP), restore(COLOR) throws because the clip is on top.
void RecordingRender::popExpect(Saved kind, std::int32_t mask)
{
    if (stack.empty() || stack.back().kind != kind)
        throw core::IllegalStateException("restore " + maskText(mask) + " does not match the last save");
    // A copy, since a reference would dangle after pop_back.
    const Entry entry = stack.back();
    stack.pop_back();
    switch (kind) {
    case Saved::TRANSFORM:
        currentTransform = entry.transform;
        break;
    case Saved::FONT:
        font = entry.font;
        break;
    case Saved::CLIP:
        deviceClip = entry.clip;
        break;
    case Saved::COLOR:
        color = entry.color;
        break;
    case Saved::COMPOSITE:
        alpha = entry.alpha;
        xorColor = entry.xorColor;
        break;
    }
}

// Pops in exactly the reverse of the order in which save(mask) pushes; a change to one order needs
// the same change in the other. The line is logged before the checks, and kinds popped before a
// mismatch throws stay restored.
void RecordingRender::restore(std::int32_t mask)
{
    record("restore " + maskText(mask));
    if (overlaps(mask, TRANSFORM))
        popExpect(Saved::TRANSFORM, mask);
    if (overlaps(mask, FONT))
        popExpect(Saved::FONT, mask);
    if (overlaps(mask, CLIP))
        popExpect(Saved::CLIP, mask);
    if (overlaps(mask, COLOR))
        popExpect(Saved::COLOR, mask);
    // ALPHA and COMPOSITE share one entry, so either bit or both together pop just one.
    if (overlaps(mask, ALPHA | COMPOSITE))
        popExpect(Saved::COMPOSITE, mask);
}

void RecordingRender::save()
{
    save(ALL);
}

// One call may push several entries, transform last and so on top. They can be restored together
// with the same mask, or singly from the top down.
void RecordingRender::save(std::int32_t mask)
{
    record("save " + maskText(mask));
    // Reused for each push, so an entry may also carry values of kinds saved before it; popExpect
    // reads only the fields of the entry's own kind.
    Entry entry{};
    if (overlaps(mask, ALPHA | COMPOSITE)) {
        entry.kind = Saved::COMPOSITE;
        entry.alpha = alpha;
        entry.xorColor = xorColor;
        stack.push_back(entry);
    }
    if (overlaps(mask, COLOR)) {
        entry.kind = Saved::COLOR;
        entry.color = color;
        stack.push_back(entry);
    }
    if (overlaps(mask, CLIP)) {
        entry.kind = Saved::CLIP;
        entry.clip = deviceClip;
        stack.push_back(entry);
    }
    if (overlaps(mask, FONT)) {
        entry.kind = Saved::FONT;
        entry.font = font;
        stack.push_back(entry);
    }
    if (overlaps(mask, TRANSFORM)) {
        entry.kind = Saved::TRANSFORM;
        entry.transform = currentTransform;
        stack.push_back(entry);
    }
}

void RecordingRender::setAlpha(float a)
{
    record("setAlpha " + number(a));
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    // The refused call is already in the log, but alpha keeps its old value.
    if (!(a >= 0.0f && a <= 1.0f))
        throw core::IllegalArgumentException("alpha " + number(a) + " outside [0, 1]");
    alpha = a;
}

// Replaces the clip rather than narrowing it. A zero size gives an empty clip here, whereas the
// pointer form below takes an empty rectangle to mean no clip.
void RecordingRender::setClip(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
    record("setClip " + rect(x, y, w, h));
    deviceClip = toDevice(x, y, w, h);
}

void RecordingRender::setClip(const geom::Rectangle* r)
{
    if (r == nullptr || r->isEmpty()) {
        record("setClip none");
        deviceClip.reset();
        return;
    }
    record("setClip " + rect(*r));
    deviceClip = toDevice(r->x, r->y, r->width, r->height);
}

void RecordingRender::setClip(const geom::Shape& shape)
{
    const auto bounds = shape.getBounds2D();
    record("setClip shape " + rect(shape.getBounds()));
    deviceClip = toDevice(bounds->getX(), bounds->getY(), bounds->getWidth(), bounds->getHeight());
}

void RecordingRender::setColor(std::int32_t argb)
{
    record("setColor " + hex(argb));
    color = argb;
}

// At most one of paintColor and paint is set: each setPaint clears the other, and a null paint
// object leaves both empty.
void RecordingRender::setPaint(std::int32_t argb)
{
    record("setPaint " + hex(argb));
    paintColor = argb;
    paint = nullptr;
}

void RecordingRender::setPaint(std::shared_ptr<core::Paint> value)
{
    // The pointer is tested before the move below empties it.
    record(value ? "setPaint paint" : "setPaint none");
    paint = std::move(value);
    paintColor.reset();
}

void RecordingRender::setPaintMode()
{
    record("setPaintMode");
    xorColor.reset();
}

void RecordingRender::setTransform(const geom::AffineTransform& t)
{
    record("setTransform " + matrix(t));
    currentTransform = t;
}

void RecordingRender::setXORMode(std::int32_t argb)
{
    record("setXORMode " + hex(argb));
    xorColor = argb;
}

// Combines with the current transform, where setTransform replaces it.
void RecordingRender::transform(const geom::AffineTransform& t)
{
    record("transform " + matrix(t));
    currentTransform.concatenate(t);
}

void RecordingRender::translate(float dx, float dy)
{
    record("translate " + number(dx) + "," + number(dy));
    currentTransform.translate(dx, dy);
}

// Overwrites the translation and leaves scale and rotation alone, so repeated calls do not add up:
// translateTo(3,0) twice still ends at 3.
void RecordingRender::translateTo(float x, float y)
{
    record("translateTo " + number(x) + "," + number(y));
    currentTransform.m02 = x;
    currentTransform.m12 = y;
}

// The only way back after dispose, since reset goes through record and would throw. It logs
// nothing itself and keeps both the lines and the image numbers, so an image drawn before and
// after has the same name.
void RecordingRender::restart()
{
    stack.clear();
    currentTransform.setToIdentity();
    deviceClip.reset();
    alpha = 1.0f;
    xorColor.reset();
    color = 0;
    paintColor = 0;
    paint = nullptr;
    background = 0;
    font = 0;
    disposed = false;
}

} // namespace lumo::test
