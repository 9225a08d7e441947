/*
 * Runs one cell of the map grid: what blocks it, which walls close its sides, and the NPC, object,
 * monster, seed bed or exit it holds. State that few cells need sits in a separate record that
 * Info() makes on first use, so code that only reads tests m_SpecialInfo instead. Signs and marks
 * are mostly child sprites built by the setters, some of them hidden until a later call shows
 * them; the dialog bubble goes on the map's second layer. Cells reach each other through m_Map by
 * column and row. The frame update then drives the timed parts: expiring objects, seed growth, the
 * pour timer and the teleport overlay.
 */
#include "world/c_Tile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/Scales.h"
#include "core/Statistics.h"
#include "game/c_Game.h"
#include "game/c_MonsterList.h"
#include "game/c_NPC.h"
#include "game/c_ObjectList.h"
#include "game/c_Quest.h"
#include "game/c_SeedList.h"
#include "game/c_SpawnList.h"
#include "game/c_SpawnMonster.h"
#include "save/c_UserData.h"
#include "world/TileList.h"
#include "world/WorldNodes.h"
#include "world/c_Map.h"
#include "world/c_MapFile.h"
#include "world/c_MapMonster.h"
#include "world/c_MapObject.h"

using world::Destroy;
using world::NewSprite;

namespace {

// Directions run 0 north, 1 east, 2 south, 3 west, with y growing southward. The opposite of d is
// therefore (d + 2) % 4, which GetBoundingBox relies on.
constexpr int kStepX[4] = {0, 1, 0, -1};
constexpr int kStepY[4] = {-1, 0, 1, 0};

// A quest number outside the array, or no user data yet, counts as not done.
bool questDone(int quest) {
    return g_UserData && quest >= 0 && quest < BigData::kQuests && g_UserData->m_BigData.m_QuestCompleted[quest];
}

bool conditionSet(int condition) { return g_UserData && g_UserData->HasCondition(condition); }

// Gives null when any link from monster to catalogue is absent, so callers test the result and
// need not test the monster first.
c_MonsterList* typeOf(const c_MapMonster* monster) {
    if (!monster || !monster->m_SpawnMonster || !g_Game) return nullptr;
    return g_Game->FindMonster(monster->m_SpawnMonster->MonsterId);
}

}  // namespace

// ---- s_ConditionData, c_TileSpecialInfo ----------------------------------------------------

void s_ConditionData::AddConditionOnce(int id) {
    // Narrowed before the search so that the value compared is the value that would be stored.
    const auto value = static_cast<int16_t>(id);
    if (std::find(m_Conditions.begin(), m_Conditions.end(), value) == m_Conditions.end()) m_Conditions.push_back(value);
}

// Only the sprites are destroyed here; m_NPC and m_Seed are left alone. The bubble needs this
// most, since it is not a child of the tile and does not go with the tile's children.
c_TileSpecialInfo::~c_TileSpecialInfo() {
    Destroy(m_Bubble);
    Destroy(m_PourSprite);
    Destroy(m_NPCSprite);
    Destroy(m_NPCSpriteTop);
    Destroy(m_DotSprite);
    Destroy(m_Hand);
    Destroy(m_WalkedSprite);
    Destroy(m_RequirementBadge);
    Destroy(m_MapInfoSprite);
}

// ---- construction --------------------------------------------------------------------------

c_Tile::c_Tile(c_Map* map) : m_BoundingBox(c_ObjectList::DefaultBox(g_TileSize, g_GlobalScalingGame)), m_Map(map) {}

// A null name leaves a tile with the default box and map but no name or number.
c_Tile::c_Tile(const char* name, c_Map* map) : c_Tile(map) {
    if (!name) return;
    setName(name);
    m_TileNumber = c_MapFile::SplitName(name).number;
}

c_Tile::c_Tile(c_Map* map, std::string_view name, int number) : c_Tile(map) {
    // Copied by length because a string_view need not end in a zero byte.
    m_name.assign(name.data(), name.size());
    m_TileNumber = number;
}

