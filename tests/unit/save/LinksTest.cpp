// Without the game's links the player state hears "not there" whatever exists; the game's links
// read the gameplay scene's catalogues as they stand.
#include "SaveFixture.h"
#include "app/c_GameSaveLinks.h"
#include "game/c_Game.h"
#include "game/c_MonsterList.h"
#include "game/c_ObjectList.h"

class LinksTest : public SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        c_SaveLinks::setCurrent(nullptr);
    }
    c_GameSaveLinks m_gameLinks;
};

TEST_F(LinksTest, TheGameplaySceneAnswersThroughTheGamesLinks) {
    c_SaveLinks& real = m_gameLinks;
    EXPECT_FALSE(real.HasGame());
    EXPECT_FALSE(real.FindObject(20).found);

    auto* game = new c_Game("game");
    g_Game = game;
    auto* sword = new c_ObjectList(20);
    sword->Type = 9;
    sword->Label = "sword_label";
    sword->Damage = 40;
    sword->AmuletDam = -3;
    sword->Progress = 5;
    sword->ProgressType = 1;
    game->m_Objects[20] = sword;
    auto* slime = new c_MonsterList();
    slime->Progress = 6;
    game->m_Monsters[1] = slime;

    EXPECT_TRUE(real.HasGame());
    EXPECT_FALSE(c_SaveLinks::current().HasGame());  // the layer's own answer: nothing is there
    c_SaveLinks::setCurrent(&m_gameLinks);
    s_ObjectFacts facts = real.FindObject(20);
    EXPECT_TRUE(facts.found);
    EXPECT_EQ(facts.Type, 9);
    EXPECT_EQ(facts.Label, "sword_label");
    EXPECT_EQ(facts.Damage, 40);
    EXPECT_EQ(facts.AmuletDam, -3);
    EXPECT_FALSE(real.FindObject(21).found);
    int progress = 0;
    EXPECT_TRUE(real.HasMonster(1, &progress));
    EXPECT_EQ(progress, 6);

    user->Equipment->AddItem(20, 1, 0);
    user->Equipment->AddItem(21, 1, 1);  // not in the catalogue: the slot stays empty
    EXPECT_EQ(user->Equipment->m_Items[1], -1);
    EXPECT_EQ(user->GetDamage(true, false), 40);
    user->AddCreation(20, 2);
    user->AddMonsterKilled(1);
    EXPECT_EQ(user->GetProgress(), 10 + 6);

    game->release();
    EXPECT_EQ(g_Game, nullptr);
    c_SaveLinks::setCurrent(nullptr);
}
