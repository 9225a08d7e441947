/*
 * Runs the play HUD: on each active frame, update reads the save data, the game and the current
 * map and writes what they say into widgets found by name. The same pass moves some game state
 * along, such as mana, candle time, potion time and the eating and spell cooldowns, and most of
 * that stands still in pause. Methods such as ShowItems, Eat and ShowDiamondReward are also called
 * from outside when something happens. Inventory counts carry a rule used throughout: -1 means
 * never owned, 0 means owned once but used up, so a count of 0 must not be lowered.
 */
#include "screens/hud/c_MainInterface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Scales.h"
#include "core/c_FrameworkLinks.h"
#include "core/c_Localization.h"
#include "core/c_SceneManager.h"
#include "core/c_Sprite.h"
#include "core/ui/c_InterfaceLabel.h"
#include "game/c_Game.h"
#include "game/c_NPC.h"
#include "game/c_ObjectList.h"
#include "game/c_Quest.h"
#include "player/c_Player.h"
#include "save/c_UserData.h"
#include "screens/hud/HudWidgets.h"
#include "world/c_Map.h"

namespace {

using namespace hud;

constexpr int kFood = 2;            // object Type eaten from the food button
constexpr int kPotion = 2;          // the healing draught, offered only when asked
constexpr int kBerries = 400;       // the food offered when nothing better is owned
constexpr int kCandle = 603;
constexpr int kLantern = 619;
constexpr int kBalloon = 607;
constexpr int kPositionDevice = 709;
constexpr int kGold = 150;
// Given to each new candle, just under the 120 that SetCandle divides by when it picks the candle
// picture.
constexpr float kCandleSeconds = 119;
constexpr int kMiniGameCondition = 27;
constexpr int kMiniGameMap = 14;

float S() { return static_cast<float>(g_GlobalScalingInterface); }

const c_ObjectList* object(int id) { return g_Game && id >= 0 ? g_Game->FindObject(id) : nullptr; }

// A count of 0 still passes: what has been owned once keeps its button or label after the last
// unit is gone.
bool everOwned(int id) {
    return g_UserData && id >= 0 && id < BigData::kObjects && g_UserData->m_BigData.m_NbInventory[id] != -1;
}
int owned(int id) { return g_UserData ? g_UserData->GetNbInventory(id) : 0; }

bool spellKnown(int id) {
    return g_UserData && id >= 0 && id < BigData::kSpells && g_UserData->m_BigData.m_SpellKnown[id] != 0;
}

bool paused() { return g_Game && g_Game->m_GamePaused; }
const c_Map* currentMap() { return g_Game ? g_Game->m_CurrentMap : nullptr; }

// Rods show the count of another object on the action button, or the fly badge while a fly is in
// use.
bool isRod(int id) { return id == 609 || id == 615 || id == 618 || id == 553; }

// "mm:ss" of a number of seconds.
std::string minutesSeconds(double t) {
    // 125.7 s gives 2 minutes and 5.7 s, shown as "02:05"; fractions are cut off, not rounded.
    const int m = static_cast<int>(t / 60);
    return Format("%02d:%02d", m, static_cast<int>(t - 60 * m));
}

}  // namespace

c_MainInterface::c_MainInterface(const char* name) : c_Interface(name) {}

// The reward icon and the hand were made with new, so this class holds a reference of its own
// besides the child list's, and both have to be given up.
c_MainInterface::~c_MainInterface() {
    removeAllChildren();
    if (m_RewardIcon) m_RewardIcon->release();
    if (m_TutorialHand) m_TutorialHand->release();
}

bool c_MainInterface::init(int value, int value2) {
    c_Interface::init(value, value2);
    formatLayout();

    const int W = GetVisibleWidth(), H = GetVisibleHeight();
    // One sprite serves each reward in turn: it waits hidden in the middle until ShowDiamondReward
    // gives it a picture, a start and a size.
    m_RewardIcon = new c_Sprite();
    m_RewardIcon->setGlobalZOrder(3);
    m_RewardIcon->setAnchorPoint({0.5f, 0.5f});
    m_RewardIcon->setPosition(static_cast<float>(W / 2), static_cast<float>(H / 2));
    m_RewardIcon->SetImage("item_icon_3");
    m_RewardIcon->setVisible(false);
    addChild(m_RewardIcon);
    m_RewardTimer = 0;

    CloseFoodSelector();
    // The seed widgets are hidden one by one because CloseSeedSelector would also unpause the
    // game.
    for (const char* name : {"SeedSelector", "CloseSeedselector"}) Show(this, name, false);
    for (int i = 0; i < 3; ++i) {
        Show(this, Format("seed%i", i).c_str(), false);
        Show(this, Format("seedamount%i", i).c_str(), false);
    }
    {
        const float s = static_cast<float>(g_GlobalScalingInterface);
        if (c_Sprite* b = FindButton("CloseSeedselector")) b->setScale(1.5f * s);
        for (int i = 0; i < 3; ++i)
            if (c_Sprite* b = FindButton(Format("seed%i", i).c_str())) b->setScale(3 * s);
    }
    // With a keyboard there is no need for the touch joystick, so both its pictures are hidden.
    if (c_FrameworkLinks::current().HasKeyboard()) {
        Show(this, "joystick_finger", false);
        Show(this, "joystick_background", false);
    }

    // Resetting the scan makes the next UpdateMaps check all the NPCs at once.
    m_QuestScanCursor = 0;
    m_QuestScanDone = false;
    // This holds only until the first active update, which shows or hides the MP widgets by level.
    if (g_UserData && g_UserData->MP == 0) {
        Show(this, "MP", false);
        Show(this, "MP_Symbol", false);
    }
    if (g_UserData) SetText(this, "Day", Format("%d", g_UserData->CurrentDay));
    return true;
}

