/*
 * Implements the button's own side of input: the hit test, the tooltip and the text entry box. A
 * button reaches its labels and tooltip by name through m_Owner at each use, so widgets may be
 * created in any order and a missing one is simply skipped. For "WriteText" the edit box is a
 * child of the button, and its delegate finds the button again through that parent link, copies
 * the entered text to the linked label and then tells the screen.
 */
#include "core/ui/c_InterfaceTouch.h"

#include <algorithm>

#include "core/Scales.h"
#include "core/c_ClippingNode.h"
#include "core/c_Input.h"
#include "core/ui/c_Interface.h"
#include "core/ui/c_InterfaceLabel.h"
#include "render/Scale9Sprite.h"
#include "text/Utf8.h"

namespace {

// The longest prefix of `text` with at most `maxCharacters` characters (code points), never cutting
// a character in two.
std::string cutText(const std::string& text, size_t maxCharacters) {
    // `end` is a byte offset and `count` counts characters: each step takes a lead byte, then the
    // continuation bytes (10xxxxxx) after it. With "aéb" (4 bytes) and a limit of 2, `end` goes 1,
    // then 3, and "aé" is returned.
    size_t end = 0;
    for (size_t count = 0; end < text.size() && count < maxCharacters; ++count) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    }
    return text.substr(0, end);
}

// Relies on buildEditBox adding the box directly to its button; a box under any other parent gives
// null and the delegate does nothing.
c_InterfaceTouch* buttonOf(vx::EditBox* box) {
    return box ? dynamic_cast<c_InterfaceTouch*>(box->getParent()) : nullptr;
}

}  // namespace

// --- edit box delegate ----------------------------------------------------------------------

c_InterfaceTouch::c_MyEditBoxDelegate::~c_MyEditBoxDelegate() = default;

// The linked label is emptied while the player types; editBoxReturn fills it again.
void c_InterfaceTouch::c_MyEditBoxDelegate::editBoxEditingDidBegin(vx::EditBox* box) {
    if (c_InterfaceTouch* b = buttonOf(box))
        if (c_InterfaceLabel* label = b->LinkedLabel()) label->setString("");
}

void c_InterfaceTouch::c_MyEditBoxDelegate::editBoxTextChanged(vx::EditBox*, const std::string&) {}

void c_InterfaceTouch::c_MyEditBoxDelegate::editBoxReturn(vx::EditBox* box) {
    c_InterfaceTouch* b = buttonOf(box);
    if (!b) return;
    c_InterfaceLabel* label = b->LinkedLabel();
    if (!label) return;
    // The label is filled before the screen is told, so TextInputEnded can read the final text
    // from it.
    label->setString(cutText(box->getText(), kMaxEnteredText));
    if (b->m_Owner) b->m_Owner->TextInputEnded(label);
}

// --- button ---------------------------------------------------------------------------------

c_InterfaceTouch* c_InterfaceTouch::create(const char* name, const char* action, int Parameter1, int Parameter2,
                                           const char* ParameterSring, const char* Tooltip, c_Interface* owner,
                                           const char* resource, float duration, bool loop, bool allowscroll) {
    return vx::makeAuto<c_InterfaceTouch>(name, action, Parameter1, Parameter2, ParameterSring, Tooltip, owner,
                                          resource, duration, loop, allowscroll);
}

// The m_Has flags keep a null argument apart from an empty string, as the members hold "" in both
// cases. The edit box comes last because it reads the action, both parameters and the size the
// image gave the button.
c_InterfaceTouch::c_InterfaceTouch(const char* name, const char* act, int p1, int p2, const char* ps,
                                   const char* tooltip, c_Interface* owner, const char* resource, float duration,
                                   bool loop, bool scroll)
    : c_Sprite(resource, duration, loop), Parameter1(p1), Parameter2(p2), m_Owner(owner), allowscroll(scroll) {
    setName(name ? name : "");
    setGlobalZOrder(3);
    if (act) action = act, m_HasAction = true;
    if (ps) ParameterSring = ps, m_HasParameterString = true;
    if (tooltip) Tooltip = tooltip, m_HasTooltip = true;
    if (m_HasAction && action == "WriteText") buildEditBox();
}

c_InterfaceTouch::~c_InterfaceTouch() {
    // The box is a child and outlives this body, until the base class lets its children go, so it
    // must drop the delegate before the delegate is deleted.
    if (m_EditBox) m_EditBox->setDelegate(nullptr);
    delete m_EditBoxDelegate;
    if (m_EditBoxBackground) m_EditBoxBackground->release();
}

// Runs once, from the constructor. The box is centred with a margin of 4 interface units on each
// side: at scale 2 a 200 x 60 button gets a 184 x 44 box.
void c_InterfaceTouch::buildEditBox() {
    const float s = static_cast<float>(g_GlobalScalingInterface);
    const vx::Size size = getContentSize();
    m_EditBoxBackground = vx::Scale9Sprite::create();
    // This reference is the button's own, released in the destructor, and keeps the pointer valid
    // whatever the box does with its background.
    m_EditBoxBackground->retain();
    m_EditBox = vx::EditBox::create(vx::Size(size.width - 8 * s, size.height - 8 * s), m_EditBoxBackground);
    m_EditBox->setPosition(size.width * 0.5f, size.height * 0.5f);
    m_EditBox->setAnchorPoint({0.5f, 0.5f});
    m_EditBox->setFontColor(vx::Color4B(51, 27, 0, 255));
    m_EditBox->setColor(vx::Color3B(255, 209, 130));
    m_EditBox->setFontSize(30 * s);
    m_EditBox->setGlobalZOrder(3);
    // For a "WriteText" button the two parameters are not action values: they carry the input flag
    // and the input mode of the box.
    m_EditBox->setInputFlag(Parameter1);
    m_EditBox->setInputMode(Parameter2);
    m_EditBox->setReturnType(static_cast<int>(vx::EditBoxReturnType::Done));
    m_EditBoxDelegate = new c_MyEditBoxDelegate();
    m_EditBox->setDelegate(m_EditBoxDelegate);
    addChild(m_EditBox);
}

