// Monsters on the map: their hit points, healing, reach and strikes, chasing, fleeing and wandering,
// the steps from tile to tile, the night monsters leaving at daybreak, and the statistics of odd
// states, which must not flood the server.
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "MonsterFixture.h"
#include "save/c_Chest.h"
#include "save/c_SaveLinks.h"

namespace {

// One frame at 60 frames a second. The float literal matters: `1 / 60` in integers would be 0, and
// time would stand still in the tests that step by it.
constexpr float kFrame = 1.0f / 60;

// An amulet object with an invisibility bonus, as the game's catalogue would answer for it.
class AmuletLinks : public c_SaveLinks {
public:
    explicit AmuletLinks(int bonus) : m_bonus(bonus) {}
    // Any id but 900 gets default facts in which this class sets nothing. The chase test registers
    // and equips the same id 900, so the number has to change in both places together.
    s_ObjectFacts FindObject(int id) override {
        s_ObjectFacts f;
        if (id != 900) return f;
        f.found = true;
        f.AmuletInv = m_bonus;
        return f;
    }

private:
    int m_bonus;
};

}  // namespace

// Each row creates 400 monsters and compares the lowest and highest hit points with the exact ends
// of the allowed range. That checks two things at once: no roll falls outside the range, and both
// ends can be reached.
TEST_F(MonsterTest, HitPointsOfANewMonster) {
    type(1, 5);
    type(2, 5)->boss = true;
    type(3, 5)->chicken = true;
    c_MonsterList* plain = game->FindMonster(1);
    c_MonsterList* boss = game->FindMonster(2);
    // `base` is the middle of the roll and `varies` says whether there is a roll at all. The night
    // base is cut to an integer before the spread is taken, so a plain value of 33 would give 49,
    // not 49.5.
    const struct {
        const char* what;
        int typeId;
        bool night;
        int base;
        bool varies;
    } rows[] = {
        {"plain", 1, false, plain->GetHP(), true},
        {"night: half as much again", 1, true, static_cast<int>(plain->GetHP() * 1.5), true},
        {"boss: no roll", 2, false, boss->GetHP(), false},
        {"boss at night: no bonus either", 2, true, boss->GetHP(), false},
        {"chicken: none", 3, false, 0, false},
    };
    int spawnId = 10;
    for (const auto& row : rows) {
        // The seed is set again for each row, so a row's 400 rolls do not depend on how many
        // numbers the rows before it used. A different seed or a much smaller count could miss one
        // end of the range and fail the test.
        std::srand(11);
        c_SpawnMonster* s = spawnOf(spawnId++, row.typeId, row.night);
        // The starting values lie outside every expected result. `hi` begins at -1 rather than 0
        // so that the chicken's 0 hit points still count as a value that was seen.
        int lo = 1 << 30, hi = -1;
        for (int i = 0; i < 400; ++i) {
            // These monsters are never put on a map, so the test owns them and deletes them
            // itself.
            auto* monster = new c_MapMonster(s);
            EXPECT_EQ(monster->m_Hp, monster->m_MaxHp) << row.what;
            lo = std::min(lo, monster->m_Hp);
            hi = std::max(hi, monster->m_Hp);
            delete monster;
        }
        // A fifth of the base, rounded down: a base of 50 may roll 40 to 60, while 33 gives 660 /
        // 100 = 6 and so 27 to 39. Rows without a roll have a spread of 0, which makes both ends
        // equal the base.
        const int spread = row.varies ? row.base * 20 / 100 : 0;
        EXPECT_EQ(lo, row.base - spread) << row.what;
        EXPECT_EQ(hi, row.base + spread) << row.what;
    }
}

// The bar is 16 units wide at full health, so its scale is 16 * hp / maxHp with a floor of 1. Half
// health gives 8. At or below 0 hit points the scale stays at the floor and the bar is hidden
// instead, and a maximum of 0 must end the same way.
TEST_F(MonsterTest, TheHealthBarShowsTheShareLeft) {
    c_Map* m = field(12, 12);
    type(1);
    type(46);
    const struct {
        int typeId, hp, maxHp;
        float scale;
        bool visible;
    } rows[] = {
        {1, 100, 100, 16, true}, {1, 50, 100, 8, true},  {1, 3, 100, 1, true},  // 0.48 shows as 1
        {1, 0, 100, 1, false},   {1, 0, 0, 1, false},    // an animal's maximum of 0
        {1, -5, 100, 1, false},  {46, 50, 100, 8, false},  // type 46 blinks its bar in its update
    };
    int spawnId = 1;
    for (const auto& row : rows) {
        // The spawn id doubles as the column, so the seven monsters stand side by side in row 1 of
        // one map without taking each other's cell.
        c_MapMonster* monster = put(m, spawnOf(spawnId, row.typeId), spawnId, 1);
        ++spawnId;
        ASSERT_TRUE(monster);
        // Both values are overwritten after placing, because the maximum the monster was created
        // with is rolled. `IsAttacked` then builds the bar from the row's numbers.
        monster->m_MaxHp = row.maxHp;
        monster->m_Hp = row.hp;
        monster->IsAttacked();
        ASSERT_TRUE(monster->m_HpBar);
        EXPECT_FLOAT_EQ(monster->m_HpBar->getScaleX(), row.scale) << row.hp << "/" << row.maxHp;
        EXPECT_EQ(monster->m_HpBar->isVisible(), row.visible) << row.hp << "/" << row.maxHp;
        // A hit also starts the shake, whatever the hit points are. The counter of 9 matches the
        // nine frames followed in the shake test further down.
        EXPECT_EQ(monster->m_ShakeCount, 9);
    }
}

// Time advances in quarter seconds, which a float holds exactly, so the 1.5 second limit is met on
// the sixth step and not one step later through rounding.
TEST_F(MonsterTest, HurtMonstersHealAfterACalmSecondAndAHalf) {
    const struct {
        const char* what;
        int typeId;
        std::function<void(c_MonsterList*)> flags;
        // `heal` is one portion, cut to an integer with a minimum of 1. For 1000 hit points it is
        // 1000 / 30 = 33, and a quarter of that is 8. For 100 the quarter would be 0 and for a
        // maximum of 10 the thirtieth would be 0, so both become 1.
        int maxHp, heal;
    } rows[] = {
        {"a thirtieth", 1, [](c_MonsterList*) {}, 100, 3},
        {"a flee type a quarter of that", 1, [](c_MonsterList* t) { t->flee = true; }, 100, 1},
        {"large", 1, [](c_MonsterList*) {}, 1000, 33},
        {"large and fleeing", 1, [](c_MonsterList* t) { t->flee = true; }, 1000, 8},
        {"at least 1", 1, [](c_MonsterList*) {}, 10, 1},
        {"the final boss a six-hundredth", 112, [](c_MonsterList*) {}, 6000, 10},
        {"chickens do not heal", 1, [](c_MonsterList* t) { t->chicken = true; }, 100, 0},
        {"animals do not heal", 1, [](c_MonsterList* t) { t->animal = true; }, 100, 0},
    };
    int typeId = 200;
    for (const auto& row : rows) {
        c_Map* m = field(12, 12);
        // The player is kept 16 steps away from the monster at (2, 2). Close by, it would chase or
        // strike, and striking keeps it from healing.
        stand(10, 10);
        // Type 112 must keep its number, since its slower healing hangs on it. The other rows take
        // a fresh type from 200 upward, so a flag set by one row, such as `flee`, cannot leak into
        // the next. Their `typeId` of 1 merely means an ordinary type.
        const int id = row.typeId == 112 ? 112 : typeId++;
        if (!game->FindMonster(id)) type(id);
        row.flags(game->FindMonster(id));
        c_MapMonster* monster = put(m, spawnOf(id, id, false, true, true), 2, 2);
        ASSERT_TRUE(monster);
        monster->m_MaxHp = row.maxHp;
        // Half of the maximum leaves room for both portions, so the cap at full health does not
        // hide a wrong amount.
        monster->m_Hp = row.maxHp / 2;
        const int start = monster->m_Hp;
        run(monster, 5, 0.25f);  // 1.25 s of calm
        EXPECT_EQ(monster->m_Hp, start) << row.what;
        // The sixth step completes 1.5 seconds and brings the first portion. The seventh, below,
        // must bring nothing, which shows that healing comes in portions and not in every frame
        // once the monster is calm.
        run(monster, 1, 0.25f);
        EXPECT_EQ(monster->m_Hp, start + row.heal) << row.what;
        run(monster, 1, 0.25f);
        EXPECT_EQ(monster->m_Hp, start + row.heal) << row.what;
        // A hit does not hold the healing back.
        monster->IsAttacked();
        // This is the eighth step, 2.0 seconds in. The second portion therefore follows half a
        // second after the first instead of waiting another 1.5 seconds.
        run(monster, 1, 0.25f);
        EXPECT_EQ(monster->m_Hp, start + 2 * row.heal) << row.what;
        // Healing must also redraw a bar that is already there. For the first row, 50 + 2 * 3 = 56
        // of 100 gives 56 * 16 / 100 = 8.96. Rows that do not heal are left out.
        if (row.heal > 0 && monster->m_HpBar) {
            EXPECT_FLOAT_EQ(monster->m_HpBar->getScaleX(),
                            std::max(1.0f, static_cast<float>(monster->m_Hp * 16) / static_cast<float>(row.maxHp)));
        }
    }

    // Healed to full, the bar goes away.
    c_Map* m = field(12, 12);
    type(301);
    c_MapMonster* monster = put(m, spawnOf(301, 301, false, true, true), 2, 2);
    monster->m_MaxHp = 100;
    // One point is missing while a portion is 3, so the sum of 102 has to be capped at 100.
    monster->m_Hp = 99;
    monster->IsAttacked();
    run(monster, 6, 0.25f);
    EXPECT_EQ(monster->m_Hp, 100);
    EXPECT_EQ(monster->m_HpBar, nullptr);
    // Reaching full health also sets the calm time back, so the next wound waits the full 1.5
    // seconds again.
    EXPECT_EQ(monster->m_CalmTime, 0);
}