// ---- Hearts ----

void c_MainInterface::UpdateHeart(bool force) {
    if (!g_UserData) return;
    const int hp = g_UserData->Hp, maxHp = g_UserData->MaxHP;
    // Integer percent, cut off: 81 of 200 gives 40 and so still counts as low. A maximum of 0 is
    // taken as 0 percent, which avoids dividing by zero.
    const int percent = maxHp != 0 ? hp * 100 / maxHp : 0;
    // Pictures are chosen again only when Hp changed or force is set. After a change of MaxHP
    // alone, pass force, or hearts keep their old pictures.
    const bool redraw = force || hp != m_LastHeartHp;
    m_LastHeartHp = hp;
    if (percent <= 40) {
        // The pulse moves per call, not per second: 0.02 a call between about 0.2 and 1, so some
        // 40 calls each way. Calling UpdateHeart more than once a frame makes it faster.
        m_HeartPulseOpacity += m_HeartPulseStep;
        if (m_HeartPulseOpacity <= 0.2f) m_HeartPulseStep = 0.02f;
        else if (m_HeartPulseOpacity >= 1.0f) m_HeartPulseStep = -0.02f;
    }
    const float opacity = percent > 40 ? 1.0f : m_HeartPulseOpacity;
    for (int j = 0; j < kHearts; ++j) {
        c_Sprite* heart = FindButton(Format("heart%d", j).c_str());
        if (!heart) continue;
        const int b = kHpPerHeart * j;
        // Heart j stands for the health above b. It is hidden when the maximum does not reach past
        // b.
        if (maxHp <= b) {
            heart->setVisible(false);
            heart->SetOpacity(1);
            continue;
        }
        heart->setVisible(true);
        if (redraw) {
            const char* image;
            if (maxHp >= b + kHpPerHeart) {
                // r is the health that falls into this heart. 46 or more is full, 31 to 45 three
                // quarters, 16 to 30 half, 1 to 15 one quarter, and 0 or less empty; r = 20 gives
                // "halfheart".
                const int r = hp - b;
                image = r >= 46 ? "heart" : r <= 0 ? "heart_empty" : r >= 31 ? "3_4heart" : r >= 16 ? "halfheart" : "1_4heart";
            } else {
                // The maximum ends inside this last heart, so it uses the half-sized pictures:
                // full only at full health, partly filled above b, otherwise empty.
                image = hp == maxHp ? "halfheart_full" : hp > b ? "1_4heart_1_2" : "halfheart_empty";
            }
            SetImageOnce(heart, image);
        }
        heart->SetOpacity(opacity);
    }
}

// ---- Item buttons ----

