/*
 * Builds a screen's buttons, labels and clippers from its layout text and runs them frame by
 * frame. init loads the text, BuildFromText parses it, and BuildFromRoot passes each element to
 * createFromElement, which calls the matching Create method. The lists of widgets hold one
 * reference each, given up by the Remove methods or the destructor, while the name maps serve the
 * lookups. update then offers touches and tooltips to the buttons and advances two timed effects:
 * the blinking marker started by SetAnimation and the message box filled by SetExplanation. A
 * clipper must exist before a widget can name it as parent.
 */
#include "core/ui/c_Interface.h"

#include <algorithm>
#include <cstring>

#include "base/Director.h"
#include "core/Statistics.h"
#include "core/Scales.h"
#include "core/c_ClippingNode.h"
#include "core/c_DataFile.h"
#include "core/c_FrameworkLinks.h"
#include "core/c_Input.h"
#include "core/c_Localization.h"
#include "core/c_SceneManager.h"
#include "core/c_Sprite.h"
#include "core/c_XmlText.h"
#include "core/ui/c_ActionRouter.h"
#include "core/ui/c_InterfaceLabel.h"
#include "core/ui/c_InterfaceTouch.h"
#include "render/DrawNode.h"

// One pointer shared by all screens and holding no reference. Whatever releases a button has to
// clear it first if it points there, as the destructor and RemoveButton do.
c_InterfaceTouch* c_Interface::m_LastTouchItem = nullptr;

namespace {

// One list for both kinds of widget: each name is tried as a button and as a label, and the kind
// that does not exist is passed over by setVisibleIf.
const char* const kExplanationWidgets[] = {"Explanation", "ExplanationChapter", "Explanation_background",
                                           "Explanation_Item", "Explanation_Item_Background"};

// A null or unknown word means centre, so a misspelt "lefft" places the widget relative to the
// middle rather than rejecting it.
int relativeX(const char* v) {
    if (!v) return LAYOUT_CENTER;
    if (std::strcmp(v, "left") == 0) return LAYOUT_LEFT;
    if (std::strcmp(v, "right") == 0) return LAYOUT_RIGHT;
    return LAYOUT_CENTER;
}

int relativeY(const char* v) {
    if (!v) return LAYOUT_CENTER;
    if (std::strcmp(v, "top") == 0) return LAYOUT_TOP;
    if (std::strcmp(v, "bottom") == 0) return LAYOUT_BOTTOM;
    return LAYOUT_CENTER;
}

// Unlike the two position helpers, this one falls back to left for a null or unknown word.
int alignOf(const char* v) {
    if (v && std::strcmp(v, "right") == 0) return LAYOUT_ALIGN_RIGHT;
    if (v && std::strcmp(v, "center") == 0) return LAYOUT_ALIGN_CENTER;
    return LAYOUT_ALIGN_LEFT;
}

// The cast keeps divisions by the scale in floating point, which the limits in IsCompactLayout
// rely on.
float interfaceScale() { return static_cast<float>(g_GlobalScalingInterface); }

// Accepts null, so a layout may leave out optional widgets without a check at each call.
void setVisibleIf(vx::Node* n, bool visible) {
    if (n) n->setVisible(visible);
}

// Languages whose line count is estimated from the text length (characters per line).
int charactersPerLine(int language) {
    // 0 means no estimate: SetExplanation then keeps the line count the label itself reports.
    switch (language) {
        case 1: case 9: return 20;
        case 8: return 25;
        case 20: return 45;
        default: return 0;
    }
}

}  // namespace

// A new screen forgets the last touched button even when that button belongs to another screen
// that is still open.
c_Interface::c_Interface(const char* name) : c_Scene(name) { m_LastTouchItem = nullptr; }

// Everything is detached before anything is released. The widgets survive the detaching through
// the references held by the lists, so the loops below still work on live objects. Clippers are
// released after the buttons and labels that were placed inside them.
c_Interface::~c_Interface() {
    for (c_ClippingNode* c : m_Clippers) c->removeAllChildren();
    removeAllChildren();
    for (c_InterfaceTouch* b : m_Buttons) {
        // The last touched button must not outlive its screen.
        if (m_LastTouchItem == b) m_LastTouchItem = nullptr;
        b->release();
    }
    for (c_InterfaceLabel* l : m_Labels) l->release();
    for (c_ClippingNode* c : m_Clippers) c->release();
    m_Buttons.clear();
    m_Labels.clear();
    m_Clippers.clear();
    m_ButtonsByName.clear();
    m_LabelsByName.clear();
}

// --- building ------------------------------------------------------------------------------

