/*
 * Walks the tutorial catalogue by replacing m_TutorialId with the current record's Next and laying
 * the same widgets out again for each page. init stores the first id and places the hand once;
 * LoadPage must then be called with page 0 before any other page. It fills m_Whole, m_Shown and
 * m_TextTimer, from which update types slow texts while it also pulses the frame. An id without a
 * record closes the screen through closeWith.
 */
#include "screens/tutorial/c_Tutorial.h"

#include <algorithm>
#include <initializer_list>
#include <set>
#include <string>

#include "core/Scales.h"
#include "core/Statistics.h"
#include "core/c_SceneManager.h"
#include "core/c_ScreenFactory.h"
#include "core/c_Sprite.h"
#include "core/ui/c_InterfaceLabel.h"
#include "game/c_Game.h"
#include "game/c_TutorialList.h"
#include "save/c_UserData.h"
#include "screens/hud/c_MainInterface.h"
#include "screens/story/c_Dialog.h"

namespace {

float scale() { return static_cast<float>(g_GlobalScalingInterface); }

// This helper and the two below accept null, so a layout that lacks one of the widgets still gets
// the others placed.
void setY(vx::Node* n, float y) {
    if (n) n->setPosition(n->getPositionX(), y);
}
void moveDown(vx::Node* n, float by) {
    if (n) n->setPosition(n->getPositionX(), n->getPositionY() + by);
}
void show(vx::Node* n, bool on) {
    if (n) n->setVisible(on);
}

void stat(const char* name, int value) {
    if (g_UserData) g_UserData->SendStat(name, value);
}

// A page whose hand has nothing to point at shows no hand; each such page and widget is reported
// once in a run.
void reportMissingTarget(int id, const std::string& widget) {
    static std::set<std::string> reported;
    const std::string what = std::to_string(id) + " " + widget;
    if (reported.insert(what).second) SendStatistic("TutorialHandTarget", what);
}

}  // namespace

c_Scene* c_Tutorial::create(const char* name, int value, int value2) {
    return c_ScreenFactory::Make<c_Tutorial>(name, value, value2);
}

// hand is written only for an id with an entry. The fields are picture, widget, widget for y,
// label flag, and the x and y offset.
bool c_Tutorial::HandFor(int id, s_Hand& hand) {
    switch (id) {
        case 11: case 43: hand = {"tutorial_hand_hold", "action_spot_0", nullptr, false, 25, 65}; return true;
        case 16: case 35: hand = {"tutorial_hand", "TaskList", nullptr, false, 55, 86}; return true;
        // The hand takes its x from Bow_button and its y from MP_Symbol.
        case 22: hand = {"tutorial_hand", "Bow_button", "MP_Symbol", false, 55, 86}; return true;
        case 23: case 24: case 25: hand = {"tutorial_hand", "MP_Symbol", nullptr, false, 55, 86}; return true;
        case 27: case 28: hand = {"tutorial_hand", "Backpack", nullptr, false, 55, 86}; return true;
        case 29: hand = {"tutorial_hand", "Spell", nullptr, false, 50, 90}; return true;
        case 30: hand = {"tutorial_hand", "Position", nullptr, true, 105, 80}; return true;
        // The name is only a pattern here: placeHand builds the real one from its argument, so 3
        // gives "Ingredient3".
        case 40: hand = {"tutorial_hand", "Ingredient%i", nullptr, false, 8, 60}; return true;
        default: return false;
    }
}

c_TutorialList* c_Tutorial::record(int id) const {
    // A Next of -1 fails the test for negative ids, so the end of a chain and an id beyond the
    // list both come back as null.
    if (!g_Game || id < 0 || id >= static_cast<int>(g_Game->m_Tutorials.size())) return nullptr;
    return g_Game->m_Tutorials[static_cast<size_t>(id)];
}

bool c_Tutorial::init(int value, int value2) {
    // Stored before the base init runs, so that anything the base calls back in this class already
    // finds the page id.
    m_TutorialId = value;
    c_Menu::init(value, value2);
    m_TextTimer = 0;
    if (c_InterfaceLabel* text = FindLabel("TutorialText")) text->setVerticalAlignment(vx::TextVAlignment::Center);
    show(FindButton("portal"), false);
    placeHand(value2);
    return true;
}

