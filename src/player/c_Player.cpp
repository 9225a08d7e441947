// Stand-in for the player character (see the header): walking, standing, the bed and the automatic
// walk, drawn from the character sheets.
#include "player/c_Player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/Scales.h"
#include "core/c_SceneManager.h"
#include "core/c_Sound.h"
#include "game/c_Game.h"
#include "game/c_NPC.h"
#include "game/c_ObjectList.h"
#include "save/c_UserData.h"
#include "world/c_Map.h"
#include "world/c_MapObject.h"
#include "world/c_Tile.h"

c_Player* g_Player = nullptr;

namespace {

constexpr int kDx[4] = {0, 1, 0, -1};
constexpr int kDy[4] = {-1, 0, 1, 0};
constexpr const char* kFacing[4] = {"Arriere", "Droit", "Devant", "Gauche"};
constexpr float kWalkAnimation = 0.4f;  // seconds of one walking cycle
constexpr float kSleepIconSeconds = 4;

int tile() { return g_TileSize * g_GlobalScalingGame; }

c_Map* currentMap() { return g_Game ? g_Game->m_CurrentMap : nullptr; }

c_Sprite* newPart(float z) {
    auto* s = new c_Sprite();
    s->setAnchorPoint({0.5f, 0.5f});
    s->setGlobalZOrder(z);
    return s;
}

void destroy(c_Sprite*& s) {
    if (!s) return;
    s->removeFromParentAndCleanup(true);
    delete s;
    s = nullptr;
}

}  // namespace

c_Player::c_Player() {
    // The top-level sprites, in the order the gameplay scene expects them to exist.
    m_BackNode = newPart(0.2f);
    m_FishingFloat = newPart(0.6f);
    m_FishingFloat->setVisible(false);
    // No balloon, raft or wave in the stand-in: their sprites stay empty and hidden.
    m_BalloonShadow = newPart(1.15f);
    m_BalloonShadow->setVisible(false);
    m_Wave = newPart(0.3f);
    m_Wave->setVisible(false);
    m_FrontNode = newPart(0.4f);
    m_Vehicle = newPart(0.3f);
    m_Vehicle->setVisible(false);
    for (int i = 0; i < kLayers; ++i) {
        m_Bottom[i] = newPart(0.2f);
        m_Bottom[i]->m_AnimDuration = kWalkAnimation;
        m_BackNode->addChild(m_Bottom[i]);
        m_Top[i] = newPart(0.4f);
        m_Top[i]->m_AnimDuration = kWalkAnimation;
        m_FrontNode->addChild(m_Top[i]);
    }
    m_Direction = 2;
}

c_Player::~c_Player() {
    if (m_BackNode) m_BackNode->removeAllChildrenWithCleanup(true);
    if (m_FrontNode) m_FrontNode->removeAllChildrenWithCleanup(true);
    for (int i = 0; i < kLayers; ++i) {
        destroy(m_Top[i]);
        destroy(m_Bottom[i]);
    }
    destroy(m_SleepIcon);
    for (c_Sprite** s : {&m_BackNode, &m_FrontNode, &m_Vehicle, &m_FishingFloat, &m_BalloonShadow, &m_Wave})
        destroy(*s);
    if (g_Player == this) g_Player = nullptr;
}

void c_Player::Init() {
    setAnchorPoint({0.5f, 0.5f});
    const float body = static_cast<float>(g_GlobalScalingGame * g_TileSize) / 40.0f;
    m_BackNode->setScale(body);
    m_FrontNode->setScale(body);
    m_Vehicle->setScale(static_cast<float>(g_GlobalScalingGame * g_TileSize) / 96.0f);
    m_Direction = 2;
    if (!m_SleepIcon) {
        m_SleepIcon = newPart(1.5f);
        m_SleepIcon->m_AnimDuration = kSleepIconSeconds;
        m_SleepIcon->setVisible(false);
        m_BackNode->addChild(m_SleepIcon);
    }
    m_SaveRequested = false;
    m_NbPickUp = 0;
    m_BalloonFlying = false;
    if (g_UserData && g_UserData->Hp <= 0) g_UserData->SetHp(1);
    SetAllImage(m_CurrentAnimation.c_str(), false);
}

// ---- Drawing ----

