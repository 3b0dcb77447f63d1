/*
 * Edits one line of UTF-8 text held in _text with a byte-offset caret. Each editing key first
 * checks editable(), works out the new string and caret, and passes them to edit(), which goes
 * through set(), the one place that stores text, redraws it and fires onValueChanged. Typed input
 * is filtered before it is joined to the text, so caret steps can find code points just by
 * skipping continuation bytes. Focus follows the event system: OnSelect opens an edit, and
 * OnDeselect closes it and fires onEndEdit, which is why EndEdit only clears the selection.
 */
#include "platform/ui/InputField.h"

#include <algorithm>
#include <utility>

#include "platform/app/Engine.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace dirtline {
namespace {

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Length of the well-formed UTF-8 sequence starting at s[i] (no overlongs, no surrogates,
// nothing above U+10FFFF), or 0.
std::size_t sequenceLength(std::string_view s, std::size_t i) {
    auto lead = static_cast<unsigned char>(s[i]);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    // Only the second byte's range depends on the lead, so narrowing it here is enough to rule out
    // the bad encodings: ED A0 80 would be the surrogate U+D800, and A0 is above the 9F allowed
    // after ED.
    unsigned char low = 0x80, high = 0xBF;  // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the string counts as ill-formed; this also keeps the reads
    // below in bounds.
    if (i + length > s.size()) return 0;
    auto second = static_cast<unsigned char>(s[i + 1]);
    if (second < low || second > high) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (!isContinuation(static_cast<unsigned char>(s[i + k]))) return 0;
    return length;
}

// The well-formed, printable code points of typed text.
std::string sanitizeTyped(std::string_view typed) {
    std::string out;
    for (std::size_t i = 0; i < typed.size();) {
        std::size_t length = sequenceLength(typed, i);
        if (length == 0) {
            // Skips one byte, not the presumed length, so good text after a bad lead survives: C3
            // 41 drops C3 and keeps "A".
            ++i;
            continue;
        }
        auto first = static_cast<unsigned char>(typed[i]);
        bool control = length == 1 && (first < 0x20 || first == 0x7F);
        if (!control) out.append(typed.substr(i, length));
        i += length;
    }
    return out;
}

// The first `count` code points.
std::string_view firstCodePoints(std::string_view s, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t seen = 0; i < s.size(); ++i) {
        if (isContinuation(static_cast<unsigned char>(s[i]))) continue;
        // Stops at the lead byte after the last wanted code point, so that one keeps its
        // continuation bytes: "aéb" with count 2 gives 3 bytes.
        if (seen == count) break;
        ++seen;
    }
    return s.substr(0, i);
}

}  // namespace

std::size_t InputField::codePointCount(std::string_view utf8) {
    std::size_t count = 0;
    for (char c : utf8)
        if (!isContinuation(static_cast<unsigned char>(c))) ++count;
    return count;
}

bool InputField::editable() const { return isFocused() && isActiveAndEnabled() && IsInteractable(); }

void InputField::set(std::string text, bool sendCallback) {
    if (characterLimit > 0) text = std::string(firstCodePoints(text, static_cast<std::size_t>(characterLimit)));
    // Set before the equality test, so setting the same text still sends the caret to the end,
    // though without a redraw or an event.
    _caret = text.size();
    if (text == _text) return;
    _text = std::move(text);
    refreshDisplay();
    if (sendCallback) onValueChanged.Invoke(_text);
}

// An edit by the player: the caret stays where the edit left it.
void InputField::edit(std::string text, std::size_t caret) {
    _allSelected = false;
    set(std::move(text), true);
    // set() left the caret at the end, so it is placed afterwards, and clamped because the stored
    // text may be shorter than the one passed in.
    _caret = std::min(caret, _text.size());
}

void InputField::moveCaret(std::size_t caret) {
    _caret = std::min(caret, _text.size());
    while (_caret > 0 && _caret < _text.size() && isContinuation(static_cast<unsigned char>(_text[_caret]))) --_caret;
}

