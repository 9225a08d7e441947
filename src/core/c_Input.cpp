#include "core/c_Input.h"

#include <cmath>
#include <cstdlib>

#include "base/Director.h"
#include "core/DeviceInfo.h"
#include "core/Vantor.h"
#include "core/c_Localization.h"
#include "core/c_SceneManager.h"
#include "core/c_Sound.h"
#include "core/c_Sprite.h"
#include "core/ui/c_Menu.h"
#include "game/c_Game.h"
#include "game/c_MonsterList.h"
#include "game/c_ObjectList.h"
#include "game/c_SpawnMonster.h"
#include "input/EventDispatcher.h"
#include "input/KeyCode.h"
#include "player/c_Player.h"
#include "save/c_UserData.h"
#include "screens/character/c_FullMap.h"
#include "screens/hud/c_BuyQuantity.h"
#include "screens/hud/c_MainInterface.h"
#include "screens/hud/c_MenuCreationDetail.h"
#include "world/c_Map.h"
#include "world/c_MapMonster.h"
#include "world/c_Tile.h"

c_Input* g_Input = nullptr;

namespace {

using vx::KeyCode;

constexpr int kButtonPrimary = 1;
constexpr int kButtonSecondary = 2;
constexpr int kButtonMiddle = 4;
constexpr float kEatCooldown = 4;

bool is(int key, KeyCode k) { return key == vx::keyValue(k); }

bool isWalkOrActionKey(int k) {
    for (KeyCode c : {KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::W,
                      KeyCode::A, KeyCode::S, KeyCode::D, KeyCode::DpadLeft, KeyCode::DpadRight, KeyCode::DpadUp,
                      KeyCode::DpadDown, KeyCode::Space, KeyCode::Enter})
        if (is(k, c)) return true;
    return false;
}

bool inTransit() { return g_Game && g_Game->m_InTransit; }
bool cutsceneShown() { return g_Game && g_Game->m_CinemaBarTop && g_Game->m_CinemaBarTop->isVisible(); }
int openScreens() { return g_SceneManager ? g_SceneManager->m_MenuCount : 0; }
std::string topName() {
    c_Scene* top = g_SceneManager ? g_SceneManager->GetTopScene() : nullptr;
    return top ? top->getName() : std::string();
}

const c_ObjectList* findObject(int id) {
    if (!g_Game) return nullptr;
    auto it = g_Game->m_Objects.find(id);
    return it == g_Game->m_Objects.end() ? nullptr : it->second;
}

// The message box of the HUD.
void hudMessage(const char* key) {
    if (!g_Game || !g_Game->m_MainInterface) return;
    g_Game->m_MainInterface->SetExplanation(g_Localization ? g_Localization->GetString(key) : " ", -1, -1, false,
                                            false);
}

void push(const char* name, int value, int value2, bool keep, const char* next = nullptr) {
    if (g_SceneManager) g_SceneManager->PushMenu(name, value, value2, keep, next);
}

}  // namespace

bool c_Input::FacedMonsterAttackable() {
    if (!g_Player || !g_Game || !g_Game->m_CurrentMap) return false;
    static constexpr int kDx[4] = {0, 1, 0, -1};
    static constexpr int kDy[4] = {-1, 0, 1, 0};
    const int d = g_Player->m_Direction;
    if (d < 0 || d > 3) return false;
    c_Tile* tile = g_Game->m_CurrentMap->TileAt(g_Player->m_PlayerPosX + kDx[d], g_Player->m_PlayerPosY + kDy[d]);
    if (!tile || !tile->m_Monster || !tile->m_Monster->m_SpawnMonster) return false;
    auto it = g_Game->m_Monsters.find(tile->m_Monster->m_SpawnMonster->MonsterId);
    if (it == g_Game->m_Monsters.end() || !it->second) return false;
    return !it->second->chicken && !it->second->animal && tile->m_Monster->m_Hp > 0;
}

c_Input::c_Input() = default;

