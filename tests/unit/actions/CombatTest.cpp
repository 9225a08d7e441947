// Hits taken and given, deaths, the bow and the end of a fishing cast.
#include "ActionFixture.h"
#include "game/c_CatalogueLinks.h"

// The damage a hit does after the defence and the floors (a player with no defence).
TEST_F(ActionTest, DamageTakenThroughDefenceAndFloors) {
    auto* level10 = addMonsterType(1, false);
    level10->Level = 10;
    auto* boss10 = addMonsterType(2, true);
    boss10->Level = 10;
    auto* level1 = addMonsterType(4, false);
    level1->Level = 1;
    struct Row {
        const char* what;
        int damage;
        const c_MonsterList* attacker;
        bool ignoreDefence;
        int completion;
        int taken;
    };
    const Row rows[] = {
        {"a weak hit of a level 10 monster", 5, level10, false, 0, 81},  // 5 + 310 / 3, then a quarter off
        {"the same with a completion bonus", 5, level10, false, 25, 54},
        {"a boss: floor 25 and half the percentage", 5, boss10, false, 0, 94},
        {"a boss's tiny hit stays at its floor", -400, boss10, false, 0, 25},
        {"poison ignores the defence, floor 12", 5, nullptr, true, 0, 12},
        {"poison above the floor", 40, nullptr, true, 0, 40},
        {"a trap with no level", 100, nullptr, false, 0, 75},
        {"a level below the table", 100, level1, false, 0, 75},
    };
    for (const Row& r : rows) {
        user->CompletionExtraDamDef = r.completion;
        EXPECT_EQ(c_Player::DamageTaken(r.damage, r.attacker, r.ignoreDefence), r.taken) << r.what;
    }
}

// Death is counted once, on the hit that takes the last HP, and saved.
TEST_F(ActionTest, DeathCountsOnceAndSaves) {
    world(3, 3);
    user->MaxHP = 60;
    user->Hp = 20;
    const int deaths = user->Death;
    nextFrame();
    player->GetAttacked(50, nullptr, true);
    EXPECT_EQ(user->Hp, -30);
    EXPECT_EQ(user->Death, deaths + 1);
    EXPECT_EQ(saves(), 1);
    EXPECT_EQ(player->m_ShakeCounter, 11);
    nextFrame();
    player->GetAttacked(50, nullptr, true);
    EXPECT_EQ(user->Death, deaths + 1) << "already down";
    // The shake swings and comes back to rest.
    for (int i = 0; i < 11; ++i) player->UpdateActions(0.016f);
    EXPECT_EQ(player->m_ShakeCounter, 0);
    EXPECT_EQ(player->m_ShakeOffset, 0);
}

// A negative damage (a cursed piece, a penalty) hits for nothing: no modulus of zero or below.
TEST_F(ActionTest, NegativeDamageHitsForNothing) {
    c_Map* m = world(3, 3);
    addMonsterType(3, false)->Level = 2;
    c_SpawnMonster* spawn = spawnOf(30, 3);
    for (int extra : {-26, -20, -30, -500}) {
        user->ExtraDamage = extra;
        c_MapMonster* mm = monsterOn(m, 2, 1, spawn);
        mm->m_Hp = mm->m_MaxHp = 50;
        stand(1, 1, 1);
        ASSERT_LT(user->GetDamage(false, false), 0) << extra;
        EXPECT_TRUE(player->Attack(2, 1));
        EXPECT_EQ(mm->m_Hp, 50) << extra;
        m->TileAt(2, 1)->m_Monster = nullptr;
    }
}

// A kill counts, pays experience and shows its orb, except at the top level.
TEST_F(ActionTest, KillsPayExperienceAndTheOrb) {
    for (int level : {1, 30}) {
        SCOPED_TRACE(level);
        c_Map* m = world(3, 3);
        item(25, 0);
        c_MonsterList* type = game->FindMonster(3) ? game->FindMonster(3) : addMonsterType(3, false);
        type->Level = 2;
        user->Level = level;
        user->Exp = 0;
        c_MapMonster* mm =
            monsterOn(m, 2, 1, game->FindMonsterSpawn(30) ? game->FindMonsterSpawn(30) : spawnOf(30, 3));
        mm->m_Hp = 1;
        mm->m_MaxHp = 40;
        const int kills = user->m_BigData.m_MonsterKilled[3];
        stand(1, 1, 1);
        ASSERT_TRUE(player->Attack(2, 1));
        EXPECT_EQ(user->m_BigData.m_MonsterKilled[3], kills + 1);
        EXPECT_EQ(m->TileAt(2, 1)->m_Monster, nullptr);
        EXPECT_GT(mm->m_DeathFade, 0);
        if (level == 1) {
            EXPECT_GE(user->Exp + (user->Level - 1) * 1000, 1);
            EXPECT_EQ(m->m_PickUps.size(), 1u) << "the experience orb";
        } else {
            EXPECT_TRUE(m->m_PickUps.empty());
        }
    }
}

