// Level, experience and combat numbers, against values worked out independently here.
#include <cmath>

#include "SaveFixture.h"

namespace {

// The level steps of damage and defence, summed by hand from their rules.
int damageSteps(int level) {
    // The sum starts with the step into level 2, so level 1 adds nothing. Levels 2 to 9 give 3
    // apiece, 10 to 14 give 4, 15 to 19 give 6, and from 20 on 10. Level 10 therefore totals 8 x 3
    // + 4 = 28.
    int d = 0;
    for (int l = 2; l <= level; ++l) d += l < 10 ? 3 : l < 15 ? 4 : l < 20 ? 6 : 10;
    return d;
}
int defenceSteps(int level) {
    // The bands here also change at level 5. Level 4 totals 3 x 10 = 30, level 5 adds 15 for 45,
    // and level 10 reaches 30 + 5 x 15 + 20 = 125.
    int a = 0;
    for (int l = 2; l <= level; ++l) a += l < 5 ? 10 : l < 10 ? 15 : l < 15 ? 20 : l < 20 ? 25 : 30;
    return a;
}

}  // namespace

// The tests register object facts in links, set fields on user and compare what its getters
// return, so the formulas run on numbers chosen in the test itself.
class FormulasTest : public SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        // GetProgress answers 0 while links.game is false, so the progress tests depend on this
        // line.
        links.game = links.hud = links.sceneManager = true;
    }
    // Takes the slot first, the reverse of AddItem. Register the id with links.object beforehand:
    // AddItem leaves the slot empty for an id the catalogue lacks.
    void equip(int slot, int id) { user->Equipment->AddItem(id, 1, slot); }
};

TEST_F(FormulasTest, ExperienceTableAndLevelUps) {
    const int table[] = {30,    80,    150,   350,   700,   1000,  1250,  1750,  2250,  2500,
                         3000,  3500,  4000,  5000,  7500,  10000, 13000, 15000, 18000, 21000,
                         23000, 25000, 32000, 37000, 40000, 40000, 40000, 40000, 40000, 40000};
    // Levels 0 and 31 lie just outside the table and must give 0. Level 30 still reports 40000,
    // although no level follows it.
    for (int level = 0; level <= 31; ++level) {
        user->Level = level;
        EXPECT_EQ(user->GetExpRequiredForNextLevel(), level >= 1 && level <= 30 ? table[level - 1] : 0) << level;
    }
    // SetExp takes the new total, not a gain: from 25, setting 40 at level 1 passes the threshold
    // of 30 and leaves 10. Maximum MP grows by 4 on reaching level 19 but by 3 on reaching 20 or
    // 30.
    const struct {
        int level, exp, set;
        int wantLevel, wantExp, maxMPGain;
        bool levelUp;
    } rows[] = {
        {1, 25, 40, 2, 10, 4, true},        // a level up keeps the surplus
        {1, 0, 29, 1, 29, 0, false},        // below the threshold: only stored
        {1, 0, 200, 2, 170, 4, true},       // once per call, whatever the surplus
        {18, 0, 15000, 19, 0, 4, true},
        {19, 0, 18000, 20, 0, 3, true},
        {29, 0, 40005, 30, 0, 3, true},     // the last level ends with no experience
        {30, 7, 90000, 30, 7, 0, false},    // nothing happens at the top
    };
    // The rows share one user, so the fields, the menus and the save journal are reset first.
    // Otherwise the counts below would include the saves and menus of earlier rows.
    for (const auto& row : rows) {
        user->Level = row.level;
        user->Exp = row.exp;
        user->MaxMP = 10;
        user->MP = 2;
        user->MaxHP = 60;
        // Hp and MP start well below their maximum, so the refill on a level up is visible.
        user->Hp = 5;
        links.menus.clear();
        vx::Journal::get("save").clear();
        user->SetExp(row.set);
        EXPECT_EQ(user->Level, row.wantLevel) << row.level << "/" << row.set;
        EXPECT_EQ(user->Exp, row.wantExp) << row.level << "/" << row.set;
        EXPECT_EQ(user->MaxMP, 10 + row.maxMPGain) << row.level;
        if (row.levelUp) {
            EXPECT_EQ(user->MP, user->MaxMP);
            EXPECT_EQ(user->Hp, 60);
            EXPECT_EQ(links.menus, std::vector<std::string>{"levelup"});
            EXPECT_EQ(saves(), 2u);
        } else {
            EXPECT_TRUE(links.menus.empty());
            EXPECT_EQ(saves(), 0u);
        }
    }
}

