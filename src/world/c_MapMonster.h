// A monster standing on a map: an animated sprite made from a monster spawn point and its type, with
// hit points, a tile position and a behaviour run every frame by the map's update: it fades in,
// regenerates, strikes the player next to it, flees from him or chases him within radii that follow
// the levels, wanders at random, walks from tile to tile at its type's speed with its target tile
// reserved, shakes when hit and lunges when it strikes.
//
// The monster's map owns it in a bucket (spawn id mod 30) and deletes it. The type is read from the
// game's monster catalogue whenever it is needed; a monster whose type is missing does nothing.
//
// Odd states met on the way (a neighbour outside the map, an object without a type) are reported as
// statistics: those the rules send once go out once per run, those met every frame once per spawn
// and name per run, so that a stuck monster cannot flood the statistics server.
#pragma once

#include <cstdint>

#include "core/c_Sprite.h"

class c_Map;
class c_MonsterList;
class c_SpawnMonster;
class c_Tile;

class c_MapMonster : public c_Sprite {
public:
    // The monster of the spawn at its standing image facing down, hit points rolled, not placed.
    explicit c_MapMonster(c_SpawnMonster* spawn);
    ~c_MapMonster() override;

    const char* typeName() const override { return "c_MapMonster"; }

    // The image, on the monster or, for a type drawn in two halves, on its halves.
    void SetMonsterImage(const char* name, float duration);
    // Ends a hit flash: the engine's standard shader on the monster and its halves.
    void resetShaders(float unused);
    // Puts the monster on the column (row): the tile, the pixel position and the sprite.
    void SetPosX(int column);
    void SetPosY(int row);
    void SetPixelPosX(float x) { m_PixelPosX = x; }
    void SetPixelPosY(float y) { m_PixelPosY = y; }
    // Sets the hit points; a monster taken from full to none in one blow counts as a one-shot kill.
    void SetHp(int hp);
    void doDamageFlash() {}
    // Shows a hit: the health bar and the shake.
    void IsAttacked();
    // Full hit points, no health bar, calm again.
    void resetHP();
    // One strike at the player.
    void AttackPlayer();
    // The facing from (x1, y1) toward (x2, y2), columns first; stored. Unchanged for the same tile.
    int GetDirection(int x1, int x2, int y1, int y2);
    // Whether the monster may step onto the tile from its own tile.
    bool CanMoveTo(c_Tile* tile);
    // The frame's behaviour.
    void update(float dt) override;

    // The monster's type in the game's catalogue, or null.
    c_MonsterList* Type() const;
    // Whether the player stands where the monster can strike him now (never while he rides the
    // balloon).
    bool PlayerInReach() const;
    // Takes the monster off its tile, and off its target tile when it walks to one (a dying or
    // leaving monster).
    void LeaveTiles();
    // The death fade's length: 1.1 s for a boss, 0.8 s for the others.
    static float DeathFadeOf(const c_MonsterList* type);
    // The statistics said once per run become due again (a new run, for the tests).
    static void ResetReports();
    // The first time in the run for the placement report: true once, then false.
    static bool TakePlacementReport();
    // True the first time the statistic is met for the spawn in this run.
    static bool FirstReportFor(const char* name, int spawnId);

    c_SpawnMonster* m_SpawnMonster = nullptr;  // not owned
    c_Map* m_Map = nullptr;                    // the map it stands on (it owns the monster)
    float m_DeathFade = 0;                     // seconds of the death fade; 0 while alive
    int m_Hp = 0;
    int m_MaxHp = 0;
    int16_t m_TargetX = 0;  // the tile it walks to; its own tile while it stands
    int16_t m_TargetY = 0;
    int16_t m_PosX = 0;     // the tile it stands on
    int16_t m_PosY = 0;
    float m_PixelPosX = 0;  // column (row) times the tile size on the screen, at rest
    float m_PixelPosY = 0;
    float m_AttackCooldown = 0;  // seconds until the next strike
    float m_CalmTime = 0;        // seconds since it last struck or was healed to full
    c_Sprite* m_HpBar = nullptr;       // owned child, or none
    c_Sprite* m_BottomHalf = nullptr;  // owned children of a type drawn in two halves
    c_Sprite* m_TopHalf = nullptr;
    float m_RegenTimer = 1.0f;  // seconds until the next healing step
    int8_t m_ShakeOffset = 0;   // points of the hit shake applied now
    int8_t m_ShakeCount = 0;    // frames of shake left
    int8_t m_LungeX = 0;        // the strike's lunge, in points before the game scale
    int8_t m_LungeY = 0;
    int8_t m_LungeCount = 0;    // frames until the lunge is taken back
    int8_t m_Direction = 2;     // facing: 0 up, 1 right, 2 down, 3 left
    bool m_Moving = false;

private:
    void makeHpBar();
    void setHpBarScale();
    // The image is already shown (on the halves for a two-half type).
    bool showing(const c_MonsterList* type, const char* name) const;
    void setOpacityAll(float opacity);
    // Sends the statistic with the spawn id, then the monster's column and row, the first time it
    // is met for this spawn.
    void reportOncePerSpawn(const char* name);
    // The four neighbours in the order up, right, down, left that the rule allows, reporting the
    // ones outside the map.
    template <class Allowed>
    int chooseNeighbour(Allowed allowed);
    bool flee(const c_MonsterList* type);
    void chase(const c_MonsterList* type, bool inReach);
    // Returns false when the monster is in a place it should never be and stops for the frame.
    bool wander();
    void stepTo(int direction);
    void walk(const c_MonsterList* type, float dt);
    void arrive(const c_MonsterList* type);
    void strike(const c_MonsterList* type);
    void shakeAndLunge();

    int16_t m_FromX = 0;  // the tile a step started from
    int16_t m_FromY = 0;
};
