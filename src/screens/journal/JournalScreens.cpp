/*
 * Holds what the journal's tabs have in common: screen registration, the list of running quests,
 * the tab marks, drag arithmetic and widget helpers. listed() decides which quest an NPC
 * contributes, and both LogQuests and ShowMarks go through it, so the log and the marks agree on
 * what counts. The helpers tolerate missing globals and widgets, which lets the tabs call them
 * without checks of their own.
 */
#include "screens/journal/JournalScreens.h"

#include <algorithm>

#include "core/Scales.h"
#include "core/c_Input.h"
#include "core/c_Localization.h"
#include "core/c_SceneManager.h"
#include "core/c_ScreenFactory.h"
#include "core/c_Sound.h"
#include "core/c_Sprite.h"
#include "core/ui/c_Interface.h"
#include "core/ui/c_InterfaceLabel.h"
#include "game/c_Game.h"
#include "game/c_NPC.h"
#include "game/c_Quest.h"
#include "save/c_UserData.h"
#include "screens/journal/c_Help.h"
#include "screens/journal/c_MenuMap.h"
#include "screens/journal/c_MenuQuest.h"
#include "screens/journal/c_MenuQuestDetail.h"
#include "screens/journal/c_PopUpHelp.h"

// These names are the keys screens are pushed by, such as "popuphelp" from the hints tab and
// "detailquest" from the quests tab; a renamed key must change at its callers too.
void RegisterJournalScreens() {
    c_ScreenFactory::Register("help", &c_ScreenFactory::Make<c_Help>);
    c_ScreenFactory::Register("menuquest", &c_ScreenFactory::Make<c_MenuQuest>);
    c_ScreenFactory::Register("menumap", &c_ScreenFactory::Make<c_MenuMap>);
    c_ScreenFactory::Register("detailquest", &c_ScreenFactory::Make<c_MenuQuestDetail>);
    c_ScreenFactory::Register("popuphelp", &c_ScreenFactory::Make<c_PopUpHelp>);
}

namespace journal {

namespace {

// Uses find, not operator[], so asking for an unknown id adds no empty entry to m_Quests.
c_Quest* questOf(int id) {
    if (!g_Game) return nullptr;
    auto it = g_Game->m_Quests.find(id);
    return it != g_Game->m_Quests.end() ? it->second : nullptr;
}

// The quest an NPC lists in the log, or null.
c_Quest* listed(const c_NPC* npc) {
    if (!npc) return nullptr;
    // On the voyage only NPC ids 36 to 44 count, both ends included.
    if (OnVoyage() && (npc->id < 36 || npc->id > 44)) return nullptr;
    const int id = npc->GetCurrentQuest();
    // 0 is the answer for "no current quest", not quest 0.
    if (id == 0) return nullptr;
    c_Quest* q = questOf(id);
    return q && !q->Repeat && q->name ? q : nullptr;
}

// An unknown quest counts as level 0 and so sorts among the lowest.
int levelOf(int id) {
    const c_Quest* q = questOf(id);
    return q ? q->Level : 0;
}

// Quicksort in place with the last element as pivot, recursing into the left part and looping over
// the right. It is not stable: ids 10 and 11, both level 5, come out as 11, 10, because nothing is
// below the pivot 11 and it is swapped into slot 0. Another algorithm could reorder equal levels
// in the log.
void sortRange(std::vector<int>& v, int lo, int hi) {
    while (lo < hi) {
        const int pivot = levelOf(v[hi]);
        int p = lo;
        for (int j = lo; j < hi; ++j)
            if (levelOf(v[j]) < pivot) std::swap(v[j], v[p++]);
        std::swap(v[p], v[hi]);
        sortRange(v, lo, p - 1);
        lo = p + 1;
    }
}

}  // namespace

bool OnVoyage() { return g_UserData && g_UserData->HasCondition(223) && !g_UserData->HasCondition(224); }

std::vector<int> LogQuests() {
    std::vector<int> quests;
    if (!g_Game) return quests;
    for (const c_NPC* npc : g_Game->m_NPCs)
        if (const c_Quest* q = listed(npc)) quests.push_back(q->id);
    return quests;
}

// An empty list gives an upper bound of -1, so the loop in sortRange never starts.
void SortByLevel(std::vector<int>& quests) { sortRange(quests, 0, static_cast<int>(quests.size()) - 1); }

// The first NPC with a listed quest settles both quest marks, and they exclude each other. The
// quest is ready when GetQuest names the same id as the listed one. Without any listed quest both
// marks are hidden.
void ShowMarks(c_Interface* tab) {
    if (!tab) return;
    bool open = false, ready = false;
    if (g_Game) {
        for (const c_NPC* npc : g_Game->m_NPCs) {
            const c_Quest* q = listed(npc);
            if (!q) continue;
            open = true;
            ready = npc->GetQuest() == q->id;
            break;
        }
    }
    Show(tab, "QuestCompletedMark_tabs", open && ready);
    Show(tab, "QuestMark", open && !ready);
    Show(tab, "TreasureMark", g_UserData && g_UserData->HasTreasureMap());
}

// A button of that name wins; a label is looked for only when there is no such button.
void Show(c_Interface* screen, const std::string& name, bool visible) {
    if (!screen) return;
    if (c_Sprite* b = screen->FindButton(name.c_str())) b->setVisible(visible);
    else if (c_InterfaceLabel* l = screen->FindLabel(name.c_str())) l->setVisible(visible);
}

void SetImage(c_Interface* screen, const std::string& name, const std::string& image) {
    if (c_Sprite* b = screen ? screen->FindButton(name.c_str()) : nullptr) b->SetImage(image.c_str());
}

void SetText(c_Interface* screen, const std::string& name, const std::string& text) {
    if (c_InterfaceLabel* l = screen ? screen->FindLabel(name.c_str()) : nullptr) l->setString(text);
}

// A null key gives an empty string, which callers rely on when they pass an optional text straight
// in.
std::string Text(const char* key) {
    if (!key) return std::string();
    const char* t = g_Localization ? g_Localization->GetString(key) : nullptr;
    return t ? t : key;
}
std::string Text(const std::string& key) { return Text(key.c_str()); }

// Works in unscaled points: at scale 2 a movement of 7 becomes 3, and from offset -2 it is cut to
// 2 so that the list ends exactly at 0. The division drops fractions, so a movement smaller than
// the scale gives 0.
int DragStep(int offset, int delta, int lowest) {
    int d = delta / std::max(1, g_GlobalScalingInterface);
    if (offset + d > 0) d = -offset;
    // Past the lowest offset the pointer is ignored: at -160 with a lowest of -150 the step is
    // +10.
    const int step = offset < lowest ? lowest - offset : d;
    // The range test also holds short lists still. With a lowest of 60 and offset 0 the line above
    // yields 60, but neither condition holds and the result is 0.
    return (offset < 0 && step > 0) || (offset > lowest && step < 0) ? step : 0;
}

bool Dragging() { return g_Input && g_Input->m_Dragged[0]; }
int DragY() { return g_Input ? g_Input->m_DeltaY[0] : 0; }

void Click() {
    if (g_Sound) g_Sound->playSound("sound_menu_click", 100);
}

void Push(const char* name, int value, int value2, bool keep) {
    if (g_SceneManager) g_SceneManager->PushMenu(name, value, value2, keep, nullptr);
}

}  // namespace journal
