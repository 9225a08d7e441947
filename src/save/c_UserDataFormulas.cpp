// The player's computed numbers: level-up rule, experience and mana tables, damage, defence, speed,
// amulet bonuses and the progress score. Products noted as single precision stay in float: the
// rounding of the results depends on it.
#include <cmath>
#include <cstdlib>

#include "save/c_SaveLinks.h"
#include "save/c_UserData.h"

namespace {

// Indexed by Level - 1: the entry is the experience needed to go from that level to the next, so
// level 1 needs 30 and level 2 needs 80.
constexpr int kExpTable[c_UserData::kMaxLevel] = {30,    80,    150,   350,   700,   1000,  1250,  1750,
                                                  2250,  2500,  3000,  3500,  4000,  5000,  7500,  10000,
                                                  13000, 15000, 18000, 21000, 23000, 25000, 32000, 37000,
                                                  40000, 40000, 40000, 40000, 40000, 40000};
// Indexed by spell number, 0 to 10. GetSpellMPCost takes its upper bound from the array's size, so
// a cost appended here is picked up without another edit.
constexpr int kSpellCost[] = {8, 13, 6, 12, 5, 18, 8, 14, 8, 18, 20};

constexpr int kWeaponSlot = 0, kGlovesSlot = 7, kBootsSlot = 8, kFirstAmuletSlot = 12;

// The object in an equipment slot; an empty slot, or an id the catalogue lacks, has no facts.
s_ObjectFacts slotObject(const c_Chest* chest, int slot) {
    // Both bounds are tested before the item is read, so callers may pass a null chest or a slot
    // beyond its size and get a result whose found is false.
    if (!chest || slot < 0 || slot >= chest->Size()) return {};
    int id = chest->m_Items[static_cast<size_t>(slot)];
    if (id == -1) return {};
    return c_SaveLinks::current().FindObject(id);
}

// Adds up one bonus over the four amulet slots, 12 to 15. The field is a pointer to a member of
// s_ObjectFacts, which lets each GetAmulet... getter share this loop. Empty slots add nothing.
template <typename Field>
int amuletSum(const c_Chest* chest, Field field) {
    int sum = 0;
    for (int slot = kFirstAmuletSlot; slot < kFirstAmuletSlot + 4; ++slot) {
        s_ObjectFacts o = slotObject(chest, slot);
        if (o.found) sum += o.*field;
    }
    return sum;
}

// The test is made in float, so a positive remainder too small for single precision becomes 0 and
// counts as run out.
bool running(double seconds) { return static_cast<float>(seconds) > 0.0f; }

}  // namespace

int c_UserData::GetExpRequiredForNextLevel() const {
    return Level >= 1 && Level <= kMaxLevel ? kExpTable[Level - 1] : 0;
}

// Takes the new experience total, not an amount to add. One call raises the level by at most one
// and carries the rest over: at level 1, a total of 45 pays the 30 needed and leaves level 2 with
// 15. At the top level the call changes nothing.
void c_UserData::SetExp(int exp) {
    if (Level >= kMaxLevel) return;
    Exp = exp;
    const int oldLevel = Level;
    const int needed = oldLevel >= 1 && oldLevel <= kMaxLevel - 1 ? kExpTable[oldLevel - 1] : 0;
    if (exp < needed) return;
    Exp = exp - needed;
    ++Level;
    // Chosen by the level being left, not the one reached: going from 18 to 19 adds 4, from 19 to
    // 20 adds 3.
    MaxMP += oldLevel >= 19 && oldLevel <= 29 ? 3 : 4;
    MP = MaxMP;
    SaveUserData();
    Hp = MaxHP;
    c_SaveLinks& links = c_SaveLinks::current();
    if (links.HasHud()) links.UpdateHeart();
    // The top level has no next step, so the remainder is dropped; the check at the start of this
    // method then keeps later calls from storing any.
    if (Level == kMaxLevel) Exp = 0;
    if (links.HasSceneManager()) links.PushMenu("levelup", 0, true);
    SaveUserData();
}

int c_UserData::GetSpellMPCost(int spell) const {
    return spell >= 0 && spell < static_cast<int>(std::size(kSpellCost)) ? kSpellCost[spell] : 0;
}