TEST_F(FormulasTest, SpellCosts) {
    const int cost[] = {8, 13, 6, 12, 5, 18, 8, 14, 8, 18, 20};
    // Spells -1 and 11 probe both sides of the table and must cost 0.
    for (int s = -1; s <= 11; ++s) EXPECT_EQ(user->GetSpellMPCost(s), s >= 0 && s <= 10 ? cost[s] : 0) << s;
}

TEST_F(FormulasTest, MeleeDamageByLevelWithAndWithoutPotion) {
    for (int level = 1; level <= 30; ++level) {
        user->Level = level;
        user->AttackTimeLeft = 0;
        // 15 is the damage with no weapon equipped; the level steps come on top.
        const int base = 15 + damageSteps(level);
        EXPECT_EQ(user->GetDamage(false, false), static_cast<int>(std::ceil(1.25f * static_cast<float>(base))))
            << level;
        user->AttackTimeLeft = 3;
        // The potion's share is added before the 1.25 factor and the sum is cut to a whole number
        // first. At level 1: 15 + 6.78 = 21.78, cut to 21, then 26.25 rounds up to 27.
        const int potion = static_cast<int>(base + 6 * std::pow(1.13, level));
        EXPECT_EQ(user->GetDamage(false, false), static_cast<int>(std::ceil(1.25f * static_cast<float>(potion))))
            << level;
    }
    user->Level = 1;
    user->AttackTimeLeft = 0;
    EXPECT_EQ(user->GetDamage(false, false), 19);
    user->Level = 10;
    EXPECT_EQ(user->GetDamage(false, false), 54);  // 43 before the bonus
}

TEST_F(FormulasTest, DamageFromWeaponBowArrowsAndBonuses) {
    links.object(20).Damage = 40;
    links.object(809).Damage = 11;
    links.object(810).Damage = 30;
    links.object(300, 19).Damage = 5;
    links.object(500).AmuletDam = -5;
    links.object(501).AmuletDam = 8;
    equip(0, 20);
    // With the first argument true the weapon's damage comes back without the 1.25 factor.
    EXPECT_EQ(user->GetDamage(true, false), 40);
    EXPECT_EQ(user->GetDamage(false, false), 50);  // ceil(1.25 x 40)
    EXPECT_EQ(user->GetDamage(false, true), 14);   // the small bow: ceil(1.25 x 11)
    user->CurrentArrow = 300;
    user->ResetInventory(810);
    EXPECT_EQ(user->GetDamage(false, true), 44);  // ceil(1.25 x (30 + 5))
    user->CurrentArrow = 333;                      // an arrow the catalogue lacks adds nothing
    // The arrow's 5 is gone and the bow's 30 remains: 37.5 rounds up to 38.
    EXPECT_EQ(user->GetDamage(false, true), 38);
    equip(12, 500);
    // The amulet's -5 is added after the factor: 50 - 5 = 45. Applied to the 40 beforehand it
    // would give 44.
    EXPECT_EQ(user->GetDamage(false, false), 45);
    equip(13, 501);
    user->ExtraDamage = 7;
    user->CompletionExtraDamDef = 15;  // 40 % in all
    // The bonus of 15 joins the fixed 25 %, so 40 x 1.4 = 56. ExtraDamage 7 and the amulets' -5 +
    // 8 = 3 are added flat, for 66 in all.
    EXPECT_EQ(user->GetDamage(false, false), 7 + 3 + 56);
    EXPECT_EQ(user->GetAmuletDamageBonus(), 3);
    links.cheat = true;
    EXPECT_EQ(user->GetDamage(false, false), 15000);
}

TEST_F(FormulasTest, AnEquippedIdTheCatalogueLacksCountsAsEmpty) {
    // The ids are written straight into the slots because AddItem would refuse them. An unknown
    // weapon then counts as none, which gives the bare 15.
    user->Equipment->m_Items[0] = 4444;
    user->Equipment->m_Items[12] = 4445;
    user->Equipment->m_Items[3] = 4446;
    EXPECT_EQ(user->GetDamage(true, false), 15);
    EXPECT_EQ(user->GetAmuletDamageBonus(), 0);
    EXPECT_EQ(user->GetDamageReduction(true, false), 0);
}

