/*
 * Holds what a monster type is and derives its combat numbers from it. Init and the loaders fill
 * the record from catalogue values and XML children; the getters then compute hit points, damage
 * and experience from Level, the modifiers and the flags. These results are not stored: they also
 * depend on the player's level and ChallengeLevel in g_UserData, and fall back to player level 1
 * without a save. Gold and loot are rolled with the random source of the current c_CatalogueLinks,
 * so the number and order of draws affect later rolls.
 */
#include "game/c_MonsterList.h"

#include <cmath>
#include <cstring>

#include "core/Scales.h"
#include "game/CatalogueMath.h"
#include "game/c_CatalogueLinks.h"
#include "game/c_CatalogueReader.h"
#include "game/c_Game.h"
#include "game/c_ObjectList.h"
#include "game/c_Quest.h"
#include "save/c_UserData.h"

c_MonsterList::c_MonsterList(int id)
    : id(id), m_BoundingBox(c_ObjectList::DefaultBox(g_TileSize, g_GlobalScalingGame)) {}

void c_MonsterList::Init(const char* resource, const char* movementResource, const char* label, double animSpeed,
                         double animSpeedMove, int level, int hp, int damage, int coin, float speed, bool isWater,
                         bool isFlying, bool isBoss, bool isSwap, bool isBig, bool isBigger, bool isExtrabig,
                         bool isChicken, bool isFlee, bool isUsetop, bool isAnimal, bool lessExp) {
    Resource = resource ? resource : "";
    MovementResource = movementResource ? movementResource : "";
    Label = label ? label : "";
    animationSpeed = animSpeed;
    animationSpeedMove = animSpeedMove;
    Level = level;
    HP = hp;
    Damage = damage;
    Coin = coin;
    Speed = speed;
    water = isWater;
    flying = isFlying;
    boss = isBoss;
    swap = isSwap;
    big = isBig;
    bigger = isBigger;
    extrabig = isExtrabig;
    chicken = isChicken;
    flee = isFlee;
    usetop = isUsetop;
    animal = isAnimal;
    LessExp = lessExp;
    m_BoundingBox = c_ObjectList::DefaultBox(g_TileSize, g_GlobalScalingGame);
    // Needs Level, boss and Coin assigned above. Level 10 gives 40, or 200 for a boss; coin kind 0
    // gives no gold.
    m_CoinAmount = Coin != 0 ? Level * (boss ? 20 : 4) : 0;
    m_CoinChance = 100;
}

void c_MonsterList::SetIs4Side(const char* r0, const char* m0, const char* r1, const char* m1, const char* r2,
                               const char* m2) {
    // A null name keeps what the field held before rather than clearing it.
    if (r0) Resource0 = r0;
    if (m0) MovementResource0 = m0;
    if (r1) Resource1 = r1;
    if (m1) MovementResource1 = m1;
    if (r2) Resource2 = r2;
    if (m2) MovementResource2 = m2;
    is4Side = true;
}

void c_MonsterList::SetSounds(const char* attack, const char* move) {
    if (attack) attacksound = attack;
    if (move) movesound = move;
}

void c_MonsterList::InitTiles(rapidxml::xml_node<>* monster) {
    c_CatalogueReader::ForEachNamed(monster, "tilePossible", [&](rapidxml::xml_node<>* tile) {
        // A tile without an id is skipped.
        if (const char* name = c_CatalogueReader::Text(tile, "id")) m_Tiles.emplace_back(name);
    });
}

void c_MonsterList::InitDrops(rapidxml::xml_node<>* monster) {
    c_CatalogueReader::ForEachNamed(monster, "drop", [&](rapidxml::xml_node<>* drop) {
        AddDrop(c_CatalogueReader::Int(drop, "id"), c_CatalogueReader::Int(drop, "chance"),
                c_CatalogueReader::Int(drop, "Nb"));
    });
}