bool c_Interface::init(int, int) {
    // The two parameters are ignored and the result of BuildFromText is dropped, so a bad layout
    // still gives a screen, only an empty one. The text is freed after building because the nodes
    // of a rapidxml document point into the parsed buffer.
    const std::string file = "tolm_scenes/" + getName() + ".data";
    char* text = c_DataFile::Load(file.c_str());
    BuildFromText(text);
    delete[] text;
    return true;
}

// Returns false only when there is text and it fails to parse. Missing or empty text is reported
// too, but leaves ok true.
bool c_Interface::BuildFromText(char* text) {
    const std::string file = "tolm_scenes/" + getName() + ".data";
    rapidxml::xml_document<> doc;
    std::string why;
    bool ok = true;
    rapidxml::xml_node<>* root = nullptr;
    if (text && *text) {
        ok = c_XmlText::Parse(doc, text, file.c_str(), &why);
        if (ok)
            root = doc.first_node("root");
        else
            ReportDataFileProblem("BadLayout", why + ": the screen \"" + getName() + "\" is empty");
    } else {
        ReportDataFileProblem("BadLayout", file + " is missing or empty: the screen \"" + getName() + "\" is empty");
    }
    // Init runs with a null root when the text is missing or has no "root" node. After a failed
    // parse it is skipped and only the content size is set, since the placement code measures from
    // that size.
    if (root || ok)
        Init(root);
    else
        setContentSize(vx::Director::getInstance()->getWinSize());  // the screen is built, empty
    BuildFromRoot(root);
    return ok;
}

// Buttons are built before texts, so a text can name any clipper of the "buttons" section, while a
// button can only name one that stands above it there. With a null root nothing is created, but
// the state below is still reset.
void c_Interface::BuildFromRoot(rapidxml::xml_node<>* root) {
    if (root) {
        if (rapidxml::xml_node<>* buttons = root->first_node("buttons"))
            for (rapidxml::xml_node<>* e = buttons->first_node(); e; e = e->next_sibling())
                if (e->type() == rapidxml::node_element) createFromElement(e, false);
        if (rapidxml::xml_node<>* texts = root->first_node("texts"))
            for (rapidxml::xml_node<>* e = texts->first_node(); e; e = e->next_sibling())
                if (e->type() == rapidxml::node_element) createFromElement(e, true);
    }
    m_ExplanationTimer = 0;
    // The message box starts hidden, with its timer at 0, until SetExplanation fills it.
    for (const char* n : kExplanationWidgets) {
        setVisibleIf(FindButton(n), false);
        setVisibleIf(FindLabel(n), false);
    }
    m_MarkerBlinking = false;
    // The timer belongs to another part of the program and may be absent, hence the null check.
    // Building a screen restarts it, so no earlier hold time carries over.
    if (float* hold = c_FrameworkLinks::current().HoldTimer()) *hold = 0;
}