void c_MainInterface::ShowItems() {
    // Runs every frame from update and also right after a change. It only reads the save and
    // writes widgets, so extra calls do no more than repeat the display.
    if (!g_UserData) return;
    const float s = S();

    // Food.
    const c_ObjectList* food = object(g_UserData->FoodItem);
    // A FoodItem of -1, or an id the catalogue lacks, shows the "emptyfood" widget instead. A
    // known food with none left keeps its icon and shows 0.
    c_Sprite* foodButton = FindButton("action_item_0");
    if (!food) {
        Show(this, "action_item_0", false);
        Show(this, "Action_Item_Number_0", false);
        Show(this, "emptyfood", true);
        if (foodButton) foodButton->setScale(1.5f * s);
    } else {
        Show(this, "emptyfood", false);
        if (foodButton) {
            SetImageOnce(foodButton, Icon(*food).c_str());
            foodButton->setScale(3 * s);
            foodButton->setVisible(true);
        }
        SetText(this, "Action_Item_Number_0", Format("%d", owned(g_UserData->FoodItem)));
        Show(this, "Action_Item_Number_0", true);
    }

    // Action.
    const int code = g_UserData->CurrentItem;
    Show(this, "action_buttonMagnet", false);
    Show(this, "action_buttonFly", false);
    if (code < 0) Show(this, "Action_button_Number", false);
    if (c_Sprite* item = FindButton("action_buttonItem")) {
        const char* image = nullptr;
        float scale = 2;
        // image may point into this string, so it has to live until SetImageOnce has run.
        std::string objectIcon;
        // CurrentItem is an object id from 0 up and an action code below that, with -1 for none. A
        // code without a picture, such as -8, leaves image null and hides the button, as does
        // being in the balloon.
        if (code != -1 && !g_UserData->IsInBalloon) {
            switch (code) {
                case -2: image = "sleepicon"; break;
                case -3:
                case -10: image = "dialog_bubble"; break;
                case -4: image = "craft"; break;
                case -5: image = "hand"; break;
                case -6: image = "shop_bubble_icon"; break;
                case -7: image = "convert_bubble"; break;
                case -9: image = "item_610", scale = 3; break;
                default:
                    if (const c_ObjectList* o = object(code)) {
                        objectIcon = Icon(*o);
                        image = objectIcon.c_str();
                        scale = 3;
                    }
                    break;
            }
        }
        if (!image) {
            item->setVisible(false);
            SetImageOnce(item, "hand");
        } else {
            SetImageOnce(item, image);
            item->setScale(scale * s);
            item->setVisible(true);
        }
    }
    if (const c_ObjectList* e = object(code)) {
        const bool rod = isRod(code);
        // These are shown without a number. Rods are exempt from the rule for single-piece tools,
        // since their number counts another object, but with a fly in use the fly badge takes the
        // number's place.
        const bool noCount = e->Type == 9 || e->Type == 3 || (e->Type == 1 && e->Max == 1 && !rod) || code == 136 ||
                             (code >= 164 && code <= 166) || (g_UserData->FishingFly && rod);
        if (noCount) {
            Show(this, "Action_button_Number", false);
            if (g_UserData->FishingFly && rod) Show(this, "action_buttonFly", true);
        } else {
            // Rod 553 shows the stock of object 550, the other rods that of 211, and anything else
            // its own.
            const int counted = code == 553 ? 550 : rod ? 211 : code;
            SetText(this, "Action_button_Number", Format("%d", owned(counted)));
            Show(this, "Action_button_Number", true);
        }
    } else {
        Show(this, "Action_button_Number", false);
    }

    // Bow.
    if (!everOwned(809) && !everOwned(810)) {
        // The bow button needs 809 or 810 to have been owned at some time; when both were, the
        // picture of 810 wins.
        Show(this, "Bow_button", false);
        Show(this, "Bow_buttonItem", false);
        Show(this, "Bow_button_Number", false);
    } else {
        if (everOwned(810))
            if (c_Sprite* b = FindButton("Bow_buttonItem")) SetImageOnce(b, "item_810");
        // Only the display is capped: 250 arrows show as 99, and with no arrow chosen it shows 0.
        const int arrows = g_UserData->CurrentArrow == -1 ? 0 : std::min(owned(g_UserData->CurrentArrow), 99);
        SetText(this, "Bow_button_Number", Format("%d", arrows));
        Show(this, "Bow_button", true);
        Show(this, "Bow_buttonItem", true);
        Show(this, "Bow_button_Number", true);
    }

    // Attack spell.
    if (spellKnown(2) || spellKnown(7) || spellKnown(8) || spellKnown(9)) {
        const char* image = nullptr;
        // With no spell chosen the frame stays and the picture turns transparent. A spell id not
        // listed here leaves the last picture in place.
        switch (g_UserData->CurrentSpell) {
            case 2: image = "spell_shock_interface"; break;
            case 7: image = "spell_fireball_interface"; break;
            case 8: image = "spell_heat_interface"; break;
            case 9: image = "spell_ice_bridge_interface"; break;
            case -1: image = "item_transparent"; break;
            default: break;
        }
        if (image)
            if (c_Sprite* b = FindButton("Spell_buttonItem")) SetImageOnce(b, image);
        Show(this, "Spell_button", true);
        Show(this, "Spell_buttonItem", true);
    } else {
        Show(this, "Spell_button", false);
        Show(this, "Spell_buttonItem", false);
    }
}

// ---- The frame ----

void c_MainInterface::update(float dt) {
    // An inactive HUD skips the timers below as well as the display, so mana, candle and potions
    // stand still too.
    if (!m_Active || !g_UserData) {
        c_Interface::update(dt);
        return;
    }
    const float s = S();
    const int maxHp = g_UserData->MaxHP;
    // Low health needs a call each frame for the pulse. Above 40 percent nothing in update
    // repaints the hearts, so a change of health has to be followed by its own UpdateHeart call.
    if ((maxHp != 0 ? g_UserData->Hp * 100 / maxHp : 0) <= 40) UpdateHeart(false);
    ShowItems();
    UpdateMaps();
    SetCandle(dt);
    SetText(this, "Day", Format("%d", g_UserData->CurrentDay));

    if (g_Game) {
        const float t = g_Game->m_TimeOfDay;
        // m_TimeOfDay is in seconds and the minutes are cut down to steps of five: 50000 s is 13
        // hours and 3200 s, and 3200 / 300 gives 10 steps, so "13:50". The label then changes only
        // once per five game minutes.
        SetText(this, "time", Format("%02d:%02d", static_cast<int>(t / 3600), ((static_cast<int>(t) % 3600) / 300) * 5));
        // The moon shows from 22:00 (79200 s) until 4:00 (14400 s).
        if (c_Sprite* w = FindButton("weather")) SetImageOnce(w, t >= 79200 || t < 14400 ? "moon" : "sun");
    }

    if (m_ExclamationTimer > 0) {
        m_ExclamationTimer -= dt;
        if (c_Sprite* e = FindButton("Exclamation")) {
            // Grows by a fixed amount per frame while the timer runs. At the end the size goes
            // back to 2, so the next showing does not start from the grown size.
            e->setScale(e->getScaleX() + 0.1f * s);
            if (m_ExclamationTimer <= 0) {
                e->setVisible(false);
                e->setScale(2 * s);
            }
        }
        if (m_ExclamationTimer <= 0) m_ExclamationTimer = 0;
    }

    updateCooldowns(dt);
    Show(this, "menu_exclamation_items", g_Game && g_Game->HasNewRecipe());
    updateBalloon();
    if (!paused()) updateReward(dt);
    SetText(this, "Gold_amount", Format("%i", g_UserData->Coin));
    updateMovementVisual();
    if (!paused()) regenerateMana(dt);

    SetText(this, "Level", Format("%d", g_UserData->Level));
    SetText(this, "Exp", Format("%d / %d", g_UserData->Exp, g_UserData->GetExpRequiredForNextLevel()));
    // Below level 3 the mana display stays hidden, whatever MP holds.
    if (g_UserData->Level < 3) {
        Show(this, "MP", false);
        Show(this, "MP_Symbol", false);
    } else {
        SetText(this, "MP", Format("%d / %d", g_UserData->MP, g_UserData->MaxMP));
        Show(this, "MP", true);
        Show(this, "MP_Symbol", true);
    }
    if (!paused()) {
        updatePotions(dt);
        updatePosition();
    }
    updateMiniGame();
    Show(this, "Spell", g_UserData->KnowOneSpell());
    c_Interface::update(dt);
}

