/*
 * Answers the framework's questions about the game and carries out its requests, using the save
 * data, the gameplay scene, the player, the HUD and the boot scene. These are globals that may be
 * null at times, so the methods fall back on a neutral answer or do nothing. GameSceneReplaced
 * keeps g_Game current, and much of the rest depends on it. For input, ShortcutsAllowed and
 * PlayAllowed tell whether play may react, while the methods for walking, attacking, eating and
 * shortcuts perform the action.
 */
#include "app/c_GameFrameworkLinks.h"

#include <memory>

#include "app/Vantor.h"
#include "core/Scales.h"
#include "core/c_Localization.h"
#include "core/c_SceneManager.h"
#include "core/c_Sound.h"
#include "core/c_Sprite.h"
#include "core/ui/c_Menu.h"
#include "game/c_Game.h"
#include "game/c_MonsterList.h"
#include "game/c_ObjectList.h"
#include "game/c_Quest.h"
#include "game/c_SpawnMonster.h"
#include "input/KeyCode.h"
#include "online/Network.h"
#include "player/c_Player.h"
#include "save/c_SaveLinks.h"
#include "save/c_UserData.h"
#include "screens/craft/c_MenuCreationDetail.h"
#include "screens/hud/c_MainInterface.h"
#include "screens/map/c_FullMap.h"
#include "screens/shop/c_BuyQuantity.h"
#include "world/c_Map.h"
#include "world/c_MapMonster.h"
#include "world/c_Tile.h"

namespace {

using vx::KeyCode;

constexpr int kRateGameObject = 601;
constexpr float kEatCooldown = 4;
constexpr int kClickToWalkLift = 55;
constexpr uint16_t kMessageBackToTitle = 1000;

bool is(int key, KeyCode k) { return key == vx::keyValue(k); }

c_MainInterface* hud() { return g_Game ? g_Game->m_MainInterface : nullptr; }

// Without a scene manager the count is 0, which the callers take as no screen being open.
int openScreens() { return g_SceneManager ? g_SceneManager->m_MenuCount : 0; }

void push(const char* name, int value, int value2, bool keep, const char* next = nullptr) {
    if (g_SceneManager) g_SceneManager->PushMenu(name, value, value2, keep, next);
}

// The HUD's message box.
void hudMessage(const char* key) {
    if (c_MainInterface* h = hud())
        h->SetExplanation(g_Localization ? g_Localization->GetString(key) : " ", -1, -1, false, false);
}

}  // namespace

// ---- Settings and progress ----

bool c_GameFrameworkLinks::HasPlayerState() { return g_UserData != nullptr; }
int c_GameFrameworkLinks::Language() { return g_UserData ? g_UserData->Language : -1; }
// Sound and music count as on until save data exists to say otherwise.
bool c_GameFrameworkLinks::SoundOn() { return !g_UserData || g_UserData->SoundOn; }
bool c_GameFrameworkLinks::MusicOn() { return !g_UserData || g_UserData->MusicOn; }
int c_GameFrameworkLinks::FirstLaunch() { return g_UserData ? g_UserData->FirstLaunch : 0; }

// Only -1 means never owned; a count of 0 is an object that was owned and used up. The range is
// checked first because the number indexes a fixed array.
bool c_GameFrameworkLinks::EverOwned(int object) {
    return g_UserData && object >= 0 && object < BigData::kObjects &&
           g_UserData->m_BigData.m_NbInventory[object] != -1;
}

double c_GameFrameworkLinks::ProgressPercent() {
    // A total of 0 would make the division meaningless, so it gives 0 percent. Otherwise the sum
    // is done in double and keeps its fraction: 250 of 800 is 31.25.
    if (!g_UserData || !g_Game || g_Game->m_TotalProgress <= 0) return 0;
    return static_cast<double>(g_UserData->GetProgress()) * 100.0 / g_Game->m_TotalProgress;
}

void c_GameFrameworkLinks::SaveGame() {
    if (g_UserData) g_UserData->SaveUserData();
}

void c_GameFrameworkLinks::SetSex(int sex) {
    if (g_UserData) g_UserData->SetSexe(sex);
}

void c_GameFrameworkLinks::ShowPendingWarning() {
    if (g_UserData) g_UserData->ShowPendingWarning();
}

