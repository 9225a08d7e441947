/*
 * Runs the steps of a closed dialog by testing its id against one rule after another, from top to
 * bottom, and sends each effect and each question through a c_StoryActions object. The rules do
 * not exclude each other: an id that fits several runs them in source order, unless one of the two
 * early returns ends the pass. The default actions forward to the game's global objects and do
 * nothing when the one they need is null. A replacement for c_StoryActions therefore sees the
 * whole behaviour of the table without a running game.
 */
#include "screens/story/c_StoryScript.h"

#include <set>
#include <string>
#include <utility>

#include "core/Scales.h"
#include "core/Statistics.h"
#include "core/c_SceneManager.h"
#include "core/c_Sound.h"
#include "game/c_Game.h"
#include "game/c_NPC.h"
#include "player/c_Player.h"
#include "save/c_Chest.h"
#include "save/c_UserData.h"
#include "world/c_Map.h"
#include "world/c_Tile.h"

// Built on the first call and kept to the end of the program. The class has no fields, so sharing
// one object carries nothing over from one dialog to the next.
c_StoryActions& c_StoryActions::Game() {
    static c_StoryActions actions;
    return actions;
}

void c_StoryActions::OpenScreen(const char* name, int value) {
    if (g_SceneManager) g_SceneManager->PushMenu(name, value, 0, false, nullptr);
}

void c_StoryActions::Transit(const char* map, int column, int row) {
    if (g_Game) g_Game->SetTransit(map, column, row, 0.01f);
}

void c_StoryActions::SetCondition(int condition) {
    if (g_UserData) g_UserData->SetCondition(condition, false);
}

void c_StoryActions::RemoveCondition(int condition) {
    if (g_UserData) g_UserData->RemoveCondition(condition, false);
}

void c_StoryActions::MarkQuest(int quest) {
    // The id indexes m_QuestCompleted directly, so an id outside 0 to kQuests - 1 is dropped
    // before the write and nothing is saved for it. Each accepted call saves on its own: dialog
    // 332, which marks two quests, saves twice.
    if (!g_UserData || quest < 0 || quest >= BigData::kQuests) return;
    g_UserData->m_BigData.m_QuestCompleted[quest] = 1;
    g_UserData->SaveUserData();
}

void c_StoryActions::Ready() {
    if (g_Game) g_Game->Ready();
}

c_Tile* c_StoryActions::tileFor(bool mainMap, int column, int row) {
    // Without a game or without the wanted map the result is null and no report goes out; the
    // report below is for a map that exists but has no tile there.
    c_Map* map = g_Game ? (mainMap ? g_Game->m_MainMap : g_Game->m_CurrentMap) : nullptr;
    c_Tile* tile = map ? map->TileAt(column, row) : nullptr;
    if (!tile && map) {
        // Reported once per map and tile: the same closing can come again.
        static std::set<std::string> reported;
        const std::string where = map->getName() + " " + std::to_string(column) + " " + std::to_string(row);
        // insert answers true only for a new key, and the set lasts for the whole run, so building
        // the same map again does not repeat the report.
        if (reported.insert(where).second) SendStatistic("StoryTileMissing", where);
    }
    return tile;
}

void c_StoryActions::ShowHand(bool mainMap, int column, int row, int direction) {
    if (c_Tile* tile = tileFor(mainMap, column, row)) tile->ShowHand(direction);
}

void c_StoryActions::HideHand(int column, int row) {
    if (c_Tile* tile = tileFor(false, column, row)) tile->HideHand();
}

void c_StoryActions::TalkToNPC(int column, int row) {
    if (g_Player) g_Player->TalkToNPC(column, row);
}

void c_StoryActions::ForceMovePlayer(int column, int row) {
    if (g_Player) g_Player->ForceMovePlayer(column, row, false);
}

// ---- Stand-in until the player takes objects from a tile on request ----
// The player's pick-up of the object on a tile is not there yet: nothing is taken.
void c_StoryActions::PickUpObject(int /*column*/, int /*row*/) {}
// ---- end of stand-in ----

void c_StoryActions::PosePlayer(const char* animation) {
    if (g_Player) g_Player->SetAllImage(animation, false);
}