void c_MainInterface::updateCooldowns(float dt) {
    const float s = S();
    const int H = GetVisibleHeight();
    c_Sprite* eat = FindButton("action_greyed_0");
    if (m_EatCooldown > 0 && !paused()) {
        if (eat) {
            const c_ObjectList* food = object(g_UserData->FoodItem);
            // The shade is only for food; with another object on the button it is hidden, but the
            // cooldown goes on running.
            if (g_UserData->FoodItem == -1 || !food || food->Type != kFood) {
                eat->setVisible(false);
            } else {
                eat->setVisible(true);
                // As the cooldown runs out the shade gets shorter and moves with it: halfway
                // through, its vertical scale is half of s.
                eat->setPositionY(static_cast<float>(H) - 172 * s - 24 * m_EatCooldown * s);
                eat->setScaleY(m_EatCooldown / kEatCooldown * s);
            }
        }
        m_EatCooldown = std::max(0.0f, m_EatCooldown - dt);
    } else if (eat) {
        // Also reached in pause: the shade goes away, but the timer keeps its value and the shade
        // returns afterwards.
        eat->setVisible(false);
    }

    c_Sprite* spell = FindButton("Spell_greyed");
    if (m_SpellCooldown > 0 && !paused()) {
        if (spell) {
            if (g_UserData->CurrentSpell != -1) {
                spell->setVisible(true);
                // At the start the shade sits at 0 with full height, halfway at 40 with half the
                // height, and at the end it shrinks to nothing at 80.
                spell->setPositionY(80 - 80 * m_SpellCooldown / kSpellCooldown);
                spell->setScaleY(m_SpellCooldown / kSpellCooldown);
            } else {
                spell->setVisible(false);
            }
        }
        m_SpellCooldown = std::max(0.0f, m_SpellCooldown - dt);
    } else if (spell) {
        spell->setVisible(false);
    }
}

void c_MainInterface::updateBalloon() {
    c_Sprite* balloon = FindButton("Balloon");
    if (!balloon) return;
    const c_Map* map = currentMap();
    // The button belongs to map 0 and to players who have owned the balloon at some time.
    if (!everOwned(kBalloon) || !map || map->id != 0) {
        balloon->setVisible(false);
        return;
    }
    const float s = S();
    balloon->setVisible(true);
    // The flag is set before the hand is shown, so this happens once per save and not again on the
    // next frame.
    if (!g_UserData->DidShowHandForBalloon) {
        g_UserData->DidShowHandForBalloon = true;
        ShowHand(static_cast<int>(balloon->getPositionX() + 47 * s), static_cast<int>(balloon->getPositionY() + 113 * s),
                 false);
    }
    SetImageOnce(balloon, g_UserData->IsInBalloon ? "balloondown" : "balloonup");
    const bool usable = map->CanUseBalloon();
    const uint8_t opacity = usable ? 255 : 185;
    // Opacity and colour are written together, so comparing the opacity is enough to tell whether
    // the state changed.
    if (balloon->getOpacity() != opacity) {
        balloon->setOpacity(opacity);
        balloon->setColor(usable ? vx::Color3B(255, 255, 255) : vx::Color3B(255, 100, 100));
    }
}

void c_MainInterface::regenerateMana(float dt) {
    const bool sleeping = g_Player && g_Player->m_Sleeping;
    // Sleep runs the timer 200 times as fast, but a call still gives at most one point.
    m_ManaRegenTimer -= sleeping ? 200 * dt : dt;
    if (m_ManaRegenTimer <= 0) {
        // The wait gets shorter with MaxMP and with level. With MaxMP 100 and level 10 it is 24 *
        // 0.606 - 2.5, about 12 s for one point.
        m_ManaRegenTimer = static_cast<float>(24 * std::pow(0.995, g_UserData->MaxMP) - 0.25 * g_UserData->Level);
        g_UserData->SetMP(std::min(g_UserData->MP + 1, g_UserData->MaxMP));
    }
}

// ---- Reward flight ----

