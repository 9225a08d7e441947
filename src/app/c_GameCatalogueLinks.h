// The catalogue records' links to the game: the current map, the player and the HUD.
#pragma once

#include "game/c_CatalogueLinks.h"

class c_GameCatalogueLinks : public c_CatalogueLinks {
public:
    bool OnCurrentMap(const std::string& map) override;
    bool MapCell(int column, int row, s_MapCell& cell) override;
    void LayObject(c_SpawnList* spawn, c_ObjectList* type, int column, int row, int amount) override;
    void ShowPickUp(c_ObjectList* type, int amount, int column, int row) override;
    bool PutMonster(c_SpawnMonster* spawn, int column, int row) override;
    bool FindRandomTile(const std::vector<std::string>& names, int& column, int& row, bool inRect, int x1, int y1,
                        int x2, int y2, int monsterType, bool forMonster) override;
    void SetConditionsTiles(int condition) override;
    void CleanFinalBossMonsters() override;

    bool PlayerTile(int& column, int& row) override;
    bool SameAnimation(const char* animation) override;
    void SetExplanation(const char* text, int item) override;
    // The reward flies from the dialog completing its quest (never from whatever screen is on top).
    void ShowReward(int object) override;
    void AutoEquip(int object) override;
    void LearnedRecipe(int recipe) override;
    void SendScore() override;
    int ServerRank(int mode) override;
};