c_Tile::~c_Tile() {
    // A list of shown tiles never keeps a tile that is gone.
    if (m_ListedIn) m_ListedIn->erase(this);
    removeAllChildrenWithCleanup(true);
    // The tile owns its object, condition list and special record. It does not delete m_Monster,
    // which neighbouring cells may also point to.
    delete m_Object;
    m_Object = nullptr;
    delete m_ConditionData;
    m_ConditionData = nullptr;
    delete m_SpecialInfo;
    m_SpecialInfo = nullptr;
    Destroy(m_TeleportImage);
}

// The record and the kNodeSpecialCell bit appear together. Calling this merely to look would
// allocate a record for a plain cell.
c_TileSpecialInfo& c_Tile::Info() {
    if (!m_SpecialInfo) {
        m_SpecialInfo = new c_TileSpecialInfo();
        m_subclassBits |= kNodeSpecialCell;
    }
    return *m_SpecialInfo;
}

s_ConditionData& c_Tile::Conditions() {
    if (!m_ConditionData) m_ConditionData = new s_ConditionData();
    return *m_ConditionData;
}

void c_Tile::SetNPC(c_NPC* npc) {
    Info().m_NPC = npc;
    // Only block changes; m_FileBlock keeps the cell's earlier value, which HideNPC puts back.
    block = 1;
}

// Reads this cell's own flag only. The neighbour has a separate flag for the same edge, so a full
// test of a crossing looks at both.
bool c_Tile::Wall(int d) const {
    switch (d) {
        case 0: return nocrossnorth;
        case 1: return nocrosseast;
        case 2: return nocrosssouth;
        case 3: return nocrosswest;
        default: return false;
    }
}

void c_Tile::SetWall(int d, bool on) {
    switch (d) {
        case 0: nocrossnorth = on; break;
        case 1: nocrosseast = on; break;
        case 2: nocrosssouth = on; break;
        case 3: nocrosswest = on; break;
        default: break;
    }
}

c_Tile* c_Tile::neighbour(int d) const {
    // The range test must come before the step tables are indexed.
    if (!m_Map || d < 0 || d > 3) return nullptr;
    return m_Map->TileAt(m_PosX + kStepX[d], m_PosY + kStepY[d]);
}

// ---- exits, damage over time, NPCs ---------------------------------------------------------

void c_Tile::SetVisibleLevelRequirement() {
    // SetTransition may build the badge hidden because of its condition; this reveals it later.
    if (m_SpecialInfo && m_SpecialInfo->m_RequirementBadge) m_SpecialInfo->m_RequirementBadge->setVisible(true);
}

// Switching off clears the flag alone: damage, sprite and image name stay. Switching on without an
// image gives damage with no sprite.
void c_Tile::SetDoT(bool on, int damage, const char* image) {
    DoT = on;
    if (!on) return;
    c_TileSpecialInfo& info = Info();
    info.m_DotDamage = static_cast<int16_t>(damage);
    Destroy(info.m_DotSprite);
    if (!image) return;
    c_Sprite* s = NewSprite(2.0f, false);
    s->setPosition(16, -16);
    s->SetImage(image);
    addChild(s);
    // Stays hidden until ShowDotAnimation, which sets the image again from the name stored below.
    s->setVisible(false);
    info.m_DotSprite = s;
    info.SetDotAnimationName(image);
}

void c_Tile::ShowDotAnimation() {
    if (!m_SpecialInfo || !m_SpecialInfo->m_DotSprite) return;
    m_SpecialInfo->m_DotSprite->SetImage(m_SpecialInfo->m_DotAnimationName.c_str());
    m_SpecialInfo->m_DotSprite->setVisible(true);
}

// Without an NPC sprite nothing changes, not even block.
void c_Tile::HideNPC() {
    if (!m_SpecialInfo || !m_SpecialInfo->m_NPCSprite) return;
    m_SpecialInfo->m_NPCSprite->setVisible(false);
    if (m_SpecialInfo->m_NPCSpriteTop) m_SpecialInfo->m_NPCSpriteTop->setVisible(false);
    block = m_FileBlock;
    // Has to follow the visibility change, because SetDialogBubble reads the sprite's visibility
    // to decide whether the bubble stays.
    SetDialogBubble();
}

