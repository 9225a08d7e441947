// One monster type of the monster catalogue "tolm_scenes/monsters.data": images, sounds, level,
// modifiers, behaviour flags, loot and walkable tiles, and the combat formulas that follow from
// them. Plain record owned by c_Game::m_Monsters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <rapidxml.hpp>

#include "base/Math.h"

// One roll of a monster's loot: an object and its quantity (none: id -1).
struct s_Loot {
    int id = -1;
    int quantity = 0;
    bool found() const { return id >= 0; }
};

class c_MonsterList {
public:
    explicit c_MonsterList(int id = 0);

    // Copies the texts (null MovementResource becomes empty), sets the values, the default box and
    // the gold base.
    void Init(const char* Resource, const char* MovementResource, const char* Label, double animationSpeed,
              double animationSpeedMove, int Level, int HP, int Damage, int Coin, float Speed, bool water,
              bool flying, bool boss, bool swap, bool big, bool bigger, bool extrabig, bool chicken, bool flee,
              bool usetop, bool animal, bool LessExp);
    // The images per facing (null names stay absent); marks the type four-sided.
    void SetIs4Side(const char* Resource0, const char* MovementResource0, const char* Resource1,
                    const char* MovementResource1, const char* Resource2, const char* MovementResource2);
    void SetSounds(const char* attack, const char* move);
    // The tile names of the tilePossible children.
    void InitTiles(rapidxml::xml_node<>* monster);
    // The loot entries of the drop children, file order.
    void InitDrops(rapidxml::xml_node<>* monster);
    void AddDrop(int object, int chance, int quantity);

    // Standing and walking image for a facing (0 up, 1 right, 2 down, 3 left).
    const char* GetResource(int facing) const;
    const char* GetResourceMoving(int facing) const;

    int GetHP() const;
    int GetDamage() const;
    int GetExp() const;
    int Dropcurrency() const;
    s_Loot FindLoot() const;
    bool CanMoveTo(const char* tile) const;

    // Factor tables of the formulas.
    static float HPFactor(int hp);
    static float ExpFactor(int hp);
    static int BaseDamage(int level);

    std::string Resource;          // standing image
    std::string MovementResource;  // walking image; empty: the standing one
    std::string attacksound;       // empty when absent
    std::string movesound;
    std::string Resource0, MovementResource0;  // four-sided images (empty when absent)
    std::string Resource1, MovementResource1;
    std::string Resource2, MovementResource2;
    std::string Label;             // text key of the name
    int id = 0;                    // monster id 0..149
    float Speed = 0;
    double animationSpeed = 0;
    double animationSpeedMove = 0;
    bool water = false;
    bool flying = false;
    std::vector<int> m_DropIds;      // loot object, chance (percent) and quantity, file order
    std::vector<int> m_DropChances;
    std::vector<int> m_DropQuantities;
    std::vector<std::string> m_Tiles;  // tile names it may walk and spawn on
    int offsetX = 0;
    int offsetY = 0;
    bool boss = false;
    int Progress = 0;              // progress points per kill
    bool swap = false;
    bool is4Side = false;
    bool big = false;
    bool bigger = false;
    bool extrabig = false;
    bool usetop = false;
    bool chicken = false;          // cannot be attacked; no HP, no experience
    bool LessExp = false;
    bool animal = false;           // cannot be attacked; no HP, no experience
    bool flee = false;
    vx::Rect m_BoundingBox;
    int Level = 0;
    int HP = 0;                    // hit-point modifier -4..5
    int Damage = 0;                // damage modifier
    int m_CoinAmount = 0;          // gold base
    int m_CoinChance = 100;        // percent
    int Coin = 0;                  // gold kind 0..5
    bool RandomAnim = false;
    uint8_t BossSoundRadius = 0;
};
