#include "lumo/se/app/Edit.h"

#include "lumo/event/Events.h"
#include "lumo/event/KeyCodes.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/font/Font.h"
#include "lumo/ivo/VOEditBox.h"
#include "lumo/se/app/KeyTranslation.h"
#include "lumo/se/app/Screens.h"
#include "lumo/se/core/Handles.h"
#include "lumo/util/Numeric.h"

#include <SDL.h>

#include <algorithm>
#include <string_view>
#include <utility>

namespace lumo::se::app {

using util::Numeric;

namespace {

std::int32_t emptyWidth(const std::shared_ptr<font::Font>& font)
{
    return font ? font->getWidth(std::string_view()) : 0;
}

// What the box shows is what the field measures: a password box draws one mask character per character.
LineEdit::Measure measureOf(const std::shared_ptr<ivo::VOEditBox>& box)
{
    std::shared_ptr<font::Font> font = box->getFont();
    if (!font)
        return {};
    if (box->isPass()) {
        return [font, masked = std::string()](std::string_view, std::int32_t n) mutable {
            masked.assign(static_cast<std::size_t>(std::max(n, 0)), ivo::VOEditBox::MASK);
            return font->getCurretPos(masked, n);
        };
    }
    return [font](std::string_view text, std::int32_t n) { return font->getCurretPos(text, n); };
}

LineEdit fieldFor(const std::shared_ptr<ivo::VOEditBox>& box, const geom::AffineTransform& transform)
{
    const auto scale = static_cast<float>(transform.getScaleX());
    const std::int32_t width =
        Numeric::toInt(transform.getScaleX() * static_cast<double>(box->getMaxWidth() - emptyWidth(box->getFont())));
    return {EBoxDocument(box->getMaxLength(), box->isCaps()), measureOf(box), scale, width, box->isPass()};
}

std::string clipboardText()
{
    const core::SdlText text(SDL_GetClipboardText());
    if (text == nullptr)
        return {};
    return std::string(text.get());
}

void setClipboardText(const std::string& text)
{
    // A clipboard the platform cannot set keeps what it had; the field goes on.
    (void)SDL_SetClipboardText(text.c_str());
}

const LineEdit::Clipboard platformClipboard{clipboardText, setClipboardText};

} // namespace

Edit::Edit(Screens* surface, const std::shared_ptr<ivo::VOEditBox>& box, const geom::AffineTransform& transform)
    : xform(transform), surface(surface), ebox(box), field(fieldFor(box, transform))
{
    // The field's top-left corner lies where the box starts its text; its size is the box's text area, scaled.
    const geom::Rectangle rect = box->getRect(nullptr);
    const std::shared_ptr<font::Font>& font = box->getFont();
    const std::int32_t textX = font ? font->getCurretPos(std::string_view(), 0) : 0;
    geom::Point2D::Float corner(static_cast<float>(rect.x + textX), static_cast<float>(rect.y));
    geom::Point2D::Float mapped;
    xform.transform(corner, mapped);
    bounds = geom::Rectangle(Numeric::toInt(mapped.x), Numeric::toInt(mapped.y), field.getFieldWidth(),
                             Numeric::toInt(static_cast<double>(box->getHeight()) * xform.getScaleY()));
}

Edit::~Edit() = default;

void Edit::activate()
{
    std::shared_ptr<ivo::VOEditBox> box;
    {
        std::lock_guard guard(lock);
        box = ebox;
        if (!box)
            return;
        oldtext = box->getString();
        field.fill(oldtext.value_or(""));
    }
    if (!oldtext)
        box->set(std::optional<std::string>(std::string()));
    // The box draws the opening selection at once, not only after the first key.
    const State s = state();
    box->setCaretPos(s.caret);
    box->setSelection(s.selStart, s.selEnd);
    box->setScrollOffset(s.scroll);
}

bool Edit::deactivate(bool commit, bool notify)
{
    std::shared_ptr<ivo::VOEditBox> box;
    {
        std::lock_guard guard(lock);
        box = ebox;
    }
    if (!box)
        return true;
    if (commit) {
        // Reports still queued for the box may lag behind the field: the box checks what the field holds.
        const State s = state();
        box->set(std::optional<std::string>(s.text), s.caret, s.selStart, s.selEnd, s.scroll);
    }
    if (!box->deactivate(commit, notify))
        return false;
    std::lock_guard guard(lock);
    if (ebox == box) {
        ebox.reset();
        dragging = false;
    }
    return true;
}

bool Edit::isActive() const
{
    std::shared_ptr<ivo::VOEditBox> box;
    {
        std::lock_guard guard(lock);
        box = ebox;
    }
    return box && box->isActive();
}

bool Edit::serves(const std::shared_ptr<ivo::VOEditBox>& box) const
{
    std::lock_guard guard(lock);
    return box && ebox == box;
}

void Edit::detach()
{
    std::lock_guard guard(lock);
    surface = nullptr;
}

Edit::State Edit::state() const
{
    std::lock_guard guard(lock);
    return {field.getText(), field.getCaret(), field.getSelectionStart(), field.getSelectionEnd(),
            field.logicalScroll()};
}

void Edit::sync()
{
    // Called with the lock held, on the event thread: the box applies the report at its next update.
    ebox->queueSet(field.getText(), field.getCaret(), field.getSelectionStart(), field.getSelectionEnd(),
                   field.logicalScroll());
}

bool Edit::processEvent(const SDL_Event& event)
{
    std::lock_guard guard(lock);
    if (!ebox)
        return false;
    switch (event.type) {
    case SDL_KEYDOWN:
        return key(event, true);
    case SDL_KEYUP:
        return key(event, false);
    case SDL_TEXTINPUT:
        field.type(event.text.text);
        sync();
        return true;
    case SDL_TEXTEDITING:
        return true;
    case SDL_MOUSEBUTTONDOWN: {
        if (!bounds.contains(event.button.x, event.button.y))
            return false;
        if (event.button.button == SDL_BUTTON_LEFT) {
            if (event.button.clicks >= 2) {
                // A double click selects a word and starts no drag.
                field.selectWordAt(event.button.x - bounds.x);
                dragging = false;
            } else {
                const bool extend = (SDL_GetModState() & KMOD_SHIFT) != 0;
                field.pointTo(event.button.x - bounds.x, extend);
                dragging = true;
            }
            sync();
        }
        return true;
    }
    case SDL_MOUSEMOTION:
        if (!dragging || (event.motion.state & SDL_BUTTON_LMASK) == 0)
            return false;
        field.pointTo(event.motion.x - bounds.x, true);
        sync();
        return true;
    case SDL_MOUSEBUTTONUP:
        if (!dragging)
            return false;
        if (event.button.button == SDL_BUTTON_LEFT)
            dragging = false;
        return true;
    default:
        return false;
    }
}

bool Edit::key(const SDL_Event& event, bool pressed)
{
    const std::int32_t code = KeyTranslation::keyCode(event.key.keysym.sym);
    const std::int32_t modifiers = KeyTranslation::modifiers(event.key.keysym.mod);
    if (pressed) {
        if (field.press(code, modifiers, platformClipboard))
            sync();
        return true;
    }
    // The box ends editing on the main thread; the field closes when the box agrees (Application::deactivate).
    if (code == event::VK_ENTER)
        ebox->queueDeactivate(true, true);
    else if (code == event::VK_ESCAPE)
        ebox->queueDeactivate(false, true);
    return true;
}

void Edit::closeSilently()
{
    {
        std::lock_guard guard(lock);
        if (!ebox)
            return;
        dragging = false;
    }
    event::Events::post(std::make_shared<event::LUMOEvent>(nullptr, 0), shared_from_this());
}

bool Edit::process(const std::shared_ptr<event::Event>&)
{
    Screens* owner = nullptr;
    {
        std::lock_guard guard(lock);
        owner = surface;
    }
    // Only when this field is still the open one: another box may have been opened meanwhile.
    if (owner != nullptr && owner->getEdit().get() == this)
        owner->edit(nullptr);
    return true;
}

} // namespace lumo::se::app
