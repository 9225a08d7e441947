// The pause popup's guard and the death popup's paid revive and giving up.
#include "StoryFixture.h"
#include "core/ui/c_InterfaceLabel.h"
#include "screens/popup/c_Pause.h"
#include "screens/popup/c_PopUpDie.h"
#include "world/c_Map.h"

using namespace storytest;

// Adds an optional cave map to the story fixture and runs the popups through their own static
// calls. The fixture owns the map and the game only borrows it through m_CurrentMap. The tests
// judge a popup by the player's gold, health and candles and by the ordered notes in
// manager->calls.
class PopupTest : public Story {
protected:
    void TearDown() override {
        // The map goes before the base teardown, which releases the game. The game's pointer is
        // cleared first so that it never holds a released map.
        if (map) {
            game->m_CurrentMap = nullptr;
            map->release();
        }
        Story::TearDown();
    }
    // Overwrites map without releasing an earlier one, so callers check that map is null first.
    void inCave() {
        map = new c_Map("cave");
        map->Type = c_Map::kCave;
        game->m_CurrentMap = map;
    }
    c_Map* map = nullptr;
};

TEST_F(PopupTest, ThePauseCannotBeClosedInItsFirstTwoSeconds) {
    auto* pause = static_cast<c_Pause*>(c_Pause::create("paused", 0, 0));
    ASSERT_NE(pause, nullptr);
    pause->Close();
    // 119 frames of 1/60 s are about 1.98 s, so the second Close is still refused. The two frames'
    // worth added below brings it to about 2.02 s, and the third Close goes through.
    for (int i = 0; i < 119; ++i) pause->update(1.0f / 60);
    pause->Close();
    EXPECT_TRUE(manager->calls.empty());
    pause->update(2.0f / 60);
    pause->Close();
    EXPECT_EQ(manager->calls, std::vector<std::string>{"pop 1"});
}

TEST_F(PopupTest, TheRevivePaysFifteenGoldOrDoesNothing) {
    // A paid revive takes 15 gold: 100 becomes 85 and 14 buys nothing. Health returns to the
    // maximum of 90 only for a player below 1, so the one whose light went out keeps 40. A candle
    // is added only in the dark cave.
    const struct {
        const char* what;
        int coin;
        bool cave;        // a cave without any light
        int hp;           // below 1: a death by damage
        bool revived;
        int coinAfter, hpAfter, candles;
    } rows[] = {
        {"too poor", 14, false, 0, false, 14, 0, 0},
        {"no gold", 0, false, 0, false, 0, 0, 0},
        {"just enough", 15, false, 0, true, 0, 90, 0},
        {"rich", 100, false, -5, true, 85, 90, 0},
        {"light out in a cave", 15, true, 40, true, 0, 40, 1},
        {"fainted in a dark cave", 20, true, 0, true, 5, 90, 1},
        {"too poor in a dark cave", 14, true, 0, false, 14, 0, 0},
    };
    for (const auto& r : rows) {
        manager->calls.clear();
        // A revive leaves the cooldown running, which would spoil the check of a following row
        // that expects 0.
        game->m_ReviveCooldown = 0;
        // The cave map is kept across neighbouring cave rows and made only once.
        if (r.cave && !map) inCave();
        if (!r.cave && map) {
            game->m_CurrentMap = nullptr;
            map->release();
            map = nullptr;
        }
        // The slot starts at -1, yet rows without a new candle expect GetNbInventory to give 0.
        user->m_BigData.m_NbInventory[603] = -1;
        user->MaxHP = 90;
        user->Hp = r.hp;
        user->Coin = r.coin;
        user->LightTimeLeft = 0;
        EXPECT_EQ(c_PopUpDie::Revive(), r.revived) << r.what;
        EXPECT_EQ(user->Coin, r.coinAfter) << r.what;
        EXPECT_GE(user->Coin, 0) << r.what;
        EXPECT_EQ(user->Hp, r.hpAfter) << r.what;
        EXPECT_EQ(user->GetNbInventory(603), r.candles) << r.what;
        EXPECT_FLOAT_EQ(game->m_ReviveCooldown, r.revived ? c_PopUpDie::kReviveCooldown : 0) << r.what;
        // Only the first note is compared, because a revive may cause more. The empty check comes
        // first, as front() needs an element.
        EXPECT_EQ(!manager->calls.empty() && manager->calls.front() == "pop 1", r.revived) << r.what;
    }
}

TEST_F(PopupTest, ThePriceFadesWhenTheGoldDoesNotSufficeAndGivingUpStartsTheDeath) {
    const struct {
        int coin, hp;
        float opacity;
        // The first line follows the health: 0 gives the fainting text, 50 the one about the
        // light. The gold only decides the opacity, full at 15 and half at 14.
        const char* first;
    } rows[] = {{15, 0, 1.0f, "You fainted."}, {14, 0, 0.5f, "You fainted."}, {30, 50, 1.0f, "Your light went out."}};
    for (const auto& r : rows) {
        user->Coin = r.coin;
        user->Hp = r.hp;
        auto* popup = static_cast<c_PopUpDie*>(c_PopUpDie::create("popupdiewatchmovie", 0, 0));
        ASSERT_NE(popup, nullptr);
        c_InterfaceLabel* price = popup->FindLabel("number_diamond");
        ASSERT_NE(price, nullptr);
        EXPECT_EQ(price->getString(), "15");
        EXPECT_NEAR(price->GetOpacity(), r.opacity, 0.01) << r.coin;
        EXPECT_NEAR(popup->FindButton("coinresurrect")->GetOpacity(), r.opacity, 0.01) << r.coin;
        EXPECT_EQ(popup->FindLabel("menu_question1")->getString(), r.first) << r.coin;
    }
    manager->calls.clear();
    // The popup is closed before the game hears of the death. The note is the plain "died", so the
    // dark flag was false.
    c_PopUpDie::GiveUp();
    EXPECT_EQ(manager->calls, (std::vector<std::string>{"pop 1", "died"}));
}