// The monster stays at (5, 5) and the player is moved around it. An ordinary one reaches the four
// neighbouring tiles but not the diagonal. An extra-big one also reaches a diagonal tile and two
// columns to the side, but not three.
TEST_F(MonsterTest, ThePlayerIsInReachBesideTheMonsterWithoutAWallBetween) {
    type(1, 5);
    type(2, 5)->extrabig = true;
    // A wall lies on the edge between two tiles and may be recorded on either of them, so both
    // forms must stop the reach. A wall on an edge that is not between the two changes nothing.
    const struct {
        const char* what;
        int typeId, pc, pr;
        std::function<void(c_Map*)> setup;
        bool reach;
    } rows[] = {
        {"right", 1, 6, 5, [](c_Map*) {}, true},
        {"left", 1, 4, 5, [](c_Map*) {}, true},
        {"above", 1, 5, 4, [](c_Map*) {}, true},
        {"below", 1, 5, 6, [](c_Map*) {}, true},
        {"diagonal", 1, 6, 6, [](c_Map*) {}, false},
        {"two columns away", 1, 7, 5, [](c_Map*) {}, false},
        {"its own wall toward him", 1, 6, 5, [](c_Map* m) { m->TileAt(5, 5)->nocrosseast = true; }, false},
        {"his tile's wall toward it", 1, 6, 5, [](c_Map* m) { m->TileAt(6, 5)->nocrosswest = true; }, false},
        {"a wall on another side", 1, 5, 6, [](c_Map* m) { m->TileAt(5, 5)->nocrossnorth = true; }, true},
        {"in the balloon", 1, 6, 5, [](c_Map*) { g_UserData->IsInBalloon = true; }, false},
        {"extra big: two columns away", 2, 7, 5, [](c_Map*) {}, true},
        {"extra big: two columns away, walled", 2, 7, 5, [](c_Map* m) { m->TileAt(7, 5)->nocrosswest = true; }, false},
        {"extra big: diagonal", 2, 4, 6, [](c_Map*) {}, true},
        {"extra big: three columns away", 2, 8, 5, [](c_Map*) {}, false},
    };
    int spawnId = 1;
    for (const auto& row : rows) {
        // The balloon row sets this flag in the shared user data. Without the reset, the extra-big
        // rows after it would see a player out of reach for the wrong reason.
        user->IsInBalloon = false;
        c_Map* m = field(12, 12);
        stand(10, 10);
        c_MapMonster* monster = put(m, spawnOf(spawnId++, row.typeId), 5, 5);
        ASSERT_TRUE(monster) << row.what;
        stand(row.pc, row.pr);
        // The walls go in after the monster is placed, so they can influence the reach but not the
        // placing.
        row.setup(m);
        EXPECT_EQ(monster->PlayerInReach(), row.reach) << row.what;
    }
    user->IsInBalloon = false;
}

// With steps of a quarter second the strikes fall on frames 1, 5 and 9, a full second apart. The
// lunge shifts the monster by 10 on the striking frame and is undone on the third frame after it.
TEST_F(MonsterTest, AMonsterBesideThePlayerStrikesOnceASecondAndLunges) {
    c_MonsterList* t = type(1, 5);
    c_Map* m = field(12, 12);
    stand(10, 10);
    c_MapMonster* monster = put(m, spawnOf(1, 1), 5, 5);
    ASSERT_TRUE(monster);
    run(monster, 30, kFrame);  // fades in
    stand(6, 5);
    const float x = monster->getPositionX(), y = monster->getPositionY();
    // The sounds so far are read and thrown away, so that the check below sees just the one made
    // by the strike.
    sounds();
    // The monster is left wounded on purpose. The nine frames that follow last 2.25 seconds, long
    // enough for a calm monster to heal, so hit points still at 60 prove that striking holds the
    // healing back.
    monster->m_MaxHp = 100;
    monster->m_Hp = 60;
    monster->update(0.25f);
    ASSERT_EQ(recorder->hits.size(), 1u);
    EXPECT_EQ(recorder->hits[0].damage, t->GetDamage());
    EXPECT_EQ(recorder->hits[0].attacker, t);
    EXPECT_FALSE(recorder->hits[0].fixed);
    EXPECT_EQ(sounds(), std::vector<std::string>{"monster_attack 50"});
    // The lunge toward him, taken back in the fourth frame.
    EXPECT_EQ(monster->getPositionX(), x + 10);
    EXPECT_EQ(monster->getPositionY(), y);
    run(monster, 2, 0.25f);
    EXPECT_EQ(monster->getPositionX(), x + 10);
    run(monster, 1, 0.25f);
    EXPECT_EQ(monster->getPositionX(), x);
    EXPECT_EQ(recorder->hits.size(), 1u);
    run(monster, 1, 0.25f);  // the second strike, a second after the first
    EXPECT_EQ(recorder->hits.size(), 2u);
    run(monster, 4, 0.25f);
    EXPECT_EQ(recorder->hits.size(), 3u);
    // Striking keeps it from healing.
    EXPECT_EQ(monster->m_Hp, 60);
    EXPECT_FALSE(monster->m_Moving);

    // A night monster hits harder; nothing strikes a player without hit points or from the
    // balloon, and a monster without hit points does not strike.
    game->m_TimeOfDay = 3600;
    // The clock stands at 3600, before the 14400 at which night monsters leave. After that hour
    // this one would fade out instead of striking.
    c_MapMonster* night = put(m, spawnOf(2, 1, true), 2, 8);
    stand(2, 9);
    recorder->hits.clear();
    night->update(0.25f);
    ASSERT_EQ(recorder->hits.size(), 1u);
    // The night bonus depends on the level of 5: 5 / 2 is 2 in integers, times 3 is 6, plus 12
    // makes 18 more than the type's usual damage.
    EXPECT_EQ(recorder->hits[0].damage, t->GetDamage() + (5 / 2) * 3 + 12);
    const struct {
        const char* what;
        std::function<void()> setup;
    } refusals[] = {
        {"player without hit points", [] { g_UserData->Hp = 0; }},
        {"player in the balloon", [] { g_UserData->IsInBalloon = true; }},
        {"monster without hit points", [night] { night->m_Hp = 0; }},
    };
    // Every case starts from a state in which the monster would strike, and then one condition is
    // spoiled. Clearing the cooldown is essential: the strike just made would otherwise keep the
    // monster quiet and every refusal would pass without being tested.
    for (const auto& r : refusals) {
        user->Hp = 300;
        user->IsInBalloon = false;
        night->m_Hp = night->m_MaxHp;
        night->m_AttackCooldown = 0;
        r.setup();
        recorder->hits.clear();
        night->update(0.25f);
        EXPECT_TRUE(recorder->hits.empty()) << r.what;
    }
    user->IsInBalloon = false;
}