TEST_F(FormulasTest, SpellDamageStaysWithinTenPercent) {
    links.object(700).Damage = 80;  // E = ceil(1.25 x trunc(80 + 16 x 1.155)) = 124 at level 1
    user->Level = 1;
    const int e = static_cast<int>(std::ceil(1.25f * static_cast<float>(static_cast<int>(80 + 16 * 1.155))));
    // A fixed seed keeps the run repeatable.
    std::srand(7);
    int low = 1 << 30, high = 0;
    // At level 1 e works out as 80 + 18.48 cut to 98, then 122.5 rounded up to 123. The limits are
    // 123 - 12 = 111 and 111 + 24 = 135. That is 25 possible values, so 2000 draws are ample to
    // meet both ends exactly.
    for (int i = 0; i < 2000; ++i) {
        int d = user->GetSpellDamage(700);
        low = std::min(low, d);
        high = std::max(high, d);
    }
    EXPECT_EQ(low, e - e / 10);
    EXPECT_EQ(high, e - e / 10 + e / 5);
    links.object(701).Damage = -30;  // bad data gives no division by zero
    EXPECT_EQ(user->GetSpellDamage(701), 0);
    // An id missing from the catalogue deals nothing, not even the level's share.
    EXPECT_EQ(user->GetSpellDamage(9999), 0);
}

TEST_F(FormulasTest, DefenceByLevelPotionAndBonus) {
    for (int level = 1; level <= 30; ++level) {
        user->Level = level;
        user->DefenseTimeLeft = 0;
        EXPECT_EQ(user->GetDamageReduction(false, false), defenceSteps(level)) << level;
        user->DefenseTimeLeft = 1;
        // The potion adds 20 times the root of the level, cut to a whole number: at level 4, 30 +
        // 40 = 70. The second argument then applies 1.25 and rounds up, 87.5 to 88.
        const int potion = static_cast<int>(defenceSteps(level) + 20 * std::sqrt(static_cast<double>(level)));
        EXPECT_EQ(user->GetDamageReduction(false, false), potion) << level;
        EXPECT_EQ(user->GetDamageReduction(false, true), static_cast<int>(std::ceil(1.25f * static_cast<float>(potion))));
    }
    user->DefenseTimeLeft = 0;
    user->Level = 4;
    EXPECT_EQ(user->GetDamageReduction(false, false), 30);
    user->Level = 5;
    EXPECT_EQ(user->GetDamageReduction(false, false), 45);
    links.object(30).DamRed = 12;
    links.object(31).DamRed = 3;
    links.object(502).AmuletDef = 4;
    equip(0, 30);  // the weapon slot does not count
    equip(1, 30);
    equip(8, 31);
    equip(14, 502);
    user->ExtraDefense = 2;
    // With the first argument true only worn gear counts: 12 from slot 1 and 3 from slot 8. Object
    // 30 also sits in slot 0, so counting that slot would give 27.
    EXPECT_EQ(user->GetDamageReduction(true, false), 15);
    EXPECT_EQ(user->GetDamageReduction(false, false), 15 + 45 + 4 + 2);
    user->DefenseTimeLeft = 1e-50;  // below what single precision holds: not running
    EXPECT_EQ(user->GetDamageReduction(false, false), 15 + 45 + 4 + 2);
}

TEST_F(FormulasTest, SpeedAndAttackSpeed) {
    // 25 is the speed with nothing equipped and no bonus running.
    EXPECT_EQ(user->GetSpeedIncrease(), 25);
    links.object(40).SpeedIncrease = 10;
    links.object(41).AttackSpeedIncrease = 6;
    links.object(503).AmuletSpeed = 4;
    links.object(504).AmuletAttSpeed = 9;
    equip(8, 40);
    equip(7, 41);
    equip(12, 503);
    equip(15, 504);
    user->CompletionExtraSpeed = 2;
    user->RunTimeLeft = 5;
    // Gear 10, base 25, amulet 4, completion bonus 2 and 15 while RunTimeLeft is running make 56.
    // Attack speed below has no such base.
    EXPECT_EQ(user->GetSpeedIncrease(), 10 + 25 + 4 + 2 + 15);
    EXPECT_EQ(user->GetAttackSpeedIncrease(), 6 + 9);
}

