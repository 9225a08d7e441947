// The map's frame update and the animations it owns: the camera, the floating objects and damage
// numbers, the fading projectiles and killed monsters, the effect sprite, the ambient sounds and
// the finale's spin; and the queries other parts put to the map (the balloon, fishing, the music
// zones).
//
// Fades and drifts move by fixed amounts a frame while lives are seconds counted down by dt, so the
// frame rate changes how far a fade has gone when its life ends.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/Scales.h"
#include "core/c_FrameworkLinks.h"
#include "core/c_Resources.h"
#include "core/c_SceneManager.h"
#include "game/c_Game.h"
#include "game/c_MonsterList.h"
#include "game/c_ObjectList.h"
#include "game/c_SpawnMonster.h"
#include "player/c_Player.h"
#include "save/c_UserData.h"
#include "screens/hud/c_MainInterface.h"
#include "world/MapScripts.h"
#include "world/MapView.h"
#include "world/WorldNodes.h"
#include "world/c_DamageLabel.h"
#include "world/c_Map.h"
#include "world/c_MapArrow.h"
#include "world/c_MapMonster.h"
#include "world/c_MapObject.h"
#include "world/c_Tile.h"

namespace {

int tileOnScreen() { return g_TileSize * g_GlobalScalingGame; }

const c_Map* currentMap() { return g_Game ? g_Game->m_CurrentMap : nullptr; }

// One axis of the camera: the map's outer edge stays at the screen's edge, and a map smaller than
// the screen is centred.
float clampAxis(float v, int screen, int cells, int t, int half) {
    // The root may lie between screen - cells * t + half and half. With a screen of 800, 30 cells
    // of 64 points and half = 32 that is -1088 to 32, so no space shows beyond the map. With 10
    // cells the limits cross (192 and 32), so any value is clamped and then replaced by the
    // centred one: (800 - 640) / 2 + 32 = 112.
    bool clamped = true;
    if (v > static_cast<float>(half))
        v = static_cast<float>(half);
    else if (v < static_cast<float>(screen - cells * t + half))
        v = static_cast<float>(screen - cells * t + half);
    else
        clamped = false;
    if (clamped && cells * t < screen) v = static_cast<float>((screen - t * cells) / 2 + t / 2);
    return v;
}

void placeCamera(c_Map& map) {
    c_Sprite* root = map.m_RootLayer;
    if (!root || !g_Player) return;
    const int W = GetVisibleWidth(), H = GetVisibleHeight();
    const int s = g_GlobalScalingGame, t = tileOnScreen();
    const float px = g_Player->m_PixelPosX, py = g_Player->m_PixelPosY;
    // The root is set afresh from the player's pixel position each frame, which puts the player at
    // the screen's centre, 60 scaled points lower. The clamping below then starts from this value
    // and not from the last frame's result.
    root->setPosition(static_cast<float>(W / 2) - px, static_cast<float>(H / 2) - py + static_cast<float>(60 * s));

    c_MainInterface* hud = g_Game ? g_Game->m_MainInterface : nullptr;
    if (hud && c_FrameworkLinks::current().HasKeyboard()) {
        const c_Map* current = currentMap();
        const c_Sprite* shown = current && current->m_RootLayer ? current->m_RootLayer : root;
        hud->m_MoveOriginX = px + shown->getPositionX();
        hud->m_MoveOriginY = py + shown->getPositionY() - static_cast<float>(90 * s);
    }

    const int half = (g_TileSize / 2) * s;
    const float x = clampAxis(root->getPositionX(), W, map.sizeX, t, half);
    const float y = clampAxis(root->getPositionY(), H, map.sizeY, t, half);
    root->setPosition(x, y);

    // The button hangs on the interface, not on the map, so the node's x within the root layer is
    // shifted by the root's clamped x to follow it on the screen.
    if (hud && g_Player->m_BackNode)
        if (c_Sprite* beep = hud->FindButton("beep")) beep->setPositionX(g_Player->m_BackNode->getPositionX() + x);
}

// The map turns and shrinks about the screen's centre for four seconds, then the finale starts.
void finaleSpin(c_Map& map, float dt) {
    // The game's flag starts and ends the spin; without it the map's position, angle and scale are
    // left alone.
    if (!g_Game || !g_Game->m_Item764Event) return;
    const int W = GetVisibleWidth(), H = GetVisibleHeight();
    map.m_FinaleTimer -= dt;
    map.setPosition(static_cast<float>(W / 2), static_cast<float>(H / 2));
    // The map's origin has just moved to the screen's centre, so the root is shifted to make up
    // for it. The shift is relative and relies on placeCamera having set the root earlier in the
    // same frame; otherwise it would add up frame after frame.
    if (c_Sprite* root = map.m_RootLayer)
        root->setPosition(root->getPositionX() - static_cast<float>(W / 2), root->getPositionY() + static_cast<float>(H / 2));
    // With 4 seconds left the scale is 1 and the angle 2880 degrees, eight full turns; with 2 left
    // they are 0.5 and 1440; at 0 both are 0, so the map has shrunk to a point upright.
    map.setRotation(map.m_FinaleTimer * 720.0f);
    map.setScale(map.m_FinaleTimer * 0.25f);
    // While another transit runs the finale waits. Clearing the flag after the request keeps it
    // from being asked for twice.
    if (map.m_FinaleTimer <= 0 && !g_Game->m_InTransit) {
        map.m_FinaleTimer = 0;
        g_Game->SetTransit("finale", 18, 15, 0.004f);
        g_Game->m_Item764Event = false;
    }
}

void pushLevelUp(int mode, int value) {
    if (g_SceneManager) g_SceneManager->PushMenu("levelup", mode, value, false, nullptr);
}

void learnRecipe(int recipe) {
    // A number outside the recipe table is not stored, but the new recipe flag is raised all the
    // same.
    if (g_UserData && recipe >= 0 && recipe < BigData::kRecipes) g_UserData->m_BigData.m_RecipeLearned[recipe] = 1;
    if (g_Game) g_Game->m_NewRecipe = true;
}

// What a special find gives when its floating animation ends.
void specialFindEnding(const c_MapObject& object) {
    const int id = object.m_ObjectType ? object.m_ObjectType->id : -1;
    if (g_Game) {
        g_Game->CheckForTutorial(31, id, 0, nullptr);
        g_Game->CheckForTutorial(30, id, 0, nullptr);
    }
    if (g_Player) g_Player->SetAllImage("Arret_Devant", false);
    const c_ObjectList* record = g_Game ? g_Game->FindObject(id) : nullptr;
    // With no game the record is null too, so g_Game can be used without a test from here on.
    if (!record) return;
    // A GiveItem of -1 means that the find gives itself; any other value names the object received
    // in its place, and q is used for all that follows.
    const int q = record->GiveItem == -1 ? id : record->GiveItem;
    const c_ObjectList* given = g_Game->FindObject(q);
    if (given && given->Type == 24) {
        // A permanent bonus. The screen requests share one slot: the last push is the one shown.
        if (given->Damage != 0 && g_UserData) {
            // The bonus is added to the saved totals and written at once, before its screen is
            // requested.
            g_UserData->ExtraDamage += given->Damage;
            g_UserData->SaveUserData();
            pushLevelUp(1, given->Damage);
        }
        if (given->DamRed != 0 && g_UserData) {
            g_UserData->ExtraDefense += given->DamRed;
            g_UserData->SaveUserData();
            pushLevelUp(2, given->DamRed);
        }
        if (q == 298) {
            pushLevelUp(4, 0);
            learnRecipe(72);
        } else if (q == 197) {
            pushLevelUp(3, 0);
            learnRecipe(65);
        }
        // Permanent bonuses stop here: they get neither the way out to the main map nor the reward
        // display below.
        return;
    }
    const c_Map* current = currentMap();
    if (current && current->id >= 86 && current->id <= 93) {
        world::PlaySound("teleport", 80);
        // On maps 86 to 93 the find ends the visit: the player goes back to the main map, to the
        // position stored for the entrance with this map's id.
        const s_MapEntranceInfo& entrance = g_Game->m_MapEntrances[current->id];
        g_Game->SetTransit("mainmap", entrance.PosX, entrance.PosY, 0.01f);
    } else if (g_Game->m_MainInterface) {
        g_Game->m_MainInterface->ShowDiamondReward(q, true);
    }
}

// Moves, fades and finally deletes the objects that CreatePickUpAnimation put on the list. Life is
// counted in seconds, while the rise and the fade go by frames.
void floatPickUps(c_Map& map, float dt) {
    for (auto it = map.m_PickUps.begin(); it != map.m_PickUps.end();) {
        c_MapObject* o = *it;
        o->m_Life -= dt;
        o->setPositionY(o->getPositionY() - static_cast<float>(o->m_RiseStep));
        // CreatePickUpAnimation leaves the object hidden, and this first pass shows it.
        o->setVisible(true);
        const bool special = o->m_SpecialFind || (o->m_ObjectType && o->m_ObjectType->special);
        if (o->m_Life <= 1 && !special) {
            // At 60 frames a second the last second takes away 60 * 0.015 = 0.9, so about a tenth
            // of the opacity is left when the object goes. Special finds stay fully visible to the
            // end.
            const float opacity = o->GetOpacity() - 0.015f;
            o->SetOpacity(opacity);
            // The label has its own opacity from 0 to 255, so the value is limited to 0 to 1
            // before the conversion; a negative one would not fit the unsigned byte.
            if (o->m_Label) o->m_Label->setOpacity(static_cast<uint8_t>(std::clamp(opacity, 0.0f, 1.0f) * 255.0f));
        }
        if (o->GetOpacity() <= 0) {
            o->SetOpacity(0);
            if (o->m_Label) o->m_Label->setOpacity(0);
        }
        if (o->m_Life > 0) {
            ++it;
            continue;
        }
        // The object leaves the list before its ending runs and is destroyed after it, because
        // specialFindEnding still reads its type.
        it = map.m_PickUps.erase(it);
        if (special && !o->m_NoEnding) specialFindEnding(*o);
        world::Destroy(o);
    }
}

void floatDamageLabels(c_Map& map, float dt) {
    const float rise = static_cast<float>(g_GlobalScalingInterface);
    for (auto it = map.m_DamageLabels.begin(); it != map.m_DamageLabels.end();) {
        c_DamageLabel* l = *it;
        l->m_Life -= dt;
        float scale = l->getScale(), up = 3 * rise;
        // A big hit swells by 0.2 a frame during the first tenth of its one-second life, shrinks
        // as fast during the second and then slowly like the others. Meanwhile it climbs at a
        // third of the usual speed.
        if (l->m_BigHit && l->m_Life > 0.9f) {
            scale += 0.2f;
            up = rise;
        } else if (l->m_BigHit && l->m_Life > 0.8f) {
            scale -= 0.2f;
            up = rise;
        } else {
            scale -= 0.01f;
        }
        // Labels use the engine's coordinates, where a larger y is higher, so this adds where the
        // sprites in floatPickUps subtract.
        l->setPosition(l->getPositionX(), l->getPositionY() + up);
        l->setVisible(true);
        // The test against 4 keeps the unsigned value from wrapping: 3 becomes 0 and not 255.
        if (l->m_Life <= 1) l->setOpacity(l->getOpacity() > 4 ? static_cast<uint8_t>(l->getOpacity() - 4) : 0);
        l->setScale(scale > 0 ? scale : 0);
        if (l->m_Life > 0) {
            ++it;
            continue;
        }
        it = map.m_DamageLabels.erase(it);
        world::Destroy(l);
    }
}

void fadeArrows(c_Map& map) {
    for (auto it = map.m_Arrows.begin(); it != map.m_Arrows.end();) {
        c_MapArrow* a = *it;
        // A plain arrow fades between the ages 1.5 and 2: at 1.6 its opacity is 0.4. A spell stays
        // as it is until 2, where the formula below gives 0, so it goes at once without a fade.
        if (a->m_Age <= (a->m_Spell ? 2.0f : 1.5f)) {
            ++it;
            continue;
        }
        const float opacity = std::max(2 - a->m_Age, 0.0f);
        a->SetOpacity(opacity);
        if (opacity > 0) {
            ++it;
            continue;
        }
        it = map.m_Arrows.erase(it);
        world::Destroy(a);
    }
}

// A deleted monster may still be recorded on a cell it stood on or walked to (a melee kill leaves
// the cells as they are): those cells forget it.
void forgetMonster(c_Map& map, const c_MapMonster* m) {
    // Rows and columns of the position and of the target are combined, and two more columns on
    // each side are searched. Only cells that hold this very monster are cleared, so a neighbour's
    // monster stays.
    for (int row : {static_cast<int>(m->m_PosY), static_cast<int>(m->m_TargetY)}) {
        for (int column : {static_cast<int>(m->m_PosX), static_cast<int>(m->m_TargetX)}) {
            for (int dx = -2; dx <= 2; ++dx) {
                c_Tile* t = map.TileAt(column + dx, row);
                if (t && t->m_Monster == m) t->m_Monster = nullptr;
            }
        }
    }
}

void fadeKilledMonsters(c_Map& map, float dt) {
    for (auto& bucket : map.m_MonsterBuckets) {
        for (auto it = bucket.begin(); it != bucket.end();) {
            c_MapMonster* m = *it;
            // A value of 0 marks a monster that has not been killed. CreateDeadAnimation sets the
            // length of the fade, and that is what brings a monster into this pass.
            if (m->m_DeathFade == 0) {
                ++it;
                continue;
            }
            m->m_DeathFade -= dt;
            const c_MonsterList* type = m->Type();
            // From full opacity a common monster is gone after 34 frames and a boss after 100, if
            // their fade lasts that long; the seconds in m_DeathFade decide when they are deleted.
            const float step = type && type->boss ? 0.01f : 0.03f;
            const float opacity = std::max(m->GetOpacity() - step, 0.0f);
            m->SetOpacity(opacity);
            // The two halves are sprites of their own with their own opacity, so they are faded
            // alongside the monster.
            if (m->m_BottomHalf) m->m_BottomHalf->SetOpacity(std::max(m->m_BottomHalf->GetOpacity() - step, 0.0f));
            if (m->m_TopHalf) m->m_TopHalf->SetOpacity(std::max(m->m_TopHalf->GetOpacity() - step, 0.0f));
            if (m->m_DeathFade > 0) {
                ++it;
                continue;
            }
            it = bucket.erase(it);
            // The cells must forget the monster before it is destroyed: its position is read for
            // the search, and a pointer left on a tile would lead to freed memory.
            forgetMonster(map, m);
            world::Destroy(m);
        }
    }
}

void randomSounds(c_Map& map, float dt) {
    for (s_RandomSound& zone : map.m_RandomSounds) {
        zone.countdown -= dt;
        if (zone.countdown >= 0) continue;
        // A zone without a timer waits the random number itself (a remainder by 0 is undefined).
        const int roll = std::rand();
        // A timer of 10 gives a wait of 5 to 14 seconds: a remainder of 0 to 9 plus 5. The wait is
        // renewed before the player's place is checked, so a sound that falls due while the player
        // is elsewhere is skipped and not kept for later.
        zone.countdown = static_cast<float>(zone.timer != 0 ? roll % zone.timer + zone.timer / 2 : roll);
        if (!g_Player) continue;
        const int c = g_Player->m_PlayerPosX, r = g_Player->m_PlayerPosY;
        const float fc = static_cast<float>(c), fr = static_cast<float>(r);
        // The left and top edges belong to the zone and the right and bottom ones do not, so zones
        // side by side do not both claim a cell.
        if (fc < zone.x || fc >= zone.x + zone.width || fr < zone.y || fr >= zone.y + zone.height) continue;
        if (map.id == 0) {
            const c_Tile* here = map.TileAt(c, r);
            // On map 0 the zone must also match the ground under the player: 1 for a tile whose
            // block is above 1, and 0 for other tiles or none.
            const int ground = here && here->block > 1 ? 1 : 0;
            if (ground != zone.groundType) continue;
        }
        world::PlaySound(zone.name.c_str(), zone.Volume);
    }
}

// Updates every tile of the set; a tile's update may delete another tile of the grid, so each is
// looked up in the set again before it is updated.
void updateTiles(const c_TileList& set, std::vector<c_Tile*>& scratch, float dt) {
    // The loop runs over a copy, as updates may change the set. The set is asked by pointer value
    // alone, so a deleted tile is dropped without being touched.
    scratch.assign(set.begin(), set.end());
    for (c_Tile* t : scratch)
        if (set.count(t)) t->update(dt);
}

// A child's update reaches only that child; a child that leaves the layer meanwhile is not met
// again.
void updateChildren(c_Sprite* layer, float dt) {
    if (!layer) return;
    const auto& children = layer->getChildren();
    // The index and the size are read anew at each step, so a child added or removed by an update
    // does not break the loop as it would an iterator.
    for (size_t i = 0; i < children.size(); ++i) children[i]->update(dt);
}

}  // namespace