void c_MonsterList::AddDrop(int object, int chance, int quantity) {
    // The three arrays are read by one shared index in FindLoot, so they must grow together.
    m_DropIds.push_back(object);
    m_DropChances.push_back(chance);
    m_DropQuantities.push_back(quantity <= 1 ? 1 : quantity);
}

const char* c_MonsterList::GetResource(int facing) const {
    // A four-sided type without the image of a facing shows its plain image.
    if (is4Side) {
        // Left and right share one image; any facing other than 0, 1 or 3 takes Resource2.
        const std::string& r = facing == 0 ? Resource0 : (facing == 1 || facing == 3) ? Resource1 : Resource2;
        if (!r.empty()) return r.c_str();
    }
    return Resource.c_str();
}

const char* c_MonsterList::GetResourceMoving(int facing) const {
    if (is4Side) {
        const bool up = facing == 0, side = facing == 1 || facing == 3;
        const std::string& m = up ? MovementResource0 : side ? MovementResource1 : MovementResource2;
        if (!m.empty()) return m.c_str();
        // With no walking image for this facing, its standing image is used, not the plain
        // MovementResource.
        return GetResource(facing);
    }
    return MovementResource.empty() ? Resource.c_str() : MovementResource.c_str();
}

float c_MonsterList::HPFactor(int hp) {
    static const float kFactors[] = {0.35f, 0.5f, 0.66f, 0.8f, 1.0f, 1.25f, 1.5f, 2.0f, 3.0f, 5.0f};
    // Modifier -4 is the first entry and 0 the fifth, which is 1.0; values outside the table also
    // leave the result unchanged.
    return hp >= -4 && hp <= 5 ? kFactors[hp + 4] : 1.0f;
}

float c_MonsterList::ExpFactor(int hp) {
    static const float kFactors[] = {0.7f, 0.8f, 0.87f, 0.95f, 1.0f, 1.1f, 1.15f, 1.25f, 1.35f, 1.45f};
    return hp >= -4 && hp <= 5 ? kFactors[hp + 4] : 1.0f;
}

int c_MonsterList::BaseDamage(int level) {
    static const int kBase[] = {55,  65,  80,  105, 135, 150, 160, 195, 215, 230, 250, 300,
                                310, 330, 410, 425, 445, 520, 555, 570, 640, 675, 700, 830};
    // The table starts at level 2, so level 10 reads entry 8, which is 215. Levels outside 2 to 25
    // get 40.
    return level >= 2 && level <= 25 ? kBase[level - 2] : 40;
}

int c_MonsterList::GetHP() const {
    if (chicken || animal) return 0;
    // The base is cut to a whole number before the factors apply. Level 1 gives 88, a boss of that
    // level 704, and an ordinary one at ChallengeLevel 1 gives 110.
    const int base = static_cast<int>(std::pow(1.155, Level) * 120.0 - 50.0);
    float f = HPFactor(HP);
    if (g_UserData && g_UserData->ChallengeLevel == 1) f *= 1.25f;
    if (boss) f *= 8.0f;
    return static_cast<int>(f * static_cast<float>(base));
}

int c_MonsterList::GetDamage() const {
    const int L = Level;
    const int P = g_UserData ? g_UserData->Level : 1;
    int a = BaseDamage(L);
    if (boss) a = a - L / 2 - 6;
    // Integer division: at level 10 each modifier point adds 7.
    int c = Damage * (L / 3 + 4);
    if (g_UserData && g_UserData->ChallengeLevel == 1) {
        if (!boss)
            c = c + L / 2 + 9;
        else
            c = static_cast<int>(L / 1.5 + 8 + c);
    }
    // Extra damage against a lower-level player: level 10 against 8 adds 2 * 2 * 4 + 5 = 21. Below
    // level 4 the first factor is 0 and only the 5 remains.
    if (L > P) c = c + (L / 4) * (L - P) * 4 + 5;
    // An ordinary level 10 monster with modifier 0, against a level 10 player outside
    // ChallengeLevel 1, gives 215 - 10 - 4 - 2 = 199.
    int result = a - L - 4 + c;
    if (!boss) result -= L / 4;
    return result;
}