// The radius is read off from outside: for each distance from 2 to 9 a fresh monster gets a single
// update, and whether it starts to move tells if it noticed the player. Distance 1 is left out
// because there it would strike instead of stepping.
TEST_F(MonsterTest, TheChaseRadiusFollowsTheLevels) {
    const struct {
        const char* what;
        int typeId, level, playerLevel, amulet, challenge;
        // The farthest distance at which it chases. It starts at 3 for a lower level, 4 for an
        // equal one, 5 for two above and 6 for three above. Challenge adds 1, and the amulet's
        // bonus is taken off: 5 - 2 = 3. A radius of 1 means no chase at any distance tried here.
        int radius;
    } rows[] = {
        {"lower level", 1, 3, 8, 0, 0, 3},
        {"same level", 2, 8, 8, 0, 0, 4},
        {"two above", 3, 10, 8, 0, 0, 5},
        {"two above, challenge", 4, 10, 8, 0, 1, 6},
        {"two above, invisibility 2", 5, 10, 8, 2, 0, 3},
        {"three above", 6, 11, 8, 0, 0, 6},
        {"far above, challenge: never from 8", 7, 20, 8, 0, 1, 7},
        {"invisibility beyond the radius", 8, 1, 8, 5, 0, 1},
        {"types 109 to 111 always 5", 110, 1, 8, 5, 0, 5},
    };
    addObject(900, "amulet");
    // The links are set as current through a raw pointer, so this object has to outlive its use.
    // The loop sets the current links back to null before the next round replaces, and thereby
    // destroys, the old one.
    std::unique_ptr<AmuletLinks> links;
    int spawnId = 1000;
    for (const auto& row : rows) {
        type(row.typeId, row.level);
        user->Level = row.playerLevel;
        user->ChallengeLevel = row.challenge;
        links = std::make_unique<AmuletLinks>(row.amulet);
        c_SaveLinks::setCurrent(links.get());
        if (row.amulet) user->Equipment->AddItem(900, 1, 12);
        // This guards the row itself. If the amulet were not picked up from the equipment, the
        // distances below would test the wrong bonus.
        ASSERT_EQ(user->GetAmuletInvisibilityeBonus(), row.amulet) << row.what;
        for (int distance = 2; distance <= 9; ++distance) {
            c_Map* m = field(14, 10);
            stand(13, 9);
            c_MapMonster* monster = put(m, spawnOf(spawnId++, row.typeId), 2, 5);
            ASSERT_TRUE(monster);
            // The player moves along the monster's own row, so the distance is a plain count of
            // columns and the expected first step leads to column 3.
            stand(2 + distance, 5);
            monster->update(kFrame);
            // The limit of 8 is written out as a rule of its own. It holds however far the levels
            // and the challenge would stretch the radius.
            const bool chases = distance <= row.radius && distance < 8;
            EXPECT_EQ(monster->m_Moving, chases) << row.what << " at " << distance;
            if (chases) {
                EXPECT_EQ(monster->m_TargetX, 3) << row.what;
            }
        }
        user->Equipment->Empty();
        c_SaveLinks::setCurrent(nullptr);
    }
    user->ChallengeLevel = 0;
}

// The monster compares the distance in columns with that in rows, goes along the larger and
// prefers rows on a tie. If that step is not allowed it tries the other axis toward the player,
// and if that fails too it stays.
TEST_F(MonsterTest, AChaserStepsAlongTheLongerDistanceAndAroundWhatStopsIt) {
    type(1, 5);
    const struct {
        const char* what;
        int pc, pr;
        std::function<void(c_Map*)> setup;
        int tc, tr;  // its target; (5, 5) when it stays
    } rows[] = {
        {"right", 8, 5, [](c_Map*) {}, 6, 5},
        {"left", 2, 5, [](c_Map*) {}, 4, 5},
        {"down", 5, 8, [](c_Map*) {}, 5, 6},
        {"up", 5, 2, [](c_Map*) {}, 5, 4},
        {"rows when they differ more", 7, 8, [](c_Map*) {}, 5, 6},
        {"rows when the differences are equal", 7, 7, [](c_Map*) {}, 5, 6},
        {"columns when they differ more", 8, 7, [](c_Map*) {}, 6, 5},
        {"around a blocked cell: down", 8, 6, [](c_Map* m) { m->TileAt(6, 5)->block = 1; }, 5, 6},
        {"around a wall: up", 8, 4, [](c_Map* m) { m->TileAt(5, 5)->nocrosseast = true; }, 5, 4},
        {"around water: right", 6, 8, [](c_Map* m) { m->TileAt(5, 6)->block = 2; }, 6, 5},
        {"both ways stopped", 8, 6,
         [](c_Map* m) {
             // The player at (8, 6) is 3 columns and 1 row away, so the monster tries right first
             // and finds a blocked cell. Down is its second choice, and there the wall is recorded
             // on the target's tile instead of its own.
             m->TileAt(6, 5)->block = 1;
             m->TileAt(5, 6)->nocrossnorth = true;
         },
         5, 5},
    };
    int spawnId = 1;
    for (const auto& row : rows) {
        c_Map* m = field(12, 12);
        stand(11, 11);
        c_MapMonster* monster = put(m, spawnOf(spawnId++, 1), 5, 5);
        ASSERT_TRUE(monster);
        stand(row.pc, row.pr);
        // The obstacles are set after placing and before the single update that chooses the step.
        row.setup(m);
        sounds();
        monster->update(kFrame);
        EXPECT_EQ(monster->m_TargetX, row.tc) << row.what;
        EXPECT_EQ(monster->m_TargetY, row.tr) << row.what;
        const bool steps = row.tc != 5 || row.tr != 5;
        EXPECT_EQ(monster->m_Moving, steps) << row.what;
        // Its steps sound softer the further they are from the player.
        const int dx = row.tc - row.pc, dy = row.tr - row.pr;
        // The distance runs from the target to the player and is cut to an integer before
        // dividing. From (6, 5) to (8, 5) it is 2, giving 15. From (5, 6) to (7, 7) the root of 5
        // also becomes 2, and from (5, 6) to (8, 6) it is 3, giving 10. No row puts the target on
        // the player's tile, so the divisor is not 0.
        const int volume = 30 / static_cast<int>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
        EXPECT_EQ(sounds(), steps ? std::vector<std::string>{"monster_step " + std::to_string(volume)}
                                  : std::vector<std::string>{})
            << row.what;
        // The target is reserved at once.
        EXPECT_EQ(m->TileAt(row.tc, row.tr)->m_Monster, monster) << row.what;
    }
}

// A fleeing monster picks at random among steps that do not bring it closer. Thirty seeds are
// tried so that each permitted direction turns up at least once, and the set comparison at the end
// also rules out any other.
TEST_F(MonsterTest, FleeingKindsStepAwayFromThePlayer) {
    type(1)->chicken = true;
    type(53)->flee = true;
    std::set<std::pair<int, int>> targets;
    for (unsigned seed = 1; seed <= 30; ++seed) {
        std::srand(seed);
        c_Map* m = field(12, 12);
        stand(11, 11);
        c_MapMonster* monster = put(m, spawnOf(static_cast<int>(seed), 1), 5, 5);
        stand(7, 5);
        monster->update(kFrame);
        ASSERT_TRUE(monster->m_Moving) << seed;
        // Distance is counted in columns plus rows. From (5, 5) to the player at (7, 5) it is 2.
        // Left, up and down make it 3, while right would make it 1 and must not be chosen.
        const int before = 2, after = std::abs(7 - monster->m_TargetX) + std::abs(5 - monster->m_TargetY);
        EXPECT_GE(after, before) << seed;
        targets.emplace(monster->m_TargetX, monster->m_TargetY);
    }
    // Up, down and left keep the distance or add to it; each is taken at random.
    EXPECT_EQ(targets, (std::set<std::pair<int, int>>{{5, 4}, {5, 6}, {4, 5}}));

    // These rows fix the edge of the range. At 6 columns the chicken stays while type 53 still
    // runs, and one row further down type 53 stays as well.
    const struct {
        const char* what;
        int typeId, pc, pr;
        std::function<void(c_Map*)> setup;
        bool moves;
    } rows[] = {
        {"out of its range", 1, 11, 5, [](c_Map*) {}, false},
        {"type 53 flees from one tile further", 53, 11, 5, [](c_Map*) {}, true},
        {"type 53 out of its range", 53, 11, 6, [](c_Map*) {}, false},
        {"cornered: the only free way leads closer", 1, 7, 5,
         [](c_Map* m) {
             // Up and down are blocked, and the way left is closed by a wall on the neighbour's
             // east side. Right is free but leads from distance 2 to 1, so the monster stands
             // still rather than approach.
             m->TileAt(5, 4)->block = 1;
             m->TileAt(5, 6)->block = 1;
             m->TileAt(4, 5)->nocrosseast = true;
         },
         false},
    };
    int spawnId = 100;
    for (const auto& row : rows) {
        c_Map* m = field(12, 12);
        stand(11, 11);
        c_MapMonster* monster = put(m, spawnOf(spawnId++, row.typeId), 5, 5);
        stand(row.pc, row.pr);
        row.setup(m);
        monster->update(kFrame);
        EXPECT_EQ(monster->m_Moving, row.moves) << row.what;
    }
}

