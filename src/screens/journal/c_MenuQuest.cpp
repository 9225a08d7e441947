/*
 * Shows a sorted quest log of any length through seven fixed rows of layout widgets.
 * InsertElements rebuilds the log and writes a slice of it into the rows, starting at
 * m_FirstIndex. InitiateScroll slides the widgets by less than a row, and at a full row pitch puts
 * them back and refills them one entry further on. Taps read m_RowQuests, so it must always match
 * what the rows display.
 */
#include "screens/journal/c_MenuQuest.h"

#include <algorithm>
#include <string>

#include "core/Scales.h"
#include "core/c_Sprite.h"
#include "core/ui/c_InterfaceLabel.h"
#include "game/c_Game.h"
#include "game/c_NPC.h"
#include "game/c_Quest.h"
#include "screens/journal/JournalScreens.h"

using namespace journal;

namespace {

// Every widget kind that makes up a row. Hiding and dragging both run over this list, so a new
// kind has to be added here.
const char* const kRowWidgets[] = {"menuiconitem", "menutextitem", "menuinfoitem", "menubulletitem",
                                   "menuinfolevel", "menu_item",    "menu_level"};

std::string widget(const char* kind, int row) { return kind + std::to_string(row); }

c_Quest* questOf(int id) {
    if (!g_Game) return nullptr;
    auto it = g_Game->m_Quests.find(id);
    return it != g_Game->m_Quests.end() ? it->second : nullptr;
}

// m_NPCId is used as an index into m_NPCs, so it is range-checked first; a quest without a valid
// one is shown without a face.
const c_NPC* npcOf(const c_Quest* q) {
    if (!g_Game || !q || q->m_NPCId < 0 || q->m_NPCId >= static_cast<int>(g_Game->m_NPCs.size())) return nullptr;
    return g_Game->m_NPCs[q->m_NPCId];
}

}  // namespace

c_MenuQuest::c_MenuQuest(const char* name) : c_Menu(name) {
    if (g_Game) g_Game->m_InfoMenuTab = 1;
}

bool c_MenuQuest::init(int value, int value2) {
    c_Menu::init(value, value2);
    m_ScrollOffset = 0;
    Show(this, "Empty", false);
    ShowExclamations();
    return true;
}

void c_MenuQuest::LoadPage(int page) {
    c_Menu::LoadPage(page);
    m_FirstIndex = -1;
    m_ScrollOffset = 0;
    // Selection starts at row 1 because row 0 holds the spacer when the list is at its top.
    m_SelectedItem = 1;
    InsertElements(-1);
}

void c_MenuQuest::SetActive(bool active) {
    c_Menu::SetActive(active);
    // Back from the detail: the log may have changed meanwhile.
    InsertElements(m_FirstIndex);
}

void c_MenuQuest::update(float dt) {
    if (!m_Active) return;
    if (const int dy = DragY(); dy != 0) InitiateScroll(dy);
    ShowExclamations();
    c_Menu::update(dt);
}

void c_MenuQuest::ShowExclamations() { ShowMarks(this); }

// Rows are 0-based here, unlike in the hints tab. The spacer's -1 and rows past the filled ones
// open nothing.
void c_MenuQuest::openDetail(int row) {
    if (Dragging()) return;
    if (row < 0 || row >= static_cast<int>(m_RowQuests.size()) || m_RowQuests[row] == -1) return;
    c_Menu::MenuItemClick(row);
    Push("detailquest", m_RowQuests[row], 0, false);
}

void c_MenuQuest::MenuItemClick(int row) { openDetail(row); }
void c_MenuQuest::MenuItemInfo(int row) { openDetail(row); }

// Multiplied by the scale because InitiateScroll divides by it again: the rows move 6 unscaled
// points at any scale.
void c_MenuQuest::ScrollUp() { InitiateScroll(6 * g_GlobalScalingInterface); }
void c_MenuQuest::ScrollDown() { InitiateScroll(-6 * g_GlobalScalingInterface); }

