/*
 * Shows the languages as a scrolling list and switches the game to the accepted one. init builds
 * the list order and the translated names; InsertElements then binds a window of that list,
 * starting at m_FirstShown, to a fixed set of row widgets. Scrolling shifts the widgets by
 * m_ScrollOffset and, after one full row, puts them back and moves the window by one entry. The
 * selection is a row number, so m_SelectedCode has to be recomputed when the row or the window
 * changes, because Accept reads that code alone.
 */
#include "screens/settings/c_MenuLanguage.h"

#include <algorithm>
#include <cstdio>

#include "core/Scales.h"
#include "core/c_Input.h"
#include "core/c_Localization.h"
#include "core/c_SceneManager.h"
#include "core/c_ScreenFactory.h"
#include "core/c_Sprite.h"
#include "core/ui/c_InterfaceLabel.h"
#include "platform/Application.h"
#include "save/c_UserData.h"

namespace {

// After the device's language and English, in this order.
constexpr int kOrder[] = {2, 5, 11, 7, 4, 15, 9, 8, 3, 1, 14, 21, 20};

std::string rowName(const char* base, int row) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%d", base, row);
    return buf;
}

bool dragged() { return g_Input && g_Input->m_Dragged[0]; }

// At least 1, because InitiateScroll divides by it.
int scaleS() { return std::max(1, static_cast<int>(g_GlobalScalingInterface)); }

}  // namespace

c_Scene* c_MenuLanguage::create(const char* name, int value, int value2) {
    return c_ScreenFactory::Make<c_MenuLanguage>(name, value, value2);
}

const char* c_MenuLanguage::NameKey(int code) {
    switch (code) {
        case 0: return "English";
        case 1: return "Traditional Chinese";
        case 2: return "French";
        case 3: return "Italian";
        case 4: return "German";
        case 5: return "Spanish";
        case 7: return "Russian";
        case 8: return "Korean";
        case 9: return "Japanese";
        case 11: return "Portuguese";
        case 14: return "Polish";
        case 15: return "Turkish";
        case 20: return "Thai";
        case 21: return "Indonesian";
        default: return nullptr;
    }
}

// The first two slots are reserved and may stay -1, which NameKey rejects, so readers pass over
// them. Device 2 gives 2, 0, 5, 11 and so on; device 0 gives 0, -1, 2, 5; an unlisted device such
// as 6 gives -1, 0, 2, 5.
std::vector<int> c_MenuLanguage::ListFor(int device) {
    std::vector<int> list(2, -1);
    if (device == 0 || NameKey(device)) list[0] = device;
    if (device != 0) list[1] = 0;
    for (int code : kOrder)
        if (code != device) list.push_back(code);
    return list;
}

bool c_MenuLanguage::init(int value, int value2) {
    m_ScrollOffset = 0;
    // Slots beyond the copied list keep -1 and are skipped like any code without a name.
    m_ListCodes.fill(-1);
    for (int code = 0; code < static_cast<int>(m_Names.size()); ++code) {
        const char* key = NameKey(code);
        const char* text = key && g_Localization ? g_Localization->GetString(key) : nullptr;
        // A missing translation falls back to the key itself, and a code without a key gets an
        // empty name.
        m_Names[code] = text ? text : (key ? key : "");
    }
    const std::vector<int> list = ListFor(vx::Application::instance().getCurrentLanguageCode());
    std::copy_n(list.begin(), std::min(list.size(), m_ListCodes.size()), m_ListCodes.begin());
    return c_Menu::init(value, value2);
}

void c_MenuLanguage::LoadPage(int page) {
    m_Page = page;
    // Index -1 stands for a blank row above the first entry, so the first language lands in row 1,
    // the row selected here.
    m_FirstShown = -1;
    m_SelectedItem = 1;
    InsertElements(-1);
}

// Walks the list from `first`, skipping codes without a name, until the rows are full or the list
// ends. m_ShownCodes gets one element per filled row, -1 for the blank, so a row number indexes it
// directly.
void c_MenuLanguage::InsertElements(int first) {
    m_ShownCodes.clear();
    int row = 0;
    for (int i = first; i < static_cast<int>(m_ListCodes.size()) && row < kRows; ++i) {
        if (i == -1) {
            m_ShownCodes.push_back(-1);
            ++row;
            continue;
        }
        const int code = m_ListCodes[i];
        if (!NameKey(code)) continue;
        if (c_Sprite* b = FindButton(rowName("menutextitem", row).c_str())) b->setVisible(true);
        if (c_InterfaceLabel* l = FindLabel(rowName("language_item", row).c_str())) {
            l->setString(m_Names[code]);
            l->setVisible(true);
        }
        m_ShownCodes.push_back(code);
        ++row;
    }
    // Near the list's end fewer languages than rows remain; the leftover widgets would otherwise
    // keep showing those of an earlier window.
    for (; row < kRows; ++row) {
        if (vx::Node* n = FindButton(rowName("menutextitem", row).c_str())) n->setVisible(false);
        if (vx::Node* n = FindLabel(rowName("language_item", row).c_str())) n->setVisible(false);
    }
    if (first == -1 && m_ScrollOffset == 0)
        if (vx::Node* n = FindButton("menutextitem0")) n->setVisible(false);
    const int selected = m_SelectedItem;
    // The selected row may hold another language after a redraw, and a row beyond the filled ones
    // selects nothing.
    m_SelectedCode = selected >= 0 && selected < static_cast<int>(m_ShownCodes.size()) ? m_ShownCodes[selected] : -1;
}

void c_MenuLanguage::SetActive(bool active) {
    c_Menu::SetActive(active);
    InsertElements(m_FirstShown);
}