TEST_F(MonsterTest, AWandererStaysWhereThePassabilityRulesLetIt) {
    // A pen of 4 x 4 cells (columns and rows 3 to 6): a blocked row above, water to the right, a
    // wall to the left and cells no monster may enter below.
    c_Map* m = field(12, 12);
    // Each side of the pen uses a different kind of barrier, so a rule that failed for one of them
    // would let the monster out on that side.
    for (int i = 2; i <= 7; ++i) {
        m->TileAt(i, 2)->block = 1;
        m->TileAt(7, i)->block = 2;
        m->TileAt(3, i)->nocrosswest = true;
        m->TileAt(i, 7)->nomonster = true;
    }
    type(1, 1);
    stand(11, 11);
    c_SpawnMonster* s = spawnOf(1, 1, false, false);
    c_MapMonster* monster = put(m, s, 4, 4);
    ASSERT_TRUE(monster);
    std::srand(3);
    const float t = 64;
    int arrivals = 0;
    std::set<std::pair<int, int>> visited;
    // 20000 frames are about 333 seconds of game time. The conditions are checked after each
    // frame, so even a single bad one fails the test at once.
    for (int frame = 0; frame < 20000; ++frame) {
        // These are taken before the update, because the update may finish one step. Comparing the
        // old tile with the new target below shows that no more than one tile was covered.
        const bool wasMoving = monster->m_Moving;
        const int fromX = monster->m_PosX, fromY = monster->m_PosY;
        monster->update(kFrame);
        ASSERT_GE(monster->m_PosX, 3);
        ASSERT_LE(monster->m_PosX, 6);
        ASSERT_GE(monster->m_PosY, 3);
        ASSERT_LE(monster->m_PosY, 6);
        ASSERT_GE(monster->m_TargetX, 3);
        ASSERT_LE(monster->m_TargetX, 6);
        ASSERT_GE(monster->m_TargetY, 3);
        ASSERT_LE(monster->m_TargetY, 6);
        // One tile at a time, never beyond the target.
        ASSERT_LE(std::abs(monster->m_TargetX - fromX) + std::abs(monster->m_TargetY - fromY), 1);
        ASSERT_LE(std::abs(monster->m_PixelPosX - static_cast<float>(monster->m_TargetX) * t), t);
        ASSERT_LE(std::abs(monster->m_PixelPosY - static_cast<float>(monster->m_TargetY) * t), t);
        // Only its own tile and its target record it.
        std::string expected = std::to_string(monster->m_PosX) + "," + std::to_string(monster->m_PosY);
        if (monster->m_Moving) {
            const std::string target = std::to_string(monster->m_TargetX) + "," + std::to_string(monster->m_TargetY);
            // The helper lists cells row by row and from left to right within a row. A step from
            // (4, 4) up to (4, 3) must therefore read "4,3 4,4", with the target first, and a step
            // to the right puts the target last.
            expected = monster->m_TargetY < monster->m_PosY ||
                               (monster->m_TargetY == monster->m_PosY && monster->m_TargetX < monster->m_PosX)
                           ? target + " " + expected
                           : expected + " " + target;
        }
        ASSERT_EQ(recorded(m), expected) << frame;
        // Moving before the update and still after it means an arrival. The spawn's saved position
        // must have followed by then, or a reloaded game would find the monster on an older tile.
        if (wasMoving && !monster->m_Moving) {
            ++arrivals;
            visited.emplace(monster->m_PosX, monster->m_PosY);
            EXPECT_EQ(s->Saved().m_PosX, monster->m_PosX);
            EXPECT_EQ(s->Saved().m_PosY, monster->m_PosY);
        }
    }
    // Lower bounds only, since the walk is random. They prove that the monster really wandered,
    // because one that stood still would pass every check inside the loop. The pen has 16 cells,
    // of which 10 must be reached.
    EXPECT_GE(arrivals, 20);
    EXPECT_GE(visited.size(), 10u);
}

// Large steps of 0.1 seconds are combined with speeds up to 500, so a naive advance would jump far
// beyond the target. The position is checked after every frame and must end exactly on the tile.
TEST_F(MonsterTest, AStepNeverCarriesTheMonsterPastItsTarget) {
    const struct {
        int pc, pr;  // the player it chases, three tiles away
        int tc, tr;
    } ways[] = {{8, 5, 6, 5}, {2, 5, 4, 5}, {5, 8, 5, 6}, {5, 2, 5, 4}};
    int spawnId = 1;
    for (const float speed : {2.0f, 50.0f, 500.0f}) {
        for (const auto& way : ways) {
            const int id = spawnId++;
            // Speed belongs to the type, so each combination gets a type of its own under the same
            // number as its spawn.
            type(id, 5, speed);
            c_Map* m = field(12, 12);
            stand(11, 11);
            c_SpawnMonster* s = spawnOf(id, id);
            c_MapMonster* monster = put(m, s, 5, 5);
            ASSERT_TRUE(monster);
            stand(way.pc, way.pr);
            // `lo` is the starting edge at 320 and `hi` the target edge, 384 or 256 depending on
            // the direction. For steps left or up `hi` is the smaller one, which is why the checks
            // below sort the two.
            const float lo = 5 * 64.0f, hi = static_cast<float>(way.tc == 5 ? way.tr : way.tc) * 64.0f;
            int frames = 0;
            do {
                monster->update(0.1f);
                ++frames;
                const float at = way.tc != 5 ? monster->m_PixelPosX : monster->m_PixelPosY;
                ASSERT_GE(at, std::min(lo, hi)) << speed;
                // The loop ends on the first arrival, before the monster can take its next step
                // toward the player. The limit of 200 frames turns a monster that never arrives
                // into a failure instead of an endless loop.
                ASSERT_LE(at, std::max(lo, hi)) << speed;
            } while (monster->m_Moving && frames < 200);
            EXPECT_FALSE(monster->m_Moving) << speed;
            EXPECT_EQ(monster->m_PosX, way.tc) << speed;
            EXPECT_EQ(monster->m_PosY, way.tr) << speed;
            EXPECT_EQ(monster->m_PixelPosX, way.tc * 64.0f) << speed;
            EXPECT_EQ(monster->m_PixelPosY, way.tr * 64.0f) << speed;
            EXPECT_EQ(monster->getPositionX(), way.tc * 64.0f) << speed;
            EXPECT_EQ(monster->getPositionY(), way.tr * 64.0f) << speed;
            // Just the new tile may be recorded. A leftover entry on (5, 5) would keep that cell
            // occupied for other monsters.
            EXPECT_EQ(recorded(m), std::to_string(way.tc) + "," + std::to_string(way.tr)) << speed;
            EXPECT_EQ(s->Saved().m_PosX, way.tc);
            EXPECT_EQ(s->Saved().m_PosY, way.tr);
            if (speed >= 50) {
                EXPECT_EQ(frames, 1) << "a fast monster arrives in one frame";
            }
        }
    }
}

