#pragma once

#include "lumo/core/EventHandler.h"
#include "lumo/core/Updatable.h"
#include "lumo/ivo/Interactive.h"
#include "lumo/vo/VOString.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumo::event {
class LUMOEvent;
}

namespace lumo::locale {
class Locale;
}

namespace lumo::ivo {

// The single-line text entry. Typing is the host's: activate asks the host application for a native text
// field over the box, the host reports the text, caret, selection and scrolling back, and the box draws them
// itself (a translucent selection, a blinking caret) while the field stays invisible on top. While idle the box
// is a plain text object showing its text, or the label and hint locale strings when it is empty. Enter
// commits (when check allows it) and Escape restores the old text; each posts its event to the parent. The
// text can be kept in the profile storage, section "User" — never for a password box.
//
// Threads: the box lives on the main thread. The host's field runs on the window system's thread and must
// report through the queue* operations only; they are thread-safe, and the box applies what they queued, in
// order, at its next update on the main thread. Reports that arrive while the box is not being edited are
// dropped. The host calls deactivate(commit, fire) directly only from inside its Application::activate and
// Application::deactivate, which the engine calls on the main thread.
class VOEditBox : public vo::VOString, public Interactive, public core::EventHandler, public core::Updatable {
public:
    // Lets a subclass filter typed text; the engine and the host do not call it themselves.
    class InputFilter {
    public:
        virtual ~InputFilter() = default;
        // The text to insert in place of text.
        virtual std::string filter(std::string_view text) = 0;
    };

    // What password boxes show for each character.
    static constexpr char MASK = '*';
    static constexpr std::int32_t SELECTION_COLOR = 0x55000000;
    static constexpr std::int32_t CARET_COLOR = static_cast<std::int32_t>(0xFF000000);

    VOEditBox() = default;

    // --- editing ---

    // Starts editing through the host (the box must be owned by a shared_ptr); true when editing afterwards.
    bool activate() override;
    // Ends editing without committing, through the host; true when not editing afterwards.
    bool deactivate() override;
    // The host's end of editing: with commit, refused (false) when check refuses the text; without, the text
    // of the start of editing comes back. With fire the commit or cancel event is posted.
    virtual bool deactivate(bool commit, bool fire);
    // The length limit; subclasses add their own conditions.
    virtual bool check(const std::optional<std::string>& text);
    // Posts the commit or the cancel event, when there is one, to the parent.
    virtual void finish(bool commit);

    bool enabled() const override { return enabledFlag; }
    bool setEnabled(bool on) override;
    virtual bool isActive() const { return active; }

    // --- the host's reports, main thread ---

    using vo::VOString::set;
    // The text is measured and, when there is a storage key, stored at once.
    void set(const std::optional<std::string>& s) override;
    virtual void set(const std::optional<std::string>& text, std::int32_t caret, std::int32_t start, std::int32_t end,
                     std::int32_t scroll);
    virtual void setCaretPos(std::int32_t pos) { caretPos = pos; }
    virtual void setSelection(std::int32_t start, std::int32_t end);
    virtual void setScrollOffset(std::int32_t offset) { scrollOffset = offset; }

    // --- the host's reports, any thread: applied at the next update ---

    void queueSet(std::string text);
    void queueSet(std::string text, std::int32_t caret, std::int32_t start, std::int32_t end, std::int32_t scroll);
    void queueCaretPos(std::int32_t pos);
    void queueSelection(std::int32_t start, std::int32_t end);
    void queueScrollOffset(std::int32_t offset);
    // Enter (commit, fire) or Escape (no commit, fire): at the next update the box asks the host application to
    // end editing, as the engine's own deactivate does.
    void queueDeactivate(bool commit, bool fire);

    // --- properties ---

