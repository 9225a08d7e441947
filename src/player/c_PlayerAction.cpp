// The context button and its actions.
#include <cstdlib>
#include <string>

#include "core/Scales.h"
#include "core/c_SceneManager.h"
#include "game/c_MonsterList.h"
#include "game/c_NPC.h"
#include "game/c_SeedList.h"
#include "game/c_SpawnMonster.h"
#include "player/PlayerRules.h"
#include "player/c_Player.h"
#include "world/c_MapMonster.h"
#include "world/c_MapObject.h"

using namespace playerrules;

namespace {

// Matched by Action against the button's current code: with one of these four in hand, a press on
// land can turn the player toward water beside him.
bool rod(int id) { return id == 609 || id == 615 || id == 618 || id == 553; }

const c_NPC* shownNPC(const c_Tile* t) {
    // An NPC whose sprite is missing or hidden counts as absent, so the button and TalkToNPC agree
    // on whom the player can address.
    const c_TileSpecialInfo* info = t ? t->m_SpecialInfo : nullptr;
    if (!info || !info->m_NPC || !info->m_NPCSprite || !info->m_NPCSprite->isVisible()) return nullptr;
    return info->m_NPC;
}

// The code an object on a tile gives the button: its tool when owned, else the bare hand; -1 (and
// no decision) for an object the player cannot take yet.
bool objectCode(const c_Tile* t, int& code) {
    // With no object on the tile the code stays as the caller left it. A tool that is needed but
    // not owned still gives -5, so the press reaches PickUpObject, which can name what is missing.
    const c_ObjectList* o = t && t->m_Object ? t->m_Object->m_ObjectType : nullptr;
    if (!o) return false;
    if ((o->TreasureMap != -1 && count(o->TreasureMap) == 0) ||
        (detectorKind(o->id) && !c_Player::IsDetectable(o->id))) {
        code = -1;
        return false;
    }
    code = o->tool != -1 && count(o->tool) >= 1 ? o->tool : -5;
    return true;
}

bool seedSlotEmpty(const c_Tile* t) {
    return t && t->m_SpecialInfo && t->m_SpecialInfo->m_Seed && t->m_SpecialInfo->m_Seed->m_Empty;
}

}  // namespace