// Several monsters are driven into border situations for 600 frames, and the journal is then
// searched for repeated lines. The same condition comes up frame after frame, so without a memory
// of what was said it would be written many times.
TEST_F(MonsterTest, OddStatesAtTheBorderAreReportedOncePerSpawn) {
    type(1, 1)->chicken = true;
    type(2, 1);
    c_Map* m = field(10, 10);
    stand(9, 9);
    // A chicken in the first inner column flees along it: stepping into the border column has a
    // neighbour outside the map.
    c_MapMonster* chicken = put(m, spawnOf(601, 1), 1, 4);
    // Two monsters a damaged save left on the border column: one wanders, one flees.
    auto onBorder = [&](c_SpawnMonster* s, int row) {
        c_MapMonster* monster = put(m, s, 1, row);
        m->TileAt(1, row)->SetMonster(nullptr, false, true);
        monster->SetPosX(0);
        monster->m_TargetX = 0;
        m->TileAt(0, row)->SetMonster(monster, false, true);
        return monster;
    };
    c_MapMonster* wanderer = onBorder(spawnOf(602, 2, false, false), 6);
    c_MapMonster* fleeing = onBorder(spawnOf(603, 1), 8);
    c_MapMonster* second = onBorder(spawnOf(604, 2, false, false), 2);
    for (int frame = 0; frame < 600; ++frame) {
        // The player is moved before each update because every monster needs him elsewhere: near
        // the two that flee and far from the two that wander. Keeping him two columns from the
        // chicken makes it flee all the time.
        stand(chicken->m_PosX + 2, chicken->m_PosY);
        chicken->update(kFrame);
        stand(2, 8);
        fleeing->update(kFrame);
        stand(9, 9);
        wanderer->update(kFrame);
        second->update(kFrame);
    }
    // Each statistic once for each spawn that met it, and each followed by the column and row.
    std::map<std::string, std::vector<std::string>> said;
    size_t reports = 0;
    for (const std::string& line : vx::Journal::get("stats").lines()) {
        const std::string name = line.substr(0, line.find(' '));
        // The X and Y lines accompany a report and carry the position, so they are not counted as
        // reports. They are compared with the total further down, which proves that each report
        // has exactly one of both.
        if (name.rfind("BugMonster", 0) != 0 || name == "BugMonsterX" || name == "BugMonsterY") continue;
        said[name].push_back(line.substr(name.size() + 1));
        ++reports;
    }
    // A set drops duplicates, so equal sizes mean that no spawn was named twice under the same
    // statistic.
    for (const auto& [name, spawns] : said)
        EXPECT_EQ(std::set<std::string>(spawns.begin(), spawns.end()).size(), spawns.size()) << name;
    // Reading a missing name through the brackets creates an empty list. A statistic that was not
    // written therefore fails the comparison rather than stopping the test.
    EXPECT_EQ(said["BugMonster33"], (std::vector<std::string>{"602", "604"}));
    EXPECT_EQ(said["BugMonster"], std::vector<std::string>{"603"});
    EXPECT_EQ(said["BugMonsterTile4"], (std::vector<std::string>{"601", "603"}));
    EXPECT_EQ(count("BugMonsterX"), reports);
    EXPECT_EQ(count("BugMonsterY"), reports);
    // A new run reports again.
    c_MapMonster::ResetReports();
    // A single update is enough: the wanderer is still on the border column, so the count goes
    // from 2 to 3 as soon as the memory is cleared.
    wanderer->update(kFrame);
    EXPECT_EQ(count("BugMonster33"), 3u);
}

TEST_F(MonsterTest, NightMonstersLeaveAtDaybreakWithoutLoot) {
    type(1, 1, 0.5f);
    c_Map* m = field(12, 12);
    stand(11, 11);
    game->m_TimeOfDay = 3 * 3600;
    // Bucket 1 in order of creation: day, night, day, night (walking).
    c_SpawnMonster* day1 = spawnOf(1, 1);
    c_SpawnMonster* night31 = spawnOf(31, 1, true);
    c_SpawnMonster* day91 = spawnOf(91, 1);
    c_SpawnMonster* night61 = spawnOf(61, 1, true);
    // The long timer makes the later check of 1 remaining second meaningful, since the usual wait
    // would have been 300.
    night31->timer = night61->timer = 300;
    c_MapMonster* a = put(m, day1, 2, 2);
    put(m, night31, 4, 2);
    c_MapMonster* c = put(m, day91, 6, 2);
    c_MapMonster* walker = put(m, night61, 8, 5);
    stand(8, 8);  // it chases: one step down, slowly
    // At a speed of 0.5 one frame leaves the walker in the middle of its step. It then holds both
    // (8, 5) and (8, 6), and its removal must free the two of them.
    walker->update(kFrame);
    ASSERT_TRUE(walker->m_Moving);
    EXPECT_EQ(recorded(m), "2,2 4,2 6,2 8,5 8,6");
    stand(11, 11);

    // One second before the limit nothing may be removed. The next block moves the clock to
    // exactly 14400, which already counts as day.
    game->m_TimeOfDay = 14399;
    m->RemoveNightMonsters();
    EXPECT_EQ(m->m_MonsterBuckets[1].size(), 4u);

    game->m_TimeOfDay = 14400;
    m->RemoveNightMonsters();
    // The day monsters must also keep their order and be the very same objects.
    EXPECT_EQ(m->m_MonsterBuckets[1], (std::vector<c_MapMonster*>{a, c}));
    EXPECT_EQ(recorded(m), "2,2 6,2");
    for (c_SpawnMonster* s : {night31, night61}) {
        EXPECT_EQ(s->Saved().m_Placed, 0);
        EXPECT_EQ(s->m_Remaining, 1) << "a night spawn comes back a second later";
    }
    // Leaving at daybreak is not a kill, so the player's count for this type stays at 0.
    EXPECT_EQ(user->m_BigData.m_MonsterKilled[1], 0);

    // One still in view fades out on its own at daybreak.
    c_SpawnMonster* late = spawnOf(7, 1, true);
    c_MapMonster* fading = put(m, late, 5, 8);
    // One update starts the fade and already frees the tile and marks the spawn as not placed,
    // although the monster is still partly visible. Others can use the cell without waiting for
    // the fade to end.
    fading->update(kFrame);
    EXPECT_FLOAT_EQ(fading->m_DeathFade, 0.8f);
    EXPECT_EQ(m->TileAt(5, 8)->m_Monster, nullptr);
    EXPECT_EQ(late->Saved().m_Placed, 0);

    // Dying after a kill: the player's death heals every other one.
    a->m_Hp = 1;
    // The hit is there to create a bar, so that the reset has something to take away besides
    // restoring the hit points.
    a->IsAttacked();
    m->ResetMonsterHP();
    EXPECT_EQ(a->m_Hp, a->m_MaxHp);
    EXPECT_EQ(a->m_HpBar, nullptr);
}

