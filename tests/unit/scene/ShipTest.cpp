// The ship sequence's belongings: set aside at its start, given back at its end, each once, and the
// save written after each whole change.
#include <cstring>

#include "SceneFixture.h"
#include "game/c_ObjectList.h"

namespace scenetest {
namespace {

class Ship : public Scene {
protected:
    void SetUp() override {
        Scene::SetUp();
        build();
        for (int id : {800, 38}) game->m_Objects.try_emplace(id, new c_ObjectList(id));
        auto* turnip = new c_ObjectList(36);
        turnip->Type = 2;
        turnip->heal = 25;
        game->m_Objects.try_emplace(36, turnip);

        BigData& b = user->m_BigData;
        for (int16_t& n : b.m_NbInventory) n = -1;
        for (auto [id, n] : {std::pair{2, 3}, {10, 5}, {36, 2}, {401, 2}, {559, 4}, {560, 1}})
            b.m_NbInventory[id] = static_cast<int16_t>(n);
        user->Equipment->AddItem(800, 1, 0);
        user->Equipment->AddItem(38, 1, 1);
        user->Coin = 120;
        user->TempCoin = 7;
        user->FoodItem = 36;
        std::memset(b.m_RecipeLearned, 0, sizeof b.m_RecipeLearned);
        b.m_RecipeLearned[3] = 1;
        b.m_RecipeLearned[95] = 1;
        vx::Journal::get("save").clear();
    }
    static int saves() {
        int n = 0;
        for (const std::string& line : vx::Journal::get("save").lines()) n += line == "saved";
        return n;
    }
};

TEST_F(Ship, TheBelongingsGoAsideAndComeBackOnceEach) {
    BigData& b = user->m_BigData;
    ASSERT_TRUE(game->CleanItemsPlayer());
    for (int id = 0; id < BigData::kObjects; ++id) {
        if (id != 2) {
            ASSERT_EQ(b.m_NbInventory[id], -1) << id;
        }
    }
    EXPECT_EQ(b.m_NbInventory[2], 3);
    EXPECT_EQ(b.m_SavedInventory[10], 5);
    EXPECT_EQ(b.m_SavedInventory[559], 4);
    EXPECT_EQ(b.m_SavedEquipment[0], 800);
    EXPECT_EQ(b.m_SavedEquipment[1], 38);
    EXPECT_EQ(b.m_SavedEquipment[2], -1);
    EXPECT_EQ(user->Equipment->m_Items[0], -1);
    EXPECT_EQ(user->Coin, 0);
    EXPECT_EQ(user->TempCoin, 127);
    EXPECT_EQ(user->FoodItem, -1);
    EXPECT_TRUE(user->HasCondition(223));
    EXPECT_EQ(user->RespawnMap, "3_ship2");
    EXPECT_EQ(user->RespawnPositionX, 11);
    EXPECT_EQ(user->RespawnPositionY, 29);
    EXPECT_EQ(b.m_RecipeLearned[3], 0);
    EXPECT_EQ(b.m_SavedRecipeLearned[3], 1);
    EXPECT_EQ(b.m_SavedRecipeLearned[95], 1);
    // Saved once, with the recipes already set aside.
    EXPECT_EQ(saves(), 1);
    {
        const auto saved = savedState();
        EXPECT_EQ(saved->m_BigData.m_RecipeLearned[3], 0);
        EXPECT_EQ(saved->m_BigData.m_SavedRecipeLearned[3], 1);
        EXPECT_EQ(saved->m_BigData.m_SavedInventory[10], 5);
    }

    // A second start would set the emptied inventory aside over the first: refused.
    auto copy = std::make_unique<BigData>(b);
    EXPECT_FALSE(game->CleanItemsPlayer());
    EXPECT_EQ(std::memcmp(copy.get(), &b, sizeof b), 0);
    EXPECT_EQ(user->TempCoin, 127);

    // The voyage: gold earned, an object of the voyage found, another object, a recipe learned.
    user->Coin = 40;
    b.m_NbInventory[570] = 2;
    b.m_NbInventory[11] = 3;
    b.m_RecipeLearned[96] = 1;
    vx::Journal::get("save").clear();
    game->GiveBackItemsPlayer();
    EXPECT_EQ(b.m_NbInventory[10], 5);
    EXPECT_EQ(b.m_NbInventory[401], 6);  // 2 and the 4 of object 559
    EXPECT_EQ(b.m_NbInventory[559], -1);  // the voyage's objects 550..598 go
    EXPECT_EQ(b.m_NbInventory[560], -1);
    EXPECT_EQ(b.m_NbInventory[570], -1);
    EXPECT_EQ(b.m_NbInventory[11], -1);
    EXPECT_EQ(b.m_NbInventory[2], 3);
    EXPECT_EQ(user->Equipment->m_Items[0], 800);
    EXPECT_EQ(user->Equipment->m_Items[1], 38);
    EXPECT_EQ(user->Equipment->m_Items[2], -1);
    EXPECT_EQ(b.m_RecipeLearned[3], 1);
    EXPECT_EQ(b.m_RecipeLearned[95], 1);  // known before the voyage
    EXPECT_EQ(b.m_RecipeLearned[96], 0);  // one of 91..99 learned on board
    EXPECT_EQ(user->Coin, 167);
    EXPECT_EQ(user->TempCoin, 127);
    EXPECT_TRUE(user->HasCondition(224));
    EXPECT_EQ(user->RespawnMap, "3_ship1");
    EXPECT_EQ(user->RespawnPositionX, 18);
    EXPECT_EQ(user->RespawnPositionY, 15);
    EXPECT_EQ(g_Player->m_CurrentAnimation, "Arret_Arriere");
    EXPECT_EQ(user->FoodItem, 36);
    EXPECT_EQ(saves(), 1);
    {
        const auto saved = savedState();
        EXPECT_EQ(saved->m_BigData.m_RecipeLearned[3], 1);
        EXPECT_TRUE(saved->HasCondition(224));
        EXPECT_EQ(saved->Coin, 167);
    }

    // A second end would pay the gold and the exchanged objects again: nothing happens.
    copy = std::make_unique<BigData>(b);
    game->GiveBackItemsPlayer();
    EXPECT_EQ(std::memcmp(copy.get(), &b, sizeof b), 0);
    EXPECT_EQ(user->Coin, 167);
}

TEST_F(Ship, NoBelongingsComeBackWithoutASequenceUnderWay) {
    auto copy = std::make_unique<BigData>(user->m_BigData);
    EXPECT_FALSE(game->RestoreItemsPlayer());
    EXPECT_EQ(std::memcmp(copy.get(), &user->m_BigData, sizeof(BigData)), 0);
    EXPECT_EQ(user->Coin, 120);
    EXPECT_EQ(saves(), 0);
}

}  // namespace
}  // namespace scenetest