void c_StoryActions::TakeEquipment(int object, int amount, int slot) {
    c_Chest* equipment = g_UserData ? g_UserData->Equipment.get() : nullptr;
    if (!equipment || slot < 0 || slot >= equipment->Size() || equipment->m_Items[slot] != object) return;
    // With 3 in the slot and 1 taken, left is 2 and only the amount is rewritten. With 1 in the
    // slot, left is 0 and the slot is handed to AddItem as object -1, amount 0. Taking more than
    // there is ends in that second branch too, so a negative amount is not stored.
    const int left = equipment->m_Amounts[slot] - amount;
    if (left > 0)
        equipment->m_Amounts[slot] = left;
    else
        equipment->AddItem(-1, 0, slot);
}

void c_StoryActions::GiveBackItems() {
    if (g_Game) g_Game->GiveBackItemsPlayer();
}

void c_StoryActions::OpenShop(int npc) {
    // No screen is opened here: the kind is written to the NPC's entry in the game's list, and it
    // stays there after the dialog has gone.
    if (g_Game && npc >= 0 && npc < static_cast<int>(g_Game->m_NPCs.size()) && g_Game->m_NPCs[npc])
        g_Game->m_NPCs[npc]->m_ShopKind = c_NPC::kShop;
}

void c_StoryActions::ShipIncoming(float delay) {
    if (!g_Game) return;
    // The delay is set before the map is looked at, so without a current map it is still set
    // although no ship is made.
    g_Game->m_Dialog782Timer = delay;
    PlaySound("ship_incoming", 100);
    if (g_Game->m_CurrentMap) g_Game->m_CurrentMap->CreateShip();
}

void c_StoryActions::ConditionTiles(int condition) {
    if (g_Game && g_Game->m_CurrentMap) g_Game->m_CurrentMap->SetConditionsTiles(condition, -1, false);
}

void c_StoryActions::TeleportImage(int column, int row, const char* image) {
    // The product is cut to a whole number: a tile size of 32 at scaling 2 gives 32 * 0.6 * 2 =
    // 38.4, so k is 38.
    const int k = static_cast<int>(static_cast<float>(g_TileSize) * 0.6f * static_cast<float>(g_GlobalScalingGame));
    if (c_Tile* tile = tileFor(false, column, row)) tile->CreateTeleportImage(image, 0, k, 1.21f);
}

void c_StoryActions::PlaySound(const char* name, int volume) {
    if (g_Sound) g_Sound->playSound(name, volume);
}

bool c_StoryActions::QuestDone(int quest) const {
    return g_UserData && quest >= 0 && quest < BigData::kQuests && g_UserData->m_BigData.m_QuestCompleted[quest];
}

bool c_StoryActions::ConditionSet(int condition) const { return g_UserData && g_UserData->HasCondition(condition); }

bool c_StoryActions::EverOwned(int object) const {
    // A count of -1 marks an object the player has not owned yet. A count of 0 therefore still
    // answers true: the object was owned once and is used up.
    return g_UserData && object >= 0 && object < BigData::kObjects && g_UserData->m_BigData.m_NbInventory[object] != -1;
}

namespace {

// The dialogs that open the next one of their scene when they close.
const std::pair<int, int> kChains[] = {
    {2, 701},   {10, 705},  {130, 707}, {180, 706}, {227, 708}, {311, 713}, {716, 717}, {714, 375},
    {641, 642}, {648, 730}, {665, 731}, {662, 665}, {663, 666}, {521, 522}, {525, 526}, {535, 537},
    {556, 561}, {561, 564}, {564, 566}, {566, 562}, {562, 568}, {568, 742}, {742, 743}, {743, 754},
    {582, 777}, {777, 778}, {778, 779}, {584, 768}, {768, 586}, {586, 587}, {587, 588}, {588, 781},
    {781, 769}, {329, 715}, {142, 773},
};

// Both ends belong to the range: in(d, 573, 575) holds for 573, 574 and 575 but not for 576, which
// has a rule of its own.
bool in(int d, int first, int last) { return d >= first && d <= last; }

}  // namespace

