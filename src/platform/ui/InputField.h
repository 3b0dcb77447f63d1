#pragma once
// A one-line text entry. Selecting it (a click, or the event system) starts an edit: typed text,
// Backspace and SelectAll reach it through the UI system while it is the selected object, and
// the edit ends, firing onEndEdit with the text, when Enter is pressed or the selection moves
// elsewhere; Enter (a phone keyboard's Done) also fires onSubmit, after onEndEdit. Text is UTF-8; characterLimit (0 for none) counts code points, not bytes. Typed text
// loses ill-formed UTF-8 and control characters; text set from code is only cut to the limit.
// Typing goes in at the caret, which the arrow keys, Home and End move by code points; an edit
// starts, and text set from code leaves, the caret at the end.
#include <string>
#include <string_view>

#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"

namespace dirtline {

class InputField : public Selectable, public IPointerClickHandler {
    DIRTLINE_COMPONENT(InputField)
public:
    int characterLimit = 0;
    Text* textComponent = nullptr;      // shows the text
    GameObject* placeholder = nullptr;  // active only while the text is empty
    UiEvent<std::string> onValueChanged;
    UiEvent<std::string> onEndEdit;
    UiEvent<std::string> onSubmit;

    void fields(FieldVisitor& v) override {
        Selectable::fields(v);
        v("text", _text);
        v("characterLimit", characterLimit);
        v("textComponent", textComponent);
        v("placeholder", placeholder);
        v("onValueChanged", onValueChanged.persistentCalls);
        v("onEndEdit", onEndEdit.persistentCalls);
        v("onSubmit", onSubmit.persistentCalls);
    }
    void operations(OperationTable& ops) override { ops.add("setText", this, &InputField::setText); }

    const std::string& text() const { return _text; }
    void setText(const std::string& text) { set(text, true); }
    void SetTextWithoutNotify(const std::string& text) { set(text, false); }
    // Being edited: selected since its last OnSelect.
    bool isFocused() const { return _focused && isSelected(); }

    // Editing keys; they act only while it is being edited and interactable.
    void typeText(std::string_view utf8);
    void Backspace();
    void DeleteForward();
    void SelectAll();
    void MoveLeft();
    void MoveRight();
    void MoveToStart();
    void MoveToEnd();
    // Where typing goes in: a byte offset into text(), always at a code point's start.
    std::size_t caretIndex() const { return _caret; }
    // Ends the edit and gives up the selection.
    void EndEdit();
    // Enter: ends the edit, then submits the text; nothing while the field is not being edited.
    void Submit();

    void OnSelect() override;
    void OnDeselect() override;
    void OnPointerClick(PointerEventData& eventData) override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    // Code points in a UTF-8 string.
    static std::size_t codePointCount(std::string_view utf8);

private:
    bool editable() const;
    void set(std::string text, bool sendCallback);
    void edit(std::string text, std::size_t caret);
    void moveCaret(std::size_t caret);
    void refreshDisplay();

    std::string _text;
    std::size_t _caret = 0;
    bool _focused = false;      // OnSelect came and OnDeselect has not
    bool _allSelected = false;  // the next typed text replaces everything
};

}  // namespace dirtline