void c_MainInterface::ShowDiamondReward(int id, bool fromPlayer) {
    if (!m_RewardIcon) return;
    const c_ObjectList* o = object(id);
    if (!o) return;  // nothing to show for an object the catalogue lacks
    const float s = S();
    // There is one icon and one timer, so a new reward replaces one still in flight.
    m_RewardTimer = kRewardFlight;
    // Object 50 keeps its own picture but is handled as gold from here on, so updateReward sends
    // it to the gold counter.
    m_RewardItem = id == 50 ? kGold : id;
    m_RewardIcon->SetImage(Icon(*o).c_str());
    const c_Map* map = currentMap();
    if (fromPlayer && g_Player && map && map->m_RootLayer) {
        // The player's position is relative to the map, so the root layer's offset is added to get
        // the place on the screen.
        m_RewardStartX = static_cast<int>(g_Player->m_PixelPosX + map->m_RootLayer->getPositionX());
        m_RewardStartY = static_cast<int>(g_Player->m_PixelPosY + map->m_RootLayer->getPositionY() - 85 * s);
    } else {
        m_RewardStartX = GetVisibleWidth() / 2;
        m_RewardStartY = static_cast<int>(static_cast<float>(GetVisibleHeight() / 2) - 25 * s);
    }
    m_RewardIcon->setPosition(static_cast<float>(m_RewardStartX), static_cast<float>(m_RewardStartY));
    m_RewardIcon->setVisible(true);
    m_RewardIcon->setScale(3 * s);
}

void c_MainInterface::updateReward(float dt) {
    if (m_RewardTimer <= 0 || !m_RewardIcon) return;
    const float s = S();
    m_RewardTimer -= dt;
    // The goal begins as the start point, so if no widget below is found the icon shrinks on the
    // spot.
    float tx = static_cast<float>(m_RewardStartX), ty = static_cast<float>(m_RewardStartY);
    // Moves the goal only when the widget exists. The calls below run from general to special and
    // the last match wins.
    auto target = [&](const char* name, float dx, float dy) {
        if (const c_Sprite* b = FindButton(name)) tx = b->getPositionX() + dx * s, ty = b->getPositionY() + dy * s;
    };
    target("Backpack", 35, 35);
    const c_ObjectList* o = object(m_RewardItem);
    const int type = o ? o->Type : -1;
    if (type == 5) target("TaskList", 15, 15);
    if (m_RewardItem == kGold) target("Gold", 25, 20);
    // These types fly to fixed points that do not depend on a widget; type 24 does not travel at
    // all.
    if (type == 6 || type == 21) tx = 200 * s, ty = 20 * s;
    if (type == 23) tx = 85 * s, ty = 185 * s;
    if (type == 24) tx = static_cast<float>(m_RewardStartX), ty = static_cast<float>(m_RewardStartY);
    if (m_RewardTimer <= 0) {
        m_RewardTimer = 0;
        m_RewardIcon->setVisible(false);
        return;
    }
    // f is the share of the flight done, so at 0.5 the icon is midway between start and goal. The
    // scale follows the seconds left instead, 1.5 * s with half a second to go, and reaches
    // nothing on arrival.
    const float f = (kRewardFlight - m_RewardTimer) / kRewardFlight;
    m_RewardIcon->setScale(m_RewardTimer * 3 * s);
    m_RewardIcon->setPosition(static_cast<float>(m_RewardStartX) + (tx - static_cast<float>(m_RewardStartX)) * f,
                              static_cast<float>(m_RewardStartY) + (ty - static_cast<float>(m_RewardStartY)) * f);
}

// ---- Potion badges, position, mini-game ----

namespace {

// One potion effect: its three widgets, its picture and a member pointer to its timer in the save
// data, so that one routine can serve them all.
struct s_Badge {
    const char* badge;
    const char* bar;
    const char* tooltip;
    const char* image;
    double c_UserData::*timer;
};
// SetSpellInterface picks these by index, so a change of order here has to be made there too.
const s_Badge kBadges[] = {
    {"MapSpellAttack", "MapSpellAttackTimer", "attack_tooltip", "spell_attack_interface", &c_UserData::AttackTimeLeft},
    {"MapSpellDefense", "MapSpellDefenseTimer", "defense_tooltip", "spell_defense_interface",
     &c_UserData::DefenseTimeLeft},
    {"MapSpellRun", "MapSpellRunTimer", "run_tooltip", "spell_run_interface", &c_UserData::RunTimeLeft},
    {"MapSpellLight", "MapSpellLightTimer", "light_tooltip", "spell_light_interface", &c_UserData::LightTimeLeft},
};
// Kept apart because its time is written through a setter and its full length is 180 s, not 300.
const s_Badge kClairvoyance = {"MapSpellClairvoyance", "MapSpellClairvoyanceTimer", "clairvoyance_tooltip",
                               "spell_clairvoyance_interface", &c_UserData::ClairvoyanceTimeLeft};

}  // namespace