void c_Tutorial::placeHand(int value2) {
    c_Sprite* hand = FindButton("hand");
    if (!hand) return;
    s_Hand h{};
    if (!HandFor(m_TutorialId, h)) {
        hand->setVisible(false);
        return;
    }
    // The widget the hand points at: a HUD button or label, or an ingredient of the open recipe.
    const vx::Node* target = nullptr;
    const vx::Node* targetY = nullptr;
    std::string widget = h.widget;
    if (m_TutorialId == 40) {
        widget = "Ingredient" + std::to_string(value2);
        // The ingredient belongs to the screen "detailcreation" and not to the HUD. If that screen
        // is not open, target stays null and the hand is hidden below.
        auto* detail = g_SceneManager ? dynamic_cast<c_Interface*>(g_SceneManager->Find("detailcreation")) : nullptr;
        if (detail) target = detail->FindButton(widget.c_str());
        targetY = target;
    } else if (c_MainInterface* hud = g_Game ? g_Game->m_MainInterface : nullptr) {
        if (h.label)
            target = hud->FindLabel(h.widget);
        else
            target = hud->FindButton(h.widget);
        targetY = h.widgetY ? hud->FindButton(h.widgetY) : target;
        if (!targetY) widget = h.widgetY;
    }
    if (!target || !targetY) {
        reportMissingTarget(m_TutorialId, widget);
        hand->setVisible(false);
        return;
    }
    const float s = scale();
    hand->SetImage(h.image);
    hand->setAnchorPoint({0, 1});  // its top-left corner at the place
    // The offsets grow with the interface scale: page 16 at scale 2 adds 55 * 2 = 110 to the x of
    // TaskList and 86 * 2 = 172 to its y.
    hand->setPosition(target->getPositionX() + h.dx * s, targetY->getPositionY() + h.dy * s);
    hand->setVisible(true);
}

void c_Tutorial::closeWith(int page, bool report) {
    if (g_SceneManager) g_SceneManager->PopMenu(1);
    // LoadPage passes false when a chain has simply run out, which is the normal end, and true
    // when the current id itself has no record.
    if (report) {
        stat("Tutorial", m_TutorialId);
        stat("TutorialPage", page);
    }
}

void c_Tutorial::showButtons(bool last) {
    show(FindButton("arrownext"), !last);
    show(FindButton("menuclose"), last);
}