// Turns one layout element into a widget, or reports why it cannot and skips it, leaving the rest
// of the screen to be built. In the "texts" section the tag name is not looked at: each element
// there is a text. In "buttons" the tag decides, and a tag other than button, text or clipper is
// dropped without a report.
void c_Interface::createFromElement(rapidxml::xml_node<>* e, bool inTexts) {
    auto Attr = &c_XmlText::Attr;
    auto IntAttr = &c_XmlText::IntAttr;
    const std::string kind = inTexts ? "text" : e->name();
    if (kind != "button" && kind != "text" && kind != "clipper") return;

    const std::string file = "tolm_scenes/" + getName() + ".data";
    const char* name = Attr(e, "name");
    const char* relx = Attr(e, "posxrelative");
    const char* rely = Attr(e, "posyrelative");
    const char* parent = Attr(e, "parent");
    // Only the first missing attribute is reported. The checks also let the code below use name,
    // and resource for buttons and clippers, without testing for null.
    const char* missing = !name ? "name" : !relx ? "posxrelative" : !rely ? "posyrelative" : nullptr;
    if (!missing && kind != "text" && !Attr(e, "resource")) missing = "resource";
    if (!missing && kind == "text")
        missing = !Attr(e, "label") ? "label" : !Attr(e, "font") ? "font" : !Attr(e, "align") ? "align" : nullptr;
    auto reject = [&](const std::string& reason) {
        SendStatistic("BadLayout", file + ": <" + std::string(e->name()) + (name ? " name=\"" + std::string(name) + "\"" : "") +
                                       "> " + reason + ", skipped");
    };
    if (missing) return reject(std::string("without ") + missing);
    // The parent of a clipper is not read at all, because clippers are always added to the screen
    // itself.
    if (kind != "clipper" && parent && !FindClipping(parent))
        return reject("names the unknown clipper \"" + std::string(parent) + "\"");

    if (kind == "button") {
        // allowscroll must be exactly "true", whereas fullwidthtiled, fullwidth and fullheight
        // count as set by being present, whatever their value: fullwidth="false" still stretches
        // the button.
        const char* allow = Attr(e, "allowscroll");
        CreateButton(parent, name, Attr(e, "action"), Attr(e, "resource"), IntAttr(e, "posx"), IntAttr(e, "posy"),
                     relativeX(relx), relativeY(rely), IntAttr(e, "Parameter1"), IntAttr(e, "Parameter2"),
                     Attr(e, "ParameterSring"), Attr(e, "Tooltip"), IntAttr(e, "transparent"),
                     e->first_attribute("fullwidthtiled") != nullptr, e->first_attribute("fullwidth") != nullptr,
                     e->first_attribute("fullheight") != nullptr, allow && std::strcmp(allow, "true") == 0);
    } else if (kind == "text") {
        const char* key = Attr(e, "label");
        // The label attribute is a localization key, not the text to show. Without a localization
        // object the label gets a single space.
        const char* text = g_Localization ? g_Localization->GetString(key) : " ";
        CreateLabel(parent, name, text, Attr(e, "font"), IntAttr(e, "x"), IntAttr(e, "y"), IntAttr(e, "width"),
                    relativeX(relx), relativeY(rely), alignOf(Attr(e, "align")), IntAttr(e, "colorR"),
                    IntAttr(e, "colorG"), IntAttr(e, "colorB"), IntAttr(e, "colorA"),
                    e->first_attribute("tooltip") != nullptr);
    } else {
        const char* resource = Attr(e, "resource");
        int sizeX = IntAttr(e, "SizeX"), sizeY = IntAttr(e, "SizeY");
        // On a compact layout these three clippers ignore the size in the file. Two are recognised
        // by name and one by its resource, so renaming either in a layout brings back the file's
        // size.
        if (IsCompactLayout()) {
            if (std::strcmp(name, "backpack_clipper") == 0) sizeX = 362, sizeY = 359;
            else if (std::strcmp(resource, "creation_clipper") == 0) sizeX = 362, sizeY = 332;
            else if (std::strcmp(name, "bottom_clipper") == 0) sizeX = 354, sizeY = 70;
        }
        auto* stencil = new c_Sprite(resource, 1.0f, true);
        CreateClipper(name, stencil, IntAttr(e, "posx"), IntAttr(e, "posy"), relativeX(relx), relativeY(rely),
                      sizeX, sizeY);
        // Gives up the reference of new for the stencil. The clipper's own reference is kept, in
        // m_Clippers.
        stencil->release();
    }
}

// Compares the visible size in layout units, before scaling. A 1920 by 1000 view at scale 2
// measures 960 by 500: the width just passes, but 500 is below 530, so the layout is compact.
bool c_Interface::IsCompactLayout() {
    const float s = interfaceScale();
    return static_cast<float>(GetVisibleHeight()) / s < 530.0f || static_cast<float>(GetVisibleWidth()) / s < 960.0f;
}