// Each row builds a fresh 7 x 7 map with a monster on (3, 3), changes one thing and asks about a
// single cell. The type is fresh as well, so flags do not carry over between rows.
TEST_F(MonsterTest, WhereAMonsterMayStep) {
    struct Row {
        const char* what;
        // The setup receives the map, the monster's type and the monster itself, and runs after
        // placing. It may therefore create states that placing would have refused.
        std::function<void(c_Map*, c_MonsterList*, c_MapMonster*)> setup;
        int tc, tr;  // the cell it would step onto; it stands on (3, 3)
        bool allowed;
        // Null means that the row makes no claim about reports, not that none may be written.
        const char* statistic = nullptr;  // said once
    };
    auto object = [](c_Map* m, int c, int r, std::function<void(c_ObjectList*)> flags) {
        // The number keeps growing across rows because `try_emplace` leaves an existing entry
        // alone. A reused id would leave the catalogue with the older object and its flags.
        static int id = 700;
        auto* o = new c_ObjectList(id++);
        o->Init("rock", "", "rock", 5, 0, false, -1, -1, false, false, false, "", 0);
        flags(o);
        g_Game->m_Objects.try_emplace(o->id, o);
        m->CreateNewObject(nullptr, o, c, r, 1);
    };
    auto untyped = [](c_Map* m, int c, int r) { m->TileAt(c, r)->m_Object = new c_MapObject(nullptr, nullptr, 1, "x"); };
    // Types for these neighbours start at 500, away from the rows' own numbers that start at 10.
    // The flags are set before placing, so the monster is on the map with its final size.
    auto other = [this](c_Map* m, int c, int r, std::function<void(c_MonsterList*)> flags) {
        static int id = 500;
        c_MonsterList* t = type(id);
        flags(t);
        put(m, spawnOf(id, id), c, r);
        ++id;
    };
    // Water needs both parts: the block kind 2 and a tile name, which is compared with the names
    // listed in the monster's type.
    auto water = [](c_Map* m, int c, int r) {
        m->TileAt(c, r)->block = 2;
        m->RenameCell(m->TileAt(c, r), "tile_300");
    };
    auto none = [](c_Map*, c_MonsterList*, c_MapMonster*) {};
    const Row rows[] = {
        {"free ground", none, 4, 3, true},
        {"a cell another monster holds", [&](c_Map* m, c_MonsterList*, c_MapMonster*) { other(m, 4, 3, [](c_MonsterList*) {}); }, 4, 3, false},
        {"its own reserved target", [](c_Map* m, c_MonsterList*, c_MapMonster* mm) { m->TileAt(4, 3)->m_Monster = mm; }, 4, 3, true},
        {"its type gone from the catalogue", [](c_Map*, c_MonsterList*, c_MapMonster* mm) { mm->m_SpawnMonster->MonsterId = 999; }, 4, 3, false, "BugMonsterNoParentMonsterID"},
        {"a cell no monster may enter", [](c_Map* m, c_MonsterList*, c_MapMonster*) { m->TileAt(4, 3)->nomonster = true; }, 4, 3, false},
        {"... unless it is an animal",
         [](c_Map* m, c_MonsterList* t, c_MapMonster*) {
             // The cell is closed to monsters in general, and the type's `animal` flag alone lifts
             // the ban.
             m->TileAt(4, 3)->nomonster = true;
             t->animal = true;
         },
         4, 3, true},
        {"an object without a type", [&](c_Map* m, c_MonsterList*, c_MapMonster*) { untyped(m, 4, 3); }, 4, 3, false, "BugMonsterObject"},
        {"a blocking object", [&](c_Map* m, c_MonsterList*, c_MapMonster*) { object(m, 4, 3, [](c_ObjectList* o) { o->block = true; }); }, 4, 3, false},
        {"a special object", [&](c_Map* m, c_MonsterList*, c_MapMonster*) { object(m, 4, 3, [](c_ObjectList* o) { o->special = true; }); }, 4, 3, false},
        {"a hidden special object",
         [&](c_Map* m, c_MonsterList*, c_MapMonster*) {
             // Hidden cancels special: the same object without `hidden` stops the monster in the
             // row above.
             object(m, 4, 3, [](c_ObjectList* o) { o->special = o->hidden = true; });
         },
         4, 3, true},
        {"an object in the way of nothing", [&](c_Map* m, c_MonsterList*, c_MapMonster*) { object(m, 4, 3, [](c_ObjectList*) {}); }, 4, 3, true},
        {"blocked kind 1", [](c_Map* m, c_MonsterList*, c_MapMonster*) { m->TileAt(4, 3)->block = 1; }, 4, 3, false},
        {"blocked kind 5", [](c_Map* m, c_MonsterList*, c_MapMonster*) { m->TileAt(4, 3)->block = 5; }, 4, 3, false},
        {"a water monster on ground", [](c_Map*, c_MonsterList* t, c_MapMonster*) { t->water = true; }, 4, 3, false},
        {"a plain monster on water",
         [&](c_Map* m, c_MonsterList* t, c_MapMonster*) {
             water(m, 4, 3);
             // The type lists exactly this tile name, yet it is neither a water nor a flying type.
             // The list alone does not open water to it.
             t->m_Tiles = {"tile_300"};
         },
         4, 3, false},
        {"a water monster on its water",
         [&](c_Map* m, c_MonsterList* t, c_MapMonster*) {
             water(m, 4, 3);
             t->water = true;
             t->m_Tiles = {"tile_300"};
         },
         4, 3, true},
        {"a water monster on other water",
         [&](c_Map* m, c_MonsterList* t, c_MapMonster*) {
             water(m, 4, 3);
             t->water = true;
             // The type swims, but its list names a different tile, so this water stays closed.
             // The row after it shows that an empty list opens no water either.
             t->m_Tiles = {"tile_301"};
         },
         4, 3, false},
        {"a water monster without tile names",
         [&](c_Map* m, c_MonsterList* t, c_MapMonster*) {
             water(m, 4, 3);
             t->water = true;
         },
         4, 3, false},
        {"a flying monster on its water",
         [&](c_Map* m, c_MonsterList* t, c_MapMonster*) {
             water(m, 4, 3);
             t->flying = true;
             // A flying type obeys the same list over water, while ground is open to it without
             // one. A blocked cell still stops it, as a later row shows.
             t->m_Tiles = {"tile_300"};
         },
         4, 3, true},
        {"a flying monster on ground", [](c_Map*, c_MonsterList* t, c_MapMonster*) { t->flying = true; }, 4, 3, true},
        {"a flying monster on a blocked cell",
         [](c_Map* m, c_MonsterList* t, c_MapMonster*) {
             t->flying = true;
             m->TileAt(4, 3)->block = 1;
         },
         4, 3, false},
        {"the player's tile", [](c_Map*, c_MonsterList*, c_MapMonster*) { g_Player->SetPlayerPosX(4), g_Player->SetPlayerPosY(3); }, 4, 3, false},
        {"extra big: beside the player",
         [](c_Map*, c_MonsterList* t, c_MapMonster*) {
             t->extrabig = true;
             // The target is (4, 3) and the player stands one column further. An extra-big monster
             // also fills the cells left and right of its own, so it would cover him.
             g_Player->SetPlayerPosX(5), g_Player->SetPlayerPosY(3);
         },
         4, 3, false},
        {"extra big: free", [](c_Map*, c_MonsterList* t, c_MapMonster*) { t->extrabig = true; }, 3, 4, true},
        {"extra big: a side blocked",
         [](c_Map* m, c_MonsterList* t, c_MapMonster*) {
             t->extrabig = true;
             // The step goes down to (3, 4), which is free itself. The monster would also cover
             // (2, 4) and (4, 4), so an obstacle on either side is enough to refuse it.
             m->TileAt(2, 4)->block = 5;
         },
         3, 4, false},
        {"extra big: a blocking object beside",
         [&](c_Map* m, c_MonsterList* t, c_MapMonster*) {
             t->extrabig = true;
             object(m, 4, 4, [](c_ObjectList* o) { o->block = true; });
         },
         3, 4, false},
        {"extra big: an object without a type beside",
         [&](c_Map* m, c_MonsterList* t, c_MapMonster*) {
             t->extrabig = true;
             untyped(m, 4, 4);
         },
         3, 4, false},
        {"bigger: the cell beyond blocked",
         [](c_Map* m, c_MonsterList* t, c_MapMonster*) {
             t->bigger = true;
             // For a step to the right a `bigger` monster also looks at the cell beyond the
             // target, here (5, 3) behind (4, 3).
             m->TileAt(5, 3)->block = 1;
         },
         4, 3, false},
        {"bigger: a special object beyond",
         [&](c_Map* m, c_MonsterList* t, c_MapMonster*) {
             t->bigger = true;
             object(m, 5, 3, [](c_ObjectList* o) { o->special = true; });
         },
         4, 3, false},
        {"bigger: an object without a type beyond",
         [&](c_Map* m, c_MonsterList* t, c_MapMonster*) {
             t->bigger = true;
             untyped(m, 5, 3);
         },
         4, 3, false, "BugMonsterObjectNextTile"},
        {"bigger: the cell beyond outside the map",
         [](c_Map*, c_MonsterList* t, c_MapMonster* mm) {
             t->bigger = true;
             // Moved to column 5, it asks for column 6, the last one of the 7. The cell beyond
             // would be column 7, which does not exist, and this must end in a refusal with a
             // report.
             mm->SetPosX(5);
         },
         6, 3, false, "BugMonsterBigger"},
        {"bigger: down, the right side blocked",
         [](c_Map* m, c_MonsterList* t, c_MapMonster*) {
             t->bigger = true;
             // For a step down, the cells checked are those to the right and left of the target
             // instead of the one beyond it. Here that is (4, 4), and a later row uses (2, 4).
             m->TileAt(4, 4)->block = 1;
         },
         3, 4, false},
        {"bigger: down, an object without a type on the left",
         [&](c_Map* m, c_MonsterList* t, c_MapMonster*) {
             t->bigger = true;
             untyped(m, 2, 4);
         },
         3, 4, false, "BugMonsterObjectNextTile3"},
        {"bigger: down along the last column",
         [](c_Map*, c_MonsterList* t, c_MapMonster* mm) {
             t->bigger = true;
             // The target (6, 4) lies in the last column, so its right neighbour is missing. The
             // step down reports this under a name of its own, apart from the sideways case.
             mm->SetPosX(6);
         },
         6, 4, false, "BugMonsterBigger2"},
        {"bigger: down, free", [](c_Map*, c_MonsterList* t, c_MapMonster*) { t->bigger = true; }, 3, 4, true},
        {"a wall on its own side", [](c_Map* m, c_MonsterList*, c_MapMonster*) { m->TileAt(3, 3)->nocrosseast = true; }, 4, 3, false},
        {"a wall on the target's side", [](c_Map* m, c_MonsterList*, c_MapMonster*) { m->TileAt(4, 3)->nocrosswest = true; }, 4, 3, false},
        {"a wall elsewhere", [](c_Map* m, c_MonsterList*, c_MapMonster*) { m->TileAt(4, 3)->nocrossnorth = true; }, 4, 3, true},
        {"up through its own wall", [](c_Map* m, c_MonsterList*, c_MapMonster*) { m->TileAt(3, 3)->nocrossnorth = true; }, 3, 2, false},
        {"a big monster beside the target", [&](c_Map* m, c_MonsterList*, c_MapMonster*) { other(m, 5, 3, [](c_MonsterList* t) { t->big = true; }); }, 4, 3, false},
        {"a small monster beside the target", [&](c_Map* m, c_MonsterList*, c_MapMonster*) { other(m, 5, 3, [](c_MonsterList*) {}); }, 4, 3, true},
        {"big, a small monster beside the target",
         [&](c_Map* m, c_MonsterList* t, c_MapMonster*) {
             // The rule works in both directions: a big neighbour stops a small monster, and a big
             // monster is stopped by a small neighbour. Two small ones may stand side by side.
             t->big = true;
             other(m, 4, 4, [](c_MonsterList*) {});
         },
         4, 3, false},
        {"the border column for a small one",
         [](c_Map*, c_MonsterList*, c_MapMonster* mm) { mm->SetPosX(1); }, 0, 3, false, "BugMonsterTile4"},
        {"the border column for a big one",
         [](c_Map*, c_MonsterList* t, c_MapMonster* mm) {
             // Big and small monsters fail at the same border under different statistic names, so
             // the flag decides which one is expected.
             t->big = true;
             mm->SetPosX(1);
         },
         0, 3, false, "BugMonsterTile0"},
        {"the border row above for a small one", [](c_Map*, c_MonsterList*, c_MapMonster* mm) { mm->SetPosY(1); }, 3, 0, false, "BugMonsterTile7"},
    };
    int n = 0;
    for (const Row& row : rows) {
        // Both the memory of earlier reports and the journal are emptied. Without the first a
        // repeated statistic could stay silent, and without the second its count would include
        // earlier rows.
        c_MapMonster::ResetReports();
        vx::Journal::get("stats").clear();
        c_Map* m = field(7, 7);
        stand(6, 6);
        const int id = 10 + n++;
        c_MonsterList* t = type(id);
        c_MapMonster* monster = put(m, spawnOf(id, id), 3, 3);
        ASSERT_TRUE(monster) << row.what;
        row.setup(m, t, monster);
        EXPECT_EQ(monster->CanMoveTo(m->TileAt(row.tc, row.tr)), row.allowed) << row.what;
        if (row.statistic) {
            EXPECT_EQ(count(row.statistic), 1u) << row.what;
            EXPECT_EQ(count("BugMonsterX"), 1u) << row.what;
            // Asked again: said once only.
            monster->CanMoveTo(m->TileAt(row.tc, row.tr));
            EXPECT_EQ(count(row.statistic), 1u) << row.what;
        }
        // One row points the spawn at type 999, which does not exist. The right number is put back
        // so that the spawn does not stay without a type after its row.
        monster->m_SpawnMonster->MonsterId = id;
    }
    c_Map* m = field(7, 7);
    // Type 10 is the one created for the first row. A missing target tile must give a plain
    // refusal.
    c_MapMonster* monster = put(m, spawnOf(99, 10), 3, 3);
    EXPECT_FALSE(monster->CanMoveTo(nullptr));
}