// One frame of the map. The ship moves even on an inactive map; all the rest needs m_Active. The
// player goes first, because the camera is set from the player's position, and the finale's spin
// then shifts what the camera has set.
void c_Map::update(float dt) {
    world::ShipStep(*this, dt);
    if (!m_Active) return;
    if (g_Player) g_Player->update(dt);
    placeCamera(*this);
    finaleSpin(*this, dt);
    floatPickUps(*this, dt);
    floatDamageLabels(*this, dt);
    fadeArrows(*this);
    fadeKilledMonsters(*this, dt);
    world::BossStageStep(*this, dt);
    // May shorten dt while an NPC walks, so the steps after this line get the capped frame time
    // and those before it the full one.
    world::WalkingNPCStep(*this, dt);
    if (m_ExplosionTimer > 0) {
        m_ExplosionTimer -= dt;
        if (m_ExplosionTimer <= 0) StopExplosion();
    }
    randomSounds(*this, dt);
    world::SwitchStep(*this, dt);
    world::TrapStep(*this, dt);
    ReloadMonsters(false);
    c_Scene::update(dt);
    // Kept between frames so that its storage is reused; both sets share it in turn, as
    // updateTiles refills it on entry.
    static std::vector<c_Tile*> scratch;
    updateTiles(m_DisplayedTiles, scratch, dt);
    updateTiles(m_DisplayedLayer2, scratch, dt);
    updateChildren(m_RootLayer, dt);
    updateChildren(m_MonsterLayer, dt);
    updateChildren(m_OverlayLayer, dt);
    // A reload asked for during the frame waits until the tiles and layers have been updated. The
    // request is dropped even when there is no player to centre it on.
    if (m_ReloadTilesPending) {
        if (g_Player) ReloadTiles(g_Player->m_PlayerPosX, g_Player->m_PlayerPosY, false);
        m_ReloadTilesPending = false;
    }
}