// Creates one button, or a row of copies with fullwidthtiled, and places it in the screen or in a
// clipper. createFromElement has already checked the parent, but the check is repeated here for
// direct callers.
void c_Interface::CreateButton(const char* parent, const char* name, const char* action, const char* resource,
                               int posx, int posy, int posxrelative, int posyrelative, int Parameter1, int Parameter2,
                               const char* ParameterSring, const char* Tooltip, int transparent, bool fullwidthtiled,
                               bool fullwidth, bool fullheight, bool allowscroll) {
    c_ClippingNode* clipper = parent ? FindClipping(parent) : nullptr;
    if (parent && !clipper) {
        SendStatistic("BadLayout", "tolm_scenes/" + getName() + ".data: button \"" + std::string(name ? name : "") +
                                       "\" names the unknown clipper \"" + parent + "\", skipped");
        return;
    }
    vx::Node* parentNode = clipper ? static_cast<vx::Node*>(clipper) : this;
    // A clipper already carries the interface scale and passes it on to its children, so a button
    // inside one uses 1. Using the interface scale here as well would apply it twice.
    const int s = clipper ? 1 : g_GlobalScalingInterface;
    const float fs = static_cast<float>(s);
    const float W = parentNode->getContentSize().width, H = parentNode->getContentSize().height;
    const int visibleW = GetVisibleWidth(), visibleH = GetVisibleHeight();

    // The number of copies is known only once the first button exists and its picture can be
    // measured, so the loop starts at one and raises its own limit in the first pass.
    int copies = 1, step = 0;
    bool first = true;
    for (int k = 0; k < copies; ++k) {
        c_InterfaceTouch* b = c_InterfaceTouch::create(name, action, Parameter1, Parameter2, ParameterSring, Tooltip,
                                                        this, resource, 1.0f, true, allowscroll);
        if (!b) return;
        const vx::Size image = b->getContentSize();
        if (first && fullwidthtiled) {
            // At scale 1, a picture 128 wide on a view 1000 wide gives 1000 / 128 = 7, plus 1, so
            // 8 copies at 0, 128 and so on up to 896. The last one runs past the edge and leaves
            // no gap. A step of 0 would divide by zero, so it falls back to one copy.
            step = static_cast<int>(image.width) / s;
            copies = step != 0 ? visibleW / step + 1 : 1;
            if (copies <= 0) return;
        }
        first = false;

        // The anchor given by create is kept except on a centred axis, where it becomes 0.5 so
        // that the offset counts from the middle of the picture.
        vx::Vec2 anchor = b->getAnchorPoint();
        float x, y;
        if (posxrelative == LAYOUT_LEFT) {
            x = fs * static_cast<float>(posx) + static_cast<float>(k * step);
        } else if (posxrelative == LAYOUT_RIGHT) {
            x = W - fs * static_cast<float>(posx);
        } else {
            x = W / 2 + fs * static_cast<float>(posx);
            anchor.x = 0.5f;
        }
        // LAYOUT_TOP counts from y 0 and LAYOUT_BOTTOM subtracts from the parent's height. A posy
        // of 20 in a parent 700 high gives 20 for the first and 680 for the second at scale 1.
        if (posyrelative == LAYOUT_TOP) {
            y = fs * static_cast<float>(posy);
        } else if (posyrelative == LAYOUT_BOTTOM) {
            y = H - fs * static_cast<float>(posy);
        } else {
            y = H / 2 + fs * static_cast<float>(posy);
            anchor.y = 0.5f;
        }
        b->setAnchorPoint(anchor);
        b->setScale(fs);
        // Stretching replaces the scale of its own axis, so it must follow setScale. A picture 200
        // wide on a view 1000 wide gets a horizontal scale of 5. The size test avoids dividing by
        // zero for an empty picture.
        if (fullwidth && image.width > 0) b->setScaleX(static_cast<float>(visibleW) / image.width);
        if (fullheight && image.height > 0) b->setScaleY(static_cast<float>(visibleH) / image.height);
        // transparent is a percentage: 30 gives an opacity of 0.7, and 0 is fully opaque.
        b->SetOpacity(static_cast<float>(100 - transparent) / 100.0f);
        if (clipper) {
            // The vertical value is the clipper's distance from the upper edge of the screen: with
            // a content height of 720 and the clipper at y 700 it is 20.
            b->SetClipper(clipper, static_cast<int>(clipper->getPositionX()),
                          static_cast<int>(getContentSize().height - clipper->getPositionY()));
        }
        parentNode->addChild(b);
        b->setPosition(x, y);
        // This reference belongs to m_Buttons and is separate from the parent's. RemoveButton or
        // the destructor gives it back.
        b->retain();
        m_Buttons.push_back(b);
        m_ButtonsByName.emplace(name ? name : "", b);
    }
}