TEST_F(FormulasTest, TheNineAmuletSums) {
    s_ObjectFacts& a = links.object(505);
    // The values differ from field to field, so a getter that summed the wrong one would be
    // caught.
    a.AmuletDam = 1, a.AmuletDef = 2, a.AmuletCrit = 3, a.AmuletSpeed = 4, a.AmuletCritDam = 5;
    a.AmuletAttSpeed = 6, a.AmuletInv = 7, a.AmuletHeal = 8, a.AmuletMana = -9;
    for (int slot = 12; slot < 16; ++slot) equip(slot, 505);
    equip(11, 505);  // the bow slot is no amulet slot
    const int sums[] = {user->GetAmuletDamageBonus(),     user->GetAmuletDefenseBonus(),
                        user->GetAmuletCritBonus(),       user->GetAmuletRunBonus(),
                        user->GetAmuletCritDamBonus(),    user->GetAmuletAttackSpeedBonus(),
                        user->GetAmuletInvisibilityeBonus(), user->GetAmuletHealBonus(),
                        user->GetAmuletManaBonus()};
    // Four amulet slots hold the same object, so the sum at index i is 4 x (i + 1). Counting slot
    // 11 as well would make it five times.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(sums[i], 4 * (i + 1)) << i;
    EXPECT_EQ(sums[8], -36);
}

TEST_F(FormulasTest, Progress) {
    s_ObjectFacts& crafted = links.object(10);
    crafted.ProgressType = 1, crafted.Progress = 3;
    s_ObjectFacts& gathered = links.object(11);
    gathered.ProgressType = 4, gathered.Progress = 2, gathered.Max = 50;
    s_ObjectFacts& ground = links.object(12);
    // ProgressType 2 must add nothing here: were it counted like a crafted object, its 9 creations
    // would bring 900.
    ground.ProgressType = 2, ground.Progress = 100;
    links.monsters[4] = 7;
    links.quests[9] = 40;
    BigData& b = user->m_BigData;
    b.m_NbCreated[10] = 5;
    b.m_NbGathered[11] = static_cast<int16_t>(40000);  // unsigned, capped by Max
    b.m_NbCreated[12] = 9;
    b.m_MonsterKilled[4] = 3;
    b.m_MonsterKilled[5] = 3;  // not in the catalogue
    b.m_QuestCompleted[9] = 1;
    b.m_QuestCompleted[10] = 1;
    // Crafted 5 x 3 = 15, gathered 50 x 2 = 100 after the cap, kills 3 x 7 = 21 and the quest 40.
    // Monster 5 and quest 10 have no catalogue entry and add nothing.
    EXPECT_EQ(user->GetProgress(), 15 + 100 + 21 + 40);
    links.totalProgress = 5000;
    // Once condition 767 is set, the answer is links.totalProgress instead of the sum.
    b.m_Conditions[767] = 1;
    EXPECT_EQ(user->GetProgress(), 5000);
    links.game = false;
    // The missing game wins over the condition, which is still set.
    EXPECT_EQ(user->GetProgress(), 0);
}

// Every gathered object counts min(gathered, Max) x Progress, gathered or not: one without a limit
// (Max -1) adds -Progress from the start, so gathering it never moves the total.
TEST_F(FormulasTest, ProgressOfAGatheredObjectWithoutALimit) {
    s_ObjectFacts& unlimited = links.object(30);
    unlimited.ProgressType = 4, unlimited.Progress = 5, unlimited.Max = -1;
    s_ObjectFacts& limited = links.object(31);
    limited.ProgressType = 4, limited.Progress = 2, limited.Max = 3;
    // A crafted object with no creations yet adds 0, so the start value comes from object 30
    // alone.
    links.object(32).ProgressType = 1;
    links.objects[32].Progress = 4;
    const int start = user->GetProgress();
    EXPECT_EQ(start, -5);
    const struct {
        int object, gathered, progress;
    } rows[] = {{30, 1, -5}, {30, 40000, -5}, {31, 1, -5 + 2}, {31, 3, -5 + 6}, {31, 4, -5 + 6}};
    // Counts carry over from row to row: object 30 stays at 40000 while object 31 climbs. Its
    // limit of 3 makes the fourth one worth nothing, so the total stays at -5 + 6 = 1.
    for (const auto& r : rows) {
        user->m_BigData.m_NbGathered[r.object] = static_cast<int16_t>(r.gathered);
        EXPECT_EQ(user->GetProgress(), r.progress) << r.object << " gathered " << r.gathered;
    }
}
