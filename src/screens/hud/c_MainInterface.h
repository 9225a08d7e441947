// The in-game HUD, the screen "interface" held by the gameplay scene. This is the part the
// application core and the gameplay scene read and call; the HUD itself fills it in later. Its hold
// timer (c_Interface::m_HoldTimer) is the one the button router uses for every screen's buttons.
#pragma once

#include <string>
#include <vector>

#include "core/ui/c_Interface.h"

class c_MainInterface : public c_Interface {
public:
    explicit c_MainInterface(const char* name);
    ~c_MainInterface() override;

    const char* typeName() const override { return "c_MainInterface"; }

    // Refreshes the food, action, bow and spell buttons from the player state.
    void ShowItems();
    // Redraws the hearts from the player's health (force: even when it did not change).
    void UpdateHeart(bool force);
    // Eats one unit of the food.
    void Eat(int food);
    bool FoodSelectorActif() const { return m_FoodSelectorOpen; }
    // Chooses the food the HUD offers (the owned food that heals most; object 2 only when allowed;
    // else object 400 once ever owned; else none) and stores it as the player's food.
    void SetFood(bool allowObject2);
    // Shows the map button where the current map allows it. Stand-in until the HUD comes: nothing.
    void SetMapButton();
    // The image of the map button. Stand-in until the HUD comes: the name is kept.
    void SetMiniMapIcon(const char* icon);
    // Starts the flying icon of a received object towards its counter. Stand-in: nothing.
    void ShowDiamondReward(int object, bool fromPlayer);
    // Shows the icons of the timed spells that run. Stand-in: nothing.
    void SetSpellInterface();

    // ---- Called by the player's actions. Stand-ins until the HUD comes: they keep what they are
    // told, for the HUD to show. ----
    // The pointing hand at (x, y) in screen points (turned: rotated a quarter).
    void ShowHand(float x, float y, bool turned);
    void HideHand();
    // The metal detector's beeps a second (0: off).
    void SetBeep(float rate);
    // Opens the seed selector.
    void ShowSeedSelector();
    float m_BeepRate = 0;
    bool m_HandShown = false;
    bool m_SeedSelectorOpen = false;
    float m_SpellCooldown = 0;     // seconds until a spell may be cast again
    float m_ExclamationTimer = 0;  // the new-recipe mark's animation
    // ---- end of the player's calls ----

    // Seconds until eating is allowed again.
    float m_EatCooldown = 0;
    std::vector<int> m_FoodItems;
    std::vector<int> m_SeedItems;
    bool m_FoodSelectorOpen = false;
    std::string m_MiniMapIcon;
    // The point the movement direction is measured from (screen points); on a device with a
    // keyboard the map update keeps it on the player.
    float m_MoveOriginX = 0;
    float m_MoveOriginY = 0;
};