// The caught fish never takes the place of an object lying on the player's tile.
TEST_F(ActionTest, CaughtFishLeavesWhatLiesThere) {
    c_Map* m = world(3, 3);
    item(500, 2)->autopickup = true;  // the fish
    item(41, 0);
    stand(1, 1, 1);
    c_MapObject* branch = lay(m, 41, 1, 1);
    player->m_FishId = 500;
    player->m_FishingTimer = 0.01f;
    player->UpdateActions(0.02f);
    EXPECT_EQ(player->m_FishingTimer, 0);
    EXPECT_EQ(raw(500), 1);
    EXPECT_EQ(m->TileAt(1, 1)->m_Object, branch);

    // On a free tile the fish lands and is picked up.
    stand(0, 1, 1);
    player->m_FishingTimer = 0.01f;
    player->UpdateActions(0.02f);
    EXPECT_EQ(raw(500), 2);
    EXPECT_EQ(m->TileAt(0, 1)->m_Object, nullptr);

    // No fish or an unknown one: nothing.
    player->m_FishId = 999;
    player->m_FishingTimer = 0.01f;
    player->UpdateActions(0.02f);
    EXPECT_EQ(raw(999), -1);
}

// A bow shot uses an arrow; the last one of its kind hands over to the next kind owned.
TEST_F(ActionTest, BowShotsFallBackToTheNextArrow) {
    c_Map* m = world(3, 3);
    item(375, 19);
    item(378, 19);
    own(375, 1);
    own(378, 2);
    user->CurrentArrow = 375;
    stand(1, 1, 3);
    nextFrame();
    player->UseBow();
    EXPECT_EQ(raw(375), 0);
    EXPECT_EQ(user->CurrentArrow, 378);
    EXPECT_EQ(m->m_Arrows.size(), 1u);
    EXPECT_EQ(saves(), 1);
    EXPECT_FLOAT_EQ(player->m_RangedTimer, 0.6f);
    player->UseBow();
    EXPECT_EQ(raw(378), 2) << "resting";
}

// The ice bridge and heat spells on a spell target set its condition and its partner; the spell's
// cool-down refuses a second cast even with mana to spare.
TEST_F(ActionTest, SpellTargetsSetTheirPartnerConditions) {
    struct Row {
        int condition, partner;
    };
    const Row rows[] = {{200, 209}, {289, 293}, {307, 308}, {753, 754}, {400, -1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.condition);
        for (int c = 0; c < 1000; ++c) user->m_BigData.m_Conditions[c] = 0;
        const std::string c = std::to_string(r.condition);
        world(
            3, 3, [c](int x, int y) { return x == 2 && y == 1 ? "AcceptCondition=\"" + c + "\"" : std::string(); },
            "<conditions><tile name=\"tile_201\" posX=\"2\" posY=\"1\" condition=\"" + c +
                "\" spell=\"9\"/></conditions>");
        user->CurrentSpell = 9;
        user->MaxMP = user->MP = 100;
        game->m_MainInterface->m_SpellCooldown = 0;
        player->m_RangedTimer = 0;
        stand(1, 1, 1);
        player->UseSpell();
        EXPECT_TRUE(user->HasCondition(r.condition));
        if (r.partner != -1) {
            EXPECT_TRUE(user->HasCondition(r.partner));
        }
        EXPECT_FLOAT_EQ(game->m_MainInterface->m_SpellCooldown, 6.0f);
        const int mp = user->MP;
        player->m_RangedTimer = 0;
        player->UseSpell();
        EXPECT_EQ(user->MP, mp) << "refused while the cool-down runs";
    }
}

// A hardcore run ends with its first death: the character is gone, the best progress is kept
// and the score goes out.
TEST_F(ActionTest, HardcoreDeathEndsTheRun) {
    struct NotingLinks : c_CatalogueLinks {
        int scores = 0;
        void SendScore() override { ++scores; }
    } links;
    c_CatalogueLinks::setCurrent(&links);
    world(3, 3);
    user->Hardcore = true;
    user->Sexe = 2;
    user->ChallengeLevel = 0;
    user->BestPercentNormalHardcore = 0;
    game->m_TotalProgress = 0;
    user->MaxHP = user->Hp = 30;
    nextFrame();
    player->GetAttacked(100, nullptr, true);
    EXPECT_EQ(user->Sexe, 0);
    EXPECT_TRUE(user->GameIsComplete);
    EXPECT_EQ(links.scores, 1);
    EXPECT_EQ(saves(), 1) << "the death's saves are written once";
    c_CatalogueLinks::setCurrent(nullptr);
}
