// Projectiles: their flight, where they stop, what a hit on a monster, a target, a jar or the player
// does, and the trap arrows that pass through monsters.
#include <algorithm>
#include <functional>
#include <iterator>

#include "MonsterFixture.h"
#include "app/c_GameSaveLinks.h"
#include "world/c_MapArrow.h"

namespace {

// An arrow at 500 points a second moves about 8.3 points in one such step, which is the precision
// the stopping checks below allow.
constexpr float kFrame = 1.0f / 60;
// Object numbers under which SetUp registers the projectiles and the bow. The arrow's number is
// also part of its image names, such as "arrow_droit_387", so changing kArrow means changing those
// expectations too.
constexpr int kBow = 809, kArrow = 387, kShock = 382, kFireball = 383, kTrap = 390;

}  // namespace

// Adds projectiles to the map, monster and player helpers of MonsterTest. A test builds a fresh
// map with field, prepares one cell or monster, places a projectile with shoot or shootAt and
// steps it with update or fly; it then reads the result from the arrow, the monster, the saved
// player data and the list of sounds. The player data lives on through the rows of a test, so rows
// that depend on conditions, kills or experience reset them or compare with a value read
// beforehand.
class ArrowTest : public MonsterTest {
protected:
    void SetUp() override {
        MonsterTest::SetUp();
        // The links are held by address, so saveLinks has to outlive their use; TearDown
        // unregisters them before the member is destroyed.
        c_SaveLinks::setCurrent(&saveLinks);
        // These damages feed the checks further down: the trap's 25, for example, is exactly what
        // the player is expected to lose.
        addObject(kBow, "bow")->Damage = 20;
        addObject(kArrow, "arrow")->Damage = 6;
        addObject(kShock, "shock")->Damage = 30;
        addObject(kFireball, "fireball")->Damage = 30;
        addObject(kTrap, "trap")->Damage = 25;
        addObject(25, "exp");
    }
    void TearDown() override {
        c_SaveLinks::setCurrent(nullptr);
        MonsterTest::TearDown();
    }
    // A projectile of the object, added to the map and placed at (x, y).
    c_MapArrow* shoot(c_Map* m, int object, int direction, bool hostile, float x, float y) {
        // The arrow is handed to the map and becomes a child of its root layer, so the tests keep
        // a plain pointer and do not delete it.
        auto* arrow = new c_MapArrow(game->FindObject(object), direction, hostile);
        m->AddArrow(arrow);
        arrow->setPosition(x, y);
        return arrow;
    }
    // A player's arrow whose probe lies on the cell at once, flying right.
    c_MapArrow* shootAt(c_Map* m, int object, int column, int row) {
        // Cells are centred on multiples of 64. For cell (6, 5) the arrow is put at x 409, so its
        // probe, 25 points behind, is at 384, the middle of column 6; y 295 lies in row 5, which
        // spans 288 to 352. One update is then enough to hit.
        return shoot(m, object, 1, false, column * 64.0f + 25, row * 64.0f - 25);
    }
    static void fly(c_MapArrow* arrow, int frames, float dt = kFrame) {
        // Ends at the hit, so position and age are still those of the frame that stopped the
        // arrow; frames is only an upper limit.
        for (int i = 0; i < frames && !arrow->m_Hit; ++i) arrow->update(dt);
    }

    c_GameSaveLinks saveLinks;
};

TEST_F(ArrowTest, ImagesByObjectAndDirection) {
    c_Map* m = field(10, 10);
    // A direction of -1 takes over the player's, so that row must come out as 3, the left-facing
    // image.
    player->m_Direction = 3;
    const struct {
        // Direction 7 has no image of its own: the name drops the direction part and the number is
        // kept as given. The shock uses one image for all directions, while the fireball has one
        // for each.
        int object, direction;
        const char* image;
        bool spell;
    } rows[] = {
        {kArrow, 1, "arrow_droit_387", false},         {kArrow, 0, "arrow_arriere_387", false},
        {kArrow, 2, "arrow_devant_387", false},        {kArrow, -1, "arrow_gauche_387", false},
        {kArrow, 7, "arrow_387", false},               {kShock, 2, "spell_shock_all", true},
        {kFireball, 0, "spell_fireball_arriere", true}, {kFireball, 3, "spell_fireball_gauche", true},
    };
    for (const auto& row : rows) {
        c_MapArrow* arrow = shoot(m, row.object, row.direction, false, 320, 320);
        EXPECT_EQ(arrow->m_ImageName, row.image);
        EXPECT_EQ(arrow->m_Spell, row.spell) << row.image;
        EXPECT_EQ(arrow->m_Direction, row.direction == -1 ? 3 : row.direction);
        EXPECT_EQ(arrow->getParent(), m->m_RootLayer);
        EXPECT_FLOAT_EQ(arrow->getScaleX(), 1.0f);
    }
    // Counted before the projectile without an object is added, which would make it one more.
    EXPECT_EQ(m->m_Arrows.size(), std::size(rows));
    // Without its object a projectile is stopped from the start and only fades.
    auto* bare = new c_MapArrow(nullptr, 1, false);
    m->AddArrow(bare);
    // It starts in the state an arrow reaches by hitting something, with its age already at 1.5.
    EXPECT_TRUE(bare->m_Hit);
    EXPECT_FLOAT_EQ(bare->m_Age, 1.5f);
}