c_Input::~c_Input() {
    vx::Director* d = vx::Director::peekInstance();
    if (d) {
        if (m_TouchListener) d->eventDispatcher().removeEventListener(m_TouchListener);
        if (m_KeyListener) d->eventDispatcher().removeEventListener(m_KeyListener);
    }
    if (m_TouchListener) m_TouchListener->release();
    if (m_KeyListener) m_KeyListener->release();
    if (g_Input == this) g_Input = nullptr;
}

void c_Input::Init(vx::Node* target) {
    m_SecondaryActionMode = false;
    for (int i = 0; i < kSlots; ++i) {
        m_TouchId[i] = m_CurrentX[i] = m_CurrentY[i] = m_PreviousX[i] = m_PreviousY[i] = 0;
        m_Down[i] = m_PreviousDown[i] = m_Dragged[i] = m_MovedThisFrame[i] = false;
        m_DeltaX[i] = m_DeltaY[i] = m_StartX[i] = m_StartY[i] = 0;
    }
    m_ShiftHeld = false;
    for (int& k : m_HeldKeys) k = 0;

    m_Target = target ? target : g_Vantor;
    vx::Director* d = vx::Director::getInstance();
    if (!m_Target) return;

    m_TouchListener = vx::EventListenerTouchOneByOne::create();
    m_TouchListener->retain();
    m_TouchListener->setSwallowTouches(true);
    m_TouchListener->onTouchBegan = [this](vx::Touch* t, vx::Event* e) { return OnTouchBegan(t, e); };
    m_TouchListener->onTouchEnded = [this](vx::Touch* t, vx::Event* e) { OnTouchEnded(t, e); };
    m_TouchListener->onTouchCancelled = [this](vx::Touch* t, vx::Event* e) { OnTouchCancelled(t, e); };
    m_TouchListener->onTouchMoved = [this](vx::Touch* t, vx::Event* e) { OnTouchMoved(t, e); };
    d->eventDispatcher().addEventListenerWithSceneGraphPriority(m_TouchListener, m_Target);

    m_KeyListener = vx::EventListenerKeyboard::create();
    m_KeyListener->retain();
    m_KeyListener->onKeyPressed = [this](int k, vx::Event* e) { OnKeyPressed(k, e); };
    m_KeyListener->onKeyReleased = [this](int k, vx::Event* e) { OnKeyReleased(k, e); };
    d->eventDispatcher().addEventListenerWithSceneGraphPriority(m_KeyListener, m_Target);
}

bool c_Input::InsideTarget(vx::Touch* touch) const {
    if (!m_Target) return true;
    vx::Node* parent = m_Target->getParent();
    vx::Vec2 p = parent ? parent->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
    return m_Target->getBoundingBox().containsPoint(p);
}

bool c_Input::OnTouchBegan(vx::Touch* touch, vx::Event*) {
    if (!touch || !InsideTarget(touch)) return false;
    const int buttons = touch->getButtons();
    if (!m_SecondaryActionMode && (buttons & kButtonSecondary)) {
        m_SecondaryActionMode = true;
        return true;
    }
    if (buttons & kButtonMiddle) {
        HandleEat();
        return true;
    }
    const int id = touch->getId();
    if (id < 0 || id >= kSlots) return false;
    const int x = static_cast<int>(touch->getLocation().x);
    const int y = static_cast<int>(touch->getLocation().y);
    m_TouchId[id] = id;
    m_StartX[id] = m_PreviousX[id] = m_CurrentX[id] = x;
    m_StartY[id] = m_PreviousY[id] = m_CurrentY[id] = y;
    m_Dragged[id] = false;
    m_PreviousDown[id] = m_Down[id];
    m_Down[id] = true;
    return true;
}

void c_Input::Release(int slot, int x, int y) {
    if (slot < 0 || slot >= kSlots) return;
    m_PreviousDown[slot] = m_Down[slot];
    m_Down[slot] = false;
    m_CurrentX[slot] = x;
    m_CurrentY[slot] = y;
    if (g_Game && g_Game->m_MainInterface) g_Game->m_MainInterface->m_HoldTimer = 0;
}

