// The in-game HUD, the screen "interface" held by the gameplay scene: hearts, mana, experience and
// level, gold, the day and the clock, the action, food, bow and spell buttons with their cool-down
// overlays, the potion badges, the cave light with the candle countdown, the map and balloon
// buttons, the marks, the flying reward icon, the tutorial hand, and the movement control (a
// free joystick or a four-way pad) placed by the player's settings.
//
// Its hold timer (c_Interface::m_HoldTimer) is the one the button router uses for every screen's
// buttons. The player's movement shares the control state below with it: the HUD places the control
// and draws it, the movement code reads the origin and scale and writes the thumb offset.
#pragma once

#include <string>
#include <vector>

#include "core/ui/c_Interface.h"

class c_Sprite;

class c_MainInterface : public c_Interface {
public:
    // Seconds the eating and the attack-spell cool-downs last.
    static constexpr float kEatCooldown = 4.0f;
    static constexpr float kSpellCooldown = 6.0f;
    // Seconds a reward icon flies.
    static constexpr float kRewardFlight = 1.5f;
    static constexpr int kHearts = 20;
    static constexpr int kHpPerHeart = 60;

    explicit c_MainInterface(const char* name);
    ~c_MainInterface() override;

    const char* typeName() const override { return "c_MainInterface"; }

    // Builds the widgets from the layout, formats and places them for the screen and the settings.
    bool init(int value, int value2) override;
    // The frame (nothing of the HUD's own while it is inactive).
    void update(float dt) override;

    // Redraws the hearts from the player's health (force: set the images even when Hp did not change).
    void UpdateHeart(bool force);
    // Refreshes the food, action, bow and spell buttons from the player state.
    void ShowItems();
    // One step of the quest-mark scan (two NPCs a frame) and the treasure-map mark.
    void UpdateMaps();
    // One step of the cave candle's countdown.
    void SetCandle(float dt);
    // The mini-map button and the light icon for the current map.
    void SetMapButton();
    void SetMiniMapIcon(const char* icon);
    // Shows the badge of each running potion, hides the others with their bars.
    void SetSpellInterface();
    // Starts the flight of an object's icon to its counter (fromPlayer: from above the player).
    void ShowDiamondReward(int object, bool fromPlayer);
    // The tutorial's pointing hand at a screen point, and its removal.
    void ShowHand(int x, int y, bool rotated);
    void HideHand();
    // Eats one unit of the food (when one is owned and the player is hurt).
    void Eat(int food);
    // Chooses the food the HUD offers (the owned food that heals most; object 2 only when allowed;
    // else object 400 once ever owned; else none) and stores it as the player's food.
    void SetFood(bool allowObject2);
    // The metal detector's beep at that speed; 0 hides it.
    void SetBeep(float rate);

    // The food and seed selectors, open while their panels show. The food selector lists up to nine
    // owned foods and mana potions, best healing first; the seed selector up to three seed kinds ever
    // owned, and pauses the game while it is open. Both lists are rebuilt at each opening.
    bool FoodSelectorActif() const;
    bool SeedSelectorActif() const;
    void ShowFoodSelector();
    void CloseFoodSelector();
    void ShowSeedSelector();
    void CloseSeedSelector();
    // The owned foods and mana potions, best healing first.
    void GenerateFoodItems();
    void NextFood(int) {}
    void NextSeed(int) {}
    static constexpr int kFoodSlots = 9;
    static constexpr int kSeedSlots = 3;

    // ---- Movement control ----
    // Places and scales the joystick and the right-hand buttons from the current settings.
    void ResetMovementPosition();
    // The joystick picture for the chosen control: the free joystick or the four-way pad.
    void SetMovementButtonVisual();

    float m_ExclamationTimer = 0;
    float m_BeepRate = 0;  // the detector's beeps a second now (0: hidden)
    float m_EatCooldown = 0;
    float m_SpellCooldown = 0;
    float m_HeartPulseStep = -0.02f;
    float m_HeartPulseOpacity = 1.0f;
    c_Sprite* m_RewardIcon = nullptr;  // owned
    float m_RewardTimer = 0;
    int m_RewardStartX = 0;
    int m_RewardStartY = 0;
    int m_RewardItem = -1;
    std::vector<int> m_SeedItems = std::vector<int>(3, -1);
    // The point the movement direction is measured from (screen points, y down): the joystick
    // centre; on a device with a keyboard the map update keeps it on the player.
    float m_MoveOriginX = 0;
    float m_MoveOriginY = 0;
    // The thumb's offset from the joystick centre, written by the player's movement.
    float m_ThumbOffsetX = 0;
    float m_ThumbOffsetY = 0;
    // The joystick's scale, visible height / 800 (never an integer division: below 800 points it
    // would be 0).
    float m_JoystickScale = 1;
    std::vector<int> m_FoodItems;
    size_t m_QuestScanCursor = 0;  // index into the game's NPC list
    bool m_QuestScanDone = false;
    float m_ManaRegenTimer = 5;
    c_Sprite* m_TutorialHand = nullptr;  // owned, null until shown
    std::string m_MiniMapIcon;
    // Hp at the previous UpdateHeart, and whether the running quest-scan pass found a ready quest.
    // Members, so that a new HUD starts afresh.
    int m_LastHeartHp = 0;
    bool m_QuestReady = false;

private:
    void formatLayout();
    void updateMovementVisual();
    void updateReward(float dt);
    void updatePotions(float dt);
    void updatePosition();
    void updateMiniGame();
    void updateBalloon();
    void regenerateMana(float dt);
    void updateCooldowns(float dt);
    bool questReady(size_t npc) const;
};