TEST_F(ArrowTest, ArrowsFlyFiveHundredPointsASecondTimesTheScaleAndSpellsTwoThirdsOfIt) {
    for (const int scale : {1, 2}) {
        // Set before the map is made, and the distances are scaled with it: the tile is 64 points
        // at scale 1 and 128 at scale 2.
        g_GlobalScalingGame = scale;
        const float t = 64.0f * static_cast<float>(scale);
        for (const int object : {kArrow, kFireball}) {
            for (int d = 0; d < 4; ++d) {
                c_Map* m = field(40, 40);
                // Starting in the middle leaves room in all four directions. The longest flight is
                // 1,000 points at scale 2, under 8 tiles of 128, so the outer ring is not reached.
                const float x = 20 * t, y = 20 * t;
                c_MapArrow* arrow = shoot(m, object, d, false, x, y);
                fly(arrow, 60);
                EXPECT_FALSE(arrow->m_Hit);
                EXPECT_NEAR(arrow->m_Age, 1.0f, 1e-4f);
                // Sixty steps make one second, so the distance equals the speed: 500 for an arrow
                // and about 333 for the fireball at scale 1, twice that at scale 2.
                const float expected = 500.0f * static_cast<float>(scale) / (object == kFireball ? 1.5f : 1.0f);
                const float dx = arrow->getPositionX() - x, dy = arrow->getPositionY() - y;
                // Map y grows downward, so direction 0, up, moves towards smaller y.
                const float along[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
                EXPECT_NEAR(dx, along[d][0] * expected, 0.5f) << scale << " " << object << " " << d;
                EXPECT_NEAR(dy, along[d][1] * expected, 0.5f) << scale << " " << object << " " << d;
            }
        }
    }
    // The rest of the test counts in 64-point tiles and needs the scale back at 1.
    g_GlobalScalingGame = 1;
    // Paused, it keeps its age and its place.
    c_Map* m = field(40, 40);
    c_MapArrow* arrow = shoot(m, kArrow, 1, false, 640, 640);
    game->m_GamePaused = true;
    fly(arrow, 30);
    EXPECT_EQ(arrow->m_Age, 0);
    EXPECT_EQ(arrow->getPositionX(), 640);
    game->m_GamePaused = false;
    // Near the map's outer ring it stops without a sound.
    sounds();
    c_MapArrow* out = shoot(m, kArrow, 1, false, 37 * 64.0f, 640);
    fly(out, 120);
    EXPECT_TRUE(out->m_Hit);
    // A hit on a wall would have set the age to 1.5. An age below 1 shows that leaving the
    // playable area stops the arrow without that jump.
    EXPECT_LT(out->m_Age, 1.0f);
    EXPECT_TRUE(sounds().empty());
    const float stopped = out->getPositionX();
    // One more update checks that a stopped arrow only ages and does not creep on.
    out->update(kFrame);
    EXPECT_EQ(out->getPositionX(), stopped);
}

TEST_F(ArrowTest, WhereAPlayersProjectileStops) {
    struct Row {
        const char* what;
        int direction;
        std::function<void(c_Map*)> setup;
        bool stops;      // within a second, before the cell after (8, 5) or (5, 8)
        const char* sound;
    };
    auto layer2 = [](c_Map* m, int c, int r) { m->CreateTileLayer2(c, r, "900"); };
    // Each obstacle is paired with a near twin that must not stop the arrow. Kind 5 alone lets it
    // pass, yet the same kind below a layer-2 cell stops a downward shot; the rule does not apply
    // to a shot to the right, nor on map 14. Walls count only across the direction of flight,
    // whether they are stored on the cell being left or on the one being entered.
    const Row rows[] = {
        {"nothing in the way", 1, [](c_Map*) {}, false, nullptr},
        {"a blocked cell", 1, [](c_Map* m) { m->TileAt(8, 5)->block = 1; }, true, "arrow_hit_wood 100"},
        {"blocked kind 5 lets arrows through", 1, [](c_Map* m) { m->TileAt(8, 5)->block = 5; }, false, nullptr},
        {"a wall on the cell's far side", 1, [](c_Map* m) { m->TileAt(8, 5)->nocrosseast = true; }, true, "arrow_hit_wood 100"},
        {"a wall on the next cell's near side", 1, [](c_Map* m) { m->TileAt(9, 5)->nocrosswest = true; }, true,
         "arrow_hit_wood 100"},
        {"a wall across the other way", 1, [](c_Map* m) { m->TileAt(8, 5)->nocrossnorth = true; }, false, nullptr},
        {"water", 1, [](c_Map* m) { m->TileAt(8, 5)->block = 2; }, false, nullptr},
        {"down over a layer-2 cell above a blocked one", 2,
         [&](c_Map* m) {
             layer2(m, 5, 8);
             m->TileAt(5, 9)->block = 5;
         },
         true, "arrow_hit_wood 100"},
        {"down over a layer-2 cell, nothing below", 2, [&](c_Map* m) { layer2(m, 5, 8); }, false, nullptr},
        {"right over a layer-2 cell beside a blocked one", 1,
         [&](c_Map* m) {
             layer2(m, 8, 5);
             m->TileAt(8, 6)->block = 5;
         },
         false, nullptr},
        {"map 14: the layer-2 rule is off", 2,
         [&](c_Map* m) {
             m->id = 14;
             layer2(m, 5, 8);
             m->TileAt(5, 9)->block = 5;
         },
         false, nullptr},
        {"map 14: walls still stop it", 2,
         [](c_Map* m) {
             m->id = 14;
             m->TileAt(5, 8)->nocrosssouth = true;
         },
         true, "arrow_hit_wood 100"},
    };
    for (const Row& row : rows) {
        c_Map* m = field(20, 20);
        row.setup(m);
        // Reading the list also empties it, so what is read later belongs to this shot alone.
        sounds();
        // Fired from (3, 5) to the right or from (5, 3) downward.
        const bool right = row.direction == 1;
        // The probe starts at 192 - 25 = 167 and the obstacle's cell begins at 7.5 * 64 = 480. At
        // about 8.3 points a frame it gets there on frame 38, well within the 60 allowed.
        c_MapArrow* arrow = shoot(m, kArrow, row.direction, false, right ? 3 * 64.0f : 5 * 64.0f, right ? 5 * 64.0f : 3 * 64.0f);
        int frames = 0;
        while (!arrow->m_Hit && frames < 60) {
            arrow->update(kFrame);
            ++frames;
            // Past the obstacle's cell it has gone too far to be stopped by it.
            const float at = right ? arrow->getPositionX() - 25 : arrow->getPositionY() - 25;
            // 576 is the middle of the following cell. A free arrow passes it on about frame 50,
            // so it is this break that ends the loop for rows where nothing stops it.
            if (at > 9 * 64.0f) break;
        }
        EXPECT_EQ(arrow->m_Hit, row.stops) << row.what;
        const std::vector<std::string> heard = sounds();
        if (row.sound) {
            EXPECT_EQ(heard, std::vector<std::string>{row.sound}) << row.what;
            EXPECT_FLOAT_EQ(arrow->m_Age, 1.5f) << row.what;
            // It stops on the frame its probe, 25 points behind it, reaches the cell.
            const float probe = right ? arrow->getPositionX() - 25 : arrow->getPositionY() - 25;
            // The same bounds hold for walls on the far side of the cell: the arrow stops as it
            // enters the cell, not when it reaches the wall.
            EXPECT_GE(probe, 7.5f * 64) << row.what;
            EXPECT_LT(probe, 7.5f * 64 + 500.0f * kFrame) << row.what;
        }
    }
}

TEST_F(ArrowTest, HittingAMonster) {
    struct Row {
        const char* what;
        int object;
        std::function<void(c_MonsterList*)> flags;
        bool hurts;
        const char* sound;
    };
    // Bosses turn arrows away but are hurt by the fireball, while chickens and animals are spared.
    // A bounce still stops the projectile and ages it like a hit; only the sound and the untouched
    // health differ.
    const Row rows[] = {
        {"an arrow", kArrow, [](c_MonsterList*) {}, true, "arrow_hit 50"},
        {"the fireball", kFireball, [](c_MonsterList*) {}, true, "slime_attack 50"},
        {"the shock", kShock, [](c_MonsterList*) {}, true, "slime_attack 50"},
        {"an arrow on a boss", kArrow, [](c_MonsterList* t) { t->boss = true; }, false, "arrow_bounce 100"},
        {"the fireball on a boss", kFireball, [](c_MonsterList* t) { t->boss = true; }, true, "slime_attack 50"},
        {"an arrow on a chicken", kArrow, [](c_MonsterList* t) { t->chicken = true; }, false, "arrow_bounce 100"},
        {"a spell on an animal", kShock, [](c_MonsterList* t) { t->animal = true; }, false, "arrow_bounce 100"},
    };
    user->Level = 5;
    user->m_BigData.m_NbInventory[kBow] = 1;
    // A new number for each row, so the flags set on one monster type do not carry over to the
    // next.
    int id = 1;
    for (const Row& row : rows) {
        c_Map* m = field(12, 12);
        stand(1, 10);
        c_MonsterList* t = type(id, 5);
        row.flags(t);
        c_MapMonster* monster = put(m, spawnOf(id, id), 6, 5);
        ++id;
        // Far more health than one blow can take, so the loss can be read off exactly and the
        // monster does not die.
        monster->m_MaxHp = monster->m_Hp = 100000;
        // Damage is drawn at random. Seeding with the same number before the expected value is
        // computed and again before the shot makes both draw the same roll; anything that uses
        // std::rand between the second seeding and the hit would break the match.
        std::srand(9);
        const int damage = row.object == kArrow ? user->GetDamage(false, true) : user->GetSpellDamage(row.object);
        ASSERT_GT(damage, 0);
        std::srand(9);
        sounds();
        c_MapArrow* arrow = shootAt(m, row.object, 6, 5);
        arrow->update(kFrame);
        EXPECT_TRUE(arrow->m_Hit) << row.what;
        EXPECT_FLOAT_EQ(arrow->m_Age, arrow->m_Spell ? 2.0f : 1.5f) << row.what;
        EXPECT_EQ(sounds(), std::vector<std::string>{row.sound}) << row.what;
        EXPECT_EQ(monster->m_Hp, row.hurts ? 100000 - damage : 100000) << row.what;
        // A hurt monster shows its bar and shakes; a bounce shows nothing.
        EXPECT_EQ(monster->m_ShakeCount, row.hurts ? 9 : 0) << row.what;
        EXPECT_EQ(monster->m_DeathFade, 0) << row.what;
    }
}

TEST_F(ArrowTest, AKillClearsTheTilesCountsAndGivesExperience) {
    struct Row {
        const char* what;
        bool boss, night, full;
        int object;
    } rows[] = {
        {"an arrow kill", false, false, false, kArrow},
        {"a night monster gives 70 %", false, true, false, kArrow},
        {"a boss dies slower, with its sound", true, false, false, kFireball},
        {"in one blow", false, false, true, kArrow},
    };
    user->Level = 10;
    int id = 1;
    for (const Row& row : rows) {
        // The player data is shared by the rows, so the one-blow mark and the experience start
        // from nothing each time.
        user->KilledOneShot = false;
        user->Exp = 0;
        game->m_TimeOfDay = row.night ? 3600 : 43200;
        c_Map* m = field(12, 12);
        stand(1, 10);
        c_MonsterList* t = type(id, 10);
        t->boss = row.boss;
        c_SpawnMonster* s = spawnOf(id, id, row.night);
        s->timer = 120;
        c_MapMonster* monster = put(m, s, 6, 5);
        ++id;
        // It was walking down when the arrow came: both tiles hold it.
        stand(6, 9);
        // One update with the player straight below sets the monster walking. A kill in mid-step
        // has to clear the tile it leaves as well as the one it enters, which the empty record
        // after the shot confirms.
        monster->update(kFrame);
        ASSERT_TRUE(monster->m_Moving) << row.what;
        stand(1, 10);
        // Only the current health drops to 1, so the arrow kills a wounded monster and the
        // one-blow mark must stay off. In the full row the maximum is lowered too, which makes the
        // same shot a kill from full health.
        if (!row.full) monster->m_Hp = 1;
        const int kills = user->m_BigData.m_MonsterKilled[t->id];
        // The night share is cut down to a whole number, then raised to at least 1: 15 points
        // would give 10, and a single point would still give 1.
        const int exp = std::max(1, row.night ? static_cast<int>(t->GetExp() * 0.7) : t->GetExp());
        sounds();
        if (row.full) monster->m_Hp = monster->m_MaxHp = 1;
        c_MapArrow* arrow = shootAt(m, row.object, 6, 5);
        arrow->update(kFrame);
        EXPECT_LE(monster->m_Hp, 0) << row.what;
        EXPECT_EQ(recorded(m), "") << row.what;
        EXPECT_EQ(user->m_BigData.m_MonsterKilled[t->id], kills + 1) << row.what;
        EXPECT_EQ(user->Exp, exp) << row.what;
        EXPECT_FLOAT_EQ(monster->m_DeathFade, row.boss ? 1.1f : 0.8f) << row.what;
        EXPECT_EQ(s->Saved().m_Placed, 0) << row.what;
        EXPECT_EQ(user->KilledOneShot, row.full) << row.what;
        const std::vector<std::string> heard = sounds();
        // Counted rather than compared as a whole list, since the blow and the reward may make
        // sounds of their own.
        EXPECT_EQ(std::count(heard.begin(), heard.end(), "monster_death 100"), row.boss ? 1 : 0) << row.what;
        // Dying, it no longer acts.
        stand(6, 6);
        // The player now stands right next to the monster, and a whole second passes, so an attack
        // would have every chance to be recorded.
        recorder->hits.clear();
        monster->update(1);
        EXPECT_TRUE(recorder->hits.empty()) << row.what;
    }
}

TEST_F(ArrowTest, TargetsJarsAndWhatArrowsBounceOff) {
    // The NPC has to exist before the rows run, because two of them put the first entry of the
    // game's list on the cell.
    addNPC("npc_a");
    struct Row {
        const char* what;
        int object;
        std::function<void(c_Tile*)> setup;
        const char* sound;  // or none
        int condition;      // set by the hit, or -1
    };
    // Of the conditions tried, 701 and 222 mark targets and 700 does not: its cell sounds like
    // wood and the condition stays unset. Spells do not trigger targets and stop there in silence,
    // but they bounce off an NPC just as arrows do.
    const Row rows[] = {
        {"a plain cell with special info", kArrow, [](c_Tile* t) { t->Info(); }, "arrow_hit_wood 100", -1},
        {"a target", kArrow, [](c_Tile* t) { t->SetAcceptCondition(701); }, "sound_got_special_item 80", 701},
        {"another target", kArrow, [](c_Tile* t) { t->SetAcceptCondition(222); }, "sound_got_special_item 80", 222},
        {"a condition that is no target", kArrow, [](c_Tile* t) { t->SetAcceptCondition(700); }, "arrow_hit_wood 100", -1},
        {"an NPC", kArrow, [](c_Tile* t) { t->SetNPC(g_Game->m_NPCs[0]); }, "arrow_bounce 100", -1},
        {"a spell on a target", kShock, [](c_Tile* t) { t->SetAcceptCondition(701); }, nullptr, -1},
        {"a spell on an NPC", kFireball, [](c_Tile* t) { t->SetNPC(g_Game->m_NPCs[0]); }, "arrow_bounce 100", -1},
    };
    for (const Row& row : rows) {
        user->RemoveCondition(701, true);
        user->RemoveCondition(222, true);
        user->RemoveCondition(700, true);
        c_Map* m = field(12, 12);
        // The cell is blocked in every row, so the projectile stops there whatever the row adds,
        // and only the reaction differs.
        m->TileAt(6, 5)->block = 1;
        row.setup(m->TileAt(6, 5));
        sounds();
        c_MapArrow* arrow = shootAt(m, row.object, 6, 5);
        arrow->update(kFrame);
        ASSERT_TRUE(arrow->m_Hit) << row.what;
        EXPECT_EQ(sounds(), row.sound ? std::vector<std::string>{row.sound} : std::vector<std::string>{}) << row.what;
        if (row.condition != -1) {
            EXPECT_TRUE(user->HasCondition(row.condition)) << row.what;
        }
        EXPECT_FALSE(user->HasCondition(700)) << row.what;
    }
}

TEST_F(ArrowTest, TheJarChallengeIsWonByTheTwentiethJarInTime) {
    for (const bool inTime : {true, false}) {
        // Conditions 28 to 47 belong to the twenty jars and 48 to the victory. All are removed, or
        // the first round's win would still be there in the second.
        for (int c = 28; c <= 48; ++c) user->RemoveCondition(c, true);
        c_Map* m = field(30, 10);
        m->id = 14;
        for (int i = 0; i < 20; ++i) {
            m->TileAt(i + 5, 5)->block = 1;
            m->TileAt(i + 5, 5)->SetAcceptCondition(28 + i);
        }
        game->m_TargetChallengeCount = 20;
        game->m_TargetChallengeTimer = 30;
        for (int i = 0; i < 20; ++i) {
            // Time runs out just before the last jar. That jar still breaks, sets its own
            // condition and brings the count to 0, but the victory is withheld.
            if (i == 19 && !inTime) game->m_TargetChallengeTimer = 0;
            sounds();
            shootAt(m, kArrow, i + 5, 5)->update(kFrame);
            EXPECT_TRUE(user->HasCondition(28 + i));
            EXPECT_EQ(sounds(), std::vector<std::string>{"break_jar 100"});
            EXPECT_EQ(game->m_TargetChallengeCount, 19 - i);
            EXPECT_EQ(user->HasCondition(48), inTime && i == 19) << i;
        }
        // A jar broken again once the count is spent leaves the count at none.
        shootAt(m, kArrow, 5, 5)->update(kFrame);
        // The count stops at 0 instead of going to -1.
        EXPECT_EQ(game->m_TargetChallengeCount, 0);
    }
}

TEST_F(ArrowTest, ATrapArrowPassesMonstersAndTargetsAndHurtsThePlayer) {
    type(1);
    c_Map* m = field(20, 10);
    stand(18, 9);
    c_MapMonster* monster = put(m, spawnOf(1, 1), 6, 5);
    const int hp = monster->m_Hp;
    m->TileAt(8, 5)->SetAcceptCondition(701);
    user->RemoveCondition(701, true);
    // The arrow's path along row 5 now crosses the monster in column 6, the target in column 8 and
    // the player in column 12, in that order.
    stand(12, 5);
    // The player's own cell is blocked: he is hit before the block is considered.
    m->TileAt(12, 5)->block = 1;
    sounds();
    c_MapArrow* arrow = shoot(m, kTrap, 1, true, 3 * 64.0f, 5 * 64.0f);
    // The player's cell begins at 11.5 * 64 = 736 and the probe starts at 187, so at arrow speed
    // it takes about 66 of the 120 frames.
    fly(arrow, 120);
    ASSERT_TRUE(arrow->m_Hit);
    EXPECT_EQ(monster->m_Hp, hp);
    EXPECT_FALSE(user->HasCondition(701));
    ASSERT_EQ(recorder->hits.size(), 1u);
    // The damage is the trap object's own, passed on as fixed and without an attacker, so no
    // monster is named as the cause.
    EXPECT_EQ(recorder->hits[0].damage, 25);
    EXPECT_EQ(recorder->hits[0].attacker, nullptr);
    EXPECT_TRUE(recorder->hits[0].fixed);
    EXPECT_EQ(sounds(), std::vector<std::string>{"sound_poison_cloud 100"});
    // Its probe sits 5 points behind it, 20 points ahead of a player's arrow's.
    const float probe = arrow->getPositionX() - 5;
    EXPECT_GE(probe, 11.5f * 64);
    EXPECT_LT(probe, 11.5f * 64 + 500.0f * kFrame);

    // A wall sounds softer the further the player is, and not at all from eight cells.
    const struct {
        // Two cells from the walled cell the sound has volume 92, three cells away 82. None of
        // these places lies between the arrow's start in column 3 and the wall, so the player is
        // not hit first.
        int pc, pr;
        const char* sound;
    } walls[] = {{12, 5, "arrow_hit_wood 92"}, {10, 8, "arrow_hit_wood 82"}, {2, 5, nullptr}};
    for (const auto& w : walls) {
        c_Map* walled = field(20, 10);
        walled->TileAt(10, 5)->nocrosseast = true;
        stand(w.pc, w.pr);
        sounds();
        c_MapArrow* a = shoot(walled, kTrap, 1, true, 3 * 64.0f, 5 * 64.0f);
        fly(a, 120);
        EXPECT_TRUE(a->m_Hit);
        EXPECT_EQ(sounds(), w.sound ? std::vector<std::string>{w.sound} : std::vector<std::string>{}) << w.pc;
    }
}
