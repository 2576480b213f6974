#pragma once

#include "lumo/vo/VOString.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumo::vo {

// Several lines of text: the text is cut at every line feed and each piece wrapped at the wrap width, at the
// break characters " ,.;:!?-" (which stay at the end of their line) and, for a last word wider than the
// width, between characters. Lines are drawn directly at every frame, placed across the width by the
// horizontal alignment (0 left, 0.5 centred, 1 right). Minimum and maximum widths are kept but not used.
class VOText : public VOString {
public:
    VOText() = default;

    // Adds one piece without line feeds as one or more lines; the widest of the lines it added.
    virtual std::int32_t addLine(const std::string& line);
    // Lays s out after the lines already there; the width becomes the widest of the lines this call added.
    virtual void append(const std::optional<std::string>& s);
    virtual std::int32_t getLines() const { return lines ? static_cast<std::int32_t>(lines->size()) : 0; }
    // The font height times the spacing, rounded; 0 (with a warning) without a font.
    virtual std::int32_t lineHeight();
    // Removes line index (outside the lines an IndexOutOfBoundsException); the width stays.
    virtual void remove(std::int32_t index);
    virtual void setSpacing(float f);
    // Applies from the next set or update on.
    virtual void setWrap(std::int32_t w) { wrapWidth = w; }

    // The same as append.
    void parseText(const std::optional<std::string>& s) { append(s); }

    // The laid-out line i; outside the lines an IndexOutOfBoundsException.
    const std::string& getLine(std::int32_t index) const;

    using VOString::set;
    // Lays s out from scratch; an absent s is ignored.
    void set(const std::optional<std::string>& s) override;
    // Lays getDrawStr out again.
    void update() override;

    void draw(core::Render& render, std::int32_t x, std::int32_t y) override;

    // The text's settings, then "wrap" (a fraction of the logical screen width, truncated) and "spacingy". The
    // value is laid out before the wrap width is read: it is wrapped from the next set or update on.
    void init(const std::shared_ptr<xml::Attributes>& attributes,
              const std::shared_ptr<engine::DataRes>& resources) override;

protected:
    std::optional<std::vector<std::string>> lines;
    // ≤ 0: no wrapping.
    std::int32_t wrapWidth = -1;
    float spacingY = 1.0f;

private:
    // Empties the lines and lays text out from scratch; text is a copy, as it may be svalue itself.
    void layout(std::string text);
    // The pieces of text between line feeds through addLine; the widest result.
    std::int32_t addPieces(std::string_view text);
    // The font's width of s, 0 without a font.
    std::int32_t widthOf(std::string_view s);
    // Breaks a word wider than the wrap width between characters; the widest line by its characters' widths.
    std::int32_t addBroken(std::string_view word);

    // Scratch of the wrapping, kept so that laying out again reuses its room.
    std::string probe;
};

} // namespace lumo::vo