void c_MenuLanguage::selectRow(int row) {
    for (int r = 0; r < kRows; ++r)
        if (c_Sprite* b = FindButton(rowName("menutextitem", r).c_str()))
            b->SetImage(r == row ? "menuitemsextrasmall_selector" : "menuitemsextrasmall");
    m_SelectedItem = row;
    m_SelectedCode = row >= 0 && row < static_cast<int>(m_ShownCodes.size()) ? m_ShownCodes[row] : -1;
}

void c_MenuLanguage::MenuItemClick(int row) {
    // A click during a drag is ignored, so that scrolling the list does not change the selection.
    if (dragged()) return;
    c_Menu::MenuItemClick(row);
    selectRow(row);
}

void c_MenuLanguage::Accept() {
    if (dragged() || !g_UserData) return;
    // A row without a language (the blank one) changes nothing.
    if (!NameKey(m_SelectedCode)) return;
    // The choice is stored and saved before the texts are reloaded. No member of this screen is
    // read after RemoveAllMenus.
    g_UserData->Language = m_SelectedCode;
    g_UserData->SaveUserData();
    if (g_Localization) g_Localization->LoadLanguage();
    if (g_SceneManager) {
        g_SceneManager->RemoveAllMenus();
        g_SceneManager->PushMenu("mainmenu", 0, 0, false, nullptr);
    }
}

// The selection walks down to row 5; from there it stays put and the list moves under it. That
// needs all seven rows filled: with six, row 5 already holds the last language.
void c_MenuLanguage::MoveDown() {
    const int shown = static_cast<int>(m_ShownCodes.size());
    if (shown <= 1) return;
    if (m_SelectedItem <= 4 && m_SelectedItem < shown - 1) {
        selectRow(m_SelectedItem + 1);
    } else if (shown >= kRows) {
        c_Menu::ScrollDown();
        InitiateScroll(-kRowHeight * scaleS());
        selectRow(m_SelectedItem);
    }
}

// Row 1 is the upper stop for the keys, since row 0 is the blank at the list's start. Further
// steps scroll until m_FirstShown is back at -1.
void c_MenuLanguage::MoveUp() {
    if (m_SelectedItem > 1) {
        selectRow(m_SelectedItem - 1);
    } else if (m_FirstShown != -1) {
        InitiateScroll(kRowHeight * scaleS());
        selectRow(m_SelectedItem);
    }
}

void c_MenuLanguage::ScrollUp() { InitiateScroll(6 * scaleS()); }
void c_MenuLanguage::ScrollDown() { InitiateScroll(-6 * scaleS()); }

// Counts the codes with a name from `index` to the end; -1 and 0 both count the whole list.
int c_MenuLanguage::shownAfter(int index) const {
    int n = 0;
    for (int i = std::max(index, 0); i < static_cast<int>(m_ListCodes.size()); ++i)
        if (NameKey(m_ListCodes[i])) ++n;
    return n;
}

void c_MenuLanguage::InitiateScroll(int delta) {
    // Turns a screen distance into unscaled units. Integer division drops the rest, so at scale 3
    // a delta of 7 gives 2 and a delta of 2 gives 0.
    int step = delta / scaleS();
    const int d = m_ScrollOffset;
    const int n = shownAfter(m_FirstShown);
    // Keeps the offset within one row height either way: at offset 30 a step of 40 is cut to 20.
    step = std::clamp(d + step, -kRowHeight, kRowHeight) - d;
    // With more than five languages left, or a positive step, the rows may move unless they
    // already rest at the list's start. With five or fewer left, a negative step may only take
    // back a positive offset.
    const bool moves = (n > 5 || step > 0) ? (m_FirstShown != -1 || step < 0 || (step > 0 && d < 0))
                                           : (step != 0 && d > 0);
    if (!moves) return;
    m_ScrollOffset = d + step;
    // At either end the offset may not cross zero: the rows go back by what they had moved and
    // rest exactly in place.
    if ((m_FirstShown == -1 && m_ScrollOffset > 0) || (n == 5 && m_ScrollOffset < 0)) {
        step = -d;
        m_ScrollOffset = 0;
    }
    auto moveRows = [this](int by) {
        for (int r = 0; r < kRows; ++r) {
            if (vx::Node* b = FindButton(rowName("menutextitem", r).c_str())) b->setPositionY(b->getPositionY() + by);
            if (vx::Node* l = FindLabel(rowName("language_item", r).c_str())) l->setPositionY(l->getPositionY() + by);
        }
    };
    moveRows(step);
    if (m_ScrollOffset >= kRowHeight || m_ScrollOffset <= -kRowHeight) {
        // The widgets return to their resting place while the window moves by one listed entry,
        // which looks like one continuous movement. Going from offset 30 to 50 moves them by 20,
        // then by -50.
        moveRows(-m_ScrollOffset);
        // Up for a positive offset (towards the list's start), down for a negative one.
        auto next = [this](int from, int dir) {
            for (int i = from + dir; i >= -1 && i < static_cast<int>(m_ListCodes.size()); i += dir)
                if (i == -1 || NameKey(m_ListCodes[i])) return i;
            return from;
        };
        m_FirstShown = next(m_FirstShown, m_ScrollOffset > 0 ? -1 : 1);
        // Zeroed before the redraw, because InsertElements hides the first row's button only at
        // offset 0.
        m_ScrollOffset = 0;
        InsertElements(m_FirstShown);
    }
}

void c_MenuLanguage::update(float dt) {
    if (!m_Active) return;
    if (g_Input && g_Input->m_DeltaY[0] != 0) InitiateScroll(g_Input->m_DeltaY[0]);
    c_Menu::update(dt);
}