// ---- animations the map owns ----

void c_Map::CreatePickUpAnimation(int column, int row, c_MapObject* object, int amount, bool special, int dx, int dy,
                                  float life, bool stay) {
    if (!object) return;
    // The object belongs to the map from this call on: without a layer to show it on it is deleted
    // here, otherwise floatPickUps destroys it when its life ends. The caller must not delete it.
    if (!m_SecondLayer) {
        delete object;
        return;
    }
    m_PickUps.push_back(object);
    const c_ObjectList* type = object->m_ObjectType;
    const int objectId = type ? type->id : -1;
    const c_ObjectList* record = g_Game ? g_Game->FindObject(objectId) : nullptr;
    // Objects that fly appear above the player, larger and for longer; the others rise from the
    // given cell. The stay argument rules flying out, even for a special type.
    const bool flies = (special || (type && type->special)) && !stay;
    std::string image;
    if (record) {
        image = record->ResourceIcon.empty() ? record->Resource : record->ResourceIcon;
        if (flies) {
            // The "_oy" variant of the image is used only if such a resource exists; otherwise the
            // icon, or the plain resource when there is no icon, remains.
            const std::string above = record->Resource + "_oy";
            if (g_Resources && g_Resources->FindResourceByName(above.c_str())) image = above;
        }
    }
    // A single item needs no number, and types 21 and 6 get none for any amount. Object 25 is the
    // exception that is labelled even for an amount of 1.
    if ((amount >= 2 && type && type->Type != 21 && type->Type != 6) || objectId == 25) object->CreateLabel(amount);

    const int t = tileOnScreen(), s = g_GlobalScalingGame;
    m_SecondLayer->addChild(object);
    object->setGlobalZOrder(1.01f);
    object->setAnchorPoint({0.5f, 0.5f});
    object->setScale(static_cast<float>(2 * t) / 96.0f);
    object->setPosition(static_cast<float>(dx + column * t), static_cast<float>(dy + row * t - t / 2));
    object->m_AnimDuration = 5;
    object->SetImage(image.c_str(), false, false, false);
    object->SetOpacity(1);
    // A life of -1 asks for the default, which is 1.2 seconds here and 1.8 for objects that fly.
    object->m_Life = life != -1 ? life : 1.2f;
    // Hidden until floatPickUps has moved it for the first time.
    object->setVisible(false);

    if (flies) {
        object->setScale(static_cast<float>(3 * t) / 96.0f);
        if (g_Player) {
            // One cell and 45/96 of a tile above the player: with tile size 96 and scale 2 that is
            // 192 + 90 = 282 points. An amount of 2 or more also shifts the object 35 scaled
            // points to the left.
            const float y = g_Player->m_PixelPosY - static_cast<float>(t) - static_cast<float>(s * ((g_TileSize * 45) / 96)) +
                            static_cast<float>(dy);
            const float x = g_Player->m_PixelPosX - static_cast<float>(amount >= 2 ? 35 * s : 0) + static_cast<float>(dx);
            object->setPosition(x, y);
        }
        object->SetOpacity(1);
        object->m_Life = life != -1 ? life : 1.8f;
        const c_Tile* own = g_Player ? TileAt(g_Player->m_PlayerPosX, g_Player->m_PlayerPosY) : nullptr;
        // A tile found here implies that there is a player, so g_Player is used below without a
        // test. The pose is changed only on a tile whose block is 0 or 1.
        if (own && (own->block == 0 || own->block == 1)) {
            if (g_UserData && g_UserData->IsInBalloon) {
                g_UserData->SendStat("pickupanimationballoonX", column);
                g_UserData->SendStat("pickupanimationballoonY", row);
                g_UserData->SendStat("pickupanimationballoonZone", currentMap() ? currentMap()->id : this->id);
                g_UserData->SendStat("pickupanimationballoonObject", objectId);
            }
            g_Player->SetAllImage("Obtient_Devant", false);
        }
    }
    // A special find hangs still and does not fade, and m_SpecialFind makes floatPickUps run
    // specialFindEnding when its time is up.
    if (special) {
        object->m_RiseStep = 0;
        object->m_SpecialFind = true;
    }
    // This comes last so that it wins over the case above: an object that stays hangs still and
    // has no ending, even if it is special.
    if (stay) {
        object->m_RiseStep = 0;
        object->m_NoEnding = true;
    }
}