// Places a label by the same rules as CreateButton, apart from the vertical anchor, and fills in
// its font, text and colour. A label in a clipper likewise leaves the scaling to the clipper.
void c_Interface::CreateLabel(const char* parent, const char* name, const char* text, const char* font, int x, int y,
                              int width, int posxrelative, int posyrelative, int align, int R, int G, int B, int A,
                              bool tooltip) {
    c_ClippingNode* clipper = parent ? FindClipping(parent) : nullptr;
    if (parent && !clipper) {
        SendStatistic("BadLayout", "tolm_scenes/" + getName() + ".data: text \"" + std::string(name ? name : "") +
                                       "\" names the unknown clipper \"" + parent + "\", skipped");
        return;
    }
    vx::Node* parentNode = clipper ? static_cast<vx::Node*>(clipper) : this;
    const float s = clipper ? 1.0f : interfaceScale();
    const float W = parentNode->getContentSize().width, H = parentNode->getContentSize().height;

    c_InterfaceLabel* label = c_InterfaceLabel::create(name, tooltip);
    label->setScale(s);
    label->SetFont(font);
    // The reference held by m_Labels, given back by RemoveLabel or the destructor.
    label->retain();
    m_Labels.push_back(label);
    m_LabelsByName.emplace(name ? name : "", label);
    label->setDimensions(static_cast<float>(width), 0);
    vx::TextVAlignment v = vx::TextVAlignment::Top;
    if (align == LAYOUT_ALIGN_LEFT) label->setAlignment(vx::TextHAlignment::Left, v);
    else if (align == LAYOUT_ALIGN_RIGHT) label->setAlignment(vx::TextHAlignment::Right, v);
    else if (align == LAYOUT_ALIGN_CENTER) label->setAlignment(vx::TextHAlignment::Center, v);
    else label->setVerticalAlignment(v);
    // A null text becomes an empty string here, so the label exists and can be found and filled
    // later.
    label->setString(text ? text : "");
    // Clamped before narrowing to eight bits: a red value of 300 becomes 255, where the bare cast
    // would wrap it to 44.
    label->setColor(vx::Color3B(static_cast<uint8_t>(std::clamp(R, 0, 255)), static_cast<uint8_t>(std::clamp(G, 0, 255)),
                                static_cast<uint8_t>(std::clamp(B, 0, 255))));
    label->setOpacity(static_cast<uint8_t>(std::clamp(A, 0, 255)));

    vx::Vec2 anchor = label->getAnchorPoint();
    float px, py;
    if (posxrelative == LAYOUT_LEFT) px = s * static_cast<float>(x);
    else if (posxrelative == LAYOUT_RIGHT) px = W - s * static_cast<float>(x);
    else px = W / 2 + s * static_cast<float>(x), anchor.x = 0.5f;
    // For both top and bottom the anchor is the label's upper edge, so longer text grows downwards
    // from the given point. A centred label grows evenly both ways.
    if (posyrelative == LAYOUT_TOP) py = s * static_cast<float>(y), anchor.y = 1;
    else if (posyrelative == LAYOUT_BOTTOM) py = H - s * static_cast<float>(y), anchor.y = 1;
    else py = H / 2 + s * static_cast<float>(y), anchor.y = 0.5f;
    label->setAnchorPoint(anchor);
    parentNode->addChild(label);
    label->setPosition(px, py);
}

// Adds a clipping node to the screen, shaped by the stencil. It is placed against the visible
// size, whereas buttons and labels use their parent's content size.
void c_Interface::CreateClipper(const char* name, c_Sprite* stencil, int posx, int posy, int posxrelative,
                                int posyrelative, int SizeX, int SizeY) {
    const float s = interfaceScale();
    const float W = static_cast<float>(GetVisibleWidth()), H = static_cast<float>(GetVisibleHeight());
    vx::Node* stencilNode = stencil;
    if (stencil && stencil->m_ImageName == "small_button1") {
        // The round button's clipper: a solid circle in place of the picture.
        vx::DrawNode* circle = vx::DrawNode::create();
        circle->setLineWidth(2);
        // Radius 39 around (40, -40) covers x from 1 to 79 and y from -79 to -1, so the circle
        // hangs to the right of and below the clipper's origin. SizeX and SizeY do not change it.
        circle->drawSolidCircle({0, 0}, 39, 0, 50, vx::Color4F(1, 1, 1, 1));
        circle->setPosition(40, -40);
        stencilNode = circle;
    }
    if (stencilNode) {
        stencilNode->setGlobalZOrder(3);
        if (stencilNode == stencil)
            stencil->setContentSize(vx::Size(static_cast<float>(SizeX), static_cast<float>(SizeY)));
    }
    auto* clipper = new c_ClippingNode(stencilNode);
    // Kept in scaled units, unlike the stencil's size: a SizeX of 354 at scale 2 is stored as 708.
    clipper->m_SizeX = static_cast<float>(SizeX) * s;
    clipper->m_SizeY = static_cast<float>(SizeY) * s;
    clipper->setGlobalZOrder(3);
    clipper->setScale(s);
    // FindClipping looks clippers up by this name, so it has to match the parent attribute of the
    // widgets inside.
    clipper->setName(name ? name : "");

    // Without a stencil the anchor starts as (0, 1). It is written back only to the sprite and
    // never to the circle.
    vx::Vec2 anchor = stencil ? stencil->getAnchorPoint() : vx::Vec2(0, 1);
    float x, y;
    if (posxrelative == LAYOUT_LEFT) x = s * static_cast<float>(posx);
    else if (posxrelative == LAYOUT_RIGHT) x = W - s * static_cast<float>(posx);
    else x = static_cast<float>(GetVisibleWidth() / 2) + s * static_cast<float>(posx), anchor.x = 0.5f;
    if (posyrelative == LAYOUT_TOP) y = s * static_cast<float>(posy);
    else if (posyrelative == LAYOUT_BOTTOM) y = H - s * static_cast<float>(posy);
    else y = static_cast<float>(GetVisibleHeight() / 2) + s * static_cast<float>(posy), anchor.y = 0.5f;
    if (stencil && stencilNode == stencil) stencil->setAnchorPoint(anchor);
    addChild(clipper);
    clipper->setPosition(x, y);
    m_Clippers.push_back(clipper);  // the list keeps the reference of new
}