void c_Input::OnTouchEnded(vx::Touch* touch, vx::Event*) {
    if (!touch) return;
    if (m_SecondaryActionMode && !(touch->getButtons() & kButtonSecondary)) {
        HandleSingleAction();
        m_SecondaryActionMode = false;
        return;
    }
    Release(touch->getId(), static_cast<int>(touch->getLocation().x), static_cast<int>(touch->getLocation().y));
}

void c_Input::OnTouchCancelled(vx::Touch* touch, vx::Event*) {
    if (!touch) return;
    if (!m_SecondaryActionMode || (touch->getButtons() & kButtonSecondary))
        Release(touch->getId(), static_cast<int>(touch->getLocation().x), static_cast<int>(touch->getLocation().y));
    else
        m_SecondaryActionMode = false;
}

void c_Input::OnTouchMoved(vx::Touch* touch, vx::Event*) {
    if (!touch || !InsideTarget(touch)) return;
    const int buttons = touch->getButtons();
    const int id = touch->getId();
    const int x = static_cast<int>(touch->getLocation().x);
    const int y = static_cast<int>(touch->getLocation().y);
    if (m_SecondaryActionMode) {
        if (!(buttons & kButtonSecondary)) {
            HandleSingleAction();
            m_SecondaryActionMode = false;
            return;
        }
        if (!(buttons & kButtonPrimary)) {
            Release(id, x, y);
            return;
        }
    } else if (buttons & kButtonSecondary) {
        m_SecondaryActionMode = true;
        return;
    }
    if (buttons & kButtonMiddle) {
        HandleEat();
        return;
    }
    if (id < 0 || id >= kSlots) return;
    m_CurrentX[id] = x;
    m_CurrentY[id] = y;
    m_MovedThisFrame[id] = true;
    const int threshold = 10 * g_GlobalScalingInterface;
    if (std::abs(x - m_StartX[id]) > threshold || std::abs(y - m_StartY[id]) > threshold) m_Dragged[id] = true;
}

namespace {
int towardZero(int v) {
    if (v > 1) return v - 2;
    if (v < -1) return v + 2;
    return 0;
}
}  // namespace

void c_Input::Update() {
    for (int i = 0; i < kSlots; ++i) {
        m_MovedThisFrame[i] = false;
        if (m_Down[i]) {
            m_DeltaX[i] = m_CurrentX[i] - m_PreviousX[i];
            m_DeltaY[i] = m_PreviousY[i] - m_CurrentY[i];
            m_PreviousX[i] = m_CurrentX[i];
            m_PreviousY[i] = m_CurrentY[i];
        } else {
            m_DeltaX[i] = towardZero(m_DeltaX[i]);
            m_DeltaY[i] = towardZero(m_DeltaY[i]);
            if (m_DeltaX[i] == 0 && m_DeltaY[i] == 0) m_Dragged[i] = false;
        }
    }

    if (inTransit()) {
        if (g_Player) {
            g_Player->m_MovingByKey = false;
            g_Player->m_KeyDirectionX = 0;
            g_Player->m_KeyDirectionY = 0;
        }
    } else {
        int dx = 0, dy = 0;
        for (int k : m_HeldKeys) {
            if (is(k, KeyCode::LeftArrow) || is(k, KeyCode::A) || is(k, KeyCode::DpadLeft)) dx -= 1;
            if (is(k, KeyCode::RightArrow) || is(k, KeyCode::D) || is(k, KeyCode::DpadRight)) dx += 1;
            if (is(k, KeyCode::UpArrow) || is(k, KeyCode::W) || is(k, KeyCode::DpadUp)) dy -= 1;
            if (is(k, KeyCode::DownArrow) || is(k, KeyCode::S) || is(k, KeyCode::DpadDown)) dy += 1;
            if (is(k, KeyCode::Space) || is(k, KeyCode::Enter)) HandleAction();
        }
        dx = dx < -1 ? -1 : dx > 1 ? 1 : dx;
        dy = dy < -1 ? -1 : dy > 1 ? 1 : dy;
        if (g_Player) {
            g_Player->m_MovingByKey = dx != 0 || dy != 0;
            g_Player->m_KeyDirectionX = static_cast<float>(dx);
            g_Player->m_KeyDirectionY = static_cast<float>(dy);
        }
    }

    if (m_SecondaryActionMode) HandleAction();
}