int c_MonsterList::GetExp() const {
    float e = static_cast<float>(std::ceil(std::pow(static_cast<double>(Level), 1.6) + 3)) * 1.5f;
    if (boss) e *= 4.0f;
    e *= ExpFactor(HP);
    e *= 1.0f + static_cast<float>(Damage) * 0.05f;
    if (!boss) {
        // Having drops takes precedence over coins, so the two reductions never combine. Coin kind
        // 2 gives a factor of 0.3; kind 4 gives 0, which the minimum of 1 below then lifts.
        if (!m_DropIds.empty())
            e *= 0.15f;
        else if (Coin != 0)
            e *= 0.6f * (1.0f - static_cast<float>(Coin) / 4.0f);
    }
    if (LessExp) e *= 0.5f;
    const int playerLevel = g_UserData ? g_UserData->Level : 1;
    const int d = playerLevel - Level;
    // One level above the monster leaves 83 percent; with a growing gap the factor sinks towards
    // 0.2.
    if (d >= 1) e = static_cast<float>((std::pow(0.7, d) * 0.9 + 0.2) * e);
    if (g_UserData && g_UserData->ChallengeLevel > 0) e *= 0.93f;
    if (e < 1) e = 1;
    // Comes after the minimum of 1, which would otherwise grant these a point.
    if (chicken || animal) return 0;
    return static_cast<int>(e);
}

int c_MonsterList::Dropcurrency() const {
    c_CatalogueLinks& links = c_CatalogueLinks::current();
    // Drawn before the amount but tested at the end, so a failed chance still uses up the same
    // draws.
    const int r1 = links.Rand();
    int k = 0;
    switch (Coin) {
        case 1: k = -50; break;
        case 3: k = 50; break;
        case 4: k = 100; break;
        case 5: k = 150; break;
        default: k = 0; break;
    }
    int c = static_cast<int>(static_cast<float>(100 + k) * static_cast<float>(m_CoinAmount) / 100.0f);
    // Keeps c / 2 from being zero in the modulus. A c of 20 spreads over 15 to 24.
    if (c >= 6) {
        const int r2 = links.Rand();
        c = c - c / 4 + r2 % (c / 2);
    }
    c = RoundedTimesOnePointThree(c);
    if (r1 % 100 >= m_CoinChance) return 0;
    return RoundedQuotient(c, 10);
}

s_Loot c_MonsterList::FindLoot() const {
    c_CatalogueLinks& links = c_CatalogueLinks::current();
    for (size_t i = 0; i < m_DropIds.size(); ++i) {
        // The first entry that passes every test is the only loot, so order matters: two entries
        // of 50 percent come out at 50 and 25 percent.
        if (links.Rand() % 100 >= m_DropChances[i]) continue;
        const int object = m_DropIds[i];
        const c_ObjectList* type = g_Game ? g_Game->FindObject(object) : nullptr;
        // A drop that names no catalogued object is refused when the file is read.
        if (!type) continue;
        // An object already gathered up to its Max gives way to the next entry; -1 means no limit.
        if (type->Max != -1 && g_UserData && g_UserData->GetNbGathered(object) >= type->Max) continue;
        const int n = m_DropQuantities[i];
        // Objects 50 and 150 are both paid out as 150, with 50 scaled up twice and 150 once.
        if (object == 50) return {150, TimesOnePointThree(TimesOnePointThree(n))};
        if (object == 150) return {150, TimesOnePointThree(n)};
        return {object, n};
    }
    return {};
}

bool c_MonsterList::CanMoveTo(const char* tile) const {
    if (!tile) return false;
    // Exact name match; a type without tiles can move nowhere.
    for (const std::string& t : m_Tiles)
        if (t == tile) return true;
    return false;
}