bool c_GameFrameworkLinks::RateGameDue() {
    return g_UserData && (g_UserData->RateState == 0 || g_UserData->RateState == 1) &&
           g_UserData->m_BigData.m_NbInventory[kRateGameObject] != -1;
}

void c_GameFrameworkLinks::NewGameReset(int challenge, bool hardcore) {
    if (!g_UserData) return;
    g_UserData->Reset(challenge, hardcore);
}

bool c_GameFrameworkLinks::CloudSaveReset(char* xml, c_OwnedBigData data) {
    // Without save data the base class takes over, along with ownership of the block. Otherwise
    // release() gives the raw block to Reset, and nothing here frees it afterwards.
    if (!g_UserData) return c_FrameworkLinks::CloudSaveReset(xml, std::move(data));
    return g_UserData->Reset(xml, data.release());
}

void c_GameFrameworkLinks::ReloadGame() {
    if (g_UserData) g_UserData->ReloadGame();
}

// ---- Gameplay scene ----

bool c_GameFrameworkLinks::GameActive() { return g_Game && g_Game->m_Active; }
bool c_GameFrameworkLinks::GamePaused() { return g_Game && g_Game->m_GamePaused; }

void c_GameFrameworkLinks::SetGamePaused(bool paused) {
    if (g_Game) g_Game->SetGamePaused(paused);
}

bool c_GameFrameworkLinks::InTransit() { return g_Game && g_Game->m_InTransit; }

bool c_GameFrameworkLinks::CutsceneShown() {
    return g_Game && g_Game->m_CinemaBarTop && g_Game->m_CinemaBarTop->isVisible();
}

std::string c_GameFrameworkLinks::CurrentMapName() {
    return g_Game && g_Game->m_CurrentMap ? g_Game->m_CurrentMap->getName() : std::string();
}

void c_GameFrameworkLinks::SetAmbient() {
    if (g_Game) g_Game->SetAmbient();
}

void c_GameFrameworkLinks::SoundResumed() {
    if (g_Game) g_Game->SetAmbient();
    if (g_Player) g_Player->SetFallSound();
}

// The cast gives null for a null scene or one of another type, and the gameplay answers here then
// fall back to their defaults. The old scene is not deleted here.
void c_GameFrameworkLinks::GameSceneReplaced(c_Scene* game) { g_Game = dynamic_cast<c_Game*>(game); }

c_SpriteCaches* c_GameFrameworkLinks::SpriteCaches() { return g_Game; }

bool c_GameFrameworkLinks::ObjectIcon(int object, std::string& image, int& chapter) {
    const c_ObjectList* o = g_Game ? g_Game->FindObject(object) : nullptr;
    if (!o) return false;
    // The icon has its own image only where one is named; otherwise the object's normal image
    // serves. When the object is not found, both outputs stay unchanged.
    image = o->ResourceIcon.empty() ? o->Resource : o->ResourceIcon;
    chapter = o->Chapter;
    return true;
}

// ---- HUD and the player under the pointer ----

float* c_GameFrameworkLinks::HoldTimer() {
    c_MainInterface* h = hud();
    return h ? &h->m_HoldTimer : nullptr;
}

void c_GameFrameworkLinks::RoutingTouches() {
    if (c_MainInterface* h = hud())
        for (const char* name : {"action_button", "Bow_button", "Spell_button"})
            if (c_Sprite* b = h->FindButton(name)) b->SetOpacity(0.7f);
}

void c_GameFrameworkLinks::PressOnNothing(int, int x, int y) {
    // Click-to-walk: on a device with a keyboard a press on open ground walks toward it.
    if (!HasKeyboard() || InTransit() || CutsceneShown() || !g_Player) return;
    g_Player->m_JoystickX = static_cast<float>(x);
    // The joystick fields hold a screen position here, not a deflection, and m_MovingByTouch marks
    // the difference. The y axis is flipped and lifted: with a visible height of 720, a scale of 1
    // and a press at y 200, the target is 720 - 200 - 55 = 465.
    g_Player->m_JoystickY = static_cast<float>(GetVisibleHeight() - y - kClickToWalkLift * g_GlobalScalingInterface);
    g_Player->m_MovingByTouch = true;
}

