/*
 * Answers the questions the crafting screens ask about plans, benches and list scrolling. The
 * functions keep no state of their own: they read the game, player, user data and input globals,
 * and give null or false when one they need is missing. Recipe and Result form a chain from a
 * plan's id to the object it makes.
 */
#include "screens/craft/CraftRules.h"

#include "core/Scales.h"
#include "core/c_Input.h"
#include "core/c_Sprite.h"
#include "core/ui/c_Interface.h"
#include "core/ui/c_InterfaceTouch.h"
#include "game/c_Game.h"
#include "game/c_ObjectList.h"
#include "game/c_RecipeList.h"
#include "player/c_Player.h"
#include "save/c_UserData.h"
#include "world/c_Map.h"
#include "world/c_Tile.h"

namespace craft {

const c_RecipeList* Recipe(int id) {
    if (!g_Game || id < 0 || static_cast<size_t>(id) >= g_Game->m_Recipes.size()) return nullptr;
    return g_Game->m_Recipes[static_cast<size_t>(id)];
}

const c_ObjectList* Result(const c_RecipeList& recipe) { return g_Game ? g_Game->FindObject(recipe.create) : nullptr; }

bool Maxed(const c_ObjectList& object) {
    return object.Max != -1 && g_UserData && g_UserData->GetNbCreated(object.id) >= object.Max;
}

bool BenchNextToPlayer(int bench) {
    if (bench == -1) return true;
    if (!g_Game || !g_Game->m_CurrentMap || !g_Player) return false;
    // Read in pairs; up is y - 1, so y grows downwards on the map.
    static const int kDx[] = {0, 0, 1, -1}, kDy[] = {-1, 1, 0, 0};  // up, down, right, left
    for (int k = 0; k < 4; ++k) {
        const c_Tile* t = g_Game->m_CurrentMap->TileAt(g_Player->m_PlayerPosX + kDx[k], g_Player->m_PlayerPosY + kDy[k]);
        if (t && t->m_SpecialInfo && t->m_SpecialInfo->WorkbenchTool == bench) return true;
    }
    return false;
}

bool Learned(const c_RecipeList& recipe) {
    // The id is checked before it indexes the flag array.
    return g_UserData && recipe.id >= 0 && recipe.id < BigData::kRecipes &&
           g_UserData->m_BigData.m_RecipeLearned[recipe.id] != 0;
}

float ScrollStep(float offset, float end, float d) {
    float x = d / static_cast<float>(g_GlobalScalingInterface);
    // Clipped at the start: at scale 1, offset -10 with a movement of 30 gives 10.
    if (offset + x > 0) x = -offset;
    // Clipped at the end: offset -190, end -200 and a movement of -30 give -10.
    const float c = offset + x < end ? end - offset : x;
    // A list with nothing to scroll, its end at 0 or above, stays put at offset 0.
    return (offset < 0 && c > 0) || (c < 0 && offset > end) ? c : 0;
}

bool DragScrolls(const c_Interface* screen) {
    if (!g_Input || !g_Input->m_Dragged[0]) return false;
    const c_InterfaceTouch* took = c_Interface::m_LastTouchItem;
    return !took || (took->m_Owner == screen && took->allowscroll);
}

void DropButton(c_Interface* screen, const std::string& name) {
    if (c_Sprite* b = screen->FindButton(name.c_str())) {
        // Taken out of its parent before the screen removes it; an unknown name does nothing.
        b->removeFromParent();
        screen->RemoveButton(name.c_str());
    }
}

}  // namespace craft