// k walks the log and r the rows. With 3 quests and first = -1, row 0 is the spacer, rows 1 to 3
// hold quests 0 to 2 and rows 4 to 6 are hidden.
void c_MenuQuest::InsertElements(int first) {
    m_QuestIds = LogQuests();
    SortByLevel(m_QuestIds);
    m_QuestCount = static_cast<int>(m_QuestIds.size());

    m_RowQuests.clear();
    int r = 0;
    for (int k = first; k < m_QuestCount && r < kRows; ++k, ++r) {
        if (k == -1) {
            m_RowQuests.push_back(-1);
            // Only the background of the spacer may show while the rows are dragged.
            for (const char* kind : kRowWidgets)
                if (std::string(kind) != "menutextitem") Show(this, widget(kind, r), false);
            continue;
        }
        const int id = k >= 0 ? m_QuestIds[k] : -1;
        const c_Quest* q = questOf(id);
        if (!q) {
            // Cancels the loop's ++r, so a skipped entry leaves no blank row and m_RowQuests stays
            // in step with the widgets.
            --r;
            continue;
        }
        const c_NPC* npc = npcOf(q);
        if (npc) SetImage(this, widget("menuiconitem", r), std::string(npc->GetResource()) + "_face");
        Show(this, widget("menuiconitem", r), npc != nullptr);
        for (const char* kind : {"menutextitem", "menuinfolevel", "menuinfoitem", "menu_level", "menu_item",
                                 "menubulletitem"})
            Show(this, widget(kind, r), true);
        SetText(this, widget("menu_level", r), std::to_string(q->Level));
        if (c_InterfaceLabel* title = FindLabel(widget("menu_item", r).c_str())) {
            title->setString(Text(q->name ? q->name->c_str() : nullptr));
            // The same readiness test as in ShowMarks: a quest that can be handed in gets a green
            // title.
            const bool handIn = npc && npc->GetQuest() == q->id;
            title->setColor(handIn ? vx::Color3B{62, 122, 82} : vx::Color3B{51, 27, 0});
        }
        SetImage(this, widget("menubulletitem", r), q->Progress != 0 ? "bullet_quest" : "bullet_empty_quest");
        m_RowQuests.push_back(q->id);
    }
    for (int row = r; row < kRows; ++row)
        for (const char* kind : kRowWidgets) Show(this, widget(kind, row), false);
    if (first == -1 && m_ScrollOffset == 0) Show(this, "menutextitem0", false);
    Show(this, "Empty", m_QuestCount == 0);
}

// Shifts the widgets only. The caller must keep m_ScrollOffset equal to their total displacement.
// Hidden rows move too, so they are in place when filled again.
void c_MenuQuest::moveRows(int by) {
    if (by == 0) return;
    for (int r = 0; r < kRows; ++r) {
        for (const char* kind : kRowWidgets) {
            const std::string n = widget(kind, r);
            if (c_Sprite* b = FindButton(n.c_str())) b->setPosition(b->getPositionX(), b->getPositionY() + by);
            else if (c_InterfaceLabel* l = FindLabel(n.c_str())) l->setPosition(l->getPositionX(), l->getPositionY() + by);
        }
    }
}

void c_MenuQuest::InitiateScroll(int delta) {
    // left is the number of log entries after the first shown one. At left = 5 the list is at its
    // end: with 10 quests that is first index 4, showing quests 4 to 9 in six rows.
    const int s = std::max(1, g_GlobalScalingInterface);
    const int o = m_ScrollOffset, t = m_FirstIndex, left = m_QuestCount - t - 1;
    // Keeps the new offset within one pitch either way, so a fast drag turns over one row at most:
    // at offset -50 a movement of -50 is cut to -8 and lands exactly on -58.
    int d = std::clamp(delta / s, -kRowPitch - o, kRowPitch - o);
    // At either end a drag outward is dropped, unless it only brings an existing offset back
    // towards 0.
    if (left <= 5 && d <= 0) {
        if (!(d < 0 && o > 0)) return;
    } else if (t == -1 && d >= 0) {
        if (!(d > 0 && o < 0)) return;
    }
    int moved = d;
    m_ScrollOffset = o + d;
    // Stops such a return at rest instead of overshooting: at the top, offset -20 and a movement
    // of 30 would give 10, so the rows move 20 and the offset becomes 0.
    if ((t == -1 && m_ScrollOffset > 0) || (left == 5 && m_ScrollOffset < 0)) {
        moved = -o;
        m_ScrollOffset = 0;
    }
    moveRows(moved);
    if (m_ScrollOffset >= kRowPitch || m_ScrollOffset <= -kRowPitch) {
        // The widgets jump back one pitch while their contents advance one entry, which looks like
        // continuous movement. At offset -58 the rows move +58 and first index 2 becomes 3.
        moveRows(-m_ScrollOffset);
        m_FirstIndex = m_ScrollOffset > 0 ? std::max(-1, t - 1) : t + 1;
        // Must be reset before the refill, since InsertElements hides the spacer's background only
        // at offset 0.
        m_ScrollOffset = 0;
        InsertElements(m_FirstIndex);
    }
}

void c_MenuQuest::select(int row, bool on) {
    SetImage(this, widget("menutextitem", row), on ? "menuitemsextrasmall_selector" : "menuitemsextrasmall");
}

void c_MenuQuest::MoveDown() {
    const int filled = static_cast<int>(m_RowQuests.size());
    // An empty log still fills the spacer row, so one filled row means there is nothing to select.
    if (filled == 1) return;
    select(m_SelectedItem, false);
    // The selection stops at row 5, or earlier at the last filled row; beyond that the list
    // scrolls under it, but only when all seven rows are in use.
    if (m_SelectedItem <= 4 && m_SelectedItem < filled - 1)
        ++m_SelectedItem;
    else if (filled == kRows)
        InitiateScroll(-50 * g_GlobalScalingInterface);
    select(m_SelectedItem, true);
}

void c_MenuQuest::MoveUp() {
    select(m_SelectedItem, false);
    // Row 1 is the highest selectable row. From there the list scrolls back until the spacer is in
    // row 0, which marks the top.
    if (m_SelectedItem > 1)
        --m_SelectedItem;
    else if (!m_RowQuests.empty() && m_RowQuests[0] != -1)
        InitiateScroll(50 * g_GlobalScalingInterface);
    select(m_SelectedItem, true);
}