void c_Tile::UnHideNPC() {
    if (!m_SpecialInfo || !m_SpecialInfo->m_NPCSprite) return;
    m_SpecialInfo->m_NPCSprite->setVisible(true);
    if (m_SpecialInfo->m_NPCSpriteTop) m_SpecialInfo->m_NPCSpriteTop->setVisible(true);
    block = 1;
    SetDialogBubble();
}

void c_Tile::SetDialogBubble() {
    // Until quest 4 is done this neither makes nor removes a bubble.
    if (!m_SpecialInfo || !m_SpecialInfo->m_NPC || !questDone(4)) return;
    c_TileSpecialInfo& info = *m_SpecialInfo;
    const c_NPC* npc = info.m_NPC;
    const c_Quest* quest = nullptr;
    if (g_Game) {
        const int id = npc->GetQuest();
        // An id with no quest leaves the pointer null, which ends in the removal of the bubble at
        // the bottom unless the NPC is a shop or converter.
        auto it = g_Game->m_Quests.find(id);
        if (it != g_Game->m_Quests.end()) quest = it->second;
    }
    const int T = g_TileSize, S = g_GlobalScalingGame;
    const int column = m_PosX, row = m_PosY;
    // Offsets below are given for 96-pixel tiles and scaled by T / 96; other tile sizes also take
    // the "_small" images.
    const bool small = T != 96;
    const bool shown = info.m_NPCSprite && info.m_NPCSprite->isVisible();
    c_Sprite* layer = m_Map ? m_Map->m_SecondLayer : nullptr;

    // Positions are in map pixels, not relative to the tile, because the parent is the map's
    // layer. The sprite is recorded in m_Bubble even when there is no layer.
    auto place = [&](const char* image, float x, float y, float scaleX, float z) {
        std::string name = image;
        if (small) name += "_small";
        c_Sprite* b = NewSprite(0, true);
        b->SetImage(name.c_str());
        b->setPosition(x, y);
        b->setScaleX(scaleX);
        b->setScaleY(static_cast<float>(S));
        b->setGlobalZOrder(z);
        if (layer) layer->addChild(b);
        info.m_Bubble = b;
    };

    const int kind = npc->m_ShopKind;
    if (kind == c_NPC::kConverter || kind == c_NPC::kShop) {
        // A shop's bubble is made anew at each call while the NPC shows.
        Destroy(info.m_Bubble);
        // Tested after the Destroy, so hiding a shop's NPC also takes its bubble away.
        if (!shown) return;
        const bool converter = kind == c_NPC::kConverter;
        const char* image = converter ? "convert_bubble" : npc->Currency == 175 ? "ruby_bubble" : "shop_bubble";
        const int U = converter ? 125 : 135;
        // The multiplication comes before the division to keep the integer result exact. With T =
        // 32, S = 1, row 3 and U = 135 the offset is 4320 / 96 = 45, so y = 96 - 45 = 51.
        place(image, static_cast<float>(T * column * S), static_cast<float>((T * row - T * U / 96) * S),
              static_cast<float>(S), 1.0f);
        return;
    }
    // A repeatable quest earns a bubble only on a board or when it has a reward object; one that
    // does not repeat needs neither. In both cases the NPC must be visible and the quest must not
    // forbid the bubble.
    if (quest && (!quest->Repeat || npc->Board || quest->m_RewardObject >= 0) && shown && !quest->DontShowBubble) {
        // An existing bubble is kept as it is. The tile's own DontShowBubble stops a new one but
        // does not remove an old one.
        if (info.m_Bubble || DontShowBubble) return;
        float x = 0, scaleX = static_cast<float>(S);
        // A nonzero Bubble puts it right of the column, zero puts it left and mirrors it with a
        // negative scale. For T = 96, S = 1 and column 2 that gives x = 232 or x = 152.
        if (npc->Bubble != 0) {
            x = static_cast<float>(S * (T * column + T * 40 / 96));
        } else {
            x = static_cast<float>(S * (T * column - T * 40 / 96));
            scaleX = -static_cast<float>(S);
        }
        // Replaces x alone; the mirroring chosen above still applies.
        if (npc->id == 55) x = static_cast<float>((T * column - T * 5 / 96) * S);
        const float y = static_cast<float>((T * row - T * (npc->Board ? 105 : 85) / 96) * S);
        place(npc->Board ? "dialog_board_bubble" : "dialog_bubble", x, y, scaleX, 1.01f);
        return;
    }
    // Reached when no bubble is due, for example when the NPC has been hidden or its quest is
    // gone.
    Destroy(info.m_Bubble);
}