// Takes the first button of that name out of the list and the name map, then gives up the screen's
// reference. A null or unknown name does nothing.
void c_Interface::RemoveButton(const char* name) {
    if (!name) return;
    auto it = std::find_if(m_Buttons.begin(), m_Buttons.end(),
                           [&](c_InterfaceTouch* b) { return b->getName() == name; });
    if (it == m_Buttons.end()) return;
    c_InterfaceTouch* b = *it;
    m_ButtonsByName.erase(name);
    m_Buttons.erase(std::remove(m_Buttons.begin(), m_Buttons.end(), b), m_Buttons.end());
    // Must come before release, which may destroy the button and leave the shared pointer
    // dangling.
    if (m_LastTouchItem == b) m_LastTouchItem = nullptr;
    b->release();
}

// Works as RemoveButton does for the first label of that name, without the shared pointer to
// clear.
void c_Interface::RemoveLabel(const char* name) {
    if (!name) return;
    auto it = std::find_if(m_Labels.begin(), m_Labels.end(),
                           [&](c_InterfaceLabel* l) { return l->getName() == name; });
    if (it == m_Labels.end()) return;
    c_InterfaceLabel* l = *it;
    m_LabelsByName.erase(name);
    m_Labels.erase(std::remove(m_Labels.begin(), m_Labels.end(), l), m_Labels.end());
    l->release();
}

// --- finding -------------------------------------------------------------------------------

c_Sprite* c_Interface::FindButton(const char* name) const { return FindTouch(name); }

// Returns null for a null or unknown name. The pointer is borrowed: a caller that keeps it past
// RemoveButton or the end of the screen needs its own reference.
c_InterfaceTouch* c_Interface::FindTouch(const char* name) const {
    if (!name) return nullptr;
    auto it = m_ButtonsByName.find(name);
    return it == m_ButtonsByName.end() ? nullptr : it->second;
}

c_InterfaceLabel* c_Interface::FindLabel(const char* name) const {
    if (!name) return nullptr;
    auto it = m_LabelsByName.find(name);
    return it == m_LabelsByName.end() ? nullptr : it->second;
}

// Searches the screen's children rather than m_Clippers. A child of that name that is not a
// clipping node gives null, the same as no child at all.
c_ClippingNode* c_Interface::FindClipping(const char* name) const {
    if (!name) return nullptr;
    return dynamic_cast<c_ClippingNode*>(getChildByName(name));
}

// --- hooks ---------------------------------------------------------------------------------

void c_Interface::LoadPage(int) {}
void c_Interface::ShowChestItems() {}
void c_Interface::TextInputEnded(c_InterfaceLabel*) {}
// Changes visibility only. m_Active is not touched here, so hiding alone does not take the early
// return in update.
void c_Interface::HideInterface() { setVisible(false); }
void c_Interface::ShowInterface() { setVisible(true); }

// --- the frame -----------------------------------------------------------------------------