void c_GameFrameworkLinks::EndTouchWalk() {
    // Only a walk begun by a press is ended, so joystick values from another source survive. The
    // position must be zeroed with the flag, or it would be left behind as a huge deflection.
    if (g_Player && g_Player->m_MovingByTouch) {
        g_Player->m_MovingByTouch = false;
        g_Player->m_JoystickX = 0;
        g_Player->m_JoystickY = 0;
    }
}

// ---- Keys and mouse buttons of play ----

bool c_GameFrameworkLinks::ShortcutsAllowed() {
    if (!g_Game || !g_Game->m_Active || CutsceneShown()) return false;
    if (g_Player) {
        if (g_Player->m_AutoMoving) return false;
        if (g_Player->SameAnimation("Obtient_Devant") || g_Player->SameAnimation("Releve_Devant")) return false;
    }
    return true;
}

bool c_GameFrameworkLinks::PlayAllowed() {
    // ShortcutsAllowed must stay first: it returns false without a gameplay scene, which is what
    // allows g_Game to be used unchecked after it.
    return ShortcutsAllowed() && !g_Game->m_GamePaused && openScreens() < 1 && !InTransit();
}

void c_GameFrameworkLinks::WalkKeys(int dx, int dy) {
    if (!g_Player) return;
    // A direction of 0, 0 ends the walk by keys; the flag and the direction are written together
    // so that they agree.
    g_Player->m_MovingByKey = dx != 0 || dy != 0;
    g_Player->m_KeyDirectionX = static_cast<float>(dx);
    g_Player->m_KeyDirectionY = static_cast<float>(dy);
}

bool c_GameFrameworkLinks::FacedMonsterAttackable() {
    if (!g_Player || !g_Game || !g_Game->m_CurrentMap) return false;
    // Offsets by direction, 0 to 3. A player at column 10, row 7 faces cell (10, 6) with direction
    // 0 and (11, 7) with direction 1. The range check below must precede the indexing.
    static constexpr int kDx[4] = {0, 1, 0, -1};
    static constexpr int kDy[4] = {-1, 0, 1, 0};
    const int d = g_Player->m_Direction;
    if (d < 0 || d > 3) return false;
    c_Tile* tile = g_Game->m_CurrentMap->TileAt(g_Player->m_PlayerPosX + kDx[d], g_Player->m_PlayerPosY + kDy[d]);
    if (!tile || !tile->m_Monster || !tile->m_Monster->m_SpawnMonster) return false;
    const c_MonsterList* type = g_Game->FindMonster(tile->m_Monster->m_SpawnMonster->MonsterId);
    // Chickens, animals and monsters without hit points left do not count, so Attack does not
    // strike at them.
    return type && !type->chicken && !type->animal && tile->m_Monster->m_Hp > 0;
}

// The button brightens even when there is nothing to attack; the result tells whether an action
// was started. Action gets false here and true from Act.
bool c_GameFrameworkLinks::Attack() {
    if (c_MainInterface* h = hud())
        if (c_Sprite* b = h->FindButton("action_button")) b->SetOpacity(0.95f);
    if (g_Player && FacedMonsterAttackable()) {
        g_Player->Action(false);
        return true;
    }
    return false;
}

void c_GameFrameworkLinks::Act() {
    if (!g_Player) return;
    if (g_UserData && g_UserData->CurrentItem >= 0) {
        const c_ObjectList* obj = g_Game ? g_Game->FindObject(g_UserData->CurrentItem) : nullptr;
        // Objects of type 4 or 1 are placed, and the item display is refreshed because one may
        // have been used. If placing fails, the press becomes an ordinary action, so one press
        // never does both.
        if (obj && (obj->Type == 4 || obj->Type == 1)) {
            if (g_Player->PlaceItem(g_UserData->CurrentItem)) {
                if (c_MainInterface* h = hud()) h->ShowItems();
            } else {
                g_Player->Action(true);
            }
            return;
        }
    }
    g_Player->Action(true);
}

void c_GameFrameworkLinks::Eat() {
    c_MainInterface* h = hud();
    if (!g_UserData || !h || h->m_EatCooldown > 0 || g_UserData->FoodItem < 0) return;
    // g_Game needs no check, since a HUD was found above and hud() returns one only through
    // g_Game.
    const c_ObjectList* food = g_Game->FindObject(g_UserData->FoodItem);
    if (!food || food->Type != 2) return;
    // Eating needs food in stock and missing health; at 12 of 12 hit points the message appears
    // instead. The cooldown starts only after a meal, so a refused press can be repeated at once.
    if (g_UserData->GetNbInventory(g_UserData->FoodItem) > 0 && g_UserData->Hp < g_UserData->MaxHP) {
        h->Eat(g_UserData->FoodItem);
        h->m_EatCooldown = kEatCooldown;
        if (g_Sound) g_Sound->playSound("sound_eat", 80);
    } else {
        hudMessage("code_62");
    }
}

