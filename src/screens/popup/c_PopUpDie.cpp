/*
 * Lays out the death popup and carries out the player's choice between a paid revive and giving
 * up. init reads the gold and health from g_UserData to pick colours and texts, but it disables
 * nothing: Revive checks the price itself. Both choices are static and work through the global
 * game, player and scene manager, so they need no popup object.
 */
#include "screens/popup/c_PopUpDie.h"

#include "core/Scales.h"
#include "core/c_Localization.h"
#include "core/c_SceneManager.h"
#include "core/c_ScreenFactory.h"
#include "core/c_Sound.h"
#include "core/c_Sprite.h"
#include "core/ui/c_InterfaceLabel.h"
#include "game/c_Game.h"
#include "player/c_Player.h"
#include "save/c_UserData.h"
#include "world/c_Map.h"

c_Scene* c_PopUpDie::create(const char* name, int value, int value2) {
    return c_ScreenFactory::Make<c_PopUpDie>(name, value, value2);
}

bool c_PopUpDie::init(int value, int value2) {
    c_Menu::init(value, value2);
    // Offsets grow with the interface scale: at a scale of 2 the button sits 80 left of the centre
    // and the price 60 right of it.
    const float s = static_cast<float>(g_GlobalScalingInterface);
    const float W2 = static_cast<float>(GetVisibleWidth() / 2);
    c_InterfaceLabel* price = FindLabel("number_diamond");
    c_Sprite* revive = FindButton("menuitem2");
    c_Sprite* coin = FindButton("coinresurrect");
    if (revive) {
        revive->setScale(2 * s);
        revive->setPosition(W2 - 40 * s, revive->getPositionY());
        revive->SetImage("item_150_5");
    }
    if (price) {
        price->setPosition(W2 + 30 * s, price->getPositionY());
        price->setString(std::to_string(kPrice));
    }
    if (coin) coin->setPosition(W2, coin->getPositionY());

    // The price fades when the gold does not suffice.
    const bool affordable = g_UserData && g_UserData->Coin >= kPrice;
    const float opacity = affordable ? 1.0f : 0.5f;
    if (price) {
        price->setColor(affordable ? vx::Color3B(51, 27, 0) : vx::Color3B(140, 24, 15));
        price->SetOpacity(opacity);
    }
    if (revive) revive->SetOpacity(opacity);
    if (coin) coin->SetOpacity(opacity);

    // Health below 1 means death by damage and selects the first text of each pair; otherwise, or
    // without user data, the second is used.
    const bool byDamage = g_UserData && g_UserData->Hp < 1;
    const char* keys[2] = {byDamage ? "Interface_17" : "Interface_21", byDamage ? "Interface_108" : "Interface_22"};
    const char* names[2] = {"menu_question1", "menu_question2"};
    for (int i = 0; i < 2; ++i)
        if (c_InterfaceLabel* line = FindLabel(names[i]))
            line->setString(g_Localization ? g_Localization->GetString(keys[i]) : " ");
    return true;
}

void c_PopUpDie::update(float dt) {
    if (m_Active) c_Menu::update(dt);
}

bool c_PopUpDie::Revive() {
    // Exactly 15 gold is enough and leaves 0; with 14 the popup stays open.
    if (!g_UserData || g_UserData->Coin < kPrice) return false;
    if (g_Game) g_Game->m_ReviveCooldown = kReviveCooldown;
    if (g_SceneManager) g_SceneManager->PopMenu(1);
    if (g_Sound) g_Sound->playSound("sound_menu_click", 100);
    g_UserData->Coin -= kPrice;

    const c_Map* map = g_Game ? g_Game->m_CurrentMap : nullptr;
    // The candle is given only in a cave, when neither item is in the inventory and no light time
    // is left, so a hero who still has light gets nothing extra.
    if (map && map->Type == c_Map::kCave && g_UserData->GetNbInventory(603) <= 0 && g_UserData->GetNbInventory(619) <= 0 &&
        g_UserData->LightTimeLeft <= 0) {
        g_UserData->AddInventory(603, 1, false);
        if (g_Game) g_Game->SetCandle();
    }
    // Paid for, the hero gets up: a death by damage in a dark cave gets the candle and the health
    // both, or the next frame would end him anyway.
    if (g_UserData->Hp < 1) g_UserData->SetHp(g_UserData->MaxHP);
    return true;
}

void c_PopUpDie::GiveUp() {
    if (g_SceneManager) g_SceneManager->PopMenu(1);
    // Without a player object the death counts as not caused by darkness.
    if (g_Game) g_Game->PlayerDied(g_Player && g_Player->m_DiedInDarkness);
}