void c_Player::setAllScaleX(float sign) {
    const float body = static_cast<float>(g_GlobalScalingGame * g_TileSize) / 40.0f;
    m_BackNode->setScaleX(sign * body);
    m_FrontNode->setScaleX(sign * body);
    m_Vehicle->setScaleX(sign * static_cast<float>(g_GlobalScalingGame * g_TileSize) / 96.0f);
}

bool c_Player::SetAllImage(const char* animation, bool faceDown) {
    if (!animation) return false;
    m_CurrentAnimation = animation;
    if (m_CurrentAnimation.size() > 99) m_CurrentAnimation.resize(99);
    if (faceDown) m_Direction = 2;
    std::string a = m_CurrentAnimation;
    const size_t left = a.find("Gauche");
    setAllScaleX(left == std::string::npos ? 1.0f : -1.0f);
    if (left != std::string::npos) a.replace(left, 6, "Droit");

    const char* sex = g_UserData && g_UserData->Sexe == 1 ? "f" : "m";
    const int body = g_UserData ? g_UserData->Body : 0;
    const int pants = g_UserData ? g_UserData->Pants : 0, pantsColor = g_UserData ? g_UserData->PantsColor : 0;
    const int shirt = g_UserData ? g_UserData->Shirt : 0, shirtColor = g_UserData ? g_UserData->ShirtColor : 0;
    const int hair = g_UserData ? g_UserData->Hair : 0, hairColor = g_UserData ? g_UserData->HairColor : 0;
    char names[kLayers][128];
    std::snprintf(names[0], sizeof names[0], "%s_body_%i_%s", sex, body, a.c_str());
    std::snprintf(names[1], sizeof names[1], "%s_pants_%i_%i_%s", sex, pants, pantsColor, a.c_str());
    std::snprintf(names[2], sizeof names[2], "%s_shirt_%i_%i_%s", sex, shirt, shirtColor, a.c_str());
    std::snprintf(names[3], sizeof names[3], "%s_hair_%i_%i_%s", sex, hair, hairColor, a.c_str());
    for (int i = 0; i < kLayers; ++i) {
        m_Top[i]->SetImage(names[i], true);
        m_Bottom[i]->SetImage(names[i], false);
    }
    return true;
}

bool c_Player::SameAnimation(const char* animation) const { return animation && m_CurrentAnimation == animation; }

void c_Player::ResetPlayerAnim() { SetAllImage("Arret_Devant", true); }

void c_Player::placeSprites() {
    const float lift = 0.55f * static_cast<float>(tile());
    for (c_Sprite* s : {m_BackNode, m_FrontNode, m_Vehicle, m_FishingFloat, m_BalloonShadow, m_Wave})
        s->setPosition(m_PixelPosX, m_PixelPosY - lift);
}

void c_Player::SetPlayerPosX(int column) {
    m_PlayerPosX = column;
    m_PixelPosX = static_cast<float>(column * tile());
    m_Moving = false;
    placeSprites();
}

void c_Player::SetPlayerPosY(int row) {
    m_PlayerPosY = row;
    m_PixelPosY = static_cast<float>(row * tile());
    m_Moving = false;
    placeSprites();
}

void c_Player::SetSleepVisible(bool visible) {
    if (m_SleepIcon) m_SleepIcon->setVisible(visible);
}

// ---- Walking ----

bool c_Player::CanStep(const c_Map* map, int column, int row, int d) {
    if (!map || d < 0 || d > 3) return false;
    const c_Tile* from = map->TileAt(column, row);
    const c_Tile* to = map->TileAt(column + kDx[d], row + kDy[d]);
    if (!to) return false;
    // Water and the blocked kinds need a vehicle or are never entered.
    if (to->block != 0) return false;
    if ((from && from->Wall(d)) || to->Wall((d + 2) % 4)) return false;
    if (to->m_SpecialInfo && to->m_SpecialInfo->m_NPC && to->m_SpecialInfo->m_NPCSprite &&
        to->m_SpecialInfo->m_NPCSprite->isVisible())
        return false;
    if (to->m_Object && to->m_Object->m_ObjectType && to->m_Object->m_ObjectType->block) return false;
    return to->m_Monster == nullptr;
}

