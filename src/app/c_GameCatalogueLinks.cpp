/*
 * Carries the catalogue records' questions and requests over to the running game: the current map,
 * the player, the HUD, the dialog completing a quest, and the boot scene for score and ranks. The
 * class holds no state and looks its target up on each call, so a change of map or scene needs no
 * notice here. When the target is missing, a request does nothing and a question is answered with
 * false or 0.
 */
#include "app/c_GameCatalogueLinks.h"

#include "app/Vantor.h"
#include "game/c_Game.h"
#include "player/c_Player.h"
#include "screens/hud/c_MainInterface.h"
#include "screens/story/c_Dialog.h"
#include "world/c_Map.h"
#include "world/c_Tile.h"

namespace {
c_Map* currentMap() { return g_Game ? g_Game->m_CurrentMap : nullptr; }
}  // namespace

bool c_GameCatalogueLinks::OnCurrentMap(const std::string& map) {
    c_Map* current = currentMap();
    return current && current->getName() == map;
}

// On false the cell is left untouched, so callers must check the result before reading it.
bool c_GameCatalogueLinks::MapCell(int column, int row, s_MapCell& cell) {
    c_Map* current = currentMap();
    const c_Tile* tile = current ? current->TileAt(column, row) : nullptr;
    if (!tile) return false;
    cell.TileNumber = tile->m_TileNumber;
    cell.block = tile->block;
    cell.HasObject = tile->m_Object != nullptr;
    cell.HasMonster = tile->m_Monster != nullptr;
    cell.IsTransition = tile->m_IsTransition;
    // The sides are indexed clockwise from north: 0 north, 1 east, 2 south, 3 west.
    cell.NoCross[0] = tile->nocrossnorth;
    cell.NoCross[1] = tile->nocrosseast;
    cell.NoCross[2] = tile->nocrosssouth;
    cell.NoCross[3] = tile->nocrosswest;
    return true;
}

void c_GameCatalogueLinks::LayObject(c_SpawnList* spawn, c_ObjectList* type, int column, int row, int amount) {
    if (c_Map* current = currentMap()) current->CreateNewObject(spawn, type, column, row, amount);
}

void c_GameCatalogueLinks::ShowPickUp(c_ObjectList* type, int amount, int column, int row) {
    // The object is created for the animation without a spawn record or a cell, unlike in
    // LayObject, which passes both.
    if (c_Map* current = currentMap())
        current->CreatePickUpAnimation(column, row, current->CreateNewObject(nullptr, type, amount), amount, false, 0, 0,
                                       -1, false);
}

bool c_GameCatalogueLinks::PutMonster(c_SpawnMonster* spawn, int column, int row) {
    c_Map* current = currentMap();
    return current && current->CreateNewMonster(spawn, column, row);
}

bool c_GameCatalogueLinks::FindRandomTile(const std::vector<std::string>& names, int& column, int& row, bool inRect,
                                          int x1, int y1, int x2, int y2, int monsterType, bool forMonster) {
    if (c_Map* current = currentMap())
        return current->FindRandomTile(names, column, row, inRect, x1, y1, x2, y2, monsterType, forMonster);
    // Without a map the outputs become 0, 0, which is also a possible cell; only the result tells
    // whether a tile was found.
    column = row = 0;
    return false;
}

void c_GameCatalogueLinks::SetConditionsTiles(int condition) {
    if (c_Map* current = currentMap()) current->SetConditionsTiles(condition, -1, false);
}

void c_GameCatalogueLinks::CleanFinalBossMonsters() {
    if (c_Map* current = currentMap()) current->CleanFinalBossMonsters();
}

// Unlike FindRandomTile without a map, this leaves both outputs as they were when it returns
// false.
bool c_GameCatalogueLinks::PlayerTile(int& column, int& row) {
    if (!g_Player) return false;
    column = g_Player->m_PlayerPosX;
    row = g_Player->m_PlayerPosY;
    return true;
}

bool c_GameCatalogueLinks::SameAnimation(const char* animation) {
    return g_Player && animation && g_Player->SameAnimation(animation);
}

void c_GameCatalogueLinks::ShowReward(int object) {
    if (c_Dialog* dialog = c_Dialog::Completing()) dialog->ShowReward(object);
}

void c_GameCatalogueLinks::SetExplanation(const char* text, int item) {
    if (g_Game && g_Game->m_MainInterface) g_Game->m_MainInterface->SetExplanation(text, item, -1, true, false);
}

void c_GameCatalogueLinks::AutoEquip(int object) {
    if (g_Player) g_Player->AutoEquip(object);
}

void c_GameCatalogueLinks::LearnedRecipe(int recipe) {
    if (g_Player) g_Player->LearnedRecipe(recipe);
}

void c_GameCatalogueLinks::SendScore() {
    if (g_Vantor) g_Vantor->SendScore();
}

// The mode is the challenge level plus 2 for hardcore, as in the last byte of SendScore. The ranks
// start at 0, so 0 also stands for a rank not received yet.
int c_GameCatalogueLinks::ServerRank(int mode) {
    if (!g_Vantor) return 0;
    switch (mode) {
        case 0: return g_Vantor->m_RankNormal;
        case 1: return g_Vantor->m_RankChallenge;
        case 2: return g_Vantor->m_RankNormalHardcore;
        case 3: return g_Vantor->m_RankChallengeHardcore;
        default: return 0;
    }
}