void c_Tutorial::LoadPage(int page) {
    const float s = scale();
    const float H2 = static_cast<float>(GetVisibleHeight() / 2);
    c_InterfaceLabel* text = FindLabel("TutorialText");
    c_Sprite* background = FindButton("menubackground_small");
    c_Sprite* arrow = FindButton("arrownext");
    c_Sprite* close = FindButton("menuclose");
    c_Sprite* icon = FindButton("tutorial_icon");
    c_Sprite* flash = FindButton("flash");
    // Box and text go back to the middle for each page because posY is added to their current
    // position further down; without this the shifts of successive pages would add up.
    setY(background, H2);
    setY(text, H2);
    m_Completed = false;

    // page is not an index. 0 shows m_TutorialId itself, and any other value moves one step along
    // the chain, so calling LoadPage(2) twice advances two pages.
    if (page == 0) {
        if (!record(m_TutorialId)) return closeWith(0, true);
    } else if (const c_TutorialList* current = record(m_TutorialId)) {
        m_TutorialId = current->Next;
        if (!record(m_TutorialId)) return closeWith(page, false);
    } else {
        return closeWith(page, true);
    }
    c_TutorialList* r = record(m_TutorialId);
    if (!r) return;

    m_Whole = r->GetText();
    m_Shown = m_Whole;
    m_TextTimer = 0;
    // The label gets the whole text even on a slow page, because LineCount measures it just below;
    // a slow page is emptied only after that.
    if (text) text->setString(m_Whole);
    const bool empty = m_Whole.empty();
    show(text, !empty);
    show(background, !empty);

    // The box picture follows the number of lines within 3 to 6: one line still uses
    // menu_background_3, and nine lines use menu_background_6.
    const int n = std::clamp(c_Dialog::LineCount(text), 3, 6);
    // With n = 4 and scale 2 this is 2 * (20 - 60) + H2 = H2 - 80, and the icon and buttons sit 50
    // lower, at H2 - 130.
    const float Y = s * static_cast<float>(20 - 15 * n) + H2;
    setY(icon, Y - 25 * s);

    const bool last = r->Next == -1;
    if (!r->m_HasRect) {
        showButtons(last);
        setY(arrow, Y - 25 * s);
        setY(close, Y - 25 * s);
        show(flash, false);
    } else {
        show(arrow, false);
        show(close, false);
        // The frame starts at its strongest, so the first step has to go down.
        m_FlashStep = -kFlashStep;
        if (flash) {
            flash->setVisible(true);
            flash->SetOpacity(kFlashMax);
        }
    }
    if (r->SlowOutput) {
        // This overrides the choice made above. update shows one of the two again when the text
        // has been typed out.
        show(arrow, false);
        show(close, false);
        m_Shown.clear();
        if (text) text->setString(m_Shown);
    }
    if (!empty && background) background->SetImage(("menu_background_" + std::to_string(n)).c_str());

    if (r->m_HasRect && flash) {
        flash->setAnchorPoint({0, 1});  // the frame's top-left corner at the rectangle's
        flash->setPosition(static_cast<float>(r->m_Rect[0]), static_cast<float>(r->m_Rect[1]));
        const c_Sprite* reference = FindButton("menutransparentTop");
        const vx::Size size = reference ? reference->getContentSize() : vx::Size();
        // The scale is the rectangle's size over that of the reference picture: a rectangle from x
        // 100 to x 300 over a picture 50 wide gives 4. The test keeps a picture without a size
        // from causing a division by zero.
        if (size.width > 0 && size.height > 0)
            flash->setScale(static_cast<float>(r->m_Rect[2] - r->m_Rect[0]) / size.width,
                            static_cast<float>(r->m_Rect[3] - r->m_Rect[1]) / size.height);
    }

    const float down = static_cast<float>(r->posY) * s;
    // The page's parts shift together, after their places are final. The frame is left out, since
    // it has to stay on the rectangle it marks.
    for (vx::Node* moved : std::initializer_list<vx::Node*>{background, arrow, close, icon, text}) moveDown(moved, down);

    // record has already refused negative ids, so the upper bound alone protects the array.
    if (m_TutorialId < BigData::kTutorials) {
        if (g_UserData) g_UserData->m_BigData.m_TutorialSeen[m_TutorialId] = 1;
    } else {
        stat("WrongTutorial", m_TutorialId);
    }
    m_Page = page;
    // An ordinary page shows its whole text at once: it is read, and the back key may turn it.
    m_Completed = !r->SlowOutput;
}

void c_Tutorial::update(float dt) {
    if (m_Active) c_Menu::update(dt);
    const c_TutorialList* r = record(m_TutorialId);
    if (!r) return;

    if (c_Sprite* flash = FindButton("flash")) {
        // The step counts per update and not per second: from 0.8 to 0 in steps of 0.02 takes
        // about 40 updates. Clamping at both ends keeps the opacity in range while the direction
        // turns.
        float o = flash->GetOpacity() + m_FlashStep;
        if (o <= 0) {
            o = 0;
            m_FlashStep = kFlashStep;
        } else if (o >= kFlashMax) {
            o = kFlashMax;
            m_FlashStep = -kFlashStep;
        }
        flash->SetOpacity(o);
    }

    if (!r->SlowOutput || m_Completed) return;
    m_TextTimer += dt;
    if (m_TextTimer < c_Dialog::StepDelay(m_Shown)) return;
    m_TextTimer = 0;
    // The last piece of text was shown one step earlier, so the buttons appear one delay after the
    // text is complete. This also finishes a page that SkipText has filled.
    if (m_Shown == m_Whole) {
        m_Completed = true;
        // Page 2 gets the close button even when a page follows it.
        showButtons(r->Next == -1 || m_TutorialId == 2);
        show(FindButton("portal"), false);
        return;
    }
    m_Shown = c_Dialog::NextStep(m_Shown, m_Whole);
    if (c_InterfaceLabel* text = FindLabel("TutorialText")) text->setString(m_Shown);
}

void c_Tutorial::SkipText() {
    if (!record(m_TutorialId)) return;
    // m_Completed and the buttons are left alone: the next due step in update finds m_Shown equal
    // to m_Whole and sees to both.
    m_Shown = m_Whole;
    if (c_InterfaceLabel* text = FindLabel("TutorialText")) text->setString(m_Shown);
}