    // The value of the locale string that label, hint or desc names; absent when there is none.
    virtual std::optional<std::string> getDesc() const;
    virtual std::optional<std::string> getHint() const;
    virtual std::optional<std::string> getLabel() const;
    virtual InputFilter* getFilter();
    virtual bool hasFilter() { return getFilter() != nullptr; }
    virtual std::int32_t getMaxLength() const { return maxLength; }
    virtual bool isCaps() const { return caps; }
    virtual bool isEmail() const { return email; }
    virtual bool isNumbers() const { return numbers; }
    virtual bool isPass() const { return pass; }
    bool isAutosave() const { return autosave; }
    const std::optional<std::string>& getPattern() const { return pattern; }

    // The width of the first n characters of the text as shown; 0 without a text or a font.
    std::int32_t getCurretPos(std::int32_t n);
    // Reads the text from the storage, the empty text when none is stored.
    void load();
    void save();

    // The text (masked for a password box), or when it is empty the label's and the hint's texts joined.
    const std::optional<std::string>& getDrawStr() override;

    // The box takes no engine input.
    bool dispatch(const std::shared_ptr<event::Event>& event) override;
    bool process(const std::shared_ptr<event::Event>& event) override;

    // Applies the host's queued reports, then makes the caret blink while editing.
    bool update(std::int64_t dt) override;
    using vo::VOString::update;

    void draw(core::Render& render, std::int32_t x, std::int32_t y) override;

    // The text's settings ("value" is not stored), then "label", "hint", "desc", "storage", "length", "pass",
    // "email", "numbers", "caps", "autosave", "pattern", "event.ok" or "eventid", "event.cancel"; a stored
    // text replaces "value"; finally "activate".
    void init(const std::shared_ptr<xml::Attributes>& attributes,
              const std::shared_ptr<engine::DataRes>& resources) override;

protected:
    // Whether the text goes to and comes from the storage: a key is set and the box is no password box.
    bool stored() const { return storage.has_value() && !pass; }

    bool pass = false;
    bool email = false;
    bool numbers = false;
    std::optional<std::string> label;
    // Caret countdown in ms; the caret shows while it is negative.
    std::int64_t cBlinkDT = 0;
    std::optional<std::string> hint;
    std::optional<std::string> desc;
    // The key in the storage section "User"; none keeps nothing.
    std::optional<std::string> storage;
    std::optional<std::string> pattern;
    // ≤ 0: no limit.
    std::int32_t maxLength = -1;
    std::shared_ptr<event::LUMOEvent> eventCommit;
    std::shared_ptr<event::LUMOEvent> eventCancel;
    std::optional<std::string> oldValue;
    // Half period of the caret blinking, ms.
    std::int32_t cBlinkT = 200;
    std::int32_t selStart = 0;
    std::int32_t selEnd = 0;
    std::int32_t caretPos = 0;
    // Pixels the host has scrolled the text to the left.
    std::int32_t scrollOffset = 0;
    bool caps = false;
    bool autosave = false;
    bool active = false;
    bool enabledFlag = true;

private:
    struct Report {
        enum class Kind { TEXT, STATE, CARET, SELECTION, SCROLL, END };
        Kind kind;
        std::string text;
        std::int32_t a = 0;
        std::int32_t b = 0;
        std::int32_t c = 0;
        std::int32_t d = 0;
    };

    void queue(Report report);
    void apply(Report& report);
    // The text as shown: svalue, or its mask for a password box; absent without a text.
    const std::optional<std::string>& shownText();
    std::shared_ptr<VOEditBox> self();
    std::optional<std::string> localeValue(const std::optional<std::string>& entryName) const;

    // The host's reports, filled on its thread and swapped out at the update.
    std::mutex inboxLock;
    std::vector<Report> inbox;
    std::vector<Report> applying;

    // While init applies "value": the text is not written to the storage.
    bool initialising = false;

    // The label's and hint's texts joined (none when neither exists), remade when the locale or init changes
    // them: the idle box asks for it at every frame.
    std::optional<std::string> placeholder;
    std::shared_ptr<locale::Locale> placeholderLocale;
    bool placeholderValid = false;
    // The mask of svalue, a holder rewritten in place.
    std::optional<std::string> masked;
};

} // namespace lumo::ivo
