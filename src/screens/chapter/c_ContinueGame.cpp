/*
 * Settles a finished game as the popup opens. init adjusts the layout to a first or a repeated
 * showing, stores the completion time and a possible record through BestTime, adds the gains from
 * Bonuses to the permanent totals, and then saves. A repeated showing goes through the same
 * closing steps with both gains at 0. m_FirstCompletion carries the difference over to
 * MenuItemClick, which picks the next screen by it.
 */
#include "screens/chapter/c_ContinueGame.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "core/Scales.h"
#include "core/c_Localization.h"
#include "core/c_SceneManager.h"
#include "core/c_ScreenFactory.h"
#include "core/c_Sprite.h"
#include "core/ui/c_InterfaceLabel.h"
#include "game/c_CatalogueLinks.h"
#include "save/c_UserData.h"
#include "screens/chapter/c_Score.h"

namespace {

void show(vx::Node* n, bool on) {
    if (n) n->setVisible(on);
}
void moveLeft(vx::Node* n, float by) {
    if (n) n->setPosition(n->getPositionX() - by, n->getPositionY());
}

}  // namespace

c_Scene* c_ContinueGame::create(const char* name, int value, int value2) {
    return c_ScreenFactory::Make<c_ContinueGame>(name, value, value2);
}

// Challenge 1 alone counts as the harder mode; other values get the normal figures. Damage and
// defence against speed come to 2 and 1 in normal, 3 and 2 in challenge, 5 and 3 in hardcore, 7
// and 4 in both together.
void c_ContinueGame::Bonuses(int challenge, bool hardcore, int& damDef, int& speed) {
    const bool hard = challenge == 1;
    if (!hardcore) {
        damDef = hard ? 3 : 2;
        speed = hard ? 2 : 1;
    } else {
        damDef = hard ? 7 : 5;
        speed = hard ? 4 : 3;
    }
}

// Returns a reference into the user data, so init records a new time by assigning to it.
// g_UserData must not be null here.
int& c_ContinueGame::BestTime() {
    c_UserData& u = *g_UserData;
    if (u.ChallengeLevel == 1) return u.Hardcore ? u.BestTimeChallengeHardcore : u.BestTimeChallenge;
    return u.Hardcore ? u.BestTimeNormalHardcore : u.BestTimeNormal;
}

std::string c_ContinueGame::BonusLine(int percent) {
    const char* bonus = g_Localization ? g_Localization->GetString("Bonus") : "Bonus";
    return std::string(bonus ? bonus : "") + ": +" + std::to_string(percent) + " %";
}

bool c_ContinueGame::init(int value, int value2) {
    c_Menu::init(value, value2);
    // Without user data m_FirstCompletion stays false, and a click then leads to "introscreen".
    if (!g_UserData) return true;
    c_UserData& u = *g_UserData;
    const float s = static_cast<float>(g_GlobalScalingInterface);
    int damDef = 0, speed = 0;
    if (u.GameIsComplete) {
        // Shown again: nothing more is recorded or given.
        m_FirstCompletion = false;
        if (c_InterfaceLabel* q = FindLabel("menu_question0"))
            q->setPosition(q->getPositionX(), static_cast<float>(GetVisibleHeight() / 2));
        for (const char* n : {"textbonus", "textbonus2", "CalenderTime", "YouCompleted", "BestTime"}) show(FindLabel(n), false);
        for (const char* n : {"buttonBonus", "buttonBonusBoots", "Calender"}) show(FindButton(n), false);
    } else {
        Bonuses(u.ChallengeLevel, u.Hardcore, damDef, speed);
        // Caps the total at 25: with 23 already earned, a gain of 4 is cut to 2; at 25 the gain is
        // 0, and the speed line and its boots are hidden below.
        if (u.CompletionExtraSpeed + speed > kMaxSpeedBonus) speed = std::max(0, kMaxSpeedBonus - u.CompletionExtraSpeed);
        if (c_InterfaceLabel* l = FindLabel("textbonus")) l->setString(BonusLine(damDef));
        if (speed != 0) {
            if (c_InterfaceLabel* l = FindLabel("textbonus2")) l->setString(BonusLine(speed));
        } else {
            show(FindLabel("textbonus2"), false);
            show(FindButton("buttonBonusBoots"), false);
        }
        m_FirstCompletion = true;
        for (vx::Node* n : std::initializer_list<vx::Node*>{FindLabel("textbonus"), FindLabel("textbonus2"),
                                                            FindButton("buttonBonus"), FindButton("buttonBonusBoots")})
            moveLeft(n, 110 * s);
        moveLeft(FindLabel("CalenderTime"), 100 * s);
        moveLeft(FindButton("Calender"), 90 * s);
        const float W2 = static_cast<float>(GetVisibleWidth() / 2);
        for (const char* n : {"YouCompleted", "BestTime"})
            if (c_InterfaceLabel* l = FindLabel(n)) l->setPosition(W2, l->getPositionY());
    }

    // The completion, its record and its bonuses are kept together: one save once all are in.
    u.GameCompletedOnce = true;
    u.GameIsComplete = true;
    bool recorded = false;
    // A completion time already stored is kept, and neither a record nor a score follows.
    if (u.CompletedDay != 0) {
        show(FindLabel("BestTime"), false);
    } else {
        // In game minutes: day 12 with Time 30000 gives 12 * 1440 + 500 = 17780, which
        // GenerateTime shows as "12:08:20".
        const int t = u.CurrentDay * 1440 + u.Time / 60;
        int& best = BestTime();
        // 0 means the mode has no record yet; an equal time does not count as a new one.
        if (best == 0 || t < best) {
            best = t;
            show(FindLabel("YouCompleted"), false);
        } else {
            show(FindLabel("BestTime"), false);
        }
        // Holds minutes like t, not a day number; GenerateTime below depends on that.
        u.CompletedDay = t;
        recorded = true;
        // The score carries the bonuses the game was played with.
        c_CatalogueLinks::current().SendScore();
    }
    u.CompletionExtraDamDef += damDef;
    u.CompletionExtraSpeed += speed;
    if (c_InterfaceLabel* l = FindLabel("CalenderTime")) l->setString(c_Score::GenerateTime(u.CompletedDay));
    u.SaveUserData();
    if (recorded) u.CheckForAchievement();
    u.SaveToCloud();
    return true;
}

void c_ContinueGame::update(float dt) {
    if (m_Active) c_Menu::update(dt);
}

void c_ContinueGame::MenuItemClick(int item) {
    c_Menu::MenuItemClick(item);
    if (!g_SceneManager) return;
    // GameIsComplete cannot decide this, since init has already set it by the time of a click.
    if (m_FirstCompletion)
        g_SceneManager->PushMenu("popupsecretactivated", 0, 0, false, nullptr);
    else
        g_SceneManager->SwitchTo("introscreen");
}