// The tests run in order of priority and the first that settles on a code returns, so moving a
// block changes what the button offers. The code is written straight into CurrentItem, which
// Action reads back to decide about rods and seeds. It starts at -1, so an early return without a
// match leaves no action.
void c_Player::SetActionButton() {
    if (!g_UserData) return;
    int& code = g_UserData->CurrentItem;
    code = -1;
    c_Map* map = currentMap();
    if (!map) return;
    const int d = m_Direction >= 0 && m_Direction <= 3 ? m_Direction : 2;
    c_Tile* own = map->TileAt(m_PlayerPosX, m_PlayerPosY);
    c_Tile* faced = FacedTile();
    // A wall may belong to either of the two tiles: going right (1), the own tile is asked for
    // side 1 and the faced one for side (1 + 2) % 4 = 3, its left.
    const bool wall = (own && own->Wall(d)) || (faced && faced->Wall((d + 2) % 4));

    if (const c_NPC* npc = shownNPC(faced)) {
        if (npc->m_ShopKind == c_NPC::kConverter) {
            code = -7;
            return;
        }
        if (npc->m_ShopKind == c_NPC::kShop) {
            code = npc->Currency == 175 ? -10 : -6;
            return;
        }
        // An NPC that has neither shop nor quest decides nothing; the tests below go on.
        if (npc->GetQuest() != -1) {
            code = -3;
            return;
        }
    }
    if (wall) return;

    if (const c_MonsterList* type = faced && faced->m_Monster ? faced->m_Monster->Type() : nullptr) {
        const c_Chest* e = g_UserData->Equipment.get();
        // Slot 0 holds the weapon; an empty slot reads -1 and becomes the bare hand, -5.
        const int weapon = e && e->Size() > 0 ? e->m_Items[0] : -1;
        if (count(610) >= 1 && type->id != 22 && type->chicken)
            code = -9;
        else
            code = type->chicken || weapon == -1 ? -5 : weapon;
        // Only a monster without the animal flag keeps the code just chosen. For an animal it is
        // cleared, and what lies on the tiles decides.
        if (!type->animal) return;
        code = -1;
    }
    // The object underfoot wins over the faced one. A refused object sets -1 and returns false, so
    // the faced tile still gets its turn.
    if (map->id != 15 && objectCode(own, code)) return;
    if (objectCode(faced, code)) return;

    const c_Tile* fedFaced = conditionTileOf(faced);
    const s_ConditionData* facedData = fedFaced ? fedFaced->m_ConditionData : nullptr;
    if (facedData && facedData->Button) {
        code = -5;
        return;
    }

    if (map->FindFish() != -1) {
        // Indexed by the water's block, 2 to 4; the range test in the loop keeps the index inside
        // the array. All four neighbours count, not just the faced one, because Action can turn
        // the player to the water.
        bool near[5] = {};
        for (int k = 0; k < 4; ++k)
            if (const c_Tile* n = map->TileAt(m_PlayerPosX + kDx[k], m_PlayerPosY + kDy[k]);
                n && n->block >= 2 && n->block <= 4)
                near[n->block] = true;
        const bool land = own && !water(own);
        // Shallower block numbers win: beside blocks 2 and 4, a player who has owned 609 and 618
        // but never 615 gets 609. The 553 case asks for map 59 alone, neither for water beside the
        // player nor for land under him.
        if (near[2] && everOwned(609) && land)
            code = everOwned(615) ? 615 : 609;
        else if (everOwned(553) && map->id == 59)
            code = 553;
        else if (near[3] && everOwned(615) && land)
            code = 615;
        else if (near[4] && everOwned(618) && land)
            code = 618;
        if (code != -1) return;
    }

    if (seedSlotEmpty(faced) && count(612) >= 1) {
        code = 612;
        return;
    }
    if (facedData) {
        const int asked = facedData->object;
        const int coin = g_UserData->Coin;
        if (asked == 809) {
            code = -5;
            return;
        }
        // Three objects can be paid in coins instead of being carried. With 165 asked, quest 27
        // done and 12 coins the code is 165 even at a count of 0; with 9 coins the test fails and
        // the search goes on.
        if (asked >= 0 &&
            (count(asked) > 0 || (asked == 166 && coin >= 50 && questDone(49)) ||
             (asked == 165 && coin >= 10 && questDone(27)) || (asked == 164 && coin >= 20 && questDone(24)))) {
            code = asked;
            return;
        }
    }
    // A condition tile underfoot settles the code in either case, so a bed or workbench ahead is
    // not considered.
    if (const c_Tile* fedOwn = conditionTileOf(own); fedOwn && fedOwn->m_ConditionData) {
        const int asked = fedOwn->m_ConditionData->object;
        code = asked != 809 && asked >= 0 && count(asked) > 0 ? asked : -5;
        return;
    }
    if (faced && faced->Sleep)
        code = -2;
    else if (faced && faced->m_SpecialInfo && faced->m_SpecialInfo->WorkbenchTool != -1)
        code = -4;
}

