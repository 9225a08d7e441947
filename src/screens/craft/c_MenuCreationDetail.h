// The crafting detail "detailcreation", the right half of the crafting view: one plan's result with
// its name and amount, up to five ingredients with owned and needed counts, the quantity with its
// plus and minus, the craft button whose label says what bench is missing, and a bottom row of the
// plans this result leads to. The craft itself checks the bench, the ship voyage and the
// ingredients, adds the result, uses the ingredients up, gives their vessels back, refreshes both
// crafting screens, lets the player equip the result and saves.
#pragma once

#include <vector>

#include "core/ui/c_Menu.h"

class c_MenuCreationDetail : public c_Menu {
public:
    static constexpr int kIngredientSlots = 10;
    static constexpr int kShownIngredients = 5;
    static constexpr float kCreatedSeconds = 0.8f;

    explicit c_MenuCreationDetail(const char* name);
    ~c_MenuCreationDetail() override;
    const char* typeName() const override { return "c_MenuCreationDetail"; }

    // value: the plan shown (-1 an empty panel).
    bool init(int value, int value2) override;
    void update(float dt) override;
    // The craft (the item only reaches the click sound).
    void MenuItemClick(int item) override;
    // An ingredient slot pressed: its own plan's detail when it can be made, else its item detail.
    void MenuItemInfo(int slot) override;

    // Fills the panel for the plan; the quantity starts at 1 (0 for a maxed result).
    void Setup();
    bool HasRequiredWorkBench() const;
    // The plans that can be listed now, with the result counted as owned.
    void GenerateList();
    // The bottom row: the candidates that use this result.
    void CreateBottomList();
    // Steps the craft quantity within 1 and what the ingredients and the result's Max allow.
    void AddCreationNumber(int step, int unused);
    void InitiateScroll(float d);
    // Replaces this detail by the plan's.
    void ShowTowardItem(int recipe);

    std::vector<int> m_TowardRecipes;
    float m_TowardScroll = 0;
    int m_RecipeId = -1;
    int m_TowardCount = 0;
    int m_Quantity = 0;
    float m_CreatedTimer = 0;

private:
    void layoutPanel();
    void refreshCounts();
    void afterCraft(int result);
};