void c_MainInterface::updatePotions(float dt) {
    const float s = S();
    auto step = [&](const s_Badge& b, double full, bool clairvoyance) {
        const double t = g_UserData->*b.timer;
        c_Sprite* badge = FindButton(b.badge);
        c_Sprite* bar = FindButton(b.bar);
        // The frame after a timer reaches 0 comes through here, which is what takes the badge and
        // bar away.
        if (t <= 0) {
            if (badge) badge->setVisible(false);
            if (bar) bar->setVisible(false);
            return;
        }
        SetText(this, b.tooltip, minutesSeconds(t));
        double left;
        if (clairvoyance) {
            // This timer goes through its setter, so the value is read back from the save for the
            // bar; an overshoot below 0 is set to exactly 0.
            g_UserData->SetClairvoyanceTimeLeft(static_cast<float>(t - dt), false);
            if (g_UserData->ClairvoyanceTimeLeft <= 0) g_UserData->SetClairvoyanceTimeLeft(0, false);
            left = std::max(0.0, g_UserData->ClairvoyanceTimeLeft);
        } else {
            left = std::max(0.0, t - dt);
            g_UserData->*b.timer = left;
        }
        // The picture is set only when the badge appears, not on each frame while it stays
        // visible.
        if (badge && !badge->isVisible()) {
            badge->setAnchorPoint({0.5f, 0.5f});
            badge->SetImage(b.image);
            badge->setVisible(true);
        }
        if (bar) {
            bar->setVisible(true);
            // The bar covers the part used up. With 75 of 300 s left its scale is 0.75 * s and its
            // y is (36 * 0.25 + 75) * s = 84 * s.
            bar->setScaleY(static_cast<float>((1 - left / full) * s));
            bar->setPositionY(static_cast<float>((36 * left / full + 75) * s));
        }
    };
    for (const s_Badge& b : kBadges) step(b, 300, false);
    step(kClairvoyance, 180, true);
    // The light effect takes the candle's place; SetCandle also stops burning while it lasts.
    if (g_UserData->LightTimeLeft > 0) {
        Show(this, "Candle_amount", false);
        Show(this, "mapiconlight", false);
    }
}

void c_MainInterface::SetSpellInterface() {
    // Brings the badges in line with the timers at once, without taking time off and whether or
    // not the game is paused. A running effect's bar is left to updatePotions.
    if (!g_UserData) return;
    const s_Badge* order[] = {&kBadges[2], &kBadges[3], &kClairvoyance, &kBadges[1], &kBadges[0]};
    for (const s_Badge* b : order) {
        c_Sprite* badge = FindButton(b->badge);
        if (g_UserData->*(b->timer) != 0) {
            if (badge) {
                badge->setAnchorPoint({0.5f, 0.5f});
                badge->SetImage(b->image);
                badge->setVisible(true);
            }
        } else {
            if (badge) badge->setVisible(false);
            Show(this, b->bar, false);
        }
    }
}

void c_MainInterface::updatePosition() {
    c_InterfaceLabel* label = FindLabel("Position");
    if (!label) return;
    const c_Map* map = currentMap();
    // Coordinates are shown only on map 0, and only once the device has been owned.
    if (!everOwned(kPositionDevice) || !map || map->id != 0 || !g_Player) {
        label->setVisible(false);
        return;
    }
    label->setVisible(true);
    if (g_UserData->IsInBalloon) {
        // The row is shown counted from the opposite edge: on a map 100 rows high, row 40 reads
        // 59. The balloon flies two rows higher, at 38, so taking off 3 instead of 1 gives 59
        // again. During an automatic move the old text stays.
        if (!g_Player->m_AutoMoving)
            SetText(this, "Position", Format("X=%i Y=%i", g_Player->m_PlayerPosX, map->sizeY - g_Player->m_PlayerPosY - 3));
    } else {
        SetText(this, "Position", Format("X=%i Y=%i", g_Player->m_PlayerPosX, map->sizeY - g_Player->m_PlayerPosY - 1));
    }
}

void c_MainInterface::updateMiniGame() {
    c_InterfaceLabel* timer = FindLabel("MiniGameTimer");
    c_InterfaceLabel* left = FindLabel("MiniGameTargetLeft");
    const c_Map* map = currentMap();
    // Both the condition and the map must match, otherwise the two labels are hidden.
    if (!g_Game || !g_UserData->HasCondition(kMiniGameCondition) || !map || map->id != kMiniGameMap) {
        if (timer) timer->setVisible(false);
        if (left) left->setVisible(false);
        return;
    }
    auto text = [](const char* key) { return std::string(g_Localization ? g_Localization->GetString(key) : " "); };
    const float t = g_Game->m_TargetChallengeTimer;
    if (timer) {
        timer->setVisible(true);
        if (t != 0) {
            const int m = static_cast<int>(t / 60);
            timer->setColor(vx::Color3B(255, 255, 255));
            // One is added to the seconds so that a running timer does not read 0:00: 0.3 s left
            // shows 0:01, and 65.4 s shows 1:06. Exactly 0 is the "Time out" case below.
            SetText(this, "MiniGameTimer",
                    Format("%s: %i:%02d", text("Time left").c_str(), m, static_cast<int>(t - 60 * m + 1)));
        } else {
            timer->setColor(vx::Color3B(200, 0, 0));
            SetText(this, "MiniGameTimer", text("Time out"));
        }
    }
    if (left) {
        left->setVisible(true);
        SetText(this, "MiniGameTargetLeft", Format("%s: %i", text("Remaining").c_str(), g_Game->m_TargetChallengeCount));
    }
}

// ---- Quest marks ----

bool c_MainInterface::questReady(size_t index) const {
    // The caller must have checked g_Game. An index past the end counts as no NPC.
    const c_NPC* npc = index < g_Game->m_NPCs.size() ? g_Game->m_NPCs[index] : nullptr;
    if (!npc) return false;
    const int id = npc->GetCurrentQuest();
    auto it = g_Game->m_Quests.find(id);
    if (it == g_Game->m_Quests.end() || !it->second) return false;
    const c_Quest& q = *it->second;
    // Repeatable and unnamed quests do not raise the mark, and the NPC must give the same id from
    // GetCurrentQuest and from GetQuest.
    return !q.Repeat && q.name && npc->GetQuest() == id;
}