void c_Map::CreateDeadAnimation(int, int, c_MapMonster* monster) {
    // Only starts the countdown; fadeKilledMonsters does the fading, clears the cells and destroys
    // the monster.
    if (monster) monster->m_DeathFade = c_MapMonster::DeathFadeOf(monster->Type());
}

void c_Map::CreateDamageAnimation(int x, int y, int value, bool big) {
    if (!m_SecondLayer) return;
    auto* label = new c_DamageLabel();
    label->m_BigHit = big;
    label->setBMFontFilePath("tolm_fonts/font_smaller.fnt");
    label->setAliasTexParameters();
    label->setWidth(100);
    label->setHorizontalAlignment(vx::TextHAlignment::Center);
    label->setString(std::to_string(value));
    label->setColor({250, 60, 60});
    label->setOpacity(255);
    // The list holds the label until floatDamageLabels destroys it.
    m_DamageLabels.push_back(label);
    label->setAnchorPoint({0.5f, 0.5f});
    const int s = g_GlobalScalingGame;
    label->setScale(static_cast<float>(s));
    // The given y grows downwards and the label's upwards, hence the minus; the label starts 60
    // scaled points above the spot.
    label->setPosition(static_cast<float>(x), static_cast<float>(60 * s - y));
    // The phases of a big hit in floatDamageLabels, at 0.9 and 0.8, are measured against this
    // starting value.
    label->m_Life = 1;
    label->setVisible(true);
    m_SecondLayer->addChild(label);
    label->setGlobalZOrder(1.01f);
    label->enableShadow({0, 0, 0, 255}, {1, -1}, 0);
}