// The bounds are inclusive, so a touch exactly on an edge counts. Visibility is not tested here;
// callers that care must check it, as CheckforTooltip does.
bool c_InterfaceTouch::HitTest(int x, int y) const {
    vx::Rect box = getBoundingBox();
    if (m_Clipper) {
        // The clipper is drawn at the interface scale.
        const float s = static_cast<float>(g_GlobalScalingInterface);
        box = vx::Rect(box.origin.x * s, box.origin.y * s, box.size.width * s, box.size.height * s);
    }
    const float px = static_cast<float>(x), py = static_cast<float>(y);
    // The offset moves the scaled box to its place on the screen: at scale 2, x 10 and width 50
    // become 20..120, and an offset of 30 makes that 50..150.
    if (px < box.minX() + m_ClipOffsetX || px > box.maxX() + m_ClipOffsetX) return false;
    if (py < box.minY() + m_ClipOffsetY || py > box.maxY() + m_ClipOffsetY) return false;
    if (m_Clipper) {
        // Rows scrolled out of the clipper's window cannot be touched.
        const float cx = m_Clipper->getPositionX(), halfW = m_Clipper->m_SizeX / 2;
        if (px < cx - halfW || px > cx + halfW) return false;
        const float cy = m_Clipper->getPositionY(), halfH = m_Clipper->m_SizeY / 2;
        // The clipper's position is its centre with y downward, while the pointer's y runs upward,
        // so the pointer is flipped first. With a visible height of 600, y 450 becomes 150, inside
        // a clipper centred at 200 and 200 high (100..300).
        const float topDown = static_cast<float>(GetVisibleHeight()) - py;
        if (topDown < cy - halfH || topDown > cy + halfH) return false;
    }
    return true;
}

// Needs two widgets of the owner screen: a label named by Tooltip and a background button named
// Tooltip + "_tooltip". If either is missing, neither is touched. Hiding also happens here, so the
// call must be repeated after the release for the tooltip to go.
void c_InterfaceTouch::CheckforTooltip(int x, int y) {
    if (!m_HasTooltip || !m_Owner) return;
    c_InterfaceLabel* label = m_Owner->FindLabel(Tooltip.c_str());
    c_Sprite* background = m_Owner->FindButton((Tooltip + "_tooltip").c_str());
    if (!label || !background) return;
    if (isVisible() && HitTest(x, y) && g_Input && g_Input->m_Down[0]) {
        // The font is applied again at each showing, so the tooltip follows the current language
        // even if that changed after the label was built.
        if (c_InterfaceLabel::UsesSystemFont(c_InterfaceLabel::CurrentLanguage())) {
            if (float size = c_InterfaceLabel::SystemFontSizeFor(label->m_FontName); size > 0)
                label->setSystemFontSize(size);
            label->setSystemFontName(c_InterfaceLabel::kSystemFont);
        } else {
            label->setBMFontFilePath("tolm_fonts/" + label->m_FontName + ".fnt");
            label->setLineSpacing(-5);
        }
        label->setVisible(true);
        background->setVisible(true);
    } else {
        label->setVisible(false);
        background->setVisible(false);
    }
}

// A button without any action counts as real; a name containing "InterfaceSlot_" rules it out
// whatever its action.
bool c_InterfaceTouch::HasRealAction() const {
    return (!m_HasAction || action != "donothing") && getName().find("InterfaceSlot_") == std::string::npos;
}

c_InterfaceLabel* c_InterfaceTouch::LinkedLabel() const {
    if (!m_Owner || !m_HasParameterString) return nullptr;
    return m_Owner->FindLabel(ParameterSring.c_str());
}

void c_InterfaceTouch::FillTextInputText(const char* text) {
    if (!m_EditBox) return;
    const std::string t = text ? text : "";
    m_EditBox->setText(t);
    if (c_InterfaceLabel* label = LinkedLabel()) {
        const int boxMax = m_EditBox->getMaxLength();
        // The box gets the whole text, the label the shorter of the two limits: a box maximum of
        // 20 cuts at 20 characters, a maximum of 0 or less leaves kMaxEnteredText.
        label->setString(cutText(t, boxMax > 0 ? std::min(static_cast<size_t>(boxMax), kMaxEnteredText) : kMaxEnteredText));
    }
}

// The clipper is not retained, so it must outlive the button's hit tests or be replaced by null
// here.
void c_InterfaceTouch::SetClipper(c_ClippingNode* clipper, int offsetX, int offsetY) {
    m_Clipper = clipper;
    m_ClipOffsetX = offsetX;
    m_ClipOffsetY = offsetY;
}