void c_GameFrameworkLinks::Scroll(int direction) {
    c_Scene* top = g_SceneManager ? g_SceneManager->GetTopScene() : nullptr;
    const std::string name = top ? top->getName() : std::string();
    // The named screens are tested before the general menu case, so that the wheel changes their
    // number or zoom instead of scrolling. With no screen on top the last cast gives null and
    // nothing happens.
    if (name == "detailcreation") {
        if (auto* s = dynamic_cast<c_MenuCreationDetail*>(top)) s->AddCreationNumber(direction, 0);
    } else if (name == "buyquantity") {
        if (auto* s = dynamic_cast<c_BuyQuantity*>(top)) s->AddCreationNumber(direction, 0);
    } else if (name == "fullmap") {
        if (auto* s = dynamic_cast<c_FullMap*>(top)) s->SetZoom(s->m_Zoom + (direction > 0 ? 0.1f : -0.1f));
    } else if (auto* menu = dynamic_cast<c_Menu*>(top)) {
        // Any other screen scrolls its own way (most not at all).
        if (direction > 0) menu->ScrollUp();
        else menu->ScrollDown();
    }
}

void c_GameFrameworkLinks::Shortcut(int k) {
    // Keys that open a screen work only while none is open, so screens do not pile up. The bow and
    // spell keys do not look at this.
    const bool noScreen = openScreens() < 1;
    if (is(k, KeyCode::Tab) || is(k, KeyCode::M)) {
        if (noScreen) push("fullmap", 0, 0, false);
    } else if (is(k, KeyCode::C)) {
        // No bench filter, as every other opener of the crafting list.
        if (noScreen) push("menucreation", -1, -1, true, "detailcreation");
    } else if (is(k, KeyCode::E)) {
        // With no arrow chosen (-1) the key is silent; with one chosen but none in stock the
        // player gets a message.
        if (g_UserData && g_UserData->CurrentArrow != -1) {
            if (g_UserData->GetNbInventory(g_UserData->CurrentArrow) > 0) {
                if (g_Player) g_Player->UseBow();
            } else {
                hudMessage("code_69");
            }
        }
    } else if (is(k, KeyCode::I)) {
        if (noScreen) push("backpack", 0, 0, true, "equipment");
    } else if (is(k, KeyCode::R)) {
        if (g_UserData && g_UserData->CurrentSpell != -1) {
            // Exactly enough is enough: 5 MP pay for a spell costing 5, while 4 bring the message.
            if (g_UserData->MP >= g_UserData->GetSpellMPCost(g_UserData->CurrentSpell)) {
                if (g_Player) g_Player->UseSpell();
            } else {
                hudMessage("code_66");
            }
        }
    } else if (is(k, KeyCode::T)) {
        if (noScreen && g_Game) {
            // T opens the screen that belongs to the stored tab number; a number other than 0, 1
            // or 2 opens nothing.
            switch (g_Game->m_InfoMenuTab) {
                case 2: push("menumap", 0, 0, false); break;
                case 1: push("menuquest", 0, 0, false); break;
                case 0: push("help", 0, 0, false); break;
                default: break;
            }
        }
    }
}

// ---- Boot scene ----

bool c_GameFrameworkLinks::HasKeyboard() { return g_Vantor && g_Vantor->m_HasKeyboard; }
bool c_GameFrameworkLinks::InternetConnected() { return g_Vantor && g_Vantor->m_InternetConnected; }

// The status starts at 0 and a nonzero SetCloudStatus ends the wait. Without a boot scene nothing
// counts as pending.
bool c_GameFrameworkLinks::CloudDecisionPending() { return g_Vantor && g_Vantor->m_CloudStatus.load() == 0; }

void c_GameFrameworkLinks::LeavingForTitle() {
    // The message has no body; its id alone tells the game server.
    if (g_GameNetwork) g_GameNetwork->Send(std::make_shared<Message>(kMessageBackToTitle));
}