void c_Player::Action(bool) {
    c_Map* map = currentMap();
    if (!map || !g_UserData) return;
    if (SameAnimation("Releve_Devant") || SameAnimation("Obtient_Devant") || g_UserData->IsInBalloon) return;
    // Placed before the first change, so that whichever return is taken, the saves asked for on
    // the way are held until the whole action is over.
    SaveBatch batch(*this);
    // Common ending of a handled press: the line is dropped and half a second must pass before the
    // next attack, pick-up or cast, which all want m_ToolTimer at 0.
    auto done = [this] {
        m_FishingTimer = 0;
        m_FishBite = false;
        m_ToolTimer = 0.5f;
    };
    const int d = m_Direction >= 0 && m_Direction <= 3 ? m_Direction : 2;
    int fx = m_PlayerPosX + kDx[d], fy = m_PlayerPosY + kDy[d];

    if (TalkToNPC(fx, fy)) {
        SetAllImage(anim("Arret_", d).c_str(), false);
        done();
        return;
    }
    // The own tile is struck first; the faced one is tried only when nothing was hit there.
    if (m_ToolTimer == 0 && (Attack(m_PlayerPosX, m_PlayerPosY) || Attack(fx, fy))) {
        endFishing();
        // The increase is a percentage: 30 gives 1.3 and a cool-down of 0.65 / 1.3 = 0.5 s. At
        // -100 or below the division would fail or turn negative, so the plain 0.65 s is used.
        const double speed = (g_UserData->GetAttackSpeedIncrease() + 100) / 100.0;
        m_ToolTimer = speed > 0 ? static_cast<float>(0.65 / speed) : 0.65f;
        return;
    }

    c_Tile* own = map->TileAt(m_PlayerPosX, m_PlayerPosY);
    c_Tile* faced = map->TileAt(fx, fy);
    std::string message;
    int remembered = -1;
    if (m_ToolTimer == 0 && m_FishingTimer == 0 && own && own->m_Object && map->getName() != "mini_shovel") {
        if (PickUpObject(m_PlayerPosX, m_PlayerPosY, true, &message)) return done();
        if (!message.empty() && own->m_Object && own->m_Object->m_ObjectType)
            remembered = own->m_Object->m_ObjectType->id;
    }
    if (m_FishingTimer == 0 && m_ToolTimer == 0) {
        std::string faceMessage;
        if (PickUpObject(fx, fy, true, &faceMessage)) return done();
        if (!faceMessage.empty()) {
            if (remembered == -1 && faced && faced->m_Object && faced->m_Object->m_ObjectType)
                remembered = faced->m_Object->m_ObjectType->id;
            message = faceMessage;
        }
        // A refused pick-up only explains itself, with the missing tool as icon; the press still
        // goes on to the condition button and the tests after it.
        if (!message.empty()) {
            const c_ObjectList* o = object(remembered);
            explain(message.c_str(), o ? o->tool : -1);
        }
    }

    // A condition button.
    const c_Tile* button = conditionTileOf(faced);
    const s_ConditionData* data = button ? button->m_ConditionData : nullptr;
    if (data && data->Button) {
        const int c = acceptCondition(faced);
        if (c >= 251 && c <= 255 && d == 2) return;
        // The plate this button feeds lies under the player himself: the press bounces off with a
        // sound and no condition is touched.
        if (c >= 428 && c <= 555 && button->m_PosX == m_PlayerPosX && button->m_PosY == m_PlayerPosY) {
            sound("arrow_bounce", 80);
            return;
        }
        // Everything that follows from the button hangs on this call succeeding. The reward is
        // granted before completeCondition, and the follow-up conditions come after it so that
        // they see the finished state.
        if (map->SetConditionsTiles(c, -1, false)) {
            const int reward = data->GiveItem;
            grantReward(reward, data->Amount, true, false);
            if (c >= 15 && c <= 23) {
                if (reward == 76) g_UserData->SetCondition(25, false);
                if (reward == 501) g_UserData->SetCondition(26, false);
                if (reward == 175) g_UserData->SetCondition(24, false);
            }
            if (reward == 185 && g_UserData->CurrentSpell == -1) {
                c_MainInterface* h = hud();
                if (const c_Sprite* b = h ? h->FindButton("Spell_button") : nullptr) {
                    const float s = static_cast<float>(g_GlobalScalingInterface);
                    h->ShowHand(b->getPositionX() - 27 * s, b->getPositionY() + 55 * s, true);
                }
            }
            if (reward == 747) {
                markQuestDone(542);
                markQuestDone(543);
            }
            // Empties nine monster spawns, the live remainder as well as the saved timer; ids not
            // found are skipped.
            if (c == 255 && g_Game)
                for (int spawn = 750; spawn <= 758; ++spawn)
                    if (c_SpawnMonster* s = g_Game->FindMonsterSpawn(spawn)) {
                        s->m_Remaining = 0;
                        s->Saved().m_Timer = 0;
                    }
            completeCondition(c, button, 4, -1, fx, fy);
            if (c >= 733 && c <= 735) {
                if (g_Game) g_Game->SetCutscene();
                // The dialog's number follows from the condition: 733 opens 738, 735 opens 740.
                if (g_SceneManager) g_SceneManager->PushMenu("dialog", c + 5, 0, false, nullptr);
                return done();
            }
            if (c >= 15 && c <= 23) {
                static constexpr int kChests[9][2] = {{16, 13}, {18, 13}, {20, 13}, {16, 15}, {18, 15},
                                                      {20, 15}, {16, 17}, {18, 17}, {20, 17}};
                // One chest per game: with the accepted condition at -1 on all nine tiles,
                // conditionTileOf finds nothing for the others. The timer and the pressed
                // condition are left for the later reveal of their contents.
                for (const auto& chest : kChests)
                    if (c_Tile* t = map->TileAt(chest[0], chest[1])) t->SetAcceptCondition(-1);
                g_UserData->SetCondition(14, false);
                m_ChestRevealTimer = 1.0f;
                m_ChestPressed = static_cast<float>(c);
            }
            // These conditions form pairs of an odd id and the next even one, and setting one
            // removes its partner: 157 removes 158, 168 removes 167.
            if (c >= 157 && c <= 168) g_UserData->RemoveCondition(c % 2 == 1 ? c + 1 : c - 1, false);
            // Whichever of the four is pressed last sets 672, so their order is free.
            if (c >= 668 && c <= 671 && hasCondition(668) && hasCondition(669) && hasCondition(670) &&
                hasCondition(671))
                g_UserData->SetCondition(672, false);
            if (c == 764 && g_Game && !g_Game->m_Item764Event) {
                g_Game->m_Item764Event = true;
                sound("vortex", 100);
                if (g_Sound) g_Sound->SetAmbient(nullptr, 100);
            }
            return done();
        }
    }

    if (faced && faced->m_SpecialInfo && faced->m_SpecialInfo->WorkbenchTool != -1) {
        // Until quest 54 is done, this one workbench opens a dialog instead of the creation menu.
        if (map->id == 0 && fx == 34 && fy == 50 && !questDone(54)) {
            if (g_SceneManager) g_SceneManager->PushMenu("dialog", 57, 0, false, nullptr);
        } else {
            if (g_SceneManager)
                g_SceneManager->PushMenu("menucreation", -1, faced->m_SpecialInfo->WorkbenchTool, true,
                                         "detailcreation");
            return done();
        }
    }
    // Nothing sleeps yet: this starts the automatic walk onto the bed, and entering it leads to
    // lying down.
    if (faced && faced->Sleep) {
        SetAllImage(anim("Marche_", d).c_str(), false);
        endFishing();
        ForceMovePlayer(fx, fy, true);
        m_ToolTimer = 0.5f;
        return;
    }

    // Fishing.
    const int inHand = g_UserData->CurrentItem;
    // FindFish is asked only when a cast could start: cool-down over, no line out, standing still
    // and a rod once owned. Otherwise -1 skips the casting.
    const int fish = m_ToolTimer == 0 && (everOwned(609) || everOwned(553)) && m_FishingTimer == 0 && !m_Walking
                         ? map->FindFish()
                         : -1;
    if (fish != -1) {
        const bool ownLand = own && !water(own);
        if (faced && !water(faced) && rod(inHand) && ownLand) {
            // Looks right, left, down, then up and takes the first water: with water to the left
            // and below, the player turns left.
            for (int k : {1, 3, 2, 0})
                if (water(map->TileAt(m_PlayerPosX + kDx[k], m_PlayerPosY + kDy[k]))) {
                    m_Direction = k;
                    break;
                }
        }
        // The turn may have changed the facing, so the target tile is worked out again.
        const int fd = m_Direction >= 0 && m_Direction <= 3 ? m_Direction : 2;
        fx = m_PlayerPosX + kDx[fd];
        fy = m_PlayerPosY + kDy[fd];
        const c_Tile* ahead = map->TileAt(fx, fy);
        const int block = ahead ? ahead->block : 0;
        // From land, block 3 needs 615, and block 4 needs both 615 and 618; owning 618 alone opens
        // neither. A player already on water is not restricted.
        const bool possible =
            !ownLand || block < 3 || (everOwned(615) && block == 3) || (everOwned(615) && everOwned(618));
        if (!possible) {
            explain("code_7", -1);
        } else if (ahead && (water(ahead) || (ahead->getName() == "tile_11531" && rod(inHand) && ownLand))) {
            m_FishId = fish;
            m_FishBite = false;
            // A wait of 3.0 to 4.9 s in tenths: a random 47 leaves 7 and gives 3.7 s.
            m_FishingTimer = 3.0f + static_cast<float>(std::rand() % 20) / 10.0f;
            const int t = g_TileSize * g_GlobalScalingGame;
            m_FloatRestX = fx * t;
            m_FloatRestY = fy * t;
            SetAllImage(anim("Arret_", fd).c_str(), false);
            // Aims the automatic walk at the player's own tile, so he settles squarely on it while
            // the line is out.
            ForceMovePlayer(m_PlayerPosX, m_PlayerPosY, true);
            sound("sound_start_fishing", 100);
            m_ToolTimer = 0.5f;
            return;
        }
    } else if (map->id == 59 && m_PlayerPosX == 11 && m_PlayerPosY == 29 && m_Direction == 3 &&
               m_FishingTimer == 0 && !m_Walking) {
        explain("code_33", 553);
    }

    if (seedSlotEmpty(faced)) {
        // Only opens the choice of seed; the planting itself is done by PlantSeed. Without 612 in
        // hand the HUD shows what is needed.
        if (inHand == 612 && count(612) >= 1) {
            if (c_MainInterface* h = hud()) h->ShowSeedSelector();
            m_ToolTimer = 0.5f;
            return;
        }
        explain("code_33", 612);
    }
    if (m_ToolTimer != 0) return;

    const int c = acceptCondition(faced);
    if (conditionUnmet(c)) {
        const int asked = map->GetConditionObject();
        // The coin-payable objects are mentioned only once their quest is done, by the same pairs
        // as in SetActionButton; before that the press ends silently.
        if (asked == 164 || asked == 165 || asked == 166) {
            if (questDone(asked == 164 ? 24 : asked == 165 ? 27 : 49)) explain("code_33", asked);
            return;
        }
        if (asked != -1) {
            explain("code_33", asked);
            return;
        }
        SetAllImage(anim("Attack_", d).c_str(), false);
        m_ToolTimer = 0.5f;
        return;
    }
    // Nothing to act on: the player swings at the air, unless that would replace the fishing,
    // sleeping or obtaining picture.
    if (m_FishingTimer == 0 && !m_Sleeping && !SameAnimation("Obtient_Devant")) {
        SetAllImage(anim("Attack_", d).c_str(), false);
        m_ToolTimer = 0.5f;
    }
}