void InputField::typeText(std::string_view utf8) {
    if (!editable()) return;
    std::string typed = sanitizeTyped(utf8);
    if (typed.empty()) return;
    std::string before = _allSelected ? std::string() : _text.substr(0, _caret);
    std::string after = _allSelected ? std::string() : _text.substr(_caret);
    // Trims the typed part rather than the joined text, which would lose its tail in set(). With
    // limit 5, "abcd" and the caret at 2, typing "xyz" has room for 1 and gives "abxcd", caret 3.
    // The comparison keeps the unsigned subtraction from wrapping when the text is already over
    // the limit.
    if (characterLimit > 0) {
        std::size_t used = codePointCount(before) + codePointCount(after);
        std::size_t limit = static_cast<std::size_t>(characterLimit);
        typed = std::string(firstCodePoints(typed, used < limit ? limit - used : 0));
    }
    edit(before + typed + after, before.size() + typed.size());
}

void InputField::Backspace() {
    if (!editable()) return;
    if (_allSelected) return edit(std::string(), 0);
    if (_caret == 0) return;
    // Steps back over continuation bytes to the lead, so a whole code point goes at once: after
    // "é" (C3 A9) the caret moves from 2 to 0.
    std::size_t start = _caret - 1;
    while (start > 0 && isContinuation(static_cast<unsigned char>(_text[start]))) --start;
    edit(_text.substr(0, start) + _text.substr(_caret), start);
}

void InputField::DeleteForward() {
    if (!editable()) return;
    if (_allSelected) return edit(std::string(), 0);
    if (_caret >= _text.size()) return;
    std::size_t end = _caret + 1;
    while (end < _text.size() && isContinuation(static_cast<unsigned char>(_text[end]))) ++end;
    edit(_text.substr(0, _caret) + _text.substr(end), _caret);
}

// With everything selected, left and right go to that end of the text, as text boxes do.
void InputField::MoveLeft() {
    if (!editable()) return;
    if (std::exchange(_allSelected, false)) return moveCaret(0);
    if (_caret > 0) moveCaret(_caret - 1);
}

void InputField::MoveRight() {
    if (!editable()) return;
    if (std::exchange(_allSelected, false)) return moveCaret(_text.size());
    if (_caret >= _text.size()) return;
    // Scans forward itself because moveCaret() backs up to a lead byte: from 0 before "é",
    // moveCaret(1) would return to 0.
    std::size_t next = _caret + 1;
    while (next < _text.size() && isContinuation(static_cast<unsigned char>(_text[next]))) ++next;
    _caret = next;
}

void InputField::MoveToStart() {
    if (!editable()) return;
    _allSelected = false;
    moveCaret(0);
}

void InputField::MoveToEnd() {
    if (!editable()) return;
    _allSelected = false;
    moveCaret(_text.size());
}

void InputField::SelectAll() {
    if (editable()) _allSelected = true;
}

void InputField::EndEdit() {
    UiSystem* ui = engine().system<UiSystem>();
    EventSystem* events = ui ? ui->eventSystem() : nullptr;
    if (events && events->currentSelectedGameObject() == &gameObject())
        events->SetSelectedGameObject(nullptr);  // OnDeselect fires onEndEdit
}

void InputField::Submit() {
    if (!isFocused()) return;
    // Clearing the selection runs OnDeselect, so onEndEdit listeners are called before onSubmit's,
    // and onSubmit gets the text as they left it.
    EndEdit();
    onSubmit.Invoke(_text);
}

void InputField::OnSelect() {
    _focused = true;
    _allSelected = false;
    _caret = _text.size();
}

void InputField::OnDeselect() {
    if (!_focused) return;
    // Cleared before the event, so a listener that asks isFocused() finds the edit already over.
    _focused = false;
    _allSelected = false;
    onEndEdit.Invoke(_text);
}

void InputField::OnPointerClick(PointerEventData&) {
    if (IsInteractable() && !isSelected()) Select();
}

void InputField::OnEnable() { refreshDisplay(); }

// References set in code after the field was enabled get the text here.
void InputField::Start() { refreshDisplay(); }

// The edit goes on if it is still the selected object when enabled again.
void InputField::OnDisable() {
    Selectable::OnDisable();
    _allSelected = false;
}

void InputField::refreshDisplay() {
    if (textComponent) textComponent->text = _text;
    if (placeholder && placeholder->activeSelf() != _text.empty()) placeholder->SetActive(_text.empty());
}

}  // namespace dirtline