// Records where the exit leads and builds up to two signs above the cell: a map picture when
// mapInfo is given and a badge when a level is required.
void c_Tile::SetTransition(const char* name, int leadToX, int leadToY, int condition, bool towardCave, bool,
                           int requirementLevel, int height, const char* mapInfo, int amountInfo) {
    c_TileSpecialInfo& info = Info();
    m_IsTransition = true;
    m_TransitionTarget = name ? name : "";
    // A second exit on the cell replaces the first one's signs.
    Destroy(info.m_MapInfoSprite);
    Destroy(info.m_RequirementBadge);
    if (mapInfo) {
        c_Sprite* s = NewSprite(0, true);
        // With amountInfo 0 each sign sits at x = 16. Otherwise the picture moves right and the
        // badge left to make room: amountInfo 2 gives 28 and 3.
        if (amountInfo == 0)
            s->setPosition(16, static_cast<float>(-height));
        else
            s->setPosition(static_cast<float>(amountInfo * 4 + 20), static_cast<float>(-height));
        s->SetImage(mapInfo);
        s->setScale(0.5f);
        addChild(s);
        s->setVisible(true);
        s->SetOpacity(1);
        s->setGlobalZOrder(1.0f);
        info.m_MapInfoSprite = s;
    }
    // The fields are narrow: target cells and height must fit 0 to 255, and the level must not
    // exceed 127. The badge test below uses the stored level, so one that turns negative gets no
    // badge.
    info.leadToX = static_cast<uint8_t>(leadToX);
    info.leadToY = static_cast<uint8_t>(leadToY);
    info.condition = static_cast<int16_t>(condition);
    info.RequirementLevel = static_cast<int8_t>(requirementLevel);
    info.Height = static_cast<uint8_t>(height);
    TowardCave = towardCave;
    if (info.RequirementLevel > 0) {
        c_Sprite* s = NewSprite(0, true);
        if (amountInfo == 0)
            s->setPosition(16, static_cast<float>(-height));
        else
            s->setPosition(static_cast<float>(13 - amountInfo * 5), static_cast<float>(-height));
        s->setScale(0.5f);
        char image[32];
        std::snprintf(image, sizeof image, "Requirement_%d", static_cast<int>(info.RequirementLevel));
        s->SetImage(image);
        addChild(s);
        s->setVisible(true);
        // Condition -1 means no condition, so the badge shows at once. Conditions above 999 start
        // hidden without being looked up; others show only if already set.
        if (info.condition != -1 && (info.condition > 999 || !conditionSet(info.condition))) s->setVisible(false);
        s->setGlobalZOrder(1.0f);
        s->SetOpacity(1);
        info.m_RequirementBadge = s;
    }
}

// ---- marks and overlays ------------------------------------------------------------------

void c_Tile::ShowHand(int n) {
    c_TileSpecialInfo& info = Info();
    // The first hand stays, whatever n a later call asks for.
    if (info.m_Hand) return;
    c_Sprite* s = NewSprite(1.0f, true);
    const vx::Size size = getContentSize();
    s->setPosition(size.width / 2, size.height / 2 + 12);
    s->setScale(0.5f);
    char image[32];
    std::snprintf(image, sizeof image, "handarrow_%d", n);
    s->SetImage(image);
    s->setGlobalZOrder(2.0f);
    addChild(s);
    s->setVisible(true);
    info.m_Hand = s;
}

void c_Tile::HideHand() {
    // Tests the pointer rather than calling Info(), so hiding a hand never creates a record.
    if (m_SpecialInfo) Destroy(m_SpecialInfo->m_Hand);
}