void c_Map::CreateExplosion(int type) {
    if (!m_TileLayer || !g_Player) return;
    // One effect at a time: a new one ends the one still running rather than leave it drawn.
    StopExplosion();
    const int t = tileOnScreen();
    const int facing = g_Player->m_Direction;
    // The effect appears beside the player on the side faced, then 1.2 cells are taken off its
    // height. At column 10, row 20 with 100 points a cell, facing 1 gives x = 1100 and y = 2100 -
    // 120 = 1980. Facing 0 has no offset: x = 1000 and y = 1880.
    int ox = 0, oy = 0;
    if (facing == 3) ox = -1, oy = 1;
    else if (facing == 1) ox = 1, oy = 1;
    else if (facing == 2) oy = 2;
    m_Explosion = world::NewSprite(1.2f, false);
    m_Explosion->setScale(static_cast<float>(t) / 96.0f);
    m_Explosion->setPosition(static_cast<float>((g_Player->m_PlayerPosX + ox) * t),
                             static_cast<float>((g_Player->m_PlayerPosY + oy) * t - static_cast<int>(1.2 * t)));
    // Facing 0 puts the effect low in the drawing order; the three other directions put it high.
    m_Explosion->setGlobalZOrder(facing >= 1 && facing <= 3 ? 1.9f : 0.1f);
    switch (type) {
        case 1: m_Explosion->SetImage("boom"); break;
        case 2: m_Explosion->SetImage("show_entrance"); break;
        case 3:
            m_Explosion->SetImage("show_entrance");
            m_Explosion->setScale(static_cast<float>(t) / 192.0f);
            break;
        case 4:
            m_Explosion->SetImage("heat_animation");
            m_Explosion->setScale(1.725f * static_cast<float>(t) / 96.0f);
            break;
        default: break;
    }
    // The frame update counts this down and calls StopExplosion at the end. An unknown type gets
    // no image but runs for the same time.
    m_ExplosionTimer = 1.1f;
    m_TileLayer->addChild(m_Explosion);
}