void c_MainInterface::UpdateMaps() {
    if (!g_Game || !g_UserData) return;
    const size_t n = g_Game->m_NPCs.size();
    c_Sprite* mark = FindButton("QuestCompletedMark");
    // The first call after init checks all the NPCs, so the mark is right at once. Later calls
    // check two each, which spreads the cost: a round of 10 NPCs takes five frames.
    if (!m_QuestScanDone) {
        for (size_t i = 0; i < n; ++i)
            if (questReady(i)) m_QuestReady = true;
        m_QuestScanDone = true;
        if (mark) mark->setVisible(m_QuestReady);
        m_QuestScanCursor = 0;
    } else if (m_QuestScanCursor < n) {
        if (questReady(m_QuestScanCursor)) m_QuestReady = true;
        ++m_QuestScanCursor;
        if (m_QuestScanCursor < n && questReady(m_QuestScanCursor)) m_QuestReady = true;
    }
    if (m_QuestScanCursor < n) ++m_QuestScanCursor;
    // The mark changes only here, at the end of a round. Clearing the flag lets the next round
    // start fresh, so the mark goes out when no quest is ready any more.
    if (m_QuestScanCursor >= n) {
        m_QuestScanCursor = 0;
        if (mark) mark->setVisible(m_QuestReady);
        m_QuestReady = false;
    }
    Show(this, "treasuremap", g_UserData->HasTreasureMap());
}

// ---- Candle and map button ----

void c_MainInterface::SetCandle(float dt) {
    if (!g_Game || !g_UserData) return;
    const c_Map* map = currentMap();
    // The candle burns only in a cave, out of pause and cinema scenes, and while neither the
    // lantern nor the light effect replaces it.
    if (g_Game->m_GamePaused || (g_Game->m_CinemaBarTop && g_Game->m_CinemaBarTop->isVisible()) || !map ||
        map->Type != c_Map::kCave || owned(kLantern) > 0 || g_UserData->LightTimeLeft > 0)
        return;
    g_Game->CheckForTutorial(15, 0, 0, nullptr);
    // In transit the time left stands still, while the icon and the count are still refreshed.
    double t = g_Game->m_InTransit ? g_UserData->CandleTimeLeft : g_UserData->CandleTimeLeft - dt;
    if (t <= 0) {
        const int before = owned(kCandle);
        // A count of 0 lowered would read "never owned": only a candle there is burns down.
        if (before >= 1) g_UserData->AddInventory(kCandle, -1, false);
        // before is the count ahead of the loss. With 2 one candle remains and burns on; with 1 or
        // 0 the player is in the dark.
        if (before <= 1) {
            if (g_Player) g_Player->m_DiedInDarkness = true;
            // The popup is offered only when the revive cooldown is 0; otherwise the death goes
            // ahead directly.
            if (g_Game->m_ReviveCooldown == 0) {
                if (g_SceneManager) g_SceneManager->PushMenu("popupdiewatchmovie", 0, 0, false, nullptr);
            } else {
                g_Game->PlayerDied(true);
            }
        }
        // Restarted after the last candle too, so the following frames do not come back here and
        // trigger the death again.
        t = kCandleSeconds;
    }
    g_UserData->CandleTimeLeft = t;
    // Counted again, since a candle may just have burned down.
    const int candles = owned(kCandle);
    if (c_Sprite* light = FindButton("mapiconlight")) {
        // The picture number is the time left in fourteenths, rounded up: 119 s gives 14, 60 s
        // gives 7 and 5 s gives 1.
        SetImageOnce(light, candles > 0 ? Format("candle_%i", static_cast<int>(std::ceil(t / 120 * 14))).c_str() : "candle_0");
        light->setVisible(true);
    }
    // The burning candle is not counted as a spare: 3 owned show as 2.
    SetText(this, "Candle_amount", candles > 0 ? Format("%i", candles - 1) : std::string("0"));
    Show(this, "Candle_amount", true);
}

void c_MainInterface::SetMapButton() {
    const c_Map* map = currentMap();
    if (!map) return;
    const float s = S();
    if (map->Type == c_Map::kCave) {
        Show(this, "mapiconlight", true);
        Show(this, "mapicon", true);
        c_Sprite* light = FindButton("mapiconlight");
        // While a lantern is owned SetCandle returns early, so the lantern picture and size set
        // here stay.
        if (owned(kLantern) <= 0) {
            if (light) {
                light->setScale(s);
                SetImageOnce(light, "candle_14");
            }
            SetText(this, "Candle_amount", Format("%i", owned(kCandle)));
            Show(this, "Candle_amount", true);
        } else {
            Show(this, "Candle_amount", false);
            if (light) {
                SetImageOnce(light, "lantern");
                light->setScale(1.5f * s);
            }
        }
    } else {
        Show(this, "mapicon", true);
        Show(this, "Candle_amount", false);
        Show(this, "mapiconlight", false);
    }
    // Comes last because both branches above show the button; a map without an icon has to hide it
    // again.
    if (map->Icon.empty()) Show(this, "mapicon", false);
}