void c_Tile::AddWalked() {
    c_TileSpecialInfo& info = Info();
    // One mark is enough however often the cell is walked.
    if (info.m_WalkedSprite) return;
    c_Sprite* s = NewSprite(0.5f, true);
    s->setAnchorPoint({0, 1});
    const vx::Size size = getContentSize();
    s->setPosition(size.width / 2, size.height / 2);
    s->SetImage("walked_path");
    addChild(s);
    s->setVisible(true);
    s->SetOpacity(0.6f);
    info.m_WalkedSprite = s;
}

void c_Tile::SetSeed(c_SeedList* seed) {
    c_TileSpecialInfo& info = Info();
    info.m_Seed = seed;
    Destroy(info.m_PourSprite);
    c_Sprite* s = NewSprite(1.5f, false);
    s->SetImage("pour");
    addChild(s);
    s->setScaleX(-1);
    s->setPosition(0, -25);
    // Kept ready but hidden; SetPourTimer places it, shows it and starts the animation.
    s->setVisible(false);
    info.m_PourSprite = s;
}

void c_Tile::SetPourTimer(bool mirrored) {
    c_TileSpecialInfo& info = Info();
    // Set before the sprite test, so the tutorial check that update makes at the end of the timer
    // happens even without a sprite. Being shorter than the 1.5 given to m_AnimDuration, it hides
    // the sprite before that time is up.
    info.m_PourTimer = 1.4f;
    c_Sprite* s = info.m_PourSprite;
    if (!s) return;
    s->setScaleX(mirrored ? -1.0f : 1.0f);
    s->setPosition(mirrored ? 8.0f : 19.0f, -25);
    s->setVisible(true);
    s->m_AnimDuration = 1.5f;
    s->m_AnimLoop = false;
    s->SetImage("pour");
}

void c_Tile::CreateTeleportImage(const char* image, int x, int y, float z) {
    // A second overlay replaces the first rather than leaving it drawn for ever.
    Destroy(m_TeleportImage);
    if (!image) return;
    const int S = std::max(1, g_GlobalScalingGame);
    // Turns pixel offsets into the tile's units. For T = 96 and S = 1, d = 96 / 32 = 3, so x = 48
    // gives 16 - 16 = 0. The max calls keep both divisors above zero, for instance when S exceeds
    // 32 and 32 / S becomes 0.
    const int d = std::max(1, g_TileSize / std::max(1, 32 / S));
    c_Sprite* s = NewSprite(0.2f, true);
    s->setGlobalZOrder(z);
    s->setPosition(static_cast<float>(16 - x / d), static_cast<float>(8 - y / d));
    s->SetImage(image);
    addChild(s);
    s->setVisible(true);
    m_TeleportImage = s;
}

void c_Tile::DeleteTeleportImage() { Destroy(m_TeleportImage); }

void c_Tile::TakeImageOf(const c_Sprite& prototype) {
    m_ImageName = prototype.m_ImageName;
    m_Animating = false;
    // Retained before the old one is released: if both are the same animation, releasing first
    // could free it while it is still needed.
    if (prototype.m_Animation) prototype.m_Animation->retain();
    if (m_Animation) m_Animation->release();
    m_Animation = prototype.m_Animation;
    SyncAnimationPending();
    // A new frame keeps the anchor.
    if (prototype.getSpriteFrame()) setSpriteFrameOf(prototype);
}

// ---- objects, monsters, collisions -------------------------------------------------------

void c_Tile::RemoveObject() {
    // Only detaches the object from the node tree. m_Object still points to it, so the tile goes
    // on updating it and deletes it in the destructor.
    if (m_Object) m_Object->removeFromParentAndCleanup(false);
}