TEST_F(MonsterTest, PlacingAMonster) {
    type(1);
    type(2)->extrabig = true;
    type(110);
    c_Map* m = field(40, 30);
    stand(5, 5);
    c_SpawnMonster* s = spawnOf(47, 1);
    // The border is refused; the first refusal in the run is reported.
    EXPECT_FALSE(m->CreateNewMonster(s, 0, 5));
    // One report writes the map's name and the spawn's number as two entries under the same
    // statistic, which is why the count further down is 2 for a single report.
    EXPECT_EQ(stats("BugPlaceMonster"), (std::vector<std::string>{"testmap", "47"}));
    EXPECT_EQ(stats("BugPlaceMonsterX"), std::vector<std::string>{"0"});
    EXPECT_EQ(stats("BugPlaceMonsterY"), std::vector<std::string>{"5"});
    // The last column and row of the 40 x 30 map, the first row, and cells outside on two sides.
    // All are refused without a new report, since the first refusal has used it up.
    for (const auto& [c, r] : std::vector<std::pair<int, int>>{{39, 5}, {5, 0}, {5, 29}, {-1, 5}, {5, 30}})
        EXPECT_FALSE(m->CreateNewMonster(s, c, r)) << c << "," << r;
    EXPECT_EQ(count("BugPlaceMonster"), 2u);
    // Types 109 to 111 are never reported, yet they use up the report.
    c_MapMonster::ResetReports();
    // This refusal writes nothing but still uses the report, so the ordinary spawn refused after
    // it stays silent too and the count remains 2.
    EXPECT_FALSE(m->CreateNewMonster(spawnOf(48, 110), 0, 3));
    EXPECT_FALSE(m->CreateNewMonster(s, 0, 3));
    EXPECT_EQ(count("BugPlaceMonster"), 2u);

    // A cell that records a monster keeps it.
    ASSERT_TRUE(m->CreateNewMonster(s, 6, 6));
    c_MapMonster* first = m->TileAt(6, 6)->m_Monster;
    EXPECT_FALSE(m->CreateNewMonster(spawnOf(49, 1), 6, 6));
    EXPECT_EQ(m->TileAt(6, 6)->m_Monster, first);
    // A spawn whose type the catalogue lacks: refused, said once for the spawn.
    c_SpawnMonster* lost = spawnOf(50, 77);
    // Both cells are free, so the missing type is the sole reason for the refusal. Two attempts
    // still give one entry.
    EXPECT_FALSE(m->CreateNewMonster(lost, 8, 8));
    EXPECT_FALSE(m->CreateNewMonster(lost, 9, 8));
    EXPECT_EQ(stats("BugPlaceMonsterNoType"), std::vector<std::string>{"50"});
    EXPECT_EQ(m->TileAt(8, 8)->m_Monster, nullptr);
    // An extra-big one needs room beside it.
    c_SpawnMonster* giant = spawnOf(51, 2);
    // At (7, 6) it would cover columns 6 to 8 and so the cell already held at (6, 6). At (6, 5) it
    // would cover column 5, where the player stands.
    EXPECT_FALSE(m->CreateNewMonster(giant, 7, 6));
    EXPECT_FALSE(m->CreateNewMonster(giant, 6, 5));
    EXPECT_TRUE(m->CreateNewMonster(giant, 10, 10));
    // The extra-big monster is recorded on all three cells it covers, and the refused attempts
    // have left no trace on any cell.
    EXPECT_EQ(recorded(m), "6,6 9,10 10,10 11,10");

    // In its bucket, on its cell, faded out, and shown at once inside the view around the player.
    const size_t bucket = 47 % c_Map::kMonsterBuckets;
    ASSERT_EQ(m->m_MonsterBuckets[bucket].size(), 1u);
    EXPECT_EQ(m->m_MonsterBuckets[bucket][0], first);
    EXPECT_EQ(first->m_PosX, 6);
    EXPECT_EQ(first->m_TargetY, 6);
    EXPECT_EQ(first->m_PixelPosX, 6 * 64.0f);
    EXPECT_EQ(first->getScaleX(), 2.0f);
    EXPECT_EQ(first->GetOpacity(), 0.0f);
    EXPECT_EQ(first->getParent(), m->m_MonsterLayer);
    // The view reaches 13 columns and 9 rows on each side of the player at 1280 x 720, shifted
    // inside the map: columns 0 to 26 and rows 0 to 18 here.
    const struct {
        int c, r;
        bool shown;
    } cells[] = {{26, 5, true}, {27, 5, false}, {5, 18, true}, {5, 19, false}, {26, 18, true}};
    int spawnId = 60;
    for (const auto& cell : cells) {
        c_SpawnMonster* sp = spawnOf(spawnId++, 1);
        ASSERT_TRUE(m->CreateNewMonster(sp, cell.c, cell.r));
        // Having a parent means being attached to the layer and so shown. Cells outside the view
        // still hold their monster, just without a parent.
        EXPECT_EQ(m->TileAt(cell.c, cell.r)->m_Monster->getParent() != nullptr, cell.shown) << cell.c << "," << cell.r;
    }
    // In the far corner: columns 13 to 39 and rows 11 to 29.
    stand(38, 28);
    // The same shift at the other end: 13 columns to the right of 38 would be 51, so the view ends
    // at 39 and starts 26 columns earlier, at 13. For the rows, 29 - 18 = 11.
    const struct {
        int c, r;
        bool shown;
    } far[] = {{13, 11, true}, {12, 11, false}, {13, 10, false}, {38, 27, true}};
    for (const auto& cell : far) {
        ASSERT_TRUE(m->CreateNewMonster(spawnOf(spawnId++, 1), cell.c, cell.r));
        EXPECT_EQ(m->TileAt(cell.c, cell.r)->m_Monster->getParent() != nullptr, cell.shown) << cell.c << "," << cell.r;
    }
}

