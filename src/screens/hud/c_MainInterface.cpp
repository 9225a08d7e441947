#include "screens/hud/c_MainInterface.h"

#include "game/c_Game.h"
#include "game/c_ObjectList.h"
#include "save/c_UserData.h"

c_MainInterface::c_MainInterface(const char* name) : c_Interface(name) {}
c_MainInterface::~c_MainInterface() = default;
void c_MainInterface::ShowItems() {}
void c_MainInterface::UpdateHeart(bool) {}
void c_MainInterface::Eat(int) {}
void c_MainInterface::SetMapButton() {}
void c_MainInterface::ShowDiamondReward(int, bool) {}
void c_MainInterface::SetSpellInterface() {}
void c_MainInterface::SetMiniMapIcon(const char* icon) { m_MiniMapIcon = icon ? icon : ""; }

void c_MainInterface::SetFood(bool allowObject2) {
    if (!g_UserData) return;
    constexpr int kPotion = 2, kBerries = 400, kFood = 2;
    int best = -1, bestHeal = 0;
    if (g_Game) {
        for (const auto& [id, object] : g_Game->m_Objects) {
            if (!object || object->Type != kFood || (id == kPotion && !allowObject2)) continue;
            if (g_UserData->GetNbInventory(id) <= 0) continue;
            if (best == -1 || object->heal > bestHeal) {
                best = id;
                bestHeal = object->heal;
            }
        }
    }
    if (best == -1 && g_UserData->m_BigData.m_NbInventory[kBerries] != -1) best = kBerries;
    g_UserData->FoodItem = best;
}

// ---- Called by the player's actions (stand-ins) ----
void c_MainInterface::ShowHand(float, float, bool) { m_HandShown = true; }
void c_MainInterface::HideHand() { m_HandShown = false; }
void c_MainInterface::SetBeep(float rate) { m_BeepRate = rate; }
void c_MainInterface::ShowSeedSelector() { m_SeedSelectorOpen = true; }
// ---- end of the player's calls ----
