/*
 * Shows the spells with their costs and carries out a tap on one. MenuItemClick first rejects
 * unknown spells and those too expensive, then takes one of three ways: timed spells are paid for
 * and start at once, attack spells become the current spell, and exit and teleport go to their own
 * methods, which check the map and the story before they act.
 */
#include "screens/magic/c_MenuSpell.h"

#include "core/c_SceneManager.h"
#include "core/c_ScreenFactory.h"
#include "core/c_Sprite.h"
#include "game/c_Game.h"
#include "save/c_UserData.h"
#include "screens/magic/MagicWidgets.h"
#include "world/c_Map.h"

using namespace magic;

namespace {

void popOne() {
    if (g_SceneManager) g_SceneManager->PopMenu(1);
}

void pay(int spell) {
    if (g_UserData) g_UserData->SetMP(g_UserData->MP - g_UserData->GetSpellMPCost(spell));
}

c_Map* currentMap() { return g_Game ? g_Game->m_CurrentMap : nullptr; }

}  // namespace

c_Scene* c_MenuSpell::create(const char* name, int value, int value2) {
    return c_ScreenFactory::Make<c_MenuSpell>(name, value, value2);
}

bool c_MenuSpell::init(int value, int value2) {
    c_Menu::init(value, value2);
    for (int p = 0; p < kSpellCount; ++p) ShowSpellAt(*this, p, kSpellAtPosition[p]);
    SetText(FindLabel("MPRemaining"), ManaText());
    return true;
}

void c_MenuSpell::update(float dt) {
    if (m_Active) c_Menu::update(dt);
}

// Each case is a span between two conditions: it begins when the first is set and ends when the
// second is. The first span, 619 to 621, counts only on map 67; the second, 223 to 224, counts on
// every map.
bool c_MenuSpell::StoryHoldsPlayer() {
    if (!g_UserData) return false;
    const c_Map* map = currentMap();
    const bool onTheIsland = map && map->id == 67 && g_UserData->HasCondition(619) && !g_UserData->HasCondition(621);
    const bool atSea = g_UserData->HasCondition(223) && !g_UserData->HasCondition(224);
    return onTheIsland || atSea;
}

// Stores the choice without spending MP.
void c_MenuSpell::SelectAttackSpell(int spell) {
    if (!g_UserData) return;
    g_UserData->CurrentSpell = spell;
    g_UserData->SaveUserData();
    Sound("sound_menu_click");
    popOne();
}

void c_MenuSpell::MenuItemClick(int spell) {
    if (Dragged() || !g_UserData) return;
    if (!SpellKnown(spell)) {
        Explain("Spell Not Learned");
        return;
    }
    const int cost = g_UserData->GetSpellMPCost(spell);
    // Attack spells pass without enough MP because this menu only selects them. With 15 MP and a
    // cost of 20, fireball can still be chosen, while light is refused.
    if (cost > g_UserData->MP && !IsAttackSpell(spell)) {
        Explain("code_66");
        return;
    }
    switch (spell) {
        case kRun:
        case kAttack:
        case kDefense:
            // The timer is set, not extended: casting with 120 seconds left gives 300, not 420.
            pay(spell);
            (spell == kRun ? g_UserData->RunTimeLeft : spell == kAttack ? g_UserData->AttackTimeLeft
                                                                         : g_UserData->DefenseTimeLeft) =
                kTimedSpellSeconds;
            Sound("buff_spell");
            popOne();
            break;
        case kLight:
            pay(spell);
            Sound("buff_spell");
            // Must come before SetCandle, which would otherwise work from the old time.
            g_UserData->LightTimeLeft = kTimedSpellSeconds;
            popOne();
            // The darkness of the map reads the light timer.
            if (g_Game) g_Game->SetCandle();
            break;
        case kClairvoyance:
            pay(spell);
            Sound("buff_spell");
            g_UserData->SetClairvoyanceTimeLeft(kClairvoyanceSeconds, false);
            popOne();
            break;
        case kExit:
            // Returns instead of breaking because castExit and castTeleport call the base click
            // themselves, and only when they open a popup.
            castExit();
            return;
        case kTeleport:
            castTeleport();
            return;
        default:
            if (IsAttackSpell(spell)) SelectAttackSpell(spell);
            break;
    }
    c_Menu::MenuItemClick(spell);
}

void c_MenuSpell::castExit() {
    const c_Map* map = currentMap();
    // Exit works only in a cave or an inside map; with no current map it is refused as well.
    if (!map || (map->Type != c_Map::kCave && map->Type != c_Map::kInside)) {
        Explain("code_59");
        return;
    }
    if (StoryHoldsPlayer()) {
        Explain("code_34");
        return;
    }
    if (!g_UserData->HasTeleportedOnce) {
        // The first exit asks first; its answer is written with the next save.
        g_UserData->HasTeleportedOnce = true;
        if (g_SceneManager) g_SceneManager->PushMenu("popupconfirmteleport", 0, 0, false, nullptr);
        c_Menu::MenuItemClick(kExit);
        return;
    }
    if (!g_Game || g_Game->m_InTransit || (g_Game->m_CinemaBarTop && g_Game->m_CinemaBarTop->isVisible())) return;
    Sound("sound_menu_click");
    g_Game->Teleport(0, 0, nullptr, false);
    popOne();
}

void c_MenuSpell::castTeleport() {
    const c_Map* map = currentMap();
    // Unlike exit, this is refused only in a cave; an inside map or a missing map does not stop
    // it.
    if (map && map->Type == c_Map::kCave) {
        Explain("code_59");
        return;
    }
    if (StoryHoldsPlayer()) {
        Explain("code_34");
        return;
    }
    if (g_SceneManager) g_SceneManager->PushMenu("popupteleport", 0, 0, false, nullptr);
    c_Menu::MenuItemClick(kTeleport);
}