// ---- queries ----

bool c_Map::CanUseBalloon() const {
    // The balloon is for map 0 alone, and for a player who stands still. The same question serves
    // both ways: boarding when the player is on foot, landing when already aloft.
    const c_Map* m = currentMap();
    if (!m || m->id != 0 || !g_Player || !g_UserData) return false;
    if (g_Player->m_Moving) return false;
    const int c = g_Player->m_PlayerPosX, r = g_Player->m_PlayerPosY;
    // Both helpers answer false for a null tile, so a neighbour beyond the map's edge does not
    // prevent a landing.
    auto blocksWalk = [](const c_Tile* t) { return t && (t->block == 1 || t->block == 5); };
    auto objectBlocks = [](const c_Tile* t) {
        return t && t->m_Object && t->m_Object->m_ObjectType && t->m_Object->m_ObjectType->block;
    };
    if (!g_UserData->IsInBalloon) {
        // Boarding needs a cell without a second layer tile, no monster on the nine cells around
        // the player and a row below the first five.
        if (m->GetTileLayer2(c, r)) return false;
        for (int dc = -1; dc <= 1; ++dc)
            for (int dr = -1; dr <= 1; ++dr)
                if (const c_Tile* t = m->TileAt(c + dc, r + dr); t && t->m_Monster) return false;
        return r > 4;
    }
    // Landing two rows below: that cell and the one between must lie on the map.
    const c_Tile* L = m->TileAt(c, r + 2);
    const c_Tile* A = m->TileAt(c, r + 1);
    if (!L || !A) return false;
    // From column 10, row 20 the landing cell is (10, 22), with (10, 21) between. This line and
    // the next two fetch its other neighbours (10, 23), (11, 22) and (9, 22).
    const c_Tile* B = r + 3 < m->sizeY ? m->TileAt(c, r + 3) : nullptr;
    const c_Tile* E = c + 1 < m->sizeX ? m->TileAt(c + 1, r + 2) : nullptr;
    const c_Tile* Wt = c >= 1 ? m->TileAt(c - 1, r + 2) : nullptr;
    if (L->m_Monster || m->GetTileLayer2(c, r + 2) || L->m_IsTransition || blocksWalk(L)) return false;
    if (objectBlocks(L) || objectBlocks(A)) return false;
    if (objectBlocks(B) || objectBlocks(E) || objectBlocks(Wt)) return false;
    if (blocksWalk(A) || blocksWalk(B) || blocksWalk(E) || blocksWalk(Wt) || A->m_IsTransition) return false;
    return true;
}