void c_Input::Reset(int slot) {
    if (slot >= 0 && slot < kSlots) m_PreviousDown[slot] = false;
}

void c_Input::ForceTouchEnd() {
    if (vx::Director* d = vx::Director::peekInstance()) d->eventDispatcher().cancelAllTouches();
}

bool c_Input::ShortcutsAllowed() {
    if (!g_Game || !g_Game->m_Active || cutsceneShown()) return false;
    if (g_Player) {
        if (g_Player->m_AutoMoving) return false;
        if (g_Player->SameAnimation("Obtient_Devant") || g_Player->SameAnimation("Releve_Devant")) return false;
    }
    return true;
}

bool c_Input::PlayAllowed() {
    return ShortcutsAllowed() && !g_Game->m_GamePaused && openScreens() < 1 && !inTransit();
}

bool c_Input::HandleAction() {
    if (!PlayAllowed()) return false;
    if (g_Game->m_MainInterface)
        if (c_Sprite* b = g_Game->m_MainInterface->FindButton("action_button")) b->SetOpacity(0.95f);
    if (g_Player && FacedMonsterAttackable()) {
        g_Player->Action(false);
        return true;
    }
    return false;
}

void c_Input::HandleSingleAction() {
    if (!PlayAllowed() || !g_Player) return;
    if (g_UserData && g_UserData->CurrentItem >= 0) {
        const c_ObjectList* obj = findObject(g_UserData->CurrentItem);
        if (obj && (obj->Type == 4 || obj->Type == 1)) {
            if (g_Player->PlaceItem(g_UserData->CurrentItem)) {
                if (g_Game->m_MainInterface) g_Game->m_MainInterface->ShowItems();
            } else {
                g_Player->Action(true);
            }
            return;
        }
    }
    g_Player->Action(true);
}

void c_Input::HandleEat() {
    if (!PlayAllowed() || !g_UserData) return;
    c_MainInterface* hud = g_Game->m_MainInterface;
    if (!hud || hud->m_EatCooldown > 0 || g_UserData->FoodItem < 0) return;
    const c_ObjectList* food = findObject(g_UserData->FoodItem);
    if (!food || food->Type != 2) return;
    if (g_UserData->GetNbInventory(g_UserData->FoodItem) > 0 && g_UserData->Hp < g_UserData->MaxHP) {
        hud->Eat(g_UserData->FoodItem);
        hud->m_EatCooldown = kEatCooldown;
        if (g_Sound) g_Sound->playSound("sound_eat", 80);
    } else {
        hudMessage("code_62");
    }
}

bool c_Input::HandleScroll(int direction) {
    if (direction == 0) return false;
    c_Scene* top = g_SceneManager ? g_SceneManager->GetTopScene() : nullptr;
    const std::string name = top ? top->getName() : std::string();
    if (name == "detailcreation") {
        if (auto* s = dynamic_cast<c_MenuCreationDetail*>(top)) s->AddCreationNumber(direction, 0);
    } else if (name == "buyquantity") {
        if (auto* s = dynamic_cast<c_BuyQuantity*>(top)) s->AddCreationNumber(direction, 0);
    } else if (name == "fullmap") {
        if (auto* s = dynamic_cast<c_FullMap*>(top)) s->SetZoom(s->m_Zoom + (direction > 0 ? 0.1f : -0.1f));
    }
    return true;
}