// The offset is measured against the position before the hit. Each swing lasts two frames, so four
// of them fill eight frames. The ninth puts the monster back, and the tenth shows that it stays
// there.
TEST_F(MonsterTest, AHitShakesTheMonsterFourTimesOverNineFrames) {
    for (const int tileSize : {64, 96}) {
        // The size is set before the map and the monster are built, so that both use it.
        g_TileSize = tileSize;
        type(tileSize, 1);
        c_Map* m = field(12, 12);
        stand(11, 11);
        c_MapMonster* monster = put(m, spawnOf(tileSize, tileSize, false, true, true), 5, 5);
        const float x = monster->getPositionX();
        monster->IsAttacked();
        std::vector<int> offsets;
        for (int frame = 0; frame < 10; ++frame) {
            monster->update(kFrame);
            offsets.push_back(static_cast<int>(monster->getPositionX() - x));
        }
        // The swing grows with the tile size: 3 at 64 and 4 at 96.
        const int k = tileSize == 64 ? 3 : 4;
        EXPECT_EQ(offsets, (std::vector<int>{-k, -k, k, k, -k, -k, k, k, 0, 0})) << tileSize;
    }
    // The tile size is global, and later tests count on 64 for their pixel positions.
    g_TileSize = 64;
}

TEST_F(MonsterTest, ImagesFollowTheFacing) {
    c_MonsterList* t = type(1, 5);
    // There are three pairs of standing and walking images, for up, side and down. One side pair
    // serves both left and right by mirroring.
    t->SetIs4Side("up_still", "up_walk", "side_still", "side_walk", "down_still", "down_walk");
    c_Map* m = field(12, 12);
    stand(11, 11);
    c_MapMonster* monster = put(m, spawnOf(1, 1), 5, 5);
    EXPECT_EQ(monster->m_ImageName, "down_still");
    EXPECT_EQ(monster->m_Direction, 2);
    // Chasing up: the walking image of that facing, then the standing one on arrival.
    stand(5, 2);
    monster->update(kFrame);
    EXPECT_EQ(monster->m_ImageName, "up_walk");
    EXPECT_FLOAT_EQ(monster->m_AnimDuration, 0.4f);
    // A second is enough for the monster to go from row 5 to row 3, where it is beside the player
    // and stops.
    run(monster, 60, kFrame);
    EXPECT_EQ(monster->m_PosY, 3);
    // Striking toward the player to its left: turned and mirrored.
    stand(monster->m_PosX - 1, monster->m_PosY);
    // Moving and cooldown are cleared by hand so that the very next update strikes, and with it
    // turns the monster toward the player.
    monster->m_Moving = false;
    monster->m_AttackCooldown = 0;
    monster->update(kFrame);
    EXPECT_EQ(monster->m_Direction, 3);
    EXPECT_EQ(monster->m_ImageName, "side_still");
    EXPECT_FLOAT_EQ(monster->m_AnimDuration, 0.5f);
    // The size stays 2 and the sign does the mirroring, so code that reads the scale as a size has
    // to expect a negative value.
    EXPECT_EQ(monster->getScaleX(), -2.0f);
    // The two columns come first and then the two rows. This call is thus a move from (3, 4) to
    // (3, 4) and returns the facing it already has, 3 for left. The next goes from row 4 to row 2
    // and gives 0 for up.
    EXPECT_EQ(monster->GetDirection(3, 3, 4, 4), 3) << "the same tile keeps the facing";
    EXPECT_EQ(monster->GetDirection(3, 3, 4, 2), 0);

    // A type drawn in two halves shows them, the monster itself a transparent dot; the same image
    // again is not set anew.
    c_MonsterList* tall = type(2);
    tall->usetop = true;
    c_MapMonster* two = put(m, spawnOf(2, 2), 2, 8);
    EXPECT_EQ(two->m_ImageName, "transparentdot");
    ASSERT_TRUE(two->m_BottomHalf && two->m_TopHalf);
    EXPECT_EQ(two->m_BottomHalf->m_ImageName, "mon_2_bottom");
    EXPECT_EQ(two->m_TopHalf->m_ImageName, "mon_2_top");
    // The halves get different depths so that something between 0.1 and 0.3 is drawn over the
    // lower half but behind the upper one.
    EXPECT_FLOAT_EQ(two->m_BottomHalf->getGlobalZOrder(), 0.1f);
    EXPECT_FLOAT_EQ(two->m_TopHalf->getGlobalZOrder(), 0.3f);
    EXPECT_EQ(two->m_TopHalf->GetOpacity(), 0.0f) << "placed faded out";
    // The same name with a new duration leaves the duration at 0.5, because an equal name ends the
    // call early. A caller who wants another speed has to change the image as well.
    two->SetMonsterImage("mon_2", 2.0f);
    EXPECT_FLOAT_EQ(two->m_BottomHalf->m_AnimDuration, 0.5f);
    two->SetMonsterImage("mon_2b", 2.0f);
    EXPECT_EQ(two->m_TopHalf->m_ImageName, "mon_2b_top");
    EXPECT_FLOAT_EQ(two->m_TopHalf->m_AnimDuration, 2.0f);
}

// Map 88 is the counterexample: the same step to the same cell must do nothing special there,
// which shows that the map's number matters and not just the cell.
TEST_F(MonsterTest, TheTeleporterOfTheSpecialFindRoomsTakesMonstersAway) {
    for (const int mapId : {86, 87, 88}) {
        type(mapId, 5, 50);
        c_Map* m = field(30, 20);
        m->id = mapId;
        stand(29, 19);
        c_SpawnMonster* s = spawnOf(mapId, mapId);
        c_MapMonster* monster = put(m, s, 23, 14);
        // The player three columns to the right draws the monster onto (24, 14). At speed 50 a
        // single update of 0.1 seconds finishes the step, so the effect of arriving can be checked
        // right away.
        stand(26, 14);
        sounds();
        monster->update(0.1f);
        const bool teleporter = mapId != 88;
        EXPECT_EQ(monster->m_PosX, 24);
        EXPECT_EQ(monster->m_DeathFade != 0, teleporter) << mapId;
        EXPECT_EQ(m->TileAt(24, 14)->m_Monster == nullptr, teleporter) << mapId;
        EXPECT_EQ(s->Saved().m_Placed, teleporter ? 0 : 1) << mapId;
        const std::vector<std::string> heard = sounds();
        // The step makes a sound too, so the teleport sound is counted instead of comparing the
        // whole list.
        EXPECT_EQ(std::count(heard.begin(), heard.end(), "teleport 80"), teleporter ? 1 : 0) << mapId;
    }
    EXPECT_TRUE(user->HasCondition(426));
    EXPECT_TRUE(user->HasCondition(427));
}

// The monster stands next to the player with its cooldown unused, so an update would normally
// strike at once. Each obstacle is switched on alone, and the last update without either proves
// that it was what held the strike back.
TEST_F(MonsterTest, NothingActsDuringATransitOrACutScene) {
    type(1, 5);
    c_Map* m = field(12, 12);
    stand(11, 11);
    c_MapMonster* monster = put(m, spawnOf(1, 1), 5, 5);
    stand(6, 5);
    auto* bar = new c_Sprite();
    game->m_CinemaBarTop = bar;
    monster->update(0.25f);
    EXPECT_TRUE(recorder->hits.empty());
    // The bar remains set but invisible. A cut scene is recognised by a visible bar, so from here
    // on the transit alone is what stops the monster.
    bar->setVisible(false);
    game->m_InTransit = true;
    monster->update(0.25f);
    EXPECT_TRUE(recorder->hits.empty());
    game->m_InTransit = false;
    monster->update(0.25f);
    EXPECT_EQ(recorder->hits.size(), 1u);
    // The game's pointer is cleared before the sprite is deleted, because the game would otherwise
    // hold on to a freed object.
    game->m_CinemaBarTop = nullptr;
    delete bar;
}
