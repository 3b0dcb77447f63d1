// Text entry through queued input: selection by click, UTF-8 editing, the character limit,
// SelectAll, and how an edit ends.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/InputField.h"
#include "support/UiTestScene.h"

namespace dirtline::test {
namespace {

// A field with its label and placeholder as children, and listeners that note each report in the
// order it arrives. Input is queued first and takes effect in the frame that follows, which type()
// and key() run themselves.
class UiInputField : public UiTestScene {
protected:
    UiInputField()
        : field(widget<InputField>("field", {100, 100}, {300, 40})),
          label(*area("label", {0, 0}, {300, 40}, &field.gameObject()).AddComponent<Text>()),
          placeholder(area("placeholder", {0, 0}, {300, 40}, &field.gameObject())) {
        placeholder.AddComponent<Text>()->text = "Your name";
        // Both texts cover the whole field and are drawn over it, so they would take the click
        // meant for the field if they stayed raycast targets.
        label.raycastTarget = false;
        placeholder.GetComponent<Text>()->raycastTarget = false;
        field.textComponent = &label;
        field.placeholder = &placeholder;
        field.onValueChanged.AddListener([this](const std::string& t) { values.push_back(t); });
        field.onEndEdit.AddListener([this](const std::string& t) { ended.push_back(t); });
        field.onSubmit.AddListener([this](const std::string& t) { submitted.push_back(t); });
        engine.frame();  // Start shows the (empty) text
    }
    void type(const std::string& text) {
        ui.queueText(text);
        engine.frame();
    }
    void key(UiKey k) {
        ui.queueKey(k);
        engine.frame();
    }