void c_Input::HandleEscape() {
    if (inTransit()) return;
    const std::string top = topName();
    if (top == "chapter") return;
    if (cutsceneShown()) return;
    if (top == "flashback") return;
    if (openScreens() > 0) {
        auto* menu = dynamic_cast<c_Menu*>(g_SceneManager->GetTopScene());
        if (menu && menu->IsSpinningWheelOn()) return;
    }
    if (top == "charactercreation" || top == "artifactcutscene" || top == "finalcutscene" || top == "intro") return;
    if (!g_SceneManager) return;

    if (!g_Game || !g_Game->m_Active) {
        if (openScreens() >= 2) {
            g_SceneManager->PopMenu(1);
        } else if (g_Vantor && g_Vantor->m_HasKeyboard) {
            vx::Director::getInstance()->end();
        } else {
            DeviceInfo::PressBack();
        }
        return;
    }
    if (openScreens() < 1) {
        g_SceneManager->SwitchTo("introscreen");
        return;
    }
    if (top == "detailcreation" || top == "equipment") {
        g_SceneManager->RemoveAllMenus();
    } else if (top == "dialog" || top == "tutorial") {
        auto* menu = dynamic_cast<c_Menu*>(g_SceneManager->GetTopScene());
        if (menu && !menu->IsCompleted())
            menu->SkipText();
        else
            g_SceneManager->NextPage();
    } else {
        g_SceneManager->PopMenu(1);
    }
}

void c_Input::OnKeyPressed(int k, vx::Event*) {
    if (k >= vx::kHoverXBase && k <= vx::kHoverYBase) {
        const vx::Vec2 p = vx::Director::getInstance()->convertToGL({static_cast<float>(k - vx::kHoverXBase), 0});
        for (int i = 0; i < kSlots; ++i) m_CurrentX[i] = static_cast<int>(p.x);
        return;
    }
    if (k > vx::kHoverYBase) {
        const vx::Vec2 p = vx::Director::getInstance()->convertToGL({0, static_cast<float>(k - vx::kHoverYBase)});
        for (int i = 0; i < kSlots; ++i) m_CurrentY[i] = static_cast<int>(p.y);
        return;
    }

    if (isWalkOrActionKey(k)) {
        int slot = kHeldKeySlots - 1;
        for (int i = 0; i < kHeldKeySlots - 1; ++i)
            if (m_HeldKeys[i] == 0) {
                slot = i;
                break;
            }
        m_HeldKeys[slot] = k;
    }

    if (inTransit()) return;
    if (is(k, KeyCode::ShiftLeft)) m_ShiftHeld = true;
    if (is(k, KeyCode::Escape)) HandleEscape();

    if (!ShortcutsAllowed()) return;
    const bool noScreen = openScreens() < 1;
    if (is(k, KeyCode::Tab) || is(k, KeyCode::M)) {
        if (noScreen) push("fullmap", 0, 0, false);
    } else if (is(k, KeyCode::PageUp)) {
        HandleScroll(1);
    } else if (is(k, KeyCode::PageDown)) {
        HandleScroll(-1);
    } else if (is(k, KeyCode::Space) || is(k, KeyCode::Enter)) {
        HandleSingleAction();
    } else if (is(k, KeyCode::C)) {
        if (noScreen) push("menucreation", -1, 0, true, "detailcreation");
    } else if (is(k, KeyCode::E)) {
        if (g_UserData && g_UserData->CurrentArrow != -1) {
            if (g_UserData->GetNbInventory(g_UserData->CurrentArrow) > 0) {
                if (g_Player) g_Player->UseBow();
            } else {
                hudMessage("code_69");
            }
        }
    } else if (is(k, KeyCode::F)) {
        HandleEat();
    } else if (is(k, KeyCode::I)) {
        if (noScreen) push("backpack", 0, 0, true, "equipment");
    } else if (is(k, KeyCode::R)) {
        if (g_UserData && g_UserData->CurrentSpell != -1) {
            if (g_UserData->MP >= g_UserData->GetSpellMPCost(g_UserData->CurrentSpell)) {
                if (g_Player) g_Player->UseSpell();
            } else {
                hudMessage("code_66");
            }
        }
    } else if (is(k, KeyCode::T)) {
        if (noScreen && g_Game) {
            switch (g_Game->m_InfoMenuTab) {
                case 2: push("menumap", 0, 0, false); break;
                case 1: push("menuquest", 0, 0, false); break;
                case 0: push("help", 0, 0, false); break;
                default: break;
            }
        }
    }
}

void c_Input::OnKeyReleased(int k, vx::Event*) {
    if (is(k, KeyCode::ShiftLeft)) m_ShiftHeld = false;
    for (int& held : m_HeldKeys)
        if (held == k) held = 0;
}