vx::Rect c_Tile::GetBoundingBox(int direction) const {
    const int T = g_TileSize, S = g_GlobalScalingGame;
    // Chooses a cell's box in order of precedence: NPC, then on an unblocked cell a blocking
    // object or else a monster, then the default. For T = 96 and S = 1 the NPC values are -42,
    // -36, 84 and 54, each product being cut to a whole number before scaling.
    auto own = [T, S](const c_Tile& t) -> vx::Rect {
        if (t.m_SpecialInfo && t.m_SpecialInfo->m_NPC)
            return {static_cast<float>(-S * static_cast<int>(0.44 * T)), static_cast<float>(-S * static_cast<int>(0.38 * T)),
                    static_cast<float>(S * static_cast<int>(0.88 * T)), static_cast<float>(S * static_cast<int>(0.57 * T))};
        if (t.block == 0) {
            if (t.m_Object && t.m_Object->m_ObjectType && t.m_Object->m_ObjectType->block)
                return t.m_Object->m_ObjectType->m_PickUpRect;
            if (const c_MonsterList* type = typeOf(t.m_Monster)) return type->m_BoundingBox;
        }
        return t.m_BoundingBox;
    };
    if (direction < 0 || direction > 3) return own(*this);
    // At the grid's edge there is no neighbour to meet.
    const c_Tile* n = neighbour(direction);
    if (!n) return own(*this);
    // A wall on this side makes the neighbour's box the answer, whatever this cell holds.
    if (Wall(direction)) return own(*n);
    // The wall may instead belong to the neighbour's facing side. For T = 96, S = 1 and a
    // neighbour holding an NPC, b ends at 42 and 18, and the four values become -54, -78, 102 and
    // 108.
    if (n->Wall((direction + 2) % 4)) {
        const vx::Rect b = own(*n);
        const float k = static_cast<float>(T * S), half = static_cast<float>((T * S) / 2);
        return {b.maxX() - k, b.maxY() - k, k + half + b.minX(), k + half + b.minY()};
    }
    return own(*this);
}

// A monster is written to this cell and, with sides set and an extrabig type, to the cells left
// and right. Null clears instead, and keepIfNear then spares cells within one column of the
// monster's present position in the same row.
void c_Tile::SetMonster(c_MapMonster* monster, bool keepIfNear, bool sides) {
    // Side cells are those of the same row inside the grid: a grid index step would wrap to the
    // neighbouring row at the edges.
    auto side = [this](int offset) -> c_Tile* { return m_Map ? m_Map->TileAt(m_PosX + offset, m_PosY) : nullptr; };
    if (monster) {
        const c_MonsterList* type = typeOf(monster);
        if (sides && type && type->extrabig) {
            for (int offset : {-1, 1})
                if (c_Tile* t = side(offset)) t->m_Monster = monster;
        }
        m_Monster = monster;
        return;
    }
    c_MapMonster* held = m_Monster;
    if (!held) return;
    auto near = [&](const c_Tile* t) {
        return keepIfNear && held->m_PosY == t->m_PosY && std::abs(held->m_PosX - t->m_PosX) <= 1;
    };
    if (sides) {
        const c_MonsterList* type = typeOf(held);
        if (type && type->extrabig) {
            // Reaches two cells out because this may be an end cell: a monster at column 5 covers
            // 4 to 6, so clearing from 4 must reach 6. Cells that now point to another monster are
            // left alone. If it has moved from 5 to 6 and keepIfNear is set, clearing from 5
            // empties 4 and keeps 5 and 6.
            for (int offset : {-2, -1, 1, 2}) {
                c_Tile* t = side(offset);
                if (t && t->m_Monster == held && !near(t)) t->m_Monster = nullptr;
            }
            if (!near(this)) m_Monster = nullptr;
        } else {
            // For other types keepIfNear has no effect when sides is set.
            m_Monster = nullptr;
        }
        return;
    }
    if (!near(this)) m_Monster = nullptr;
}

// ---- the frame ---------------------------------------------------------------------------

