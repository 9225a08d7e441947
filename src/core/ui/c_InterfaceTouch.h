// The button of every screen: an image (c_Sprite) carrying an action string with two integer
// parameters and a text parameter, an optional tooltip, and for the action "WriteText" a
// single-line text entry box. What an action does is the router's business (CheckforTouch).
#pragma once

#include <string>

#include "core/c_Sprite.h"
#include "input/EditBox.h"

namespace vx {
class Scale9Sprite;
}
class c_Interface;
class c_ClippingNode;
class c_InterfaceLabel;

class c_InterfaceTouch : public c_Sprite {
public:
    // Fills the label linked to the box as the player types, and tells the screen when done.
    class c_MyEditBoxDelegate : public vx::EditBoxDelegate {
    public:
        ~c_MyEditBoxDelegate() override;
        void editBoxEditingDidBegin(vx::EditBox* box) override;
        void editBoxTextChanged(vx::EditBox* box, const std::string& text) override;
        void editBoxReturn(vx::EditBox* box) override;
    };

    // Text put into a label from an edit box is cut to this many characters (code points).
    static constexpr size_t kMaxEnteredText = 1999;

    // Autoreleased.
    static c_InterfaceTouch* create(const char* name, const char* action, int Parameter1, int Parameter2,
                                    const char* ParameterSring, const char* Tooltip, c_Interface* owner,
                                    const char* resource, float duration, bool loop, bool allowscroll);
    c_InterfaceTouch(const char* name, const char* action, int Parameter1, int Parameter2,
                     const char* ParameterSring, const char* Tooltip, c_Interface* owner, const char* resource,
                     float duration, bool loop, bool allowscroll);
    ~c_InterfaceTouch() override;

    const char* typeName() const override { return "c_InterfaceTouch"; }

    // Whether the pointer at (x, y), in view coordinates (y up from the bottom), is on the button; a
    // button in a clipper is also limited to the clipper's window.
    bool HitTest(int x, int y) const;
    // Shows the tooltip while pointer 0 is down on the button, hides it otherwise.
    void CheckforTooltip(int x, int y);
    // The button action router: whether the button takes pointer `pointer` at (x, y), running its
    // action on a release. Defined with the router.
    bool CheckforTouch(int x, int y, int pointer, float dt);
    // False for "donothing" and for inventory slots.
    bool HasRealAction() const;
    // Puts the text into the edit box and the label linked to it.
    void FillTextInputText(const char* text);
    // Records the clipper the button sits in (its hit test then uses the clipper's window) with
    // the clipper's offset on the screen, in whole points.
    void SetClipper(c_ClippingNode* clipper, int offsetX, int offsetY);
    // The label of the owner screen named by ParameterSring (the edit box's text), or null.
    c_InterfaceLabel* LinkedLabel() const;

    bool HasAction() const { return m_HasAction; }
    const char* Action() const { return m_HasAction ? action.c_str() : nullptr; }

    vx::EditBox* m_EditBox = nullptr;
    c_MyEditBoxDelegate* m_EditBoxDelegate = nullptr;  // owned
    int Parameter1 = 0;
    int Parameter2 = 0;
    c_Interface* m_Owner = nullptr;
    vx::Scale9Sprite* m_EditBoxBackground = nullptr;  // retained
    int m_ClipOffsetX = 0;
    int m_ClipOffsetY = 0;
    // The clipper the button was placed in, or null: decides the clipped hit test, whatever the
    // offsets (a clipper at x 0 or at the screen's bottom has a zero offset).
    c_ClippingNode* m_Clipper = nullptr;
    std::string action;
    std::string ParameterSring;
    std::string Tooltip;
    bool m_HasAction = false;
    bool m_HasParameterString = false;
    bool m_HasTooltip = false;
    bool allowscroll = false;

private:
    void buildEditBox();
};