    // The order matters: members are built as declared, and label and placeholder are created as
    // children of field.
    InputField& field;
    Text& label;
    GameObject& placeholder;
    std::vector<std::string> values, ended, submitted;
};

TEST_F(UiInputField, TypesIntoTheClickedFieldAndShowsIt) {
    type("lost");  // nothing selected yet
    EXPECT_EQ(field.text(), "");
    EXPECT_TRUE(placeholder.activeSelf());

    // The point lies inside the field, which spans 100 to 400 across and 100 to 140 down.
    click({150, 120});
    EXPECT_EQ(selected(), &field.gameObject());
    EXPECT_TRUE(field.isFocused());
    type("Ré");
    type("mi");
    EXPECT_EQ(field.text(), "Rémi");
    EXPECT_EQ(label.text, "Rémi");
    EXPECT_FALSE(placeholder.activeSelf());
    // One report for each piece of queued text, not one for each character.
    EXPECT_EQ(values, (std::vector<std::string>{"Ré", "Rémi"}));
}

TEST_F(UiInputField, EditsByCodePoint) {
    // The limit counts code points, not bytes: the text that fits below is 1 + 3 + 4 + 1 = 9 bytes
    // but 4 code points.
    field.characterLimit = 4;
    click({150, 120});
    type("a\xE2\x82\xAC");                 // a€: 4 bytes, 2 code points
    type("\xF0\x9F\x98\x80" "bc");         // 😀bc: only 😀b fit
    EXPECT_EQ(field.text(), "a\xE2\x82\xAC\xF0\x9F\x98\x80" "b");
    type("z");
    EXPECT_EQ(InputField::codePointCount(field.text()), 4u);
    // Each Backspace takes a whole code point, so the length goes from 9 bytes to 8, 4, 1 and 0
    // and never leaves half a character.
    const std::vector<std::string> afterEachBackspace = {"a\xE2\x82\xAC\xF0\x9F\x98\x80", "a\xE2\x82\xAC", "a", ""};
    for (const std::string& expected : afterEachBackspace) {
        key(UiKey::Backspace);
        EXPECT_EQ(field.text(), expected);
    }
    std::size_t reports = values.size();
    key(UiKey::Backspace);  // on empty text: no change, no report
    EXPECT_EQ(values.size(), reports);
    EXPECT_TRUE(placeholder.activeSelf());

    type("\x01ok\xFF\n\xC0\xAF!");  // controls, a stray byte and an overlong '/' are dropped
    EXPECT_EQ(field.text(), "ok!");
}

TEST_F(UiInputField, TheCaretMovesByCodePointAndEditsHappenThere) {
    field.characterLimit = 6;
    click({150, 120});
    type("R\xC3\xA9mi");  // Rémi
    // The steps build on each other: each starts from the text and caret the one before left, so
    // their order cannot change.
    struct Step {
        std::vector<UiKey> keys;
        const char* typed;
        const char* text;
        std::size_t caret;  // bytes
    };
    // Worked through for the first step: the caret starts at byte 5, two Lefts cross i and m to
    // byte 3, just after the two-byte é, and the inserted X moves it to 4.
    for (const Step& s : {Step{{UiKey::Left, UiKey::Left}, "X", "R\xC3\xA9Xmi", 4},
                          Step{{UiKey::Home, UiKey::Delete}, "", "\xC3\xA9Xmi", 0},
                          Step{{UiKey::Right}, "", "\xC3\xA9Xmi", 2},
                          Step{{UiKey::End, UiKey::Backspace, UiKey::Right}, "", "\xC3\xA9Xm", 4},
                          Step{{UiKey::Home}, "12345", "123\xC3\xA9Xm", 3},  // the limit cuts what is typed
                          Step{{UiKey::SelectAll}, "A", "A", 1},
                          Step{{UiKey::SelectAll, UiKey::Left}, "Z", "ZA", 1}}) {
        // Keys are only queued here, so type() has them handled in the same frame as the text and
        // ahead of it.
        for (UiKey k : s.keys) ui.queueKey(k);
        type(s.typed);
        if (!*s.typed) engine.frame();
        EXPECT_EQ(field.text(), s.text);
        EXPECT_EQ(field.caretIndex(), s.caret) << s.text;
    }
    field.setText("from code");
    EXPECT_EQ(field.caretIndex(), field.text().size());
}

TEST_F(UiInputField, SelectAllMakesTheNextInputReplaceEverything) {
    field.setText("Old name");
    click({150, 120});
    key(UiKey::SelectAll);
    // The first input replaces the selected text and ends the selection, so the next piece is
    // appended.
    type("N");
    type("ew");
    EXPECT_EQ(field.text(), "New");
    key(UiKey::SelectAll);
    key(UiKey::Backspace);
    EXPECT_EQ(field.text(), "");
    // setText from code reports a change as typing does, while SelectAll, which changes no text,
    // reports nothing.
    EXPECT_EQ(values, (std::vector<std::string>{"Old name", "N", "New", ""}));
}

TEST_F(UiInputField, EnterOrAClickElsewhereEndsTheEdit) {
    click({150, 120});
    type("Kim");
    key(UiKey::Enter);
    EXPECT_EQ(ended, (std::vector<std::string>{"Kim"}));
    EXPECT_EQ(selected(), nullptr);
    // Enter cleared the selection, so this text and the second Enter reach no field: the text
    // stays and no further end is reported.
    type("x");
    key(UiKey::Enter);
    EXPECT_EQ(field.text(), "Kim");
    EXPECT_EQ(ended.size(), 1u);

    // Clicking again resumes with the old text kept and the caret at its end, so the mark is
    // appended.
    click({150, 120});
    type("!");
    click({800, 600});  // empty canvas: the selection is cleared
    EXPECT_EQ(ended, (std::vector<std::string>{"Kim", "Kim!"}));
    EXPECT_FALSE(field.isFocused());
    // Only Enter submits: leaving the field is no confirmation, nor an Enter after the edit.
    EXPECT_EQ(submitted, (std::vector<std::string>{"Kim"}));
}

TEST_F(UiInputField, NotInteractableRefusesSelectionAndTyping) {
    field.interactable = false;
    // The refused click leaves nothing selected, so typing has to be tried separately after
    // selecting from code.
    click({150, 120});
    EXPECT_EQ(selected(), nullptr);
    field.Select();  // selected from code, it still takes no typing
    type("x");
    EXPECT_EQ(field.text(), "");
}

}  // namespace
}  // namespace dirtline::test