int c_Map::FindFish() const {
    // First finds the water type by the player, then draws from the map's fish lists. The result
    // is an object id, or -1 when nothing bites.
    if (!g_Player) return -1;
    const int c = g_Player->m_PlayerPosX, r = g_Player->m_PlayerPosY;
    int fc = c, fr = r;
    switch (g_Player->m_Direction) {
        case 0: --fr; break;
        case 1: ++fc; break;
        case 2: ++fr; break;
        case 3: --fc; break;
        default: break;
    }
    // A faced cell beyond the edge is no water; the cells beside the player are tried then.
    int water = -1;
    const c_Tile* faced = TileAt(fc, fr);
    if (faced && faced->block >= 2) {
        // Water types are numbered one below the tile's block: block 2 is type 1 and block 3 is
        // type 2.
        water = faced->block - 1;
    } else if (faced && faced->getName() == "tile_11531") {
        water = 1;
    } else {
        // Tried in the order right, left, below, above, and the first cell with water decides the
        // type. If none has water the type stays -1, which matches only the entries open to any
        // water.
        const int beside[4][2] = {{c + 1, r}, {c - 1, r}, {c, r + 1}, {c, r - 1}};
        for (const auto& b : beside) {
            const c_Tile* t = TileAt(b[0], b[1]);
            if (t && t->block >= 2) {
                water = t->block - 1;
                break;
            }
        }
    }
    // The three lists are read side by side, so the shortest one sets the limit.
    const size_t n = std::min({m_FishIds.size(), m_FishChances.size(), m_FishWaterTypes.size()});
    for (size_t i = 0; i < n; ++i) {
        if (m_FishWaterTypes[i] != water && m_FishWaterTypes[i] != -1) continue;
        // Entries are drawn in list order and the first success ends the search, so a place
        // further down lowers the real chance: of two fitting entries with 50 each, the second
        // comes up about one time in four.
        if (std::rand() % 100 >= m_FishChances[i]) continue;
        const c_ObjectList* fish = g_Game ? g_Game->FindObject(m_FishIds[i]) : nullptr;
        if (!fish) continue;
        // A Max of -1 means no limit. A fish already gathered up to its Max is passed over and the
        // draw goes on with the next entry.
        if (fish->Max == -1 || (g_UserData && g_UserData->GetNbGathered(fish->id) < fish->Max)) return m_FishIds[i];
    }
    return -1;
}

s_MainMapMusic* c_Map::GetMainMapAmbientMusic(int column, int row) {
    const c_Tile* t = TileAt(column, row);
    // The same division of the ground as in randomSounds: 1 for a block above 1, otherwise 0, also
    // where there is no tile.
    const int ground = t && t->block > 1 ? 1 : 0;
    const float c = static_cast<float>(column), r = static_cast<float>(row);
    for (s_MainMapMusic& zone : m_MainMapMusic) {
        if (zone.groundType != ground) continue;
        // Both edges count as inside here, so zones that touch share a border; there the earlier
        // one in the list wins. The pointer leads into the map's own list and must not be deleted
        // by the caller.
        if (c >= zone.x && c <= zone.x + zone.width && r >= zone.y && r <= zone.y + zone.height) return &zone;
    }
    return nullptr;
}