int c_UserData::GetAmuletDamageBonus() const { return amuletSum(Equipment.get(), &s_ObjectFacts::AmuletDam); }
int c_UserData::GetAmuletDefenseBonus() const { return amuletSum(Equipment.get(), &s_ObjectFacts::AmuletDef); }
int c_UserData::GetAmuletCritBonus() const { return amuletSum(Equipment.get(), &s_ObjectFacts::AmuletCrit); }
int c_UserData::GetAmuletRunBonus() const { return amuletSum(Equipment.get(), &s_ObjectFacts::AmuletSpeed); }
int c_UserData::GetAmuletCritDamBonus() const { return amuletSum(Equipment.get(), &s_ObjectFacts::AmuletCritDam); }
int c_UserData::GetAmuletAttackSpeedBonus() const {
    return amuletSum(Equipment.get(), &s_ObjectFacts::AmuletAttSpeed);
}
int c_UserData::GetAmuletInvisibilityeBonus() const {
    return amuletSum(Equipment.get(), &s_ObjectFacts::AmuletInv);
}
int c_UserData::GetAmuletHealBonus() const { return amuletSum(Equipment.get(), &s_ObjectFacts::AmuletHeal); }
int c_UserData::GetAmuletManaBonus() const { return amuletSum(Equipment.get(), &s_ObjectFacts::AmuletMana); }

// The weaponOnly result is the bare weapon value, 15 with no weapon, and takes precedence over
// bow. Otherwise level growth and the timed attack boost are added first, the percentage scales
// that sum, and ExtraDamage and the amulets come last, so they are not scaled.
int c_UserData::GetDamage(bool weaponOnly, bool bow) const {
    c_SaveLinks& links = c_SaveLinks::current();
    s_ObjectFacts weapon = slotObject(Equipment.get(), kWeaponSlot);
    int d = weapon.found ? weapon.Damage : 15;
    if (weaponOnly) return d;
    if (bow) {
        // The bow's own damage replaces the slot weapon's. Object 810 is used unless its inventory
        // entry is -1, in which case 809 is.
        d = links.FindObject(m_BigData.m_NbInventory[810] != -1 ? 810 : 809).Damage;
        if (CurrentArrow != -1) d += links.FindObject(CurrentArrow).Damage;
    }
    // Adds growth for each level gained after the first. At level 10 this is 8 x 3 + 4 = 28, so an
    // unarmed 15 becomes 43; with CompletionExtraDamDef at 0 the factor 1.25 gives 53.75, rounded
    // up to 54.
    for (int level = 2; level <= Level; ++level) d += level <= 9 ? 3 : level <= 14 ? 4 : level <= 19 ? 6 : 10;
    if (running(AttackTimeLeft)) d = static_cast<int>(d + 6 * std::pow(1.13, Level));
    const float bonus = 1.0f + static_cast<float>(CompletionExtraDamDef + 25) / 100.0f;
    int result = ExtraDamage + GetAmuletDamageBonus() + static_cast<int>(std::ceil(bonus * static_cast<float>(d)));
    if (links.HasGame() && links.CheatMode()) result = 15000;
    return result;
}

int c_UserData::GetSpellDamage(int objectId) const {
    const int s = c_SaveLinks::current().FindObject(objectId).Damage;
    const int level = Level;
    // s / 5 is an integer division, so a strength below 5 gets no growth from level, and 12 grows
    // as if it were 10.
    const int r = static_cast<int>(s + (s / 5) * std::pow(1.155, level));
    const float bonus = 1.0f + static_cast<float>(CompletionExtraDamDef + 25) / 100.0f;
    int e = static_cast<int>(std::ceil(bonus * static_cast<float>(r)));
    // Unlike in GetDamage, the timed boost is added after the percentage, so it is not scaled by
    // it.
    if (running(AttackTimeLeft)) e += 6 * level;
    // A spell of no strength (or of negative strength in the data) deals only the amulet bonus.
    if (e <= 0) return GetAmuletDamageBonus();
    // Spreads the result about a tenth either way: e = 100 gives 90 to 110 before amulets. Since e
    // is positive here, the divisor e / 5 + 1 is at least 1. Repeated calls can differ, as each
    // draws a new random number.
    return e - e / 10 + std::rand() % (e / 5 + 1) + GetAmuletDamageBonus();
}