void c_Interface::update(float dt) {
    // Touch walking lasts only while a screen renews it during the frame.
    c_FrameworkLinks::current().EndTouchWalk();

    // Counted before the m_Active test, so an inactive screen also has its leftover tints cleared,
    // on each tenth frame.
    ++m_FrameCount;
    if (m_FrameCount % 10 == 0 && getName() != "interface") {
        // A press tint that outlived its press.
        for (auto it = m_Buttons.rbegin(); it != m_Buttons.rend(); ++it) {
            c_InterfaceTouch* b = *it;
            const vx::Color3B c = b->getColor();
            // The tint is recognised by its exact grey, 149 in all three channels, at full
            // opacity. A button given this same colour for another purpose would be turned white
            // as well.
            if (b->HasRealAction() && c.r == 149 && c.g == 149 && c.b == 149 && b->getOpacity() == 255)
                b->setColor(vx::Color3B(255, 255, 255));
        }
    }

    // An inactive screen stops here: no touches, no tooltips, no running effects, and
    // c_Scene::update is not called.
    if (!m_Active) return;

    // The flag is shared by all screens, so once a widget has taken the touch this frame, screens
    // updated later do not offer it again.
    if (!g_TouchProcessed) RouteTouches(dt);

    // InTransit is asked only when a "game" scene exists; without one, tooltips are checked
    // regardless. They follow pointer 0 alone.
    const bool noGame = !g_SceneManager || !g_SceneManager->Find("game");
    if (g_Input && (noGame || !c_FrameworkLinks::current().InTransit())) {
        for (auto it = m_Buttons.rbegin(); it != m_Buttons.rend(); ++it)
            if ((*it)->m_HasTooltip) (*it)->CheckforTooltip(g_Input->m_CurrentX[0], g_Input->m_CurrentY[0]);
    }

    if (m_MarkerBlinking) {
        if (c_Sprite* spot = FindButton("action_spot_0")) {
            // The step is added once per frame without using dt, so the blink follows the frame
            // rate: about 24 frames from 0.5 down to 0.03 and as many back. The step turns round
            // only at these two limits.
            spot->SetOpacity(spot->GetOpacity() + m_MarkerBlinkStep);
            if (spot->GetOpacity() <= 0.03f) m_MarkerBlinkStep = 0.02f;
            else if (spot->GetOpacity() >= 0.5f) m_MarkerBlinkStep = -0.02f;
        }
    }

    if (m_ExplanationTimer > 0) {
        m_ExplanationTimer -= dt;
        if (m_ExplanationTimer < 0) {
            m_ExplanationTimer = 0;
            hideExplanation();
        }
        // The last second is the fade. With 0.5 seconds left the texts and icon have opacity 0.5
        // and the background 0.35, as its full value is 0.7. In the frame that hides the box, t is
        // 0.
        if (m_ExplanationTimer < 1) {
            const float t = std::clamp(m_ExplanationTimer, 0.0f, 1.0f);
            if (c_InterfaceLabel* l = FindLabel("Explanation")) l->SetOpacity(t);
            if (c_InterfaceLabel* l = FindLabel("ExplanationChapter")) l->SetOpacity(t);
            if (c_Sprite* b = FindButton("Explanation_background")) b->SetOpacity(t * 0.7f);
            if (c_Sprite* b = FindButton("Explanation_Item")) b->SetOpacity(t);
            if (c_Sprite* b = FindButton("Explanation_Item_Background")) b->SetOpacity(t);
        }
    }

    c_Scene::update(dt);
}

// Hides the widgets without touching the timer, which update has already set to 0 by then.
void c_Interface::hideExplanation() {
    for (const char* n : kExplanationWidgets) {
        setVisibleIf(FindButton(n), false);
        setVisibleIf(FindLabel(n), false);
    }
}