bool c_Player::startStep(int d) {
    if (!m_KeepDirection || !m_AutoMoving) m_Direction = d;
    if (!m_AutoMoving && !CanStep(currentMap(), m_PlayerPosX, m_PlayerPosY, d)) {
        // Facing the obstacle without moving.
        const std::string standing = std::string("Arret_") + kFacing[m_Direction];
        if (!SameAnimation(standing.c_str())) SetAllImage(standing.c_str(), false);
        return false;
    }
    if (m_Sleeping) {
        m_Sleeping = false;
        SetSleepVisible(false);
    }
    m_TargetX = m_PlayerPosX + kDx[d];
    m_TargetY = m_PlayerPosY + kDy[d];
    m_Moving = true;
    const std::string walking = std::string("Marche_") + kFacing[m_Direction];
    if (!SameAnimation(walking.c_str())) SetAllImage(walking.c_str(), false);
    m_Walking = true;
    return true;
}

bool c_Player::advance(float dt) {
    const float t = static_cast<float>(tile());
    const float tx = static_cast<float>(m_TargetX) * t, ty = static_cast<float>(m_TargetY) * t;
    const float step = t * kTilesPerSecond * dt;
    const float dx = tx - m_PixelPosX, dy = ty - m_PixelPosY;
    const float left = std::fabs(dx) + std::fabs(dy);
    if (left <= step + 0.01f) {
        m_PixelPosX = tx;
        m_PixelPosY = ty;
        placeSprites();
        return true;
    }
    m_PixelPosX += dx == 0 ? 0 : (dx > 0 ? step : -step);
    m_PixelPosY += dy == 0 ? 0 : (dy > 0 ? step : -step);
    placeSprites();
    return false;
}

void c_Player::arrived() {
    m_Moving = false;
    const int leftX = m_PlayerPosX, leftY = m_PlayerPosY;
    m_PlayerPosX = m_TargetX;
    m_PlayerPosY = m_TargetY;
    EnterTile(leftX, leftY);
    c_Map* map = currentMap();
    const c_Tile* here = map ? map->TileAt(m_PlayerPosX, m_PlayerPosY) : nullptr;
    if (here && here->Sleep && !m_AutoMoving) Sleep();
}

void c_Player::update(float dt) {
    c_Sprite::update(dt);
    walk(dt);
    UpdateActions(dt);
}

void c_Player::walk(float dt) {
    const bool held = m_MovingByKey && (m_KeyDirectionX != 0 || m_KeyDirectionY != 0);
    if (m_SaveRequested && !m_Moving && !held) {
        m_SaveRequested = false;
        if (g_UserData) g_UserData->SaveUserData();
    }
    if (m_Moving) {
        if (!advance(dt)) return;
        arrived();
    }
    // Nothing starts while the screen fades between maps.
    if (g_Game && g_Game->m_InTransit) return;

    if (m_AutoMoving) {
        if (m_PlayerPosX == m_AutoTargetX && m_PlayerPosY == m_AutoTargetY) {
            m_AutoMoving = false;
            m_KeepDirection = false;
            StopMoving();
            return;
        }
        // Columns first, then rows.
        const int d = m_PlayerPosX != m_AutoTargetX ? (m_AutoTargetX > m_PlayerPosX ? 1 : 3)
                                                    : (m_AutoTargetY > m_PlayerPosY ? 2 : 0);
        startStep(d);
        return;
    }
    if (held) {
        const float ax = std::fabs(m_KeyDirectionX), ay = std::fabs(m_KeyDirectionY);
        const int d = ax >= ay ? (m_KeyDirectionX > 0 ? 1 : 3) : (m_KeyDirectionY > 0 ? 2 : 0);
        startStep(d);
        return;
    }
    if (m_Walking) {
        m_Walking = false;
        StopMoving();
    }
}

void c_Player::StopMoving() {
    m_Moving = false;
    // A step under way ends on the tile it started from.
    const float t = static_cast<float>(tile());
    m_PixelPosX = static_cast<float>(m_PlayerPosX) * t;
    m_PixelPosY = static_cast<float>(m_PlayerPosY) * t;
    placeSprites();
    if (!m_Sleeping && m_Direction >= 0 && m_Direction <= 3) {
        const std::string standing = std::string("Arret_") + kFacing[m_Direction];
        SetAllImage(standing.c_str(), false);
    }
    if (g_Game) g_Game->SetAmbient();
}

void c_Player::ForceMovePlayer(int column, int row, bool keepFacing) {
    m_AutoTargetX = column;
    m_AutoTargetY = row;
    m_AutoMoving = true;
    m_KeepDirection = keepFacing;
}