void RunStoryScript(int d, c_StoryActions& a) {
    auto dialog = [&a](int n) { a.OpenScreen("dialog", n); };

    if (d == 700 || d == 702) a.TalkToNPC(11, 11);
    if (d == 701) a.ForceMovePlayer(10, 11);
    if (d == 54) {
        // Both objects must have been owned at some time, or the pass ends here; a rule for 54
        // added further down would then not run.
        if (!a.EverOwned(209) || !a.EverOwned(302)) return;
        a.ShowHand(true, 34, 49, 0);
    }
    if (d == 4) {
        a.Ready();
        a.OpenScreen("movementselection", 0);
    }
    if (d == 40) a.RemoveCondition(48);
    if (d == 332) {
        a.MarkQuest(346);
        a.MarkQuest(347);
    }
    if (d == 712) a.Transit("3_ship2", 13, 30);
    if (d == 374) {
        dialog(714);
        a.TakeEquipment(569, 1, 2);
        a.PosePlayer("Arret_Arriere");
    }
    if (d == 380) {
        a.GiveBackItems();
        dialog(734);
    }
    // d does not change during the pass, so a chain advances one page per closed dialog: 582 opens
    // 777, and 778 opens only when 777 is closed in its turn.
    for (const auto& [from, to] : kChains)
        if (d == from) dialog(to);
    // These pages run on by number: 642 opens 643, and 647 opens 648. No id in these ranges is
    // also a starting id in kChains, or closing it would open two dialogs; 648 itself goes on to
    // 730 through that table.
    if (in(d, 642, 647) || in(d, 650, 654) || in(d, 657, 661) || in(d, 666, 673)) dialog(d + 1);
    // The two dialogs may come in either order, since 732 opens only when both quests are done.
    if ((d == 397 || d == 493) && a.QuestDone(397) && a.QuestDone(493)) dialog(732);
    if (d == 527) {
        a.MarkQuest(510);
        a.MarkQuest(511);
    }
    if (d == 435) {
        a.OpenShop(56);
        // No later rule names 435, so this only cuts the pass short; one added below would not be
        // reached.
        return;
    }
    if (d == 679) a.MarkQuest(409);
    if (d == 737) a.ShipIncoming(3.5f);
    if (d == 754) {
        a.Ready();
        a.SetCondition(717);
    }
    static const struct {
        int dialog, condition, column, row;
    } kVolcano[] = {{738, 736, 51, 52}, {739, 737, 39, 47}, {740, 738, 39, 54}};
    for (const auto& v : kVolcano)
        if (d == v.dialog) {
            // The condition is set before the transit is asked for, so it already holds when the
            // map change begins. Dialog 738, for example, sets 736 and leads to column 51, row 52.
            a.SetCondition(v.condition);
            a.Transit("4_volcano1", v.column, v.row);
        }
    if (in(d, 573, 575)) {
        // The three dialogs share one outcome. The one that closes with 736, 737 and 738 all set
        // opens 576; before that, closing any of them just ends the cut-scene.
        if (a.ConditionSet(736) && a.ConditionSet(737) && a.ConditionSet(738)) {
            dialog(576);
            a.SetCondition(739);
            a.ConditionTiles(739);
        } else {
            a.Ready();
        }
    }
    if (d == 576) a.Transit("4_volcano1", 45, 44);
    if (d == 760) {
        a.TeleportImage(45, 46, "8000");
        a.TeleportImage(45, 45, "8001");
        a.SetCondition(757);
        a.Transit("4_volcano1", 45, 44);
        a.PlaySound("teleport", 80);
    }
    // These are the last pages of the two chains that start at 582 and 584, so the cut-scene ends
    // once, after the whole chain, and not at each page.
    if (d == 779 || d == 769) a.Ready();
    if (d == 766) a.SetCondition(759);
    if (d == 413) {
        // The hands of 413, 421, 479 and 198 stand with the same tiles and directions in
        // c_Map::showHands, which brings them back from the quest flags when the map is built
        // again. A change here needs its counterpart there.
        a.ShowHand(false, 49, 35, 1);
        a.ShowHand(false, 36, 31, 0);
    }
    if (d == 428 || d == 438) a.HideHand(49, 35);
    if (d == 442) a.HideHand(44, 27);
    if (d == 421) a.HideHand(36, 31);
    if ((d == 465 || d == 472) && a.QuestDone(465)) {
        // The hand on (39, 37) waits for both quests, while the one on (33, 43) goes as soon as
        // 465 is done.
        if (a.QuestDone(472)) a.HideHand(39, 37);
        a.HideHand(33, 43);
    }
    if (d == 421) a.ShowHand(false, 49, 30, 1);
    if (d == 479) a.ShowHand(false, 36, 35, 3);
    if (d == 198) a.ShowHand(false, 15, 14, 2);
    if (d == 413) dialog(741);
    if (d == 710) a.PickUpObject(15, 16);
}
