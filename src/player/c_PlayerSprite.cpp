// The player's sprites: construction, the layers and what each animation shows on them.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/Scales.h"
#include "game/c_Game.h"
#include "game/c_MonsterList.h"
#include "game/c_ObjectList.h"
#include "player/c_Player.h"
#include "render/ShaderProgram.h"
#include "save/c_Chest.h"
#include "save/c_UserData.h"
#include "world/c_Map.h"
#include "world/c_MapMonster.h"
#include "world/c_Tile.h"

// Turns an animation name such as "Marche_Gauche" into the frames shown by a stack of sprites.
// Body, clothes, equipment and tool are each drawn twice, once under a back node and once under a
// front node, so that other sprites can sit between the halves. SetAllImage is the centre: it
// rewrites the name, sets timing and fishing pictures, lets chooseVehicle pick a boat, then hands
// the result to setLayers and setToolLayer. Those steps share m_Direction, m_FishingTimer and
// m_AnimOnWater, so their order matters. The constructor builds the sprites, and Init gives the
// main nodes their scale once the player is used.
c_Player* g_Player = nullptr;

namespace {

// Indexed by m_Direction: 0 is up, 1 right, 2 down, 3 left, with rows growing downwards. Direction
// 3 at tile (10, 5) therefore faces (9, 5).
constexpr int kDx[4] = {0, 1, 0, -1};
constexpr int kDy[4] = {-1, 0, 1, 0};
// Longest name kept in m_CurrentAnimation. It also leaves room in the 160-character frame buffers
// for the prefixes and suffixes added around a name.
constexpr size_t kMaxAnimationName = 99;

// Equipment slot of each worn layer (-1: the layer is the look, not a worn piece).
constexpr int kLayerSlot[c_Player::kLayers] = {-1, -1, -1, 1, 3, -1, 4, 6, 7, 2, 8, 5, -1};
// Must stay in the same layer order as kLayerSlot. Only layers drawn from an equipment slot read
// their word here; the look layers and the tool write their own.
constexpr const char* kLayerWord[c_Player::kLayers] = {"body",     "pants",  "shirt", "armor", "armplate",
                                                       "hair",     "bracers", "greaves", "gloves", "helm",
                                                       "boots",    "belt",   "tool"};

// The caller owns the returned sprite. Adding it to a node does not hand it over, since the
// destructor deletes each one through its own pointer.
c_Sprite* newPart(float z) {
    auto* s = new c_Sprite();
    s->setAnchorPoint({0.5f, 0.5f});
    s->setGlobalZOrder(z);
    return s;
}

// Detaches before deleting, so no parent is left holding a dead child, and nulls the pointer so a
// second call does nothing.
void destroy(c_Sprite*& s) {
    if (!s) return;
    s->removeFromParentAndCleanup(true);
    delete s;
    s = nullptr;
}

c_Map* currentMap() { return g_Game ? g_Game->m_CurrentMap : nullptr; }

bool everOwned(int id) {
    // A count of -1 means never owned, so an item that was used up and now stands at 0 still
    // counts here, unlike in owned(). The range test must come first because id indexes the array.
    return g_UserData && id >= 0 && id < BigData::kObjects && g_UserData->m_BigData.m_NbInventory[id] != -1;
}
bool owned(int id) { return g_UserData && g_UserData->GetNbInventory(id) >= 1; }

int equipped(int slot) {
    // Missing user data, a missing chest, a slot out of range and an empty slot all give -1, so
    // callers need only one test.
    if (!g_UserData || !g_UserData->Equipment) return -1;
    const c_Chest& chest = *g_UserData->Equipment;
    return slot >= 0 && slot < chest.Size() ? chest.m_Items[static_cast<size_t>(slot)] : -1;
}

const char* sexLetter() { return g_UserData && g_UserData->Sexe == 1 ? "f" : "m"; }

bool inBalloon() { return g_UserData && g_UserData->IsInBalloon; }

// The water kind under the player: 1 raft, 2 canoe, 3 ship water, 0 land (always on map 139).
int waterKind(const c_Player& p) {
    const c_Map* map = currentMap();
    if (!map || map->id == 139) return 0;
    const c_Tile* t = map->TileAt(p.m_PlayerPosX, p.m_PlayerPosY);
    const int b = t ? t->block : 0;
    // Block values are one above the water kinds: block 2 gives 1, block 4 gives 3, while 0, 1 and
    // a missing tile count as land.
    return b > 1 ? b - 1 : 0;
}

// Body art is measured at 40 units a tile and vehicle art at 96. With a scaling of 1 and 96-pixel
// tiles the body is enlarged 2.4 times and the vehicle stays at 1.
float bodyScale() { return static_cast<float>(g_GlobalScalingGame * g_TileSize) / 40.0f; }
float vehicleScale() { return static_cast<float>(g_GlobalScalingGame * g_TileSize) / 96.0f; }

bool contains(const char* s, const char* word) { return s && std::strstr(s, word) != nullptr; }
bool contains(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

// "<prefix>_" followed by what follows "<word>_" in a (nothing when a lacks it).
std::string retitled(const std::string& a, const char* word, const char* prefix) {
    // For example "Hammer_Droit" with word "Hammer" and prefix "Attack" becomes "Attack_Droit".
    // The underscore is part of the search, so a name without it ends up as just "Attack_".
    const std::string key = std::string(word) + "_";
    const size_t at = a.find(key);
    return std::string(prefix) + "_" + (at == std::string::npos ? std::string() : a.substr(at + key.size()));
}

// The idle name of a body sitting in a boat or a basket: "Arret" and everything from the first
// underscore. A name without an underscore stays as it is.
void seated(std::string& a) {
    // "Marche_Droit" becomes "Arret_Droit": the facing survives, the movement does not.
    const size_t at = a.find('_');
    if (at != std::string::npos) a = "Arret" + a.substr(at);
}

// Removes the first "<word>_" from s.
void cut(std::string& s, const char* word) {
    // "m_hammer_Attack_Droit" cut by "Attack" gives "m_hammer_Droit", the form in which tool
    // frames are named.
    const std::string key = std::string(word) + "_";
    const size_t at = s.find(key);
    if (at != std::string::npos) s.erase(at, key.size());
}

}  // namespace

// ---- Construction ----

c_Player::c_Player() {
    // Reserved once for the longest name SetAllImage stores, plus one.
    m_CurrentAnimation.reserve(kMaxAnimationName + 1);
    setAnchorPoint({0.5f, 0.5f});
    m_BackNode = newPart(0.2f);
    m_FishingFloat = newPart(0.6f);
    m_FishingFloat->setVisible(false);
    // Depth 1.15 keeps the shadow just under the balloon, which SetAllImage draws at 1.2, and
    // above the player's other layers.
    m_BalloonShadow = newPart(1.15f);
    m_BalloonShadow->SetImage("balloon_shadow");
    m_BalloonShadow->setScale(static_cast<float>(g_GlobalScalingGame));
    m_BalloonShadow->setVisible(false);
    // Depth 0.3 puts the wave between the back layers at 0.2 and the front layers at 0.4.
    m_Wave = newPart(0.3f);
    m_Wave->m_AnimDuration = 1.0f;
    m_Wave->m_AnimLoop = true;
    m_Wave->SetImage("wave");
    m_Wave->setScale(static_cast<float>(g_GlobalScalingGame));
    m_Wave->setVisible(false);
    m_FrontNode = newPart(0.4f);
    m_Vehicle = newPart(0.5f);
    m_Vehicle->setVisible(false);
    // Needs m_BackNode and m_FrontNode to exist already, because the layers and the fishing pole
    // are attached to them.
    CreateAnimations();
    m_Direction = 2;
    m_WalkSound = -1;
}

void c_Player::CreateAnimations() {
    m_Direction = 2;
    // The tests on existing sprites make a repeated call harmless: what is already there is kept
    // and only gaps are filled.
    if (!m_FishingPole) {
        m_FishingPole = newPart(0.0f);
        m_FishingPole->setVisible(false);
        m_BackNode->addChild(m_FishingPole);
    }
    for (int i = 0; i < kLayers; ++i) {
        if (m_Top[i]) continue;
        // Each layer is a pair: the top half goes to the front node at depth 0.4, the bottom half
        // to the back node at 0.2. Code that changes one half nearly always has to change the
        // other.
        m_Top[i] = newPart(0.4f);
        m_Top[i]->setContentSize({128, 128});
        m_FrontNode->addChild(m_Top[i]);
        m_Bottom[i] = newPart(0.2f);
        m_Bottom[i]->setContentSize({128, 128});
        m_BackNode->addChild(m_Bottom[i]);
    }
}

c_Player::~c_Player() {
    // The nodes let go of their children before anything is deleted. Deleting a node first would
    // leave the layers attached to freed memory.
    if (m_BackNode) m_BackNode->removeAllChildrenWithCleanup(true);
    if (m_FrontNode) m_FrontNode->removeAllChildrenWithCleanup(true);
    removeAllChildrenWithCleanup(true);
    for (int i = 0; i < kLayers; ++i) {
        destroy(m_Top[i]);
        destroy(m_Bottom[i]);
    }
    for (c_Sprite** s : {&m_FishingPole, &m_SleepIcon, &m_HitIcon, &m_BackNode, &m_FrontNode, &m_Vehicle,
                         &m_FishingFloat, &m_BalloonShadow, &m_Wave})
        destroy(*s);
    // Gives back the references taken by ResetShader.
    for (vx::ShaderProgram** p : {&m_FlashProgram, &m_FlashProgram2})
        if (*p) {
            (*p)->release();
            *p = nullptr;
        }
    // Another player may already have been installed, so the global is cleared only when it still
    // points here.
    if (g_Player == this) g_Player = nullptr;
}

void c_Player::Init() {
    setAnchorPoint({0.5f, 0.5f});
    // The constructor leaves these three nodes unscaled; the base scales depend on the global tile
    // size and scaling as they stand now.
    m_BackNode->setScale(bodyScale());
    m_FrontNode->setScale(bodyScale());
    m_Vehicle->setScale(vehicleScale());
    m_Direction = 2;
    m_TurnTime = 2.0f;
    // Created on the first Init and reused later, so calling Init again neither leaks an icon nor
    // stacks a second one.
    if (!m_SleepIcon) {
        m_SleepIcon = newPart(1.5f);
        m_SleepIcon->m_AnimDuration = 4.0f;
        m_SleepIcon->SetImage("sleep");
        m_SleepIcon->setVisible(false);
        m_BackNode->addChild(m_SleepIcon);
    }
    if (!m_HitIcon) {
        m_HitIcon = newPart(0.41f);
        m_HitIcon->setScale(0.4f);
        m_HitIcon->setVisible(false);
        m_BackNode->addChild(m_HitIcon);
        m_HitIcon->setPositionY(5);
    }
    m_ChestRevealTimer = 0;
    m_HitIconTimer = 0;
    m_DotTimer = 0;
    m_SavePending = false;
    m_NbPickUp = 0;
    m_BalloonFlying = false;
    // A player loaded with no health left starts with 1 point.
    if (g_UserData && g_UserData->Hp <= 0) g_UserData->SetHp(1);
}

// ---- Sprite groups ----

void c_Player::SetAllAnimDuration(float seconds) {
    for (c_Sprite* s : {m_BackNode, m_FrontNode, m_Vehicle, m_FishingPole})
        if (s) s->m_AnimDuration = seconds;
    // The layers are used without a null test, so CreateAnimations must have run.
    for (int i = 0; i < kLayers; ++i) {
        m_Top[i]->m_AnimDuration = seconds;
        m_Bottom[i]->m_AnimDuration = seconds;
    }
}

void c_Player::SetAllAnimRepeat(bool loop) {
    for (c_Sprite* s : {m_BackNode, m_FrontNode, m_Vehicle, m_FishingPole})
        if (s) s->m_AnimLoop = loop;
    for (int i = 0; i < kLayers; ++i) {
        m_Top[i]->m_AnimLoop = loop;
        m_Bottom[i]->m_AnimLoop = loop;
    }
}

void c_Player::SetAllPositionX(float x) {
    for (c_Sprite* s : {m_BackNode, m_FrontNode, m_Vehicle, m_FishingFloat}) s->setPositionX(x);
    // When the vehicle is mirrored its shadow is moved right by 40/96 of a tile, in whole units:
    // 20 for a 48-unit tile at scaling 1. The sign is read at the time of the call, so the
    // mirroring should be set before the position.
    const float mirrored = m_Vehicle->getScaleX() < 0
                               ? static_cast<float>(g_GlobalScalingGame * ((g_TileSize * 40) / 96))
                               : 0.0f;
    m_BalloonShadow->setPositionX(x + mirrored);
    m_Wave->setPositionX(x);
}

void c_Player::SetAllPositionY(float y) {
    const int S = g_GlobalScalingGame, T = g_TileSize;
    for (c_Sprite* s : {m_BackNode, m_FrontNode, m_FishingFloat}) s->setPositionY(y);
    m_Wave->setPositionY(y + static_cast<float>(15 * S));
    // On the ground the shadow sits 64/96 of a tile from the player. In a balloon that is not
    // flying it sits 256/96 away, and while flying it is left alone here so that this call does
    // not overwrite its position.
    if (!inBalloon())
        m_BalloonShadow->setPositionY(y + static_cast<float>(S * ((T * 64) / 96)));
    else if (!m_BalloonFlying)
        m_BalloonShadow->setPositionY(y + static_cast<float>(S * ((T * 256) / 96)));
    // Shifts the boat relative to the body. With 96-unit tiles and a scaling of 1 this gives 20
    // for item 605, 60 for item 602 and 16 otherwise; item 606, land and the balloon need none.
    // The most capable boat is tested first, because a player may own several.
    int offset = 0;
    if (waterKind(*this) > 0 && !inBalloon() && !owned(606)) {
        if (owned(605))
            offset = S * ((T * 20) / 96);
        else if (owned(602))
            offset = S * ((T * 60) / 96);
        else
            offset = S * (T / 6);
    }
    m_Vehicle->setPositionY(y + static_cast<float>(offset));
}

void c_Player::SetAllPosition(float x, float y) {
    SetAllPositionX(x);
    SetAllPositionY(y);
}

// The factor multiplies the base scales, so 1 restores normal size. Passing f straight to the
// nodes would lose the tile-size adjustment.
void c_Player::SetAllScale(float f) {
    m_BackNode->setScale(bodyScale() * f);
    m_FrontNode->setScale(bodyScale() * f);
    m_Vehicle->setScale(vehicleScale() * f);
}

void c_Player::SetAllScaleX(float f) {
    m_BackNode->setScaleX(bodyScale() * f);
    m_FrontNode->setScaleX(bodyScale() * f);
    m_Vehicle->setScaleX(vehicleScale() * f);
}

void c_Player::setNodesScaleX(float sign) {
    // Only the horizontal scale changes. A sign of -1 mirrors body and vehicle together, and +1
    // turns them back.
    m_BackNode->setScaleX(sign * bodyScale());
    m_FrontNode->setScaleX(sign * bodyScale());
    m_Vehicle->setScaleX(sign * vehicleScale());
}

// Goes through SetAllImage, so it can be refused like any other picture while an attack is
// protected.
void c_Player::ResetPlayerAnim() { SetAllImage("Arret_Devant", true); }

void c_Player::SetSleepVisible(bool visible) {
    if (m_SleepIcon) m_SleepIcon->setVisible(visible);
}

void c_Player::ResetShader() {
    // Our own reference goes first: a program nobody else holds would otherwise outlive us.
    for (vx::ShaderProgram** p : {&m_FlashProgram, &m_FlashProgram2}) {
        // Each retain is balanced by the release here on the next call or by the one in the
        // destructor. If creation fails, the pointer stays null and both places skip it.
        if (*p) (*p)->release();
        *p = vx::ShaderProgram::createWithFiles("", "tolm_res/flash.fsh");
        if (*p) (*p)->retain();
    }
}

void c_Player::resetShaders(float) { setShaderProgram(vx::ShaderProgram::getDefault()); }

// ---- Animations ----

bool c_Player::onWater() const { return waterKind(*this) > 0 && !inBalloon(); }

bool c_Player::SameAnimation(const char* animation) const {
    // The same name can need different frames on land, on water or with the line out, so all three
    // must match what SetAllImage recorded. The stored name is the caller's, before any rewriting.
    return animation && m_CurrentAnimation == animation && m_AnimOnWater == onWater() &&
           m_AnimWhileFishing == (m_FishingTimer != 0);
}

bool c_Player::SetAllImage(const char* name, bool faceDown) {
    // A false result means the request was refused before anything changed, so the old picture,
    // direction and timing still stand.
    if (!name) return false;
    // An attack keeps its picture while most of its cool-down remains; a find still shows.
    if (m_ToolTimer > 0.15f && !contains(name, "Obtient"))
        for (const char* attack : {"Attack_Arriere", "Attack_Devant", "Attack_Gauche", "Attack_Droit"})
            if (SameAnimation(attack)) return false;

    for (int i = 0; i < kLayers; ++i) {
        m_Top[i]->setShaderProgram(nullptr);
        // The lower hair sprite is left out on purpose of the loop's condition and keeps the
        // program it has.
        if (i != kHair) m_Bottom[i]->setShaderProgram(nullptr);
    }

    // Keeps the name as it was asked for, cut to 99 characters. "Hammer_Droit" is therefore stored
    // as such and does not match the protected Attack names above.
    m_CurrentAnimation.assign(name, std::min(std::strlen(name), kMaxAnimationName));
    // Must be settled before the float, the balloon shadow and the faced tile are worked out, as
    // all of them read m_Direction.
    if (faceDown) m_Direction = 2;
    const bool left = contains(name, "Gauche");
    setNodesScaleX(left ? -1.0f : 1.0f);

    // Left is drawn as right mirrored; the body swings for the hammer, pickaxe and axe and works
    // for the shovel, while the tool layer draws the tool.
    std::string a = m_CurrentAnimation;
    // "Marche_Gauche" becomes "Marche_Droit" here, while the mirroring has already been taken from
    // the original name. From this point on, a is for frame names and name is for what was asked.
    if (const size_t at = a.find("Gauche"); at != std::string::npos) a.replace(at, 6, "Droit");
    if (contains(a, "Hammer")) a = retitled(a, "Hammer", "Attack");
    if (contains(a, "Pickaxe")) a = retitled(a, "Pickaxe", "Attack");
    if (contains(a, "Axe")) a = retitled(a, "Axe", "Attack");
    if (contains(a, "Shovel")) a = retitled(a, "Shovel", "Work");

    // Cleared first, then set again by the branches below and by chooseVehicle, so nothing lingers
    // from the previous picture.
    m_AnimWhileFishing = false;
    m_AnimOnWater = false;
    m_FishingPole->setVisible(false);
    m_FishingPole->setGlobalZOrder(0);
    m_FishingFloat->setVisible(false);

    char frame[160];
    // Walking with no fish on the hook ends the fishing. Once a fish has bitten, a walk keeps the
    // line out and goes through the fishing branch instead.
    if (contains(name, "Marche") && m_FishingTimer != 0 && !m_FishBite) {
        m_FishingTimer = 0;
    } else if (m_FishingTimer != 0) {
        SetAllAnimDuration(m_FishBite ? 2.0f : 1.5f);
        m_AnimWhileFishing = true;
        std::snprintf(frame, sizeof frame, "%s_Fishing", a.c_str());
        m_FishingPole->SetImage(frame);
        m_FishingPole->setVisible(true);
        // Facing down, the pole comes in front of both body halves; otherwise it stays at depth 0,
        // behind them.
        if (contains(name, "Devant")) m_FishingPole->setGlobalZOrder(0.5f);
        if (m_FishBite) {
            const c_ObjectList* fish = g_Game ? g_Game->FindObject(m_FishId) : nullptr;
            const int S = g_GlobalScalingGame * g_TileSize;
            if (fish) m_FishingFloat->SetImage(fish->Resource.c_str());
            m_FishingFloat->setScale(static_cast<float>(2 * S) / 96.0f);
            const float x = m_BackNode->getPositionX(), y = m_BackNode->getPositionY();
            // Offsets by direction, in 96ths of a tile. Facing up with a scaled tile of 48 gives
            // 48 * 45 / 96 = 22 across and 48 * -14 / 96 = -7 down. An invalid direction is
            // treated as facing down.
            static constexpr int kFloat[4][2] = {{45, -14}, {95, 80}, {-42, 145}, {-95, 80}};
            const int d = m_Direction >= 0 && m_Direction <= 3 ? m_Direction : 2;
            m_FishingFloat->setPosition(x + static_cast<float>(S * kFloat[d][0] / 96),
                                        y + static_cast<float>(S * kFloat[d][1] / 96));
            m_FishingFloat->setVisible(true);
            // Remembers the resting point in whole units, so that the float can be moved and still
            // be brought back.
            m_FloatRestX = static_cast<int>(m_FishingFloat->getPositionX());
            m_FloatRestY = static_cast<int>(m_FishingFloat->getPositionY());
            const vx::Rect r = m_FishingFloat->getTextureRect();
            // A height of 0 keeps the image's corner but shows none of its rows, so the fish
            // starts out hidden.
            m_FishingFloat->setTextureRect(vx::Rect(r.minX(), r.minY(), 32, 0));
        }
    } else if (contains(a, "Attack") || contains(a, "Bow") || contains(a, "Pickaxe") || contains(a, "Axe") ||
               contains(a, "Shovel") || contains(a, "Hammer")) {
        // Weapon swings and bow shots play once in 0.4 seconds. Hammer, pickaxe and axe names
        // reach this test already turned into Attack.
        SetAllAnimRepeat(false);
        SetAllAnimDuration(0.4f);
    } else {
        // The back node stands for all the sprites, since the two setters give every one of them
        // the same value. Testing it avoids rewriting the whole set on each step.
        if (m_BackNode->m_AnimDuration != 0.6f) SetAllAnimDuration(0.6f);
        if (!m_BackNode->m_AnimLoop) SetAllAnimRepeat(true);
    }

    // Shown again before the vehicle is chosen, because a ship or a balloon hides both nodes and
    // the previous picture may have done so.
    m_BackNode->setVisible(true);
    m_FrontNode->setVisible(true);
    // May turn a into its seated form. The boat's own frame is built before that change, so the
    // boat can move while its passenger sits still.
    chooseVehicle(a);
    // chooseVehicle has just hidden the vehicle for a balloon flight, so this block has to come
    // after it.
    if (inBalloon()) {
        std::snprintf(frame, sizeof frame, "%s_Balloon", a.c_str());
        m_Vehicle->setGlobalZOrder(1.2f);
        m_Vehicle->SetImage(frame);
        m_Vehicle->setVisible(true);
        m_BackNode->setVisible(false);
        m_FrontNode->setVisible(false);
        m_BalloonShadow->setVisible(true);
        seated(a);
        m_BalloonShadow->SetImage(m_Direction == 0 || m_Direction == 2 ? "balloon_shadow_front" : "balloon_shadow");
    } else {
        m_BalloonShadow->setVisible(false);
    }
    const c_Map* map = currentMap();
    m_Wave->setVisible(map && (map->id == 86 || map->id == 87));

    // Both names are needed: the layers follow the rewritten one, while the tool can only be
    // recognised from the original.
    setLayers(a, name);
    return true;
}

void c_Player::chooseVehicle(std::string& a) {
    const int kind = waterKind(*this);
    if (kind == 0 || inBalloon()) {
        m_Vehicle->setVisible(false);
        return;
    }
    // Set even when no boat is found below, so that SameAnimation agrees with onWater()
    // afterwards.
    m_AnimOnWater = true;
    const char* boat = nullptr;
    float z = 0.5f;
    // The ship serves all water and has no visible passenger. The canoe serves kinds 1 and 2, the
    // raft only kind 1: on a tile of block 3, which is kind 2, owning just item 602 shows no boat.
    if (everOwned(606)) {
        boat = "Ship";
        m_BackNode->setVisible(false);
        m_FrontNode->setVisible(false);
    } else if ((kind == 1 || kind == 2) && everOwned(605)) {
        boat = "Canoe";
    } else if (kind == 1 && everOwned(602)) {
        boat = "Raft";
        // The raft lies beneath both body halves, while the other boats at 0.5 are drawn over
        // them.
        z = 0.0f;
    }
    // Water no owned vehicle fits is kept closed by the movement rules: nothing to show on it.
    if (!boat) {
        m_Vehicle->setVisible(false);
        return;
    }
    char frame[160];
    // Built from the moving name, for example "Marche_Droit_Canoe", before seated() turns the
    // body's name into "Arret_Droit".
    std::snprintf(frame, sizeof frame, "%s_%s", a.c_str(), boat);
    m_Vehicle->setGlobalZOrder(z);
    m_Vehicle->SetImage(frame);
    m_Vehicle->setVisible(true);
    seated(a);
}

void c_Player::setLayers(const std::string& a, const char* name) {
    const char* sex = sexLetter();
    const c_UserData* u = g_UserData;
    char frame[160];
    // Stops before the tool, whose frame depends on the action and the faced tile and is settled
    // by setToolLayer. A shirt 2 in colour 3 gives "m_shirt_2_3_Arret_Devant"; without user data
    // the look numbers fall back to 0.
    for (int i = 0; i < kTool; ++i) {
        const int slot = kLayerSlot[i];
        bool shown = true;
        switch (i) {
            case kBody: std::snprintf(frame, sizeof frame, "%s_body_%i_%s", sex, u ? u->Body : 0, a.c_str()); break;
            case kPants:
                std::snprintf(frame, sizeof frame, "%s_pants_%i_%i_%s", sex, u ? u->Pants : 0, u ? u->PantsColor : 0,
                              a.c_str());
                break;
            case kShirt:
                std::snprintf(frame, sizeof frame, "%s_shirt_%i_%i_%s", sex, u ? u->Shirt : 0, u ? u->ShirtColor : 0,
                              a.c_str());
                break;
            case kHair: {
                const int helm = equipped(2);
                // These helms replace the hair: 569, 842 and 844 to 847. Number 843 lies between
                // them but leaves the hair visible.
                shown = helm != 569 && helm != 842 && (helm < 844 || helm > 847);
                std::snprintf(frame, sizeof frame, "%s_hair_%i_%i_%s", sex, u ? u->Hair : 0, u ? u->HairColor : 0,
                              a.c_str());
                break;
            }
            default: {
                const int id = equipped(slot);
                shown = id != -1;
                std::snprintf(frame, sizeof frame, "%s_%s_%i_%s", sex, kLayerWord[i], id, a.c_str());
                break;
            }
        }
        if (!shown) {
            // An empty entry in m_LayerImages marks a layer that shows nothing, so it is cleared
            // together with the two sprites.
            m_LayerImages[i].clear();
            m_Top[i]->setVisible(false);
            m_Bottom[i]->setVisible(false);
            continue;
        }
        m_LayerImages[i] = frame;
        // Both halves get the same frame name, and only the flag tells top from bottom.
        m_Top[i]->SetImage(frame, true);
        m_Bottom[i]->SetImage(frame, false);
        m_Top[i]->setVisible(true);
        m_Bottom[i]->setVisible(true);
    }
    setToolLayer(a, name);
}

void c_Player::setToolLayer(const std::string& a, const char* name) {
    const char* sex = sexLetter();
    char frame[160];
    std::string tool;
    bool weapon = false;
    // Tests the rewritten name, so a hammer, pickaxe or axe swing counts too. A seated player's
    // name has become "Arret", so no weapon is drawn in a boat.
    if (contains(a, "Attack")) {
        const int d = m_Direction >= 0 && m_Direction <= 3 ? m_Direction : 2;
        const c_Map* map = currentMap();
        // The faced tile may lie off the map: then nobody stands there.
        const c_Tile* faced = map ? map->TileAt(m_PlayerPosX + kDx[d], m_PlayerPosY + kDy[d]) : nullptr;
        const c_MonsterList* type = faced && faced->m_Monster ? faced->m_Monster->Type() : nullptr;
        const int w = equipped(0);
        // The weapon is shown only against a monster that is neither a chicken nor an animal.
        // "Axe_Droit" facing one with weapon 12 equipped gives "m_weapon_12_Attack_Droit";
        // otherwise the axe itself appears.
        if (type && !type->chicken && !type->animal && w != -1) {
            std::snprintf(frame, sizeof frame, "%s_weapon_%i_%s", sex, w, a.c_str());
            tool = frame;
            weapon = true;
        }
    }
    if (!weapon) {
        // The original name has to be read here, because a already says "Work". On water it would
        // still say "Shovel" while the body sits, hence the extra test.
        if (contains(name, "Shovel") && !m_AnimOnWater) {
            std::snprintf(frame, sizeof frame, "%s_shovel_%s", sex, a.c_str());
            tool = frame;
            cut(tool, "Work");
        } else if (contains(a, "Bow")) {
            // The bow does not come from the equipment slot: 810 is drawn once it has ever been
            // owned, otherwise 809.
            std::snprintf(frame, sizeof frame, "%s_weapon_%i_%s", sex, everOwned(810) ? 810 : 809, a.c_str());
            tool = frame;
        } else if (!m_AnimOnWater && (contains(name, "Hammer") || contains(name, "Pickaxe") || contains(name, "Axe"))) {
            const char* word = contains(name, "Hammer") ? "hammer" : contains(name, "Pickaxe") ? "pickaxe" : "axe";
            std::snprintf(frame, sizeof frame, "%s_%s_%s", sex, word, a.c_str());
            tool = frame;
            cut(tool, "Attack");
        }
    }
    // Idle, walking and similar pictures end here with both tool sprites hidden, so the last tool
    // does not stay in the hand.
    if (tool.empty()) {
        m_LayerImages[kTool].clear();
        m_Top[kTool]->setVisible(false);
        m_Bottom[kTool]->setVisible(false);
        return;
    }
    m_LayerImages[kTool] = tool;
    m_Top[kTool]->SetImage(tool.c_str(), true);
    m_Bottom[kTool]->SetImage(tool.c_str(), false);
    m_Top[kTool]->setVisible(true);
    m_Bottom[kTool]->setVisible(true);
}
