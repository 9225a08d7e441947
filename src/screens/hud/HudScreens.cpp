/*
 * Binds the names of HUD buttons to what they do: each registration hands the action router a
 * lambda, either for a press being held or for its release. The lambdas look up the game, the
 * player, the save data and the top screen when they run, so registration itself touches no game
 * state. Held handlers measure the press with the router's hold timer, adding the frame time until
 * a limit is reached. Release handlers answer with an e_Release value that tells the router what
 * became of the touch. RegisterHudScreens is the entry point.
 */
#include "screens/hud/HudScreens.h"

#include "core/Scales.h"
#include "core/c_FrameworkLinks.h"
#include "core/c_Input.h"
#include "core/c_Localization.h"
#include "core/c_SceneManager.h"
#include "core/c_Sound.h"
#include "core/ui/c_ActionRouter.h"
#include "core/ui/c_InterfaceTouch.h"
#include "game/c_Game.h"
#include "game/c_ObjectList.h"
#include "player/c_Player.h"
#include "save/c_UserData.h"
#include "world/c_Map.h"
#include "screens/hud/c_BuyQuantity.h"
#include "screens/hud/c_MainInterface.h"
#include "screens/craft/c_MenuCreationDetail.h"

namespace {

// The repeat interval is the difference of these two. At 60 frames a second the timer goes 0.27,
// 0.287, 0.303, so a held button steps on every second frame; a kRepeatFrom of 0.3 or more would
// step on every frame.
constexpr float kLongPress = 0.3f;
constexpr float kRepeatFrom = 0.27f;
// A pointer that has moved this far counts as a drag, not a tap, for the two menu buttons.
constexpr int kMoveLimit = 41;

void click() {
    if (g_Sound) g_Sound->playSound("sound_menu_click", 100);
}
// next names a second screen handed to PushMenu with the first, as the crafting list does with its
// detail.
void push(const char* name, int value, int value2, bool keep, const char* next = nullptr) {
    if (g_SceneManager) g_SceneManager->PushMenu(name, value, value2, keep, next);
}

// A held counter button steps once the press has lasted 0.3 s, then every 0.03 s.
template <class Screen>
c_ActionRouter::HoldHandler heldCounter() {
    // Screen needs an AddCreationNumber(int, int). The top screen is looked up on each call, so
    // nothing is stepped once another kind of screen lies on top.
    return [](const s_TouchContext& c) {
        float* t = c_ActionRouter::HoldTimer();
        if (!t) return false;
        bool taken = false;
        if (*t >= kLongPress) {
            // Parameter1 is the signed step, set on the button, so plus and minus share one action
            // name.
            if (auto* s = c_ActionRouter::TopScreenAs<Screen>()) s->AddCreationNumber(c.button->Parameter1, c.button->Parameter2);
            *t = kRepeatFrom;
            taken = true;
        }
        *t += c.dt;
        // True just on the calls that reached the limit, even when no matching screen was there to
        // step; the waiting calls in between return false.
        return taken;
    };
}

// The HUD's two menu buttons open the last tab used of the inventory and of the journal.
void registerMenuButtons() {
    using R = c_ActionRouter;
    R::RegisterRelease("OpenMainMenu", [](const s_TouchContext& c) {
        // A drag, or a menu already open, leaves the touch to others; these tests come before the
        // click sound so that a refused press stays silent.
        if (R::MovedAtLeast(c.pointer, kMoveLimit)) return e_Release::NotTaken;
        if (g_SceneManager && g_SceneManager->m_MenuCount != 0) return e_Release::NotTaken;
        if (g_Input && g_Input->m_Dragged[0]) return e_Release::NotTaken;
        if (g_Game) {
            // Parameter1 tells the two buttons apart: 0 is the inventory, another value the
            // journal. A tab number without a case opens nothing, but the click still sounds and
            // the touch is consumed.
            if (c.button->Parameter1 == 0) {
                if (g_Game->m_MainMenuTab == 1)
                    push("menucreation", -1, -1, true, "detailcreation");
                else if (g_Game->m_MainMenuTab == 0)
                    push("backpack", 0, 0, true, "equipment");
            } else {
                switch (g_Game->m_InfoMenuTab) {
                    case 2: push("menumap", 0, 0, false); break;
                    case 1: push("menuquest", 0, 0, false); break;
                    case 0: push("help", 0, 0, false); break;
                    default: break;
                }
            }
        }
        click();
        return e_Release::Consumed;
    });
}

// The crafting and purchase counters, held or tapped.
void registerCounters() {
    using R = c_ActionRouter;
    // A tap shorter than 0.3 s does not step in these held handlers; its single step comes from
    // the release handlers below.
    R::RegisterHold("AddCreation", heldCounter<c_MenuCreationDetail>());
    R::RegisterHold("AddQuantity", heldCounter<c_BuyQuantity>());
    R::RegisterRelease("AddCreation", [](const s_TouchContext& c) {
        if (auto* s = R::TopScreenAs<c_MenuCreationDetail>()) s->AddCreationNumber(c.button->Parameter1, c.button->Parameter2);
        click();
        return e_Release::Consumed;
    });
    R::RegisterRelease("AddQuantity", [](const s_TouchContext& c) {
        if (auto* s = R::TopScreenAs<c_BuyQuantity>()) s->AddCreationNumber(c.button->Parameter1, c.button->Parameter2);
        click();
        return e_Release::Consumed;
    });
}

// Looked up through the game on each use, so no handler keeps a pointer to a HUD that may have
// gone.
c_MainInterface* hud() { return g_Game ? g_Game->m_MainInterface : nullptr; }
bool gamePaused() { return g_Game && g_Game->m_GamePaused; }
void message(const char* key) {
    if (c_MainInterface* h = hud()) h->SetExplanation(g_Localization ? g_Localization->GetString(key) : " ", -1, -1, false, false);
}
void pressLook(const char* button) {
    if (c_MainInterface* h = hud())
        if (c_Sprite* b = h->FindButton(button)) b->SetOpacity(0.95f);
}

// A press held 0.2 s on the bow or spell button opens the choice of arrow or spell instead.
c_ActionRouter::HoldHandler heldChoice(const char* button, const char* menu) {
    // The lambda keeps the two name pointers, not copies, so callers must pass strings that
    // outlive the registration, such as literals.
    return [button, menu](const s_TouchContext& c) {
        pressLook(button);
        float* t = c_ActionRouter::HoldTimer();
        // In pause the timer does not advance here, so time spent paused does not count toward the
        // 0.2 s.
        if (!t || gamePaused()) return false;
        if (*t >= 0.2f) {
            if (g_SceneManager) {
                // Open menus go first, so the choice is pushed onto an empty stack.
                g_SceneManager->RemoveAllMenus();
                g_SceneManager->PushMenu(menu, 0, 0, false, nullptr);
            }
            return true;
        }
        *t += c.dt;
        return false;
    };
}

// The movement control and the HUD's play buttons.
void registerPlayButtons() {
    using R = c_ActionRouter;
    // The joystick: the pointer, turned top-down, is where the player walks toward.
    R::RegisterHold("MovePlayer", [](const s_TouchContext& c) {
        if (gamePaused() || !g_Player) return false;
        g_Player->m_JoystickX = static_cast<float>(c.x);
        // The vertical axis is flipped: with a visible height of 1000, a touch at y 200 is stored
        // as 800.
        g_Player->m_JoystickY = static_cast<float>(GetVisibleHeight() - c.y);
        g_Player->m_MovingByTouch = true;
        return true;
    });
    // The held press reports Attack's own result to the router, while the release runs Act and is
    // consumed whatever Act does.
    R::RegisterHold("Action", [](const s_TouchContext&) { return c_FrameworkLinks::current().Attack(); });
    R::RegisterRelease("Action", [](const s_TouchContext&) {
        c_FrameworkLinks::current().Act();
        return e_Release::Consumed;
    });
    R::RegisterHold("UseBow", heldChoice("Bow_button", "menuarrow"));
    R::RegisterHold("UseSpell", heldChoice("Spell_button", "menuspellselect"));
    R::RegisterRelease("UseBow", [](const s_TouchContext&) {
        // With no arrow chosen (-1) the touch is not taken. With one chosen it is consumed,
        // whether the bow is used or the message says that none are left.
        if (!g_UserData || g_UserData->CurrentArrow == -1) return e_Release::NotTaken;
        if (g_UserData->GetNbInventory(g_UserData->CurrentArrow) <= 0) message("code_69");
        else if (g_Player) g_Player->UseBow();
        return e_Release::Consumed;
    });
    R::RegisterRelease("UseSpell", [](const s_TouchContext&) {
        if (!g_UserData || g_UserData->CurrentSpell == -1) return e_Release::NotTaken;
        // MP equal to the cost is enough: with 10 MP a spell costing 10 is cast, while one costing
        // 11 gives the message.
        if (g_UserData->MP < g_UserData->GetSpellMPCost(g_UserData->CurrentSpell)) message("code_66");
        else if (g_Player) g_Player->UseSpell();
        if (c_MainInterface* h = hud()) h->HideHand();
        return e_Release::Consumed;
    });
    // Held 0.2 s, the food button opens the food selector over everything else.
    R::RegisterHold("ActionItem", [](const s_TouchContext& c) {
        float* t = R::HoldTimer();
        if (!t || gamePaused()) return false;
        if (*t >= 0.2f) {
            if (g_Player && g_Player->m_Sleeping) return false;
            if (c_MainInterface* h = hud()) h->ShowFoodSelector();
            if (g_SceneManager && g_SceneManager->m_MenuCount > 0) g_SceneManager->RemoveAllMenus();
            return true;
        }
        *t += c.dt;
        return false;
    });
    // The food button eats the chosen food, or swaps to another kind of item.
    R::RegisterRelease("ActionItem", [](const s_TouchContext&) {
        c_MainInterface* h = hud();
        // While a menu is requested the touch is swallowed, so nothing is eaten behind a menu
        // about to open.
        if (!h || !g_UserData || !g_Game || (g_SceneManager && g_SceneManager->m_MenuRequested)) return e_Release::Consumed;
        if (float* t = R::HoldTimer()) *t = 0;
        const int item = g_UserData->FoodItem;
        const c_ObjectList* food = item >= 0 ? g_Game->FindObject(item) : nullptr;
        if (!food) return e_Release::Consumed;
        if (food->Type != 2) {
            h->ShowItems();
            if (g_Sound) g_Sound->playSound("sound_swap_item", 100);
            return e_Release::Consumed;
        }
        // The cooldown set below is run down by the HUD's own update, so quick taps cannot eat
        // twice.
        if (g_UserData->GetNbInventory(item) <= 0 || h->m_EatCooldown > 0) return e_Release::Consumed;
        // With the food selector open or the player in transit, neither the full-health message
        // nor the meal happens.
        const bool busy = h->FoodSelectorActif() || g_Game->m_InTransit;
        if (g_UserData->Hp >= g_UserData->MaxHP) {
            if (!busy) message("code_62");
        } else if (!busy) {
            // Eat's own conditions, one unit owned and health below the maximum, already hold
            // here, so the cooldown and the sound follow a real meal.
            h->Eat(item);
            h->m_EatCooldown = c_MainInterface::kEatCooldown;
            if (g_Sound) g_Sound->playSound("sound_eat", 80);
        }
        return e_Release::Consumed;
    });
    R::RegisterRelease("CloseFoodSelector", [](const s_TouchContext&) {
        if (c_MainInterface* h = hud()) h->CloseFoodSelector();
        if (g_Sound) g_Sound->playSound("sound_close_menu", 100);
        return e_Release::Consumed;
    });
    // A slot of the food selector chooses the food the button eats, or drinks a mana potion.
    R::RegisterRelease("SelectFood", [](const s_TouchContext& c) {
        c_MainInterface* h = hud();
        const int slot = c.button->Parameter1;
        // The slot number comes from the button and the list from the HUD, so a slot past the end
        // of the list is refused.
        if (!h || !g_UserData || !g_Game || slot < 0 || static_cast<size_t>(slot) >= h->m_FoodItems.size())
            return e_Release::NotConsumed;
        const int item = h->m_FoodItems[static_cast<size_t>(slot)];
        const c_ObjectList* food = item >= 0 ? g_Game->FindObject(item) : nullptr;
        if (!food) return e_Release::NotConsumed;
        if (float* t = R::HoldTimer()) *t = 0;
        // Type 25 is drunk at once instead of becoming the food item. Full MP is reported first,
        // and until FirstManaPotionDrank is set the popup opens and no potion is used up here.
        if (food->Type == 25) {
            if (g_UserData->MP == g_UserData->MaxMP) {
                message("code_81");
            } else if (!g_UserData->FirstManaPotionDrank) {
                push("popupfirstmanapotion", 0, 0, false);
            } else {
                h->CloseFoodSelector();
                g_UserData->AddInventory(item, -1, false);
                g_UserData->SetMP(g_UserData->MaxMP);
                if (g_Sound) g_Sound->playSound("buff_spell", 100);
            }
        } else if (item == 2 && g_UserData->GetNbInventory(2) <= 0) {
            // Object 2 can be pressed with none left: its detail opens, and the selector and
            // FoodItem stay as they are.
            push("detailitem", 2, 0, true);
        } else {
            h->CloseFoodSelector();
            g_UserData->FoodItem = item;
        }
        h->ShowItems();
        click();
        return e_Release::Consumed;
    });
    // A slot of the seed selector plants that seed on the faced bed.
    R::RegisterRelease("SelectSeed", [](const s_TouchContext& c) {
        c_MainInterface* h = hud();
        const int slot = c.button->Parameter1;
        if (!h || !g_UserData || slot < 0 || static_cast<size_t>(slot) >= h->m_SeedItems.size()) return e_Release::Consumed;
        const int seed = h->m_SeedItems[static_cast<size_t>(slot)];
        if (seed == -1 || g_UserData->GetNbInventory(seed) <= 0) return e_Release::Consumed;
        // CloseSeedSelector also lifts the pause, so the seed is planted in a running game.
        h->CloseSeedSelector();
        click();
        if (g_Player) g_Player->PlantSeed(seed);
        return e_Release::Consumed;
    });
    R::RegisterRelease("CloseSeedSelector", [](const s_TouchContext&) {
        if (c_MainInterface* h = hud()) h->CloseSeedSelector();
        return e_Release::Consumed;
    });
    // The balloon button: the balloon rises two rows above the player's tile, or comes down two
    // rows below it, where the map lets it.
    R::RegisterRelease("Balloon", [](const s_TouchContext&) {
        if (g_SceneManager && g_SceneManager->m_MenuCount > 0) return e_Release::NotTaken;
        const c_Map* map = g_Game ? g_Game->m_CurrentMap : nullptr;
        // Where the map does not allow the balloon the touch is still consumed, but nothing
        // changes.
        if (!map || !map->CanUseBalloon() || !g_Player || !g_UserData) return e_Release::Consumed;
        if (c_MainInterface* h = hud()) h->HideHand();
        int row = g_Player->m_PlayerPosY;
        if (!g_UserData->IsInBalloon) {
            g_Player->m_BalloonFlying = true;
            g_UserData->IsInBalloon = true;
            // Rows count downward: from row 20 the balloon goes to 18, and landing from 18 gives
            // 20 again, so going up and down ends on the same tile.
            row -= 2;
        } else {
            g_Player->m_BalloonFlying = false;
            row += 2;
        }
        g_Player->ForceMovePlayer(g_Player->m_PlayerPosX, row, true);
        // Indexed by m_Direction, 0 to 3; a direction outside that range uses entry 2.
        static const char* const kStill[] = {"Arret_Arriere", "Arret_Droit", "Arret_Devant", "Arret_Gauche"};
        const int d = g_Player->m_Direction;
        g_Player->SetAllImage(kStill[d >= 0 && d <= 3 ? d : 2], false);
        click();
        return e_Release::Consumed;
    });
}

}  // namespace

// The three groups register different names, so their order does not matter.
void RegisterHudScreens() {
    registerMenuButtons();
    registerCounters();
    registerPlayButtons();
}