// Fills and shows the message box, then starts the timer that update counts down. An item of -1
// means no item, and a spell counts only then. Calling it while a message is showing replaces the
// message and restarts its full time.
void c_Interface::SetExplanation(const char* text, int item, int spell, bool large, bool raised) {
    c_InterfaceLabel* label = FindLabel("Explanation");
    c_Sprite* background = FindButton("Explanation_background");
    if (!label || !background) return;  // a screen without the message box
    c_InterfaceLabel* chapter = FindLabel("ExplanationChapter");
    c_Sprite* icon = FindButton("Explanation_Item");
    c_Sprite* iconFrame = FindButton("Explanation_Item_Background");
    std::string objectImage;
    int objectChapter = 0;
    // The image and chapter are filled in by ObjectIcon. When it returns false the message is
    // shown in its plain form, without an icon.
    const bool object = item != -1 && c_FrameworkLinks::current().ObjectIcon(item, objectImage, objectChapter);
    const bool withIcon = (item != -1 && object) || (item == -1 && spell != -1);
    if (withIcon && !icon) return;  // the icon is needed for an item or spell message
    const float s = interfaceScale();
    const int language = c_InterfaceLabel::CurrentLanguage();

    label->setColor(vx::Color3B(255, 255, 255));
    // The font is chosen on each call, so the box follows the current language. Languages on the
    // system font get sizes, the others get bitmap fonts with tighter line spacing.
    if (c_InterfaceLabel::UsesSystemFont(language)) {
        label->setSystemFontSize(33);
        label->setSystemFontName(c_InterfaceLabel::kSystemFont);
        if (chapter) {
            chapter->setSystemFontSize(30);
            chapter->setSystemFontName(c_InterfaceLabel::kSystemFont);
        }
    } else {
        label->setBMFontFilePath("tolm_fonts/font_small.fnt");
        label->setLineSpacing(-5);
        if (chapter) {
            chapter->setBMFontFilePath("tolm_fonts/font_smaller.fnt");
            chapter->setLineSpacing(-5);
        }
    }

    label->setString(text ? text : "");
    // Opacity has to be restored here because the fade of an earlier message leaves the widgets at
    // 0.
    label->setOpacity(255);
    label->setVisible(true);
    label->setGlobalZOrder(4.1f);
    for (c_Sprite* b : {icon, iconFrame}) {
        if (!b) continue;
        b->SetOpacity(1);
        b->setGlobalZOrder(4.1f);
    }
    // This is the scale for items; the spell branch further down sets it back to the plain
    // interface scale.
    if (icon) icon->setScale(s * 2.5f);
    background->SetOpacity(0.7f);
    background->setVisible(true);
    // The background lies at 4, just under the text and icon at 4.1.
    background->setGlobalZOrder(4);
    if (chapter) {
        chapter->setVisible(false);
        chapter->setOpacity(255);
        chapter->setGlobalZOrder(4.1f);
    }

    int lines = label->getStringNumLines();
    // Integer division rounds down: at 20 characters per line, 39 characters count as one line and
    // 40 as two. The minimum of 1 covers short and empty texts.
    if (int perLine = charactersPerLine(language)) lines = std::max(1, label->getStringLength() / perLine);

    if (!withIcon) {
        // raised matters only for a plain message of one line; longer messages and those with an
        // icon have fixed positions.
        if (lines < 2) {
            background->SetImage("explanation_background_small");
            float bgY = 110, labelY = 115;
            if (raised) {
                if (IsCompactLayout()) bgY = 20, labelY = 27;
                else bgY = 70, labelY = 77;
            }
            background->setPositionY(bgY * s);
            label->setPositionY(labelY * s);
        } else {
            background->SetImage("explanation_background");
            background->setPositionY(106 * s);
            label->setPositionY(114 * s);
        }
        setVisibleIf(icon, false);
        setVisibleIf(iconFrame, false);
    } else {
        background->SetImage(large ? "explanation_background_required_large" : "explanation_background_required");
        background->setPositionY(54 * s);
        label->setPositionY(60 * s);
        if (chapter) chapter->setPositionY(166 * s);
        setVisibleIf(icon, true);
        setVisibleIf(iconFrame, true);
        if (item == -1) {
            // Only spells 8 and 9 have a picture here. Another number leaves the icon with the
            // image it had before.
            icon->setScale(s);
            if (spell == 9) icon->SetImage("spell_ice_bridge_interface");
            else if (spell == 8) icon->SetImage("spell_heat_interface");
        } else {
            icon->SetImage(objectImage.c_str());
            const int firstLaunch = c_FrameworkLinks::current().FirstLaunch();
            // An object whose chapter is not 0 and not below FirstLaunch gets the taller
            // background, in place of the one picked by large, and a chapter line. With chapter 3
            // and FirstLaunch 2, the line reads "(Chapter 3)" in the current language.
            if (objectChapter != 0 && objectChapter >= firstLaunch) {
                background->SetImage("explanation_background_required_fat");
                if (chapter) {
                    char buf[128];
                    const char* word = g_Localization ? g_Localization->GetString("Chapter") : " ";
                    // snprintf cuts an overlong translation to fit the buffer.
                    std::snprintf(buf, sizeof buf, "(%s %i)", word, objectChapter);
                    chapter->setString(buf);
                    chapter->setVisible(true);
                }
            }
        }
    }
    background->SetOpacity(0.7f);
    m_ExplanationTimer = kExplanationSeconds;
}

// Starts or stops the marker's blinking, which update carries out. It may be called repeatedly:
// while the marker already blinks, its step and opacity are kept, so the pulse does not jump back
// to its start. With on but not visible, the marker stays hidden while its opacity goes on
// changing.
void c_Interface::SetAnimation(bool on, bool fromTransparent, bool visible) {
    c_Sprite* spot = FindButton("action_spot_0");
    if (!spot) return;
    spot->setVisible(false);
    if (on) {
        if (!m_MarkerBlinking) m_MarkerBlinkStep = 0.02f;
        if (visible) {
            spot->setVisible(true);
            if (!m_MarkerBlinking) spot->SetOpacity(0);
        }
        if (fromTransparent && !m_MarkerBlinking) spot->SetOpacity(0);
    }
    // Set last, because the tests above need to know whether the marker was blinking before this
    // call.
    m_MarkerBlinking = on;
}
