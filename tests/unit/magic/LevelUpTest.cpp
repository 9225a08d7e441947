// The level-up popup: the gains it shows for a level, the permanent bonuses and special finds it
// announces, and one popup for every level gained, even two in one frame.
#include "MagicFixture.h"
#include "screens/magic/c_LevelUp.h"

using namespace magictest;

namespace {

class LevelUp : public Magic {
protected:
    std::string text(c_LevelUp& p, const char* name) {
        c_InterfaceLabel* l = p.FindLabel(name);
        return l ? l->getString() : "(none)";
    }
    bool visible(c_LevelUp& p, const char* name) {
        if (c_Sprite* b = p.FindButton(name)) return b->isVisible();
        if (c_InterfaceLabel* l = p.FindLabel(name)) return l->isVisible();
        return false;
    }
};

}  // namespace

TEST_F(LevelUp, TheGainsShownFollowTheNewLevel) {
    const struct {
        int level;
        const char* attack;
        const char* defense;
        const char* mana;
    } rows[] = {{2, "+3", "+10", "+4"},  {4, "+3", "+10", "+4"},  {5, "+3", "+15", "+4"},  {9, "+3", "+15", "+4"},
                {10, "+4", "+20", "+4"}, {14, "+4", "+20", "+4"}, {15, "+6", "+25", "+4"}, {19, "+6", "+25", "+4"},
                {20, "+10", "+30", "+3"}, {30, "+10", "+30", "+3"}};
    for (const auto& r : rows) {
        user->Level = r.level;
        auto p = open<c_LevelUp>("levelup", c_LevelUp::kLevel);
        ASSERT_TRUE(p);
        EXPECT_EQ(text(*p, "PlusAttack"), r.attack) << "level " << r.level;
        EXPECT_EQ(text(*p, "PlusDefense"), r.defense) << "level " << r.level;
        // The maximum MP gained: 4 a level, 3 from level 20 on.
        EXPECT_EQ(text(*p, "PlusMP"), r.mana) << "level " << r.level;
        EXPECT_EQ(text(*p, "Level"), std::string(said("Interface_110")) + " " + std::to_string(r.level));
    }
}

TEST_F(LevelUp, APermanentBonusShowsItsAmountBesideItsIcon) {
    const struct {
        int mode;
        const char* shownIcon;
        const char* shownGain;
        const char* hiddenIcon;
        const char* hiddenGain;
    } rows[] = {{c_LevelUp::kAttackBonus, "Attack", "PlusAttack", "Defense", "PlusDefense"},
                {c_LevelUp::kDefenseBonus, "Defense", "PlusDefense", "Attack", "PlusAttack"}};
    for (const auto& r : rows) {
        auto p = open<c_LevelUp>("levelup", r.mode, 15);
        EXPECT_EQ(text(*p, r.shownGain), "+ 15");
        EXPECT_TRUE(visible(*p, r.shownIcon));
        EXPECT_FALSE(visible(*p, r.hiddenIcon));
        EXPECT_FALSE(visible(*p, r.hiddenGain));
        EXPECT_FALSE(visible(*p, "Level"));
        EXPECT_FALSE(visible(*p, "PlusMP"));
        EXPECT_EQ(text(*p, "Title"), said("Permanent Bonus"));
        EXPECT_EQ(p->FindButton("menubackground")->m_ImageName, "menu_background_4");
    }
    auto find = open<c_LevelUp>("levelup", c_LevelUp::kObject197);
    EXPECT_EQ(text(*find, "Title"), said("code_58"));
    EXPECT_FALSE(visible(*find, "Attack"));
    EXPECT_FALSE(visible(*find, "PlusDefense"));
}

TEST_F(LevelUp, EveryLevelGainedIsAnnouncedAndClosingAsksForTheTutorials) {
    user->Level = 1;
    user->Exp = 0;
    // Two levels in one frame: 30 experience for the first, 80 for the second.
    user->SetExp(30);
    user->SetExp(80);
    EXPECT_EQ(user->Level, 3);
    EXPECT_EQ(count("push levelup 0 0"), 1);
    EXPECT_EQ(c_LevelUp::PendingLevels(), 1);
    // The frame builds the first popup; closing it opens the next.
    {
        auto first = open<c_LevelUp>("levelup", c_LevelUp::kLevel);
        manager->m_MenuRequested = false;
    }
    vx::AutoreleasePool::instance().drain();
    EXPECT_EQ(manager->calls,
              (std::vector<std::string>{"tutorial 24", "tutorial 26", "push levelup 0 0"}));
    EXPECT_EQ(c_LevelUp::PendingLevels(), 0);
    // A single level: one popup, nothing left waiting.
    manager->calls.clear();
    manager->m_MenuRequested = false;
    user->SetExp(user->Exp + 150);
    EXPECT_EQ(user->Level, 4);
    EXPECT_EQ(count("push levelup 0 0"), 1);
    EXPECT_EQ(c_LevelUp::PendingLevels(), 0);
}