// The wall test uses the current facing, so a tile other than the player's own must be the faced
// one. False leaves the press to Action's next steps. A shop or converter takes precedence over a
// quest of the same NPC.
bool c_Player::TalkToNPC(int column, int row) {
    c_Map* map = currentMap();
    const c_Tile* there = map ? map->TileAt(column, row) : nullptr;
    if (!there) return false;
    if ((column != m_PlayerPosX || row != m_PlayerPosY) && m_Direction >= 0 && m_Direction <= 3) {
        const c_Tile* here = map->TileAt(m_PlayerPosX, m_PlayerPosY);
        if ((here && here->Wall(m_Direction)) || there->Wall((m_Direction + 2) % 4)) return false;
    }
    const c_NPC* npc = shownNPC(there);
    if (!npc || !g_SceneManager) return false;
    if (npc->m_ShopKind == c_NPC::kConverter) {
        g_SceneManager->PushMenu("menuconvert", npc->id, 0, false, nullptr);
        return true;
    }
    if (npc->m_ShopKind == c_NPC::kShop) {
        g_SceneManager->PushMenu("menunpcshop", npc->id, 0, false, nullptr);
        return true;
    }
    const int quest = npc->GetQuest();
    if (quest < 0) return false;
    g_SceneManager->PushMenu("dialog", quest, 0, false, nullptr);
    return true;
}

