/*
 * Announces gains and sees that several levels gained together each get a popup. AnnounceLevel
 * either requests the popup or, while one is still waiting in the scene manager's request slot,
 * adds to a counter; the destructor of a closing popup takes one from the counter and requests the
 * next. init arranges one shared layout for the mode it is given. The gain texts are for display
 * and change no stats.
 */
#include "screens/magic/c_LevelUp.h"

#include "core/Scales.h"
#include "core/c_Localization.h"
#include "core/c_SceneManager.h"
#include "core/c_ScreenFactory.h"
#include "core/c_Sprite.h"
#include "core/ui/c_InterfaceLabel.h"
#include "game/c_Game.h"
#include "save/c_UserData.h"
#include "screens/magic/MagicWidgets.h"

using namespace magic;

namespace {

// Kept outside the class objects because the count must outlive the popup that is closing.
int g_PendingLevels = 0;

constexpr int kTutorialRaiseLevel = 24;
constexpr int kTutorialReadyForAmulet = 26;

const char* text(const char* key) { return g_Localization ? g_Localization->GetString(key) : key; }

// True while a level popup is requested. The mode is compared as well, so a waiting bonus popup
// under the same name does not count as a level.
bool levelUpWaiting() {
    return g_SceneManager && g_SceneManager->m_MenuRequested && g_SceneManager->m_MenuName == "levelup" &&
           g_SceneManager->m_MenuValue == c_LevelUp::kLevel;
}

void place(c_Sprite* s, float x, float y) {
    if (s) s->setPosition(x, y);
}
void place(c_InterfaceLabel* l, float x, float y) {
    if (l) l->setPosition(x, y);
}
void placeY(c_Sprite* s, float y) {
    if (s) s->setPosition(s->getPositionX(), y);
}
void placeY(c_InterfaceLabel* l, float y) {
    if (l) l->setPosition(l->getPositionX(), y);
}

}  // namespace

c_Scene* c_LevelUp::create(const char* name, int value, int value2) {
    return c_ScreenFactory::Make<c_LevelUp>(name, value, value2);
}

c_LevelUp::~c_LevelUp() {
    if (g_Game) {
        g_Game->CheckForTutorial(kTutorialRaiseLevel, 0, 0, nullptr);
        g_Game->CheckForTutorial(kTutorialReadyForAmulet, 0, 0, nullptr);
    }
    // Takes one level per closing, whatever mode the closing popup had. With three levels
    // announced at once, the first is requested and the counter is 2; the next two closings bring
    // it to 1 and then 0.
    if (g_PendingLevels > 0 && g_SceneManager) {
        --g_PendingLevels;
        g_SceneManager->PushMenu("levelup", kLevel, 0, true, nullptr);
    }
}

// The bands are tested from the lowest up, so the first match decides: level 12 fails the tests
// for 4 and 9, passes the one for 14 and gives "+4".
std::string c_LevelUp::AttackGainText(int level) {
    return level <= 4 ? "+3" : level <= 9 ? "+3" : level <= 14 ? "+4" : level <= 19 ? "+6" : "+10";
}

std::string c_LevelUp::ManaGainText(int level) { return level >= 20 ? "+3" : "+4"; }

// Uses the same level bands as the attack text: level 12 gives "+20", and from level 20 on it is
// "+30".
std::string c_LevelUp::DefenseGainText(int level) {
    return level <= 4 ? "+10" : level <= 9 ? "+15" : level <= 14 ? "+20" : level <= 19 ? "+25" : "+30";
}

void c_LevelUp::AnnounceLevel() {
    if (!g_SceneManager) return;
    if (levelUpWaiting()) {
        ++g_PendingLevels;
        return;
    }
    g_SceneManager->PushMenu("levelup", kLevel, 0, true, nullptr);
}

int c_LevelUp::PendingLevels() { return g_PendingLevels; }
void c_LevelUp::ForgetPendingLevels() { g_PendingLevels = 0; }

bool c_LevelUp::init(int mode, int value2) {
    Sound("sound_got_special_item");
    c_Menu::init(mode, value2);
    const int level = g_UserData ? g_UserData->Level : 1;
    SetText(FindLabel("Level"), std::string(text("Interface_110")) + " " + std::to_string(level));
    const float s = static_cast<float>(g_GlobalScalingInterface);
    c_Sprite* attack = FindButton("Attack");
    c_Sprite* defense = FindButton("Defense");
    c_Sprite* sushi = FindButton("sushi");
    if (attack) attack->setScale(1.5f * s);
    if (defense) defense->setScale(1.5f * s);
    Show(sushi, false);
    c_InterfaceLabel* plusAttack = FindLabel("PlusAttack");
    c_InterfaceLabel* plusDefense = FindLabel("PlusDefense");
    // Both texts are first filled in for a level. A bonus mode later overwrites the one it shows
    // with value2 and hides the other.
    SetText(plusAttack, AttackGainText(level));
    SetText(plusDefense, DefenseGainText(level));

    // These are half the visible size, so (W, H) is the middle of the screen and the offsets below
    // are measured from it, multiplied by the interface scale.
    const float W = static_cast<float>(GetVisibleWidth() / 2), H = static_cast<float>(GetVisibleHeight() / 2);
    c_Sprite* background = FindButton("menubackground");
    c_Sprite* close = FindButton("menuclose");
    c_InterfaceLabel* title = FindLabel("Title");
    // The level number and the MP gain belong to the level popup alone, so the other modes hide
    // them.
    auto hideLevelWidgets = [&] {
        Show(FindLabel("MP"), false);
        Show(FindLabel("PlusMP"), false);
        Show(FindLabel("Level"), false);
    };
    switch (mode) {
        case kAttackBonus:
        case kDefenseBonus: {
            // The two bonuses mirror each other: the chosen icon and its gain label are moved
            // beside the middle, and the other pair is hidden. For mode 1 and value2 5, the attack
            // label reads "+ 5".
            const bool isAttack = mode == kAttackBonus;
            SetImage(background, "menu_background_4");
            place(isAttack ? attack : defense, W - 60 * s, H + 20 * s);
            placeY(close, H - 50 * s);
            Show(isAttack ? defense : attack, false);
            Show(isAttack ? plusDefense : plusAttack, false);
            c_InterfaceLabel* gain = isAttack ? plusAttack : plusDefense;
            place(gain, W - 120 * s, H + 20 * s);
            SetText(gain, "+ " + std::to_string(value2));
            hideLevelWidgets();
            SetText(title, text("Permanent Bonus"));
            placeY(title, H - 30 * s);
            break;
        }
        case kObject197:
        case kObject298:
            if (sushi) {
                sushi->setVisible(true);
                sushi->setScale(3.0f * s);
                // Object 197 keeps the picture the layout gives this widget; only 298 replaces it.
                if (mode == kObject298) sushi->SetImage("item_298");
            }
            SetImage(background, "menu_background_7");
            Show(defense, false);
            Show(attack, false);
            placeY(close, H - 90 * s);
            Show(plusAttack, false);
            Show(plusDefense, false);
            hideLevelWidgets();
            SetText(title, text("code_58"));
            placeY(title, H - 40 * s);
            break;
        default:
            // The maximum MP a level adds shrinks from level 20 on.
            SetText(FindLabel("PlusMP"), ManaGainText(level));
            break;
    }
    return true;
}

void c_LevelUp::update(float dt) {
    if (m_Active) c_Menu::update(dt);
}