void c_Tile::update(float dt) {
    // Night objects leave at daybreak.
    if (m_Object && m_Object->m_Spawn && g_Game) {
        c_SpawnList* spawn = m_Object->m_Spawn;
        const float t = g_Game->m_TimeOfDay;
        // Applies to placed spawns with a nonzero Time; 14400 is inside the range, 79200 is not.
        if (spawn->Saved().m_Placed && spawn->Time && t >= 14400 && t < 79200) {
            c_MapObject* object = m_Object;
            object->m_RiseStep = 0;
            // No cleanup, because the object is still needed for the disappearing animation.
            object->removeFromParentAndCleanup(false);
            spawn->HasBeenPickedUp();
            // The tile gives the object up here, before it is passed to the map or deleted. A
            // pointer left behind would be updated at the end of this method and deleted again by
            // the destructor.
            m_Object = nullptr;
            if (m_Map)
                m_Map->CreateDisapearAnimation(m_PosX, m_PosY, object);
            else
                delete object;
        }
    }

    if (m_SpecialInfo && m_SpecialInfo->m_Seed) {
        const c_SeedList* seed = m_SpecialInfo->m_Seed;
        // A bed is in one of three states: growing while m_Remaining is above zero, ripe when it
        // has run out, or empty. Names are compared before SetImage so that an unchanged picture
        // is not set again each frame.
        if (!seed->m_Empty && seed->m_Remaining > 0) {
            char image[48];
            std::snprintf(image, sizeof image, "seed_%d_%d", seed->m_ObjectId, seed->GetTile());
            if (m_ImageName != image) SetImage(image);
            // The upper part lies on the row above; a bed on the first row has none.
            if (m_Map && m_PosY > 0) {
                std::snprintf(image, sizeof image, "seed_%d_%d_oy", seed->m_ObjectId, seed->GetTile());
                if (c_Tile* upper = m_Map->GetTileLayer2(m_PosX, m_PosY - 1)) {
                    if (upper->m_ImageName != image) upper->SetImage(image);
                } else if (m_Map->CreateTileLayer2(m_PosX, m_PosY - 1, image)) {
                    // Set only when a new upper tile had to be made; changing the image of an
                    // existing one does not ask for a reload.
                    if (g_Game && g_Game->m_CurrentMap) g_Game->m_CurrentMap->m_ReloadTilesPending = true;
                }
            }
        } else if (!seed->m_Empty && !m_Object) {
            c_ObjectList* type = g_Game ? g_Game->FindObject(seed->m_ObjectId) : nullptr;
            if (!type) {
                // A planted id the catalogue does not know (a foreign save): nothing to harvest.
                static int s_Reported = 0;
                // The counter is static and thus shared by the tiles: this branch comes round
                // again at each update, and reports stop after ten.
                if (s_Reported++ < 10) SendStatistic("BugSeedObject", std::to_string(seed->m_ObjectId));
            } else {
                if (m_ImageName != "2901") SetImage("2901");
                if (m_Map) {
                    // The upper part of the plant goes when the harvest appears, with the same
                    // first-row limit as above.
                    if (m_PosY > 0) m_Map->RemoveTile2(m_PosX, m_PosY - 1);
                    m_Map->CreateNewObject(nullptr, type, m_PosX, m_PosY, 1);
                }
            }
        } else if (seed->m_Empty && m_ImageName != "2901") {
            SetImage("2901");
        }
    }

    // Exactly zero means idle. The timer is reset to that value on expiry, so the tutorial check
    // happens once per pour.
    if (m_SpecialInfo && m_SpecialInfo->m_PourTimer != 0) {
        m_SpecialInfo->m_PourTimer -= dt;
        if (m_SpecialInfo->m_PourTimer <= 0) {
            if (g_Game) g_Game->CheckForTutorial(16, 0, 0, nullptr);
            m_SpecialInfo->m_PourTimer = 0;
            if (m_SpecialInfo->m_PourSprite) m_SpecialInfo->m_PourSprite->setVisible(false);
        }
    }

    if (m_TeleportImage && g_Game && g_Game->m_CurrentMap && g_Game->m_CurrentMap->id == 144) {
        // The overlay gains 2 per update while stages 0, 2 and 4 are all zero, and otherwise loses
        // 2. The step does not depend on dt.
        const float* stages = g_Game->m_CurrentMap->m_BossStageTimers;
        const bool rising = stages[0] == 0 && stages[2] == 0 && stages[4] == 0;
        // The opacity is a byte: it wraps around 0 and 255.
        const auto opacity = static_cast<uint8_t>(m_TeleportImage->getOpacity() + (rising ? 2 : -2));
        m_TeleportImage->setOpacity(opacity);
        const c_MonsterList* type = typeOf(m_Monster);
        // A monster of type 112 on this cell takes the same opacity, so the two fade together. A
        // non-null type already proves that m_Monster is set.
        if (type && type->id == 112) m_Monster->setOpacity(opacity);
    }

    // Comes last so that an object taken away earlier in this update is not touched.
    if (m_Object) m_Object->update(dt);
}