void c_MainInterface::SetMiniMapIcon(const char* icon) {
    // A null icon clears the stored name but leaves the button's picture as it is.
    m_MiniMapIcon = icon ? icon : "";
    if (c_Sprite* b = FindButton("mapicon"); b && icon) SetImageOnce(b, icon);
}

// ---- Eating ----

void c_MainInterface::Eat(int food) {
    if (!g_UserData) return;
    const c_ObjectList* o = object(food);
    // Nothing is eaten without a unit of it: lowering a count of 0 would mark it never owned.
    if (o && owned(food) >= 1 && g_UserData->Hp < g_UserData->MaxHP) {
        g_UserData->AddInventory(food, -1, false);
        // Food and amulet bonus together cannot pass the maximum: 90 of 100 health with 20 healed
        // gives 100.
        g_UserData->SetHp(std::min(g_UserData->Hp + o->heal + g_UserData->GetAmuletHealBonus(), g_UserData->MaxHP));
        ShowItems();
        g_UserData->m_BigData.m_TutorialSeen[1] = 1;
    }
    // When the chosen food has run out another is picked, leaving out object 2 so that the healing
    // draught is not put on the button unasked.
    if (owned(g_UserData->FoodItem) <= 0) SetFood(false);
}

void c_MainInterface::SetFood(bool allowObject2) {
    if (!g_UserData) return;
    int best = -1, bestHeal = 0;
    if (g_Game) {
        for (const auto& [id, o] : g_Game->m_Objects) {
            if (!o || id < 0 || id >= BigData::kObjects || o->Type != kFood || (id == kPotion && !allowObject2)) continue;
            if (owned(id) <= 0) continue;
            // The strongest food wins, and among equals the lowest id, so the choice does not
            // depend on the order of the map. With ids 9 and 7 both healing 20, it is 7.
            if (best == -1 || o->heal > bestHeal || (o->heal == bestHeal && id < best)) {
                best = id;
                bestHeal = o->heal;
            }
        }
    }
    // With nothing to eat, berries owned at some time still hold the button with a count of 0;
    // otherwise -1 leaves it empty.
    if (best == -1 && everOwned(kBerries)) best = kBerries;
    g_UserData->FoodItem = best;
}

// ---- Hand, beep, selectors ----

void c_MainInterface::ShowHand(int x, int y, bool rotated) {
    // Made on first use and then moved: a second call while the hand is up only changes its place
    // and turn.
    if (!m_TutorialHand) {
        m_TutorialHand = new c_Sprite();
        m_TutorialHand->setAnchorPoint({0.5f, 0.5f});
    }
    m_TutorialHand->setPosition(static_cast<float>(x), static_cast<float>(y));
    m_TutorialHand->setVisible(true);
    m_TutorialHand->setScale(S());
    m_TutorialHand->m_AnimDuration = 1;
    m_TutorialHand->m_AnimLoop = true;
    m_TutorialHand->SetImage("tutorial_hand");
    m_TutorialHand->setGlobalZOrder(3);
    m_TutorialHand->setRotation(rotated ? 90.0f : 0.0f);
    if (!m_TutorialHand->getParent()) addChild(m_TutorialHand);
}

void c_MainInterface::HideHand() {
    if (!m_TutorialHand) return;
    // Detached first, then this class's own reference is released. The null pointer makes the next
    // ShowHand build a new hand.
    if (m_TutorialHand->getParent()) m_TutorialHand->removeFromParent();
    m_TutorialHand->release();
    m_TutorialHand = nullptr;
}

void c_MainInterface::SetBeep(float rate) {
    m_BeepRate = rate;
    c_Sprite* beep = FindButton("beep");
    if (!beep) return;
    // A rate of 0 means no beep, so the sprite is hidden and its animation speed left alone.
    if (rate == 0) {
        beep->setVisible(false);
        return;
    }
    beep->setVisible(true);
    // A beep without an animation, or with an action of another kind, gives null here and keeps
    // its speed.
    if (auto* speed = dynamic_cast<vx::Speed*>(beep->m_AnimAction)) speed->setSpeed(rate);
}

bool c_MainInterface::FoodSelectorActif() const {
    // No flag is kept: the panel's visibility is what says that the selector is open, and a layout
    // without the panel counts as closed.
    const c_Sprite* panel = FindButton("FoodSelector");
    return panel && panel->isVisible();
}

bool c_MainInterface::SeedSelectorActif() const {
    const c_Sprite* panel = FindButton("SeedSelector");
    return panel && panel->isVisible();
}

void c_MainInterface::CloseFoodSelector() {
    Show(this, "FoodSelector", false);
    Show(this, "CloseFoodselector", false);
    for (int i = 0; i < 9; ++i) {
        Show(this, Format("food%i", i).c_str(), false);
        Show(this, Format("foodamount%i", i).c_str(), false);
        Show(this, Format("foodselector%i", i).c_str(), false);
    }
}

void c_MainInterface::CloseSeedSelector() {
    // Lifts the pause even when the selector was not open, so call this only to end a seed choice.
    if (g_Game) g_Game->SetGamePaused(false);
    Show(this, "SeedSelector", false);
    Show(this, "CloseSeedselector", false);
    for (int i = 0; i < 3; ++i) {
        Show(this, Format("seed%i", i).c_str(), false);
        Show(this, Format("seedamount%i", i).c_str(), false);
    }
}