void c_Player::Sleep() {
    SaveBatch batch(*this);
    if (m_SleepIcon) {
        m_SleepIcon->SetImage(g_UserData && !g_UserData->IntroCompleted ? "sleep_007" : "sleep");
        m_SleepIcon->setPosition(0, -40);
    }
    SetAllImage("Arret_Devant", false);
    m_SleepTimer = 0;
    // SetAllImage was told not to change the facing, so it is set here to match the picture.
    m_Direction = 2;
    m_Sleeping = true;
    SetSleepVisible(true);
    // The beds where the hero wakes again after fainting.
    struct s_Bed {
        const char* map;
        int x, y;
    };
    static constexpr s_Bed kBeds[] = {{"0_house1", 10, 11},
                                      {"1_inn_village", 15, 15},
                                      {"3_red_residence", 43, 39},
                                      {"2_hut3", 14, 15},
                                      {"3_hut", 14, 15}};
    c_Map* map = currentMap();
    // The player is asleep by now even without user data or a map; just the revival place is left
    // out.
    if (!g_UserData || !map) return;
    for (const s_Bed& bed : kBeds) {
        // The map's name alone decides, not the tile slept on: the position stored is the one in
        // the table. The names differ, so at most one entry applies, and other maps keep the
        // earlier revival place.
        if (map->getName() != bed.map) continue;
        g_UserData->RespawnMap = bed.map;
        g_UserData->RespawnPositionX = bed.x;
        g_UserData->RespawnPositionY = bed.y;
        // Asked for after all three values are set, so the save holds a matching map and position.
        g_UserData->SaveUserData();
    }
}
