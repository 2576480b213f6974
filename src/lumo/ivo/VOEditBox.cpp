/*
 * Runs an edit of one line of text from start to end and draws the box meanwhile. activate keeps
 * the old text and asks the application for the host's field; the queue operations collect what
 * that field reports, and update hands the reports to apply, which sets the text, caret, selection
 * and scroll that draw reads. An end normally goes through the application, which comes back to
 * deactivate(commit, fire). Text set during an edit reaches the storage at once when the box keeps
 * one, so a cancel has to write the old text back.
 */
#include "lumo/ivo/VOEditBox.h"

#include "lumo/core/Render.h"
#include "lumo/core/RenderSave.h"
#include "lumo/engine/Application.h"
#include "lumo/engine/LocaleManager.h"
#include "lumo/engine/Storage.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/font/Font.h"
#include "lumo/locale/Locale.h"
#include "lumo/util/Numeric.h"
#include "lumo/util/Utf8.h"
#include "lumo/xml/Attributes.h"

#include <algorithm>
#include <utility>

namespace lumo::ivo {

using util::Numeric;

namespace {

constexpr const char* SECTION = "User";

} // namespace

// Null when no shared_ptr owns the box; activate then fails, and ending an edit bypasses the
// application.
std::shared_ptr<VOEditBox> VOEditBox::self()
{
    return std::dynamic_pointer_cast<VOEditBox>(weak_from_this().lock());
}

// --- editing ---

bool VOEditBox::activate()
{
    // A repeated call must not take the half-typed text as the one to restore.
    if (active)
        return true;
    oldValue = getString();
    {
        // Reports left over from an earlier edit must not reach this one.
        std::lock_guard guard(inboxLock);
        inbox.clear();
    }
    cBlinkDT = 0;
    const auto app = engine::Application::getInstance();
    const auto box = self();
    active = app && box && app->activate(box);
    return active;
}

bool VOEditBox::deactivate()
{
    if (!active)
        return true;
    const auto app = engine::Application::getInstance();
    const auto box = self();
    // With no application to ask, the edit is cancelled here, without an event.
    if (!app || !box)
        return deactivate(false, false);
    return app->deactivate(box, false, false);
}

// A refused commit changes nothing: the box goes on editing and no event is posted. A cancel goes
// through set, so the old text also replaces what typing has put in the storage.
bool VOEditBox::deactivate(bool commit, bool fire)
{
    if (!active)
        return true;
    if (commit) {
        if (!check(getString()))
            return false;
    } else {
        set(std::optional<std::string>(oldValue));
    }
    // Cleared before the event is posted, so the event does not go out from a box that is still
    // editing.
    active = false;
    if (fire)
        finish(commit);
    return true;
}

// An absent text counts as length 0. The limit itself is allowed: with maxLength 5, five
// characters pass and six are refused. The count comes from Utf8::length, not from the bytes.
bool VOEditBox::check(const std::optional<std::string>& text)
{
    if (maxLength <= 0)
        return true;
    const std::size_t length = text ? util::Utf8::length(*text) : 0;
    return length <= static_cast<std::size_t>(maxLength);
}

void VOEditBox::finish(bool commit)
{
    const std::shared_ptr<event::LUMOEvent>& event = commit ? eventCommit : eventCancel;
    if (event)
        post(event);
}

// Only the flag changes; an edit under way goes on.
bool VOEditBox::setEnabled(bool on)
{
    enabledFlag = on;
    return true;
}

// --- the host's reports ---

void VOEditBox::set(const std::optional<std::string>& s)
{
    VOString::set(s);
    if (stored() && !initialising && engine::Storage::initialized())
        engine::Storage::set(SECTION, *storage, svalue);
}

void VOEditBox::set(const std::optional<std::string>& text, std::int32_t caret, std::int32_t start, std::int32_t end,
                    std::int32_t scroll)
{
    // Scroll and caret go straight to their fields, so overrides of setScrollOffset and
    // setCaretPos are not called for this form, while one of setSelection is.
    scrollOffset = scroll;
    caretPos = caret;
    setSelection(start, end);
    set(text);
}

// The ends may come in either order, as draw sorts them; a negative one means that no selection is
// drawn.
void VOEditBox::setSelection(std::int32_t start, std::int32_t end)
{
    selStart = start;
    selEnd = end;
}

void VOEditBox::queue(Report report)
{
    std::lock_guard guard(inboxLock);
    inbox.push_back(std::move(report));
}

void VOEditBox::queueSet(std::string text)
{
    queue({Report::Kind::TEXT, std::move(text)});
}

void VOEditBox::queueSet(std::string text, std::int32_t caret, std::int32_t start, std::int32_t end,
                         std::int32_t scroll)
{
    queue({Report::Kind::STATE, std::move(text), caret, start, end, scroll});
}

void VOEditBox::queueCaretPos(std::int32_t pos)
{
    queue({Report::Kind::CARET, {}, pos});
}

void VOEditBox::queueSelection(std::int32_t start, std::int32_t end)
{
    queue({Report::Kind::SELECTION, {}, start, end});
}

void VOEditBox::queueScrollOffset(std::int32_t offset)
{
    queue({Report::Kind::SCROLL, {}, offset});
}

void VOEditBox::queueDeactivate(bool commit, bool fire)
{
    queue({Report::Kind::END, {}, commit ? 1 : 0, fire ? 1 : 0});
}

// The meaning of a to d depends on the kind: STATE holds caret, start, end and scroll, END holds
// commit and fire. The test of active is made for each report, so those behind an accepted END in
// the same batch are dropped, while after a refused commit they still count.
void VOEditBox::apply(Report& report)
{
    // A report that was on its way when editing ended (an Escape already restored the text) is stale.
    if (!active)
        return;
    switch (report.kind) {
    case Report::Kind::TEXT:
        set(std::optional<std::string>(std::move(report.text)));
        break;
    case Report::Kind::STATE:
        set(std::optional<std::string>(std::move(report.text)), report.a, report.b, report.c, report.d);
        break;
    case Report::Kind::CARET:
        setCaretPos(report.a);
        break;
    case Report::Kind::SELECTION:
        setSelection(report.a, report.b);
        break;
    case Report::Kind::SCROLL:
        setScrollOffset(report.a);
        break;
    case Report::Kind::END: {
        // The host removes its field only when the box agrees, so the end goes through the host application.
        const auto app = engine::Application::getInstance();
        const auto box = self();
        if (app && box)
            app->deactivate(box, report.a != 0, report.b != 0);
        else
            deactivate(report.a != 0, report.b != 0);
        break;
    }
    }
}

bool VOEditBox::update(std::int64_t dt)
{
    {
        // The lock covers the swap alone. Applying an END calls the application and may lead to
        // activate or a queue operation, which take the same lock and would block on it. Reports
        // that arrive meanwhile wait for the next update.
        std::lock_guard guard(inboxLock);
        applying.swap(inbox);
    }
    for (Report& report : applying)
        apply(report);
    applying.clear();
    if (active) {
        // With steps of 50 ms and cBlinkT 200 the countdown runs -50, -100, -150, -200 (caret
        // shown), then -250 is set to 200 and the caret stays hidden until the value falls below 0
        // again.
        cBlinkDT -= dt;
        if (cBlinkDT < -static_cast<std::int64_t>(cBlinkT))
            cBlinkDT = cBlinkT;
    }
    return false;
}

// --- properties ---

std::optional<std::string> VOEditBox::localeValue(const std::optional<std::string>& entryName) const
{
    if (!entryName)
        return std::nullopt;
    const auto current = engine::LocaleManager::locale();
    if (!current)
        return std::nullopt;
    const auto entry = current->get(*entryName);
    return entry ? entry->getValue() : std::nullopt;
}

std::optional<std::string> VOEditBox::getDesc() const
{
    return localeValue(desc);
}

std::optional<std::string> VOEditBox::getHint() const
{
    return localeValue(hint);
}

std::optional<std::string> VOEditBox::getLabel() const
{
    return localeValue(label);
}

// A cross cast: it finds the filter when the object's own class derives from both VOEditBox and
// InputFilter, and gives null for a plain box.
VOEditBox::InputFilter* VOEditBox::getFilter()
{
    return dynamic_cast<InputFilter*>(this);
}

bool VOEditBox::dispatch(const std::shared_ptr<event::Event>&)
{
    return false;
}

bool VOEditBox::process(const std::shared_ptr<event::Event>&)
{
    return false;
}

// --- text as shown ---

const std::optional<std::string>& VOEditBox::shownText()
{
    if (!pass || !svalue)
        return svalue;
    if (!masked)
        masked.emplace();
    // One mask character per character of the text, not per byte. The result is a reference to
    // this one holder, so the next call rewrites it.
    masked->assign(util::Utf8::length(*svalue), MASK);
    return masked;
}

const std::optional<std::string>& VOEditBox::getDrawStr()
{
    // A cut text was cut from the shown (masked) text already.
    if (formatted && !formatted->empty())
        return formatted;
    // A formatted text that is present but empty falls through to the placeholder, like an empty
    // svalue.
    if (!formatted && svalue && !svalue->empty())
        return shownText();
    const std::optional<std::string>& text = formatted ? formatted : svalue;

    auto current = engine::LocaleManager::locale();
    // The flag is needed beside the comparison: with no locale at all, the null pointers would
    // match at the first call and the lookup would never run.
    if (!placeholderValid || current != placeholderLocale) {
        // Looked up only when the locale or the names change: a missing string would warn at every frame.
        placeholderLocale = std::move(current);
        placeholderValid = true;
        const std::optional<std::string> l = getLabel();
        const std::optional<std::string> h = getHint();
        if (l || h)
            placeholder = l.value_or("") + h.value_or("");
        else
            placeholder.reset();
    }
    return placeholder ? placeholder : text;
}

// Measured on the masked text, so the caret lines up with the mask characters. The clamp covers a
// caret reported ahead of its text: position 9 in a text of 5 measures all 5, and -1 gives the
// start.
std::int32_t VOEditBox::getCurretPos(std::int32_t n)
{
    const std::optional<std::string>& text = shownText();
    if (!text || !font)
        return 0;
    const auto length = static_cast<std::int32_t>(util::Utf8::length(*text));
    return font->getCurretPos(*text, std::clamp(n, 0, length));
}

// --- storage ---

void VOEditBox::load()
{
    if (!stored() || !engine::Storage::initialized())
        return;
    // Assigned directly, since set would write the value just read back to the storage. That
    // leaves the cut text and the measurements to renew here.
    svalue = engine::Storage::get(SECTION, *storage).value_or("");
    formatted.reset();
    update();
}

void VOEditBox::save()
{
    if (stored() && engine::Storage::initialized())
        engine::Storage::set(SECTION, *storage, svalue);
}

// --- drawing ---

void VOEditBox::draw(core::Render& render, std::int32_t x, std::int32_t y)
{
    if (!active) {
        VOString::draw(render, x, y);
        return;
    }
    if (!font)
        return;
    const Drawing drawing(*this, render, x, y);
    if (!drawing)
        return;
    // prepare has scaled the render already: the unscaled height.
    const std::int32_t h = getBounds().height;
    const core::RenderSave colour(render, core::Render::COLOR);
    {
        // Saved and restored on the render's stack: a clip read back with getClip and set again would turn an
        // empty clip into no clip at all.
        const core::RenderSave clipped(render, core::Render::CLIP);
        render.clipRect(0, 0, std::max(maxWidth, 0), h);
        // Takes shownText and not getDrawStr, so the label and hint do not appear during an edit.
        if (const std::optional<std::string>& text = shownText())
            font->draw(render, Numeric::wrapSub(0, scrollOffset), 0, *text);
        if (selStart >= 0 && selEnd >= 0) {
            const std::int32_t from = getCurretPos(std::min(selStart, selEnd));
            const std::int32_t to = getCurretPos(std::max(selStart, selEnd));
            render.setColor(SELECTION_COLOR);
            // With from 40, to 70 and a scroll of 30, the rectangle starts at 10 and is 30 wide.
            render.fillRect(Numeric::wrapSub(from, scrollOffset), 0, Numeric::wrapSub(to, from), h);
        }
    }
    // Outside the clip's scope: at position 0 without scrolling the caret covers x -1 to 1, and
    // the clip would cut its left half.
    if (cBlinkDT < 0) {
        render.setColor(CARET_COLOR);
        render.fillRect(Numeric::wrapSub(Numeric::wrapSub(getCurretPos(caretPos), scrollOffset), 1), 0, 2, h);
    }
}

// --- reading ---

void VOEditBox::init(const std::shared_ptr<xml::Attributes>& attributes,
                     const std::shared_ptr<engine::DataRes>& resources)
{
    // A second init must not write "value" over the text the player has stored.
    initialising = true;
    try {
        VOString::init(attributes, resources);
    } catch (...) {
        // Left set, the flag would keep later edits out of the storage.
        initialising = false;
        throw;
    }
    initialising = false;

    const xml::Attributes& a = *attributes;
    // A missing attribute keeps the field's earlier value, unlike the length and the flags below,
    // which fall back to their defaults at each init.
    const auto keep = [&a](const char* name, std::optional<std::string>& field) {
        if (auto value = a.get(name))
            field = std::move(value);
    };
    keep("label", label);
    keep("hint", hint);
    keep("desc", desc);
    keep("storage", storage);
    maxLength = a.get("length", -1);
    pass = a.get("pass", false);
    email = a.get("email", false);
    numbers = a.get("numbers", false);
    caps = a.get("caps", false);
    autosave = a.get("autosave", false);
    keep("pattern", pattern);

    const std::shared_ptr<core::Object> source = weak_from_this().lock();
    // "event.ok" wins over "eventid"; with neither, an event made earlier stays.
    if (a.hasValue("event.ok") || a.hasValue("eventid"))
        eventCommit = std::make_shared<event::LUMOEvent>(source, a.get("event.ok", a.get("eventid", 0)), -1);
    if (a.hasValue("event.cancel"))
        eventCancel = std::make_shared<event::LUMOEvent>(source, a.get("event.cancel", 0), -1);

    // The names may have changed under the same locale, which the comparison in getDrawStr cannot
    // notice.
    placeholderValid = false;
    // stored needs both storage and pass, so the text is loaded only after they are read.
    if (stored())
        load();
    // Measured again now that label, hint and mask are known: an empty box made with one init shows its label.
    update();

    // Last, so that the text kept for a cancel is the loaded one.
    if (a.get("activate", false))
        activate();
}

} // namespace lumo::ivo
