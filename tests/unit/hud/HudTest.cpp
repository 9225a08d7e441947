// The HUD shows the game state: hearts from the health, the clock, mana, gold and level, the
// action, food, bow and spell buttons with their cool-down overlays, the reward flight, the cave
// candle, eating and the choice of food.
#include "HudFixture.h"

#include "player/c_Player.h"
#include "world/c_Map.h"

namespace hudtest {
namespace {

constexpr float kFrame = 1.0f / 60;

class HudTest : public HudFixture {};

// ---- Hearts ----

struct HeartCase {
    // Health points. A whole heart stands for 60 and a quarter for 15, so a most of 90 gives one
    // whole heart and a half-heart container.
    int maxHp, hp;
    const char* first;   // heart 0, "" when hidden
    const char* second;  // heart 1
    int shown;           // hearts shown
};

// Quarters are rounded up: 46 points are just over three quarters and still draw a full first
// heart, while 45 are exactly three. The hearts fill from the first on, so 75 of 90 gives heart 0
// its 60 and leaves 15, one quarter, for the half-heart container.
TEST_F(HudTest, HeartsFollowHealth) {
    const HeartCase cases[] = {
        {90, 90, "heart", "halfheart_full", 2},      // a whole heart and the half-heart container
        {90, 75, "heart", "1_4heart_1_2", 2},
        {90, 60, "heart", "halfheart_empty", 2},
        {90, 46, "heart", "halfheart_empty", 2},
        {90, 45, "3_4heart", "halfheart_empty", 2},
        {90, 31, "3_4heart", "halfheart_empty", 2},
        {90, 30, "halfheart", "halfheart_empty", 2},
        {90, 16, "halfheart", "halfheart_empty", 2},
        {90, 15, "1_4heart", "halfheart_empty", 2},
        {90, 0, "heart_empty", "halfheart_empty", 2},
        {120, 100, "heart", "3_4heart", 2},          // two whole hearts
        {1200, 1200, "heart", "heart", 20},
        {0, 0, "", "", 0},                           // no health at all: nothing to show
    };
    c_MainInterface& hud = Build();
    for (const HeartCase& c : cases) {
        g_UserData->MaxHP = c.maxHp;
        g_UserData->Hp = c.hp;
        // Forced, so that each row is drawn whatever the row before left behind.
        hud.UpdateHeart(true);
        const std::string where = std::to_string(c.hp) + "/" + std::to_string(c.maxHp);
        int shown = 0;
        for (int i = 0; i < c_MainInterface::kHearts; ++i) shown += Shown(("heart" + std::to_string(i)).c_str());
        EXPECT_EQ(shown, c.shown) << where;
        if (*c.first) {
            EXPECT_EQ(Image("heart0"), c.first) << where;
        }
        if (*c.second) {
            EXPECT_EQ(Image("heart1"), c.second) << where;
        }
    }
}

TEST_F(HudTest, HeartsPulseAtFortyPercentAndBelow) {
    c_MainInterface& hud = Build();
    g_UserData->MaxHP = 100;
    const struct {
        int hp;
        bool pulses;
    } cases[] = {{41, false}, {40, true}, {1, true}, {0, true}, {100, false}};
    for (const auto& c : cases) {
        g_UserData->SetHp(c.hp);  // which redraws the hearts
        // Each row starts fully opaque and on the way down, or the fade reached in the row before
        // would carry over. Ten updates at 0.02 bring a pulsing heart to about 0.8, clear of the
        // 0.9 limit.
        hud.m_HeartPulseOpacity = 1;
        hud.m_HeartPulseStep = -0.02f;
        for (int i = 0; i < 10; ++i) hud.update(kFrame);
        const float opacity = Button("heart0")->GetOpacity();
        if (c.pulses) {
            EXPECT_LT(opacity, 0.9f) << c.hp;
        }
        else EXPECT_FLOAT_EQ(opacity, 1.0f) << c.hp;
    }
    // The pulse turns at 0.2 and climbs back.
    g_UserData->Hp = 10;
    // At 0.02 an update, the way from 1 down to 0.2 takes 40 updates, so 100 of them pass the
    // turning point. The bounds leave room for one step beyond 0.2 and for rounding.
    float lowest = 1;
    for (int i = 0; i < 100; ++i) {
        hud.update(kFrame);
        lowest = std::min(lowest, Button("heart0")->GetOpacity());
    }
    EXPECT_GE(lowest, 0.17f);
    EXPECT_LE(lowest, 0.21f);
}

TEST_F(HudTest, HeartsRedrawOnlyWhenHealthChangesUnlessForced) {
    c_MainInterface& hud = Build();
    g_UserData->Hp = 90;
    // This makes 90 the health drawn last. The picture planted next shows whether a later call
    // redrew: it survives while the health is still 90 and gives way at 89, which rounds up to the
    // same full heart.
    hud.UpdateHeart(true);
    Button("heart0")->SetImage("moon");
    hud.UpdateHeart(false);
    EXPECT_EQ(Image("heart0"), "moon");
    g_UserData->Hp = 89;
    hud.UpdateHeart(false);
    EXPECT_EQ(Image("heart0"), "heart");
}

// ---- Clock and numbers ----

TEST_F(HudTest, ClockShowsHoursAndFiveMinuteStepsWithSunOrMoon) {
    // Times are seconds since midnight. Minutes are cut down to a step of five and not rounded:
    // 3599 s is 59 minutes past and shows 55. The sun shows from 14400 s, four o'clock, until just
    // before 79200 s, ten in the evening.
    const struct {
        float time;
        const char* text;
        const char* weather;
    } cases[] = {
        {0, "00:00", "moon"},        {299, "00:00", "moon"},     {3599, "00:55", "moon"},
        {14399, "03:55", "moon"},    {14400, "04:00", "sun"},    {43500, "12:05", "sun"},
        {79199, "21:55", "sun"},     {79200, "22:00", "moon"},   {86399, "23:55", "moon"},
    };
    c_MainInterface& hud = Build();
    for (const auto& c : cases) {
        g_Game->m_TimeOfDay = c.time;
        hud.update(kFrame);
        EXPECT_EQ(Text("time"), c.text) << c.time;
        EXPECT_EQ(Image("weather"), c.weather) << c.time;
    }
}

// The level decides whether mana shows, not the amount: the second row has a most of 8 and still
// hides it at level 2. The experience needed is asked from the save data, so this checks how the
// text is put together and not the rule behind the number.
TEST_F(HudTest, NumbersFollowTheSaveData) {
    const struct {
        int level, exp, mp, maxMp, coin, day;
        bool manaShown;
    } cases[] = {
        {1, 3, 0, 0, 0, 1, false},
        {2, 40, 5, 8, 15, 2, false},  // mana shows from level 3
        {3, 0, 4, 12, 1234, 9, true},
        {30, 0, 90, 120, 99999, 365, true},
    };
    c_MainInterface& hud = Build();
    for (const auto& c : cases) {
        g_UserData->Level = c.level;
        g_UserData->Exp = c.exp;
        g_UserData->MaxMP = c.maxMp;
        g_UserData->MP = c.mp;
        g_UserData->Coin = c.coin;
        g_UserData->CurrentDay = c.day;
        g_Game->m_GamePaused = true;  // no mana comes back meanwhile
        hud.update(kFrame);
        EXPECT_EQ(Text("Level"), std::to_string(c.level));
        EXPECT_EQ(Text("Exp"), std::to_string(c.exp) + " / " + std::to_string(g_UserData->GetExpRequiredForNextLevel()));
        EXPECT_EQ(Text("Gold_amount"), std::to_string(c.coin));
        EXPECT_EQ(Text("Day"), std::to_string(c.day));
        EXPECT_EQ(Shown("MP"), c.manaShown) << c.level;
        EXPECT_EQ(Shown("MP_Symbol"), c.manaShown) << c.level;
        if (c.manaShown) {
            EXPECT_EQ(Text("MP"), std::to_string(c.mp) + " / " + std::to_string(c.maxMp));
        }
    }
}

TEST_F(HudTest, ManaComesBackOverTimeFasterAsleepAndNotWhilePaused) {
    c_MainInterface& hud = Build();
    g_Player = new c_Player();
    g_UserData->Level = 3;
    g_UserData->MaxMP = 10;
    g_UserData->MP = 0;
    // The first point after 5 s; the next after 24 x 0.995^10 - 0.75 s, about 22.07 s.
    for (int i = 0; i < 299; ++i) hud.update(kFrame);
    // 299 frames are 4.98 s, one frame short of the first point.
    EXPECT_EQ(g_UserData->MP, 0);
    hud.update(kFrame);
    EXPECT_EQ(g_UserData->MP, 1);
    // The timer already holds the whole next wait in the frame that gave the point: 24 x 0.9511 -
    // 0.75 = 22.077 s.
    EXPECT_NEAR(hud.m_ManaRegenTimer, 24 * std::pow(0.995, 10) - 0.75, 1e-4);
    g_Game->m_GamePaused = true;
    // These frames add up to 50 s, more than twice the wait, so a timer that ran on would show.
    for (int i = 0; i < 3000; ++i) hud.update(kFrame);
    EXPECT_EQ(g_UserData->MP, 1);
    g_Game->m_GamePaused = false;
    g_Player->m_Sleeping = true;
    // Asleep, a frame counts for 200 / 60 = 3.33 s. Six frames make 20 s, short of the wait, and
    // the seventh makes 23.3 s. Only one point may come of it, so the timer has to be loaded anew.
    for (int i = 0; i < 7; ++i) hud.update(kFrame);  // 200 times as fast: 22 s in seven frames
    EXPECT_EQ(g_UserData->MP, 2);
    g_UserData->MP = 10;
    hud.m_ManaRegenTimer = 0.001f;
    hud.update(kFrame);
    EXPECT_EQ(g_UserData->MP, 10);  // never above the most
}

// ---- Buttons ----

TEST_F(HudTest, ActionButtonShowsWhatThePlayerCanDo) {
    // The catalogue says what an object is and the inventory how many are owned. The rod shows the
    // 12 of object 211 and not a count of its own.
    Object(200, 0);                 // wood: a count
    Object(617, 1, 0, 1);           // the axe: a tool held once, no count
    Object(609, 1, 0, 1);           // the rod: counts its bait
    Object(211, 0);                 // bait
    Object(164, 0);                 // one of the keyed objects without a count
    Own(200, 7);
    Own(211, 12);
    // Negative codes are actions with pictures of their own and need no catalogue entry: -9 shows
    // item_610, which is not added above. Positive codes are object ids and are looked up, so 555
    // hides the icon. The fly replaces the rod's bait count with the badge.
    const struct {
        int code;
        bool inBalloon, fly;
        const char* image;  // "" when the icon is hidden
        float scale;
        const char* count;  // "" when no count shows
        bool flyBadge;
    } cases[] = {
        {-1, false, false, "", 0, "", false},
        {-2, false, false, "sleepicon", 2, "", false},
        {-3, false, false, "dialog_bubble", 2, "", false},
        {-10, false, false, "dialog_bubble", 2, "", false},
        {-4, false, false, "craft", 2, "", false},
        {-5, false, false, "hand", 2, "", false},
        {-6, false, false, "shop_bubble_icon", 2, "", false},
        {-7, false, false, "convert_bubble", 2, "", false},
        {-9, false, false, "item_610", 3, "", false},
        {-5, true, false, "", 0, "", false},  // nothing to do from the balloon
        {200, false, false, "item_200", 3, "7", false},
        {617, false, false, "item_617", 3, "", false},
        {609, false, false, "item_609", 3, "12", false},
        {609, false, true, "item_609", 3, "", true},
        {164, false, false, "item_164", 3, "", false},
        {555, false, false, "", 0, "", false},  // not in the catalogue: nothing shown
    };
    c_MainInterface& hud = Build(1280, 720, 2);
    for (const auto& c : cases) {
        g_UserData->CurrentItem = c.code;
        g_UserData->IsInBalloon = c.inBalloon;
        g_UserData->FishingFly = c.fly;
        hud.ShowItems();
        const std::string where = "code " + std::to_string(c.code);
        EXPECT_EQ(Shown("action_buttonItem"), *c.image != 0) << where;
        if (*c.image) {
            EXPECT_EQ(Image("action_buttonItem"), c.image) << where;
            // The table's scales are for screen scale 1. This screen has 2, so a 3 becomes 6.
            EXPECT_FLOAT_EQ(Button("action_buttonItem")->getScaleX(), c.scale * 2) << where;
        }
        EXPECT_EQ(Shown("Action_button_Number"), *c.count != 0) << where;
        if (*c.count) {
            EXPECT_EQ(Text("Action_button_Number"), c.count) << where;
        }
        EXPECT_EQ(Shown("action_buttonFly"), c.flyBadge) << where;
    }
}

// The steps build on each other: food, bow and known spells stay in the save data for the steps
// that follow.
TEST_F(HudTest, FoodBowAndSpellButtons) {
    c_MainInterface& hud = Build();
    Object(400, 2, 10);
    Object(375, 0);
    // No food: the empty plate.
    hud.ShowItems();
    EXPECT_TRUE(Shown("emptyfood"));
    EXPECT_FALSE(Shown("action_item_0"));
    EXPECT_FALSE(Shown("Action_Item_Number_0"));
    // Food: its icon at three times the scale and its count.
    g_UserData->FoodItem = 400;
    Own(400, 4);
    hud.ShowItems();
    EXPECT_FALSE(Shown("emptyfood"));
    EXPECT_TRUE(Shown("action_item_0"));
    EXPECT_EQ(Image("action_item_0"), "item_400");
    EXPECT_FLOAT_EQ(Button("action_item_0")->getScaleX(), 3);
    EXPECT_EQ(Text("Action_Item_Number_0"), "4");

    // The bow button waits for a bow; the count of the chosen arrows stops at 99.
    EXPECT_FALSE(Shown("Bow_button"));
    const struct {
        int arrow, count;
        const char* shown;
    } arrows[] = {{375, 150, "99"}, {375, 99, "99"}, {375, 3, "3"}, {375, 0, "0"}, {-1, 0, "0"}};
    Own(809, 1);
    for (const auto& a : arrows) {
        g_UserData->CurrentArrow = a.arrow;
        // With no arrow chosen the id is -1, which would write before the start of the inventory.
        if (a.arrow >= 0) Own(a.arrow, a.count);
        hud.ShowItems();
        EXPECT_TRUE(Shown("Bow_button"));
        EXPECT_TRUE(Shown("Bow_buttonItem"));
        EXPECT_EQ(Text("Bow_button_Number"), a.shown) << a.count;
    }
    // A count of 0 is enough here: the picture changes to 810 although 809 is still owned.
    Own(810, 0);
    hud.ShowItems();
    EXPECT_EQ(Image("Bow_buttonItem"), "item_810");

    // The attack-spell button waits for an attack spell.
    EXPECT_FALSE(Shown("Spell_button"));
    g_UserData->m_BigData.m_SpellKnown[3] = 1;  // the light spell is no attack
    hud.ShowItems();
    EXPECT_FALSE(Shown("Spell_button"));
    g_UserData->m_BigData.m_SpellKnown[7] = 1;
    // Once an attack spell is known the button stays, and its picture follows CurrentSpell: 2, 8
    // and 9 get theirs although the test never marks them as known. With no spell or the light
    // spell chosen, it is item_transparent.
    const struct {
        int spell;
        const char* image;
    } spells[] = {{7, "spell_fireball_interface"}, {2, "spell_shock_interface"}, {8, "spell_heat_interface"},
                  {9, "spell_ice_bridge_interface"}, {-1, "item_transparent"}, {3, "item_transparent"}};
    for (const auto& s : spells) {
        g_UserData->CurrentSpell = s.spell;
        hud.ShowItems();
        EXPECT_TRUE(Shown("Spell_button"));
        EXPECT_EQ(Image("Spell_buttonItem"), s.image) << s.spell;
    }
}

// The overlays shrink with the time left: the food's from its top down to 172 points above the
// bottom, the spell's inside its 80-point window.
TEST_F(HudTest, CooldownOverlaysShowTheFractionLeft) {
    // The full times are 4 s for food and 6 s for a spell. With 2 s left, the food overlay has
    // scale 2 / 4 x 2 = 1 and stands at 720 - 344 - 96 = 280. The spell then has 3 s left, so its
    // overlay has scale 0.5 and stands at 40; the screen scale does not enter into it.
    c_MainInterface& hud = Build(1280, 720, 2);
    Object(400, 2, 10);
    g_UserData->FoodItem = 400;
    Own(400, 1);
    g_UserData->CurrentSpell = 7;
    const struct {
        float left;
    } cases[] = {{4}, {3}, {2}, {1}, {0.5f}};
    for (const auto& c : cases) {
        hud.m_EatCooldown = c.left;
        hud.m_SpellCooldown = c.left * 1.5f;
        hud.update(kFrame);
        c_Sprite* eat = Button("action_greyed_0");
        c_Sprite* spell = Button("Spell_greyed");
        ASSERT_TRUE(eat && spell);
        EXPECT_TRUE(eat->isVisible()) << c.left;
        EXPECT_FLOAT_EQ(eat->getScaleY(), c.left / 4 * 2) << c.left;
        EXPECT_FLOAT_EQ(eat->getPositionY(), 720 - 172 * 2 - 24 * c.left * 2) << c.left;
        EXPECT_TRUE(spell->isVisible()) << c.left;
        EXPECT_FLOAT_EQ(spell->getScaleY(), c.left * 1.5f / 6) << c.left;
        EXPECT_FLOAT_EQ(spell->getPositionY(), 80 - 80 * c.left * 1.5f / 6) << c.left;
        // The update draws first and counts down afterwards: the overlay matches c.left while the
        // timer is already one frame lower.
        EXPECT_FLOAT_EQ(hud.m_EatCooldown, c.left - kFrame);
    }
    // Run out: hidden, and at 0.
    hud.m_EatCooldown = 0.01f;
    // 0.01 s is less than one frame, so the first update still draws the overlay and then stops
    // the time at 0, not below. The second finds 0 and hides it.
    hud.m_SpellCooldown = 0.01f;
    hud.update(kFrame);
    hud.update(kFrame);
    EXPECT_FALSE(Button("action_greyed_0")->isVisible());
    EXPECT_FALSE(Button("Spell_greyed")->isVisible());
    EXPECT_EQ(hud.m_EatCooldown, 0);
    EXPECT_EQ(hud.m_SpellCooldown, 0);
    // Paused: hidden, and the time stands still.
    hud.m_EatCooldown = 2;
    hud.m_SpellCooldown = 3;
    g_Game->m_GamePaused = true;
    hud.update(kFrame);
    EXPECT_FALSE(Button("action_greyed_0")->isVisible());
    EXPECT_FALSE(Button("Spell_greyed")->isVisible());
    EXPECT_EQ(hud.m_EatCooldown, 2);
    EXPECT_EQ(hud.m_SpellCooldown, 3);
    // No spell chosen, or not a food: no overlay, the time runs all the same.
    g_Game->m_GamePaused = false;
    g_UserData->CurrentSpell = -1;
    Object(200, 0);
    g_UserData->FoodItem = 200;
    hud.update(kFrame);
    EXPECT_FALSE(Button("action_greyed_0")->isVisible());
    EXPECT_FALSE(Button("Spell_greyed")->isVisible());
    EXPECT_FLOAT_EQ(hud.m_EatCooldown, 2 - kFrame);
}

// ---- Reward flight ----

TEST_F(HudTest, RewardsFlyToTheirCounter) {
    Object(150, 0);
    Object(50, 0);
    Object(200, 0);
    Object(88, 5);   // a treasure map
    Object(39, 21);  // a half heart
    Object(77, 23);  // a spell scroll
    Object(66, 24);  // shrinks where it is
    c_MainInterface& hud = Build();
    // Counter positions are read from the built HUD, so the expected targets follow the layout
    // file.
    auto at = [&](const char* name, float dx, float dy) {
        c_Sprite* b = Button(name);
        return std::pair<float, float>(b->getPositionX() + dx, b->getPositionY() + dy);
    };
    const std::pair<float, float> start{640, 335};
    const struct {
        int id;
        std::pair<float, float> target;
    } cases[] = {
        {200, at("Backpack", 35, 35)}, {150, at("Gold", 25, 20)}, {50, at("Gold", 25, 20)},
        {88, at("TaskList", 15, 15)},  {39, {200, 20}},           {77, {85, 185}}, {66, start},
    };
    for (const auto& c : cases) {
        hud.ShowDiamondReward(c.id, false);
        c_Sprite* icon = hud.m_RewardIcon;
        EXPECT_TRUE(icon->isVisible());
        EXPECT_EQ(icon->getPositionX(), start.first);
        EXPECT_EQ(icon->getPositionY(), start.second);
        for (int i = 0; i < 45; ++i) hud.update(kFrame);  // half way
        // The share of the way is worked out from the timer, so rounding over 45 frames does no
        // harm. For id 39 at about one half, x is 640 - 440 x 0.5 = 420 and y is 335 - 315 x 0.5 =
        // 177.5, with a scale of 0.75 x 3 = 2.25.
        const float f = (1.5f - hud.m_RewardTimer) / 1.5f;
        EXPECT_NEAR(icon->getPositionX(), start.first + (c.target.first - start.first) * f, 0.01) << c.id;
        EXPECT_NEAR(icon->getPositionY(), start.second + (c.target.second - start.second) * f, 0.01) << c.id;
        EXPECT_NEAR(icon->getScaleX(), hud.m_RewardTimer * 3, 1e-4) << c.id;
        // Together with the first 45 this is one frame more than the 90 in 1.5 s, room for a small
        // remainder in the timer.
        for (int i = 0; i < 46; ++i) hud.update(kFrame);
        EXPECT_FALSE(icon->isVisible()) << c.id;
        EXPECT_EQ(hud.m_RewardTimer, 0);
    }
    // The flight stands still while the game is paused; an object the catalogue lacks shows nothing.
    hud.ShowDiamondReward(200, false);
    g_Game->m_GamePaused = true;
    hud.update(kFrame);
    EXPECT_FLOAT_EQ(hud.m_RewardTimer, 1.5f);
    g_Game->m_GamePaused = false;
    // Lets the flight end, so an icon seen afterwards could only come from object 999.
    for (int i = 0; i < 100; ++i) hud.update(kFrame);
    hud.ShowDiamondReward(999, false);
    EXPECT_FALSE(hud.m_RewardIcon->isVisible());
    EXPECT_EQ(hud.m_RewardTimer, 0);
}

// ---- Candle ----

class CandleTest : public HudTest {
protected:
    // The base goes first: it makes the game and the save data that the rest writes to. 603 is the
    // candle and 619 the lantern.
    void SetUp() override {
        HudTest::SetUp();
        m_Cave = new c_Map("cave");
        m_Cave->Type = c_Map::kCave;
        g_Game->m_CurrentMap = m_Cave;
        g_Player = new c_Player();
        Object(603, 0);
        Object(619, 1, 0, 1);
    }
    void TearDown() override {
        // The map is taken out of the game before its reference is given back, so the base's
        // teardown cannot reach it through m_CurrentMap. The player made in SetUp is deleted by
        // the base.
        g_Game->m_CurrentMap = nullptr;
        m_Cave->release();
        HudTest::TearDown();
    }
    c_Map* m_Cave = nullptr;
};

TEST_F(CandleTest, TheLastCandleOutOpensTheDeathPopupOrEndsTheGameDuringTheReviveCooldown) {
    // The number shown leaves out the candle now burning: of 3 owned one is used up, one of the
    // remaining 2 is lit, and 1 shows as spare. When none remains, the revive cool-down decides:
    // at 0 the popup is asked for, and with 5 left PlayerDied is called instead.
    const struct {
        int candles;
        float reviveCooldown;
        int left;             // candles after
        bool popup, died;
        const char* spare;    // "Candle_amount"
    } cases[] = {
        {3, 0, 2, false, false, "1"},
        {2, 0, 1, false, false, "0"},
        {1, 0, 0, true, false, "0"},
        {1, 5, 0, false, true, "0"},
        {0, 0, 0, true, false, "0"},  // no candle: none is taken, the count does not become "never owned"
    };
    c_MainInterface& hud = Build();
    for (const auto& c : cases) {
        Own(603, c.candles);
        // Less than one frame, so the single SetCandle call below burns the candle out.
        g_UserData->CandleTimeLeft = 0.01;
        g_Game->m_ReviveCooldown = c.reviveCooldown;
        // The menu request, the deaths and the player's mark outlast a row and would otherwise be
        // taken for the result of the next.
        m_Scenes->m_MenuRequested = false;
        m_Scenes->m_MenuName.clear();
        m_Game->m_Deaths = 0;
        g_Player->m_DiedInDarkness = false;
        hud.SetCandle(kFrame);
        const std::string where = std::to_string(c.candles) + " candles";
        EXPECT_EQ(g_UserData->m_BigData.m_NbInventory[603], c.left) << where;
        EXPECT_EQ(m_Scenes->m_MenuRequested && m_Scenes->m_MenuName == "popupdiewatchmovie", c.popup) << where;
        EXPECT_EQ(m_Game->m_Deaths, c.died ? 1 : 0) << where;
        if (c.died) {
            EXPECT_TRUE(m_Game->m_DiedInDarkness);
        }
        EXPECT_EQ(g_Player->m_DiedInDarkness, c.popup || c.died) << where;
        // The time starts afresh even when there was no candle left to light.
        EXPECT_DOUBLE_EQ(g_UserData->CandleTimeLeft, 119) << where;
        EXPECT_EQ(Text("Candle_amount"), c.spare) << where;
        EXPECT_TRUE(Shown("mapiconlight"));
    }
}

TEST_F(CandleTest, TheCandleBurnsOnlyInCavesWithoutOtherLight) {
    c_MainInterface& hud = Build();
    Own(603, 2);
    const struct {
        const char* what;
        std::function<void()> set;
        bool burns;
    } cases[] = {
        {"in the dark cave", [] {}, true},
        {"outside", [this] { m_Cave->Type = c_Map::kOutside; }, false},
        {"with the lantern", [] { Own(619, 1); }, false},
        {"under the light potion", [] { g_UserData->LightTimeLeft = 10; }, false},
        {"paused", [] { g_Game->m_GamePaused = true; }, false},
        {"in a transit", [] { g_Game->m_InTransit = true; }, false},
    };
    for (const auto& c : cases) {
        // Puts back whatever a row may have changed before the next makes its own change, so each
        // row differs from the burning case in one condition. A lantern count of 0 means no
        // lantern.
        m_Cave->Type = c_Map::kCave;
        Own(619, 0);
        g_UserData->LightTimeLeft = 0;
        g_Game->m_GamePaused = g_Game->m_InTransit = false;
        c.set();
        g_UserData->CandleTimeLeft = 60;
        hud.SetCandle(0.5f);
        EXPECT_EQ(g_UserData->CandleTimeLeft < 60, c.burns) << c.what;
    }
    // The candle's picture burns down with its time.
    const struct {
        double left;
        const char* image;
    } stages[] = {{119, "candle_14"}, {59.5, "candle_7"}, {8.6, "candle_2"}, {1, "candle_1"}};
    // The transit set by the last row above still stands, so no time is taken off here, and the
    // picture is set all the same. The number in its name falls with the time left: half of 119 s
    // gives candle_7.
    for (const auto& s : stages) {
        g_UserData->CandleTimeLeft = s.left + 0.001;
        hud.SetCandle(0.001f);
        EXPECT_EQ(Image("mapiconlight"), s.image) << s.left;
    }
}

// SetMapButton settles the map icon, the light and the number in one call. The lantern takes the
// candle's place and needs no number. On an inside map without an icon all three go, although the
// lantern is still owned.
TEST_F(CandleTest, MapButtonFollowsTheMap) {
    c_MainInterface& hud = Build();
    Own(603, 4);
    m_Cave->Icon = "minimap_icon";
    hud.SetMapButton();
    EXPECT_TRUE(Shown("mapicon"));
    EXPECT_TRUE(Shown("mapiconlight"));
    EXPECT_EQ(Image("mapiconlight"), "candle_14");
    EXPECT_EQ(Text("Candle_amount"), "4");
    Own(619, 1);
    hud.SetMapButton();
    EXPECT_EQ(Image("mapiconlight"), "lantern");
    EXPECT_FALSE(Shown("Candle_amount"));
    m_Cave->Type = c_Map::kInside;
    m_Cave->Icon.clear();
    hud.SetMapButton();
    EXPECT_FALSE(Shown("mapicon"));
    EXPECT_FALSE(Shown("mapiconlight"));
    EXPECT_FALSE(Shown("Candle_amount"));
}

// ---- Eating and the choice of food ----

TEST_F(HudTest, EatingTakesOneUnitAndHealsUpToTheMost) {
    c_MainInterface& hud = Build();
    Object(400, 2, 10);
    Object(410, 2, 25);
    g_UserData->MaxHP = 90;
    // Object 410 heals 25, so 80 would become 105 and is held at 90. No update runs between the
    // rows, so the second meal also shows that Eat does not wait for a cool-down.
    const struct {
        int food, count, hp;
        int countAfter, hpAfter;
    } cases[] = {
        {400, 3, 50, 2, 60},
        {410, 1, 80, 0, 90},  // capped at the most
        {400, 2, 90, 2, 90},  // not hurt: nothing eaten
        {400, 0, 50, 0, 50},  // none left: nothing eaten, the count stays 0
    };
    for (const auto& c : cases) {
        Own(c.food, c.count);
        g_UserData->Hp = c.hp;
        hud.Eat(c.food);
        // In this array -1 stands for never owned, so taking a unit from 0 would change the
        // meaning and not just the number.
        EXPECT_EQ(g_UserData->m_BigData.m_NbInventory[c.food], c.countAfter) << c.food << " x" << c.count;
        EXPECT_EQ(g_UserData->Hp, c.hpAfter) << c.food << " x" << c.count;
    }
}

TEST_F(HudTest, TheFoodOfferedHealsMost) {
    // Objects 2 and 440 heal more than the rest, which shows that healing alone does not decide:
    // the draught needs allowDraught, and 440 is not of the food type.
    c_MainInterface& hud = Build();
    Object(2, 2, 75);    // the healing draught
    Object(420, 2, 20);
    Object(421, 2, 20);
    Object(430, 2, 40);
    Object(440, 0, 99);  // not food
    // Object 400 is not added to the catalogue in this test; a count of 0 is still enough to make
    // it the answer when no other food is owned.
    const struct {
        std::vector<std::pair<int, int>> owned;
        bool allowDraught;
        int food;
    } cases[] = {
        {{}, false, -1},
        {{{400, 0}}, false, 400},  // the berries once ever owned
        {{{421, 1}, {420, 1}}, false, 420},  // a tie goes to the lower id
        {{{420, 1}, {430, 2}}, false, 430},
        {{{2, 1}, {430, 2}}, false, 430},
        {{{2, 1}, {430, 2}}, true, 2},
        {{{440, 5}}, false, -1},
    };
    for (const auto& c : cases) {
        // Each count goes to -1 and not to 0, since 0 would mean once owned and bring object 400
        // into every row.
        for (auto& n : g_UserData->m_BigData.m_NbInventory) n = -1;
        for (auto [id, n] : c.owned) Own(id, n);
        hud.SetFood(c.allowDraught);
        EXPECT_EQ(g_UserData->FoodItem, c.food);
    }
}

// ---- Quest mark ----

TEST_F(HudTest, TheQuestMarkScanEndsEachPassAndSurvivesNoNpcs) {
    c_MainInterface& hud = Build();
    hud.UpdateMaps();
    EXPECT_FALSE(Shown("QuestCompletedMark"));
    // The test makes no people to scan, so each further call is a pass over nothing. The cursor
    // has to be back at 0 afterwards for the next pass to start from the beginning.
    for (int i = 0; i < 5; ++i) hud.UpdateMaps();
    EXPECT_FALSE(Shown("QuestCompletedMark"));
    EXPECT_EQ(hud.m_QuestScanCursor, 0u);
}

}  // namespace
}  // namespace hudtest
