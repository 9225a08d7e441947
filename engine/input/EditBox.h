// A single-line text entry box.
//
// The box is a node of a fixed size: an optional background (drawn first and sized to the box) and a
// system-font label for the text, left-aligned with a small margin and centred vertically. Text wider
// than the box scrolls: the label shows the end of the text - where typing happens - in whole
// characters that fit; the placeholder, shown greyed while the text is empty, shows its beginning.
// The parts draw at the box's global z and, through colour and opacity cascading, in the box's
// node colour and opacity. A new box is anchored at its centre, with white 20-point text.
//
// A tap on the box (began and ended inside it, the box and its ancestors visible) starts editing:
// the box takes the dispatcher's keyboard focus and typed text, backspace and return come to it.
// Editing ends on return, on a touch that begins outside the box (that touch is not claimed and goes
// on to the listeners below; a swallowing listener drawn above the box that claims it first leaves
// the editing on), when another box takes the focus, and from closeKeyboard. A box that
// leaves the scene or is deleted while editing gives the focus back without calling its delegate:
// the delegate usually belongs to a parent that may already be on its way out.
//
// Typed text is filtered before it is stored: control characters and line breaks are dropped (one
// line only), the numeric modes keep only what their keypads could type, the all-capitals flag
// upper-cases ASCII letters, and the maximum length (in code points) cuts what does not fit. Text set
// from code keeps to one line and to the maximum length but is otherwise taken as it is.
#pragma once

#include <string>

#include "base/Node.h"
#include "input/EventDispatcher.h"

namespace vx {

class EditBox;
class Label;
class LayerColor;

// Why editing ended.
enum class EditBoxEndAction { Unknown = 0, Return = 3 };

// The codes of the input flag (how the keyboard treats the text).
enum class EditBoxInputFlag {
    Password = 0,                  // shown as dots
    Sensitive = 1,                 // no dictionary or prediction; nothing to do on a desktop
    InitialCapsWord = 2,
    InitialCapsSentence = 3,
    InitialCapsAllCharacters = 4,  // ASCII letters are upper-cased as they are typed
    LowercaseAllCharacters = 5,
};

// The codes of the input mode (which keyboard is offered).
enum class EditBoxInputMode {
    Any = 0,
    EmailAddress = 1,
    Numeric = 2,      // digits only
    PhoneNumber = 3,  // digits and + * # ( ) - space
    Url = 4,
    Decimal = 5,      // digits and one decimal point
    SingleLine = 6,
};

// The codes of the return key's kind (its label on a phone keyboard).
enum class EditBoxReturnType { Default = 0, Done = 1, Send = 2, Search = 3, Go = 4 };

// Told what happens to a box. Not owned by the box; every call has an empty default.
class EditBoxDelegate {
public:
    using EndAction = EditBoxEndAction;
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* /*box*/) {}
    virtual void editBoxEditingDidEnd(EditBox* /*box*/) {}
    // After each change by typing (not after setText), with the new text.
    virtual void editBoxTextChanged(EditBox* /*box*/, const std::string& /*text*/) {}
    // Return was pressed; editing ends right after this call.
    virtual void editBoxReturn(EditBox* /*box*/) {}
    // After editBoxEditingDidEnd, with the reason.
    virtual void editBoxEditingDidEndWithAction(EditBox* /*box*/, EndAction /*action*/) {}
};

class EditBox : public Node, private TextInputTarget {
public:
    using EndAction = EditBoxEndAction;
    using InputFlag = EditBoxInputFlag;
    using InputMode = EditBoxInputMode;
    using ReturnType = EditBoxReturnType;

    // `background` may be null; it is retained as the first child and sized to the box.
    static EditBox* create(const Size& size, Node* background = nullptr);
    EditBox(const Size& size, Node* background);
    ~EditBox() override;

    const char* typeName() const override { return "EditBox"; }
    // The text in quotes ("***" for a password) and whether the box is being edited.
    std::string describe() const override;

    // --- text -----------------------------------------------------------------------------
    // UTF-8; invalid sequences become U+FFFD. Does not call the delegate.
    void setText(const std::string& utf8);
    const std::string& getText() const { return m_text; }
    void setPlaceHolder(const std::string& utf8);
    const std::string& getPlaceHolder() const { return m_placeholder; }
    // In code points; 0 or less is no limit. Text already longer is cut.
    void setMaxLength(int length);
    int getMaxLength() const { return m_maxLength; }

    // --- looks ----------------------------------------------------------------------------
    // The alpha of a Color4B applies to the typed text only; a Color3B is opaque.
    void setFontColor(const Color3B& color) { setFontColor(Color4B(color, 255)); }
    void setFontColor(const Color4B& color);
    const Color4B& getFontColor() const { return m_fontColor; }
    void setFontSize(float size);
    float getFontSize() const;
    void setFontName(const std::string& family);
    const std::string& getFontName() const;
    // The label that shows the text or the placeholder (for checks and dumps).
    const Label* textLabel() const { return m_label.get(); }
    // The caret: a thin bar in the font colour after the text, shown while editing, half a second
    // on and half off, on again at each change.
    const LayerColor* caret() const { return m_caret.get(); }
    Node* getBackground() const { return m_background.get(); }

    // --- keyboard -------------------------------------------------------------------------
    // Codes of EditBoxInputFlag / EditBoxInputMode / EditBoxReturnType; other values are kept
    // and have no effect.
    void setInputFlag(int flag);
    int getInputFlag() const { return m_inputFlag; }
    void setInputMode(int mode);
    int getInputMode() const { return m_inputMode; }
    void setReturnType(int type) { m_returnType = type; }
    int getReturnType() const { return m_returnType; }

    void setDelegate(EditBoxDelegate* delegate) { m_delegate = delegate; }
    EditBoxDelegate* getDelegate() const { return m_delegate; }

    // --- editing --------------------------------------------------------------------------
    bool isEditing() const { return m_editing; }
    // Starts editing as a tap would (only while the box is in the running scene).
    void openKeyboard();
    // Ends editing with EndAction::Unknown.
    void closeKeyboard();

    void setContentSize(const Size& size) override;
    void onEnter() override;
    void onExit() override;
    void visit(RenderQueue& queue, const Affine& parent) override;

private:
    // From the dispatcher while the box has the focus.
    void insertText(const std::string& utf8) override;
    void deleteBackward() override;
    void returnPressed() override;
    void focusLost() override;

    bool hit(Vec2 world) const;
    void endEditing(EndAction action);
    // Gives the dispatcher's focus back if the box holds it, without telling the delegate.
    void dropFocus();
    void textChanged();
    void refreshLabel();
    void placeCaret();
    void restartBlink();

    std::string m_text;
    std::u32string m_codes;  // m_text decoded
    std::string m_placeholder;
    int m_maxLength = 0;
    Color4B m_fontColor{255, 255, 255, 255};
    int m_inputFlag = static_cast<int>(InputFlag::InitialCapsSentence);
    int m_inputMode = static_cast<int>(InputMode::Any);
    int m_returnType = static_cast<int>(ReturnType::Default);
    EditBoxDelegate* m_delegate = nullptr;
    bool m_editing = false;

    // Children, held here too so that a removeAllChildren cannot leave them dangling.
    RefPtr<Node> m_background;
    RefPtr<Label> m_label;
    RefPtr<LayerColor> m_caret;  // shown while editing, blinking, after the last character
    uint64_t m_blinkFrame = 0;   // the frame whose time was last added to m_blinkTime
    float m_blinkTime = 0;       // seconds since the caret was last put on
    RefPtr<EventListenerTouchOneByOne> m_listener;
};

}  // namespace vx