int c_UserData::GetDamageReduction(bool equipmentOnly, bool withBonus) const {
    int a = 0;
    // Starts at 1 to leave out the weapon slot.
    for (int slot = 1; slot < BigData::kEquipmentSlots; ++slot) {
        s_ObjectFacts o = slotObject(Equipment.get(), slot);
        if (o.found) a += o.DamRed;
    }
    if (equipmentOnly) return a;
    for (int level = 2; level <= Level; ++level)
        a += level <= 4 ? 10 : level <= 9 ? 15 : level <= 14 ? 20 : level <= 19 ? 25 : 30;
    // Applied before the percentage, so the timed defence boost is scaled too. At level 10 it adds
    // about 63 to the 125 that levels give.
    if (running(DefenseTimeLeft)) a = static_cast<int>(a + 20 * std::sqrt(static_cast<double>(Level)));
    // Turning withBonus off drops only the percentage; amulet defence and ExtraDefense are still
    // added below.
    if (withBonus) {
        const float bonus = 1.0f + static_cast<float>(CompletionExtraDamDef + 25) / 100.0f;
        a = static_cast<int>(std::ceil(bonus * static_cast<float>(a)));
    }
    return a + GetAmuletDefenseBonus() + ExtraDefense;
}

int c_UserData::GetSpeedIncrease() const {
    s_ObjectFacts boots = slotObject(Equipment.get(), kBootsSlot);
    return (boots.found ? boots.SpeedIncrease : 0) + 25 + GetAmuletRunBonus() + CompletionExtraSpeed +
           (running(RunTimeLeft) ? 15 : 0);
}

int c_UserData::GetAttackSpeedIncrease() const {
    s_ObjectFacts gloves = slotObject(Equipment.get(), kGlovesSlot);
    return (gloves.found ? gloves.AttackSpeedIncrease : 0) + GetAmuletAttackSpeedBonus();
}

int c_UserData::GetProgress() const {
    c_SaveLinks& links = c_SaveLinks::current();
    if (!links.HasGame()) return 0;
    // Once this condition is set, the total comes from the links and nothing is counted.
    if (m_BigData.m_Conditions[767]) return links.TotalProgress();
    long long sum = 0;
    for (int id = 0; id < BigData::kObjects; ++id) {
        // No count is skipped: min(0, Max) of an object without a limit (Max -1) adds -Progress,
        // so its first gathering leaves the total as it was.
        s_ObjectFacts o = links.FindObject(id);
        if (!o.found) continue;
        // Type 1 objects score for every one created, without a cap; type 4 objects score per one
        // gathered, up to Max. Other types add nothing.
        if (o.ProgressType == 1) {
            sum += static_cast<long long>(m_BigData.m_NbCreated[id]) * o.Progress;
        } else if (o.ProgressType == 4) {
            // Reads the count as unsigned 16-bit, so a stored -1 becomes 65535 and is then cut to
            // Max.
            long long gathered = static_cast<uint16_t>(m_BigData.m_NbGathered[id]);
            sum += (gathered < o.Max ? gathered : o.Max) * o.Progress;
        }
    }
    for (int id = 0; id < BigData::kMonsters; ++id) {
        int progress = 0;
        // The kill count is tested first, so monsters never killed are not looked up. Each kill
        // scores, with no cap.
        if (m_BigData.m_MonsterKilled[id] > 0 && links.HasMonster(id, &progress))
            sum += static_cast<long long>(m_BigData.m_MonsterKilled[id]) * progress;
    }
    for (int id = 0; id < BigData::kQuests; ++id) {
        int progress = 0;
        if (m_BigData.m_QuestCompleted[id] && links.HasQuest(id, &progress)) sum += progress;
    }
    // The sum is kept in 64 bits and clamped here, so a huge count gives the int limit instead of
    // wrapping round.
    return sum > INT32_MAX ? INT32_MAX : (sum < INT32_MIN ? INT32_MIN : static_cast<int>(sum));
}
