/*
 * Keeps the mode and the hardcore option as two flags that the buttons change and update reads to
 * redraw the bonus preview. Neither choice reaches the scene manager or the save until
 * CreateNewGame has passed its checks. Popups are pushed by name, and the method that raises one
 * reads no answer from it: it either returns or carries on.
 */
#include "screens/story/c_NewGame.h"

#include <cstdio>
#include <string>

#include "core/c_Localization.h"
#include "core/c_SceneManager.h"
#include "core/c_ScreenFactory.h"
#include "core/c_Sprite.h"
#include "core/ui/c_InterfaceLabel.h"
#include "online/Network.h"
#include "save/c_UserData.h"

// Empty until assigned, and init tests it before the call because calling an empty std::function
// throws.
std::function<void()> c_NewGame::s_SendScore;

namespace {

// The speed bonus stops at this total.
constexpr int kMaxSpeedBonus = 25;

bool scoreUnsent() { return g_UserData && g_UserData->GameIsComplete && !g_UserData->ScoreSent; }

void pushOver(const char* name) {
    if (g_SceneManager) g_SceneManager->PushMenu(name, 0, 0, true, nullptr);
}

}  // namespace

c_Scene* c_NewGame::create(const char* name, int value, int value2) {
    return c_ScreenFactory::Make<c_NewGame>(name, value, value2);
}

c_NewGame::s_Bonus c_NewGame::CompletionBonus(bool challenge, bool hardcore) {
    if (hardcore) return challenge ? s_Bonus{7, 4} : s_Bonus{5, 3};
    return challenge ? s_Bonus{3, 2} : s_Bonus{2, 1};
}

bool c_NewGame::init(int value, int value2) {
    if (!c_Menu::init(value, value2)) return false;
    m_Hardcore = false;
    m_Challenge = false;
    // Dimming only changes the look; ToggleHardcore tests the same flag itself before it lets the
    // option change.
    if (g_UserData && g_UserData->GameCompletedOnce) {
        if (vx::Node* lock = FindButton("lock")) lock->setVisible(false);
    } else if (c_Sprite* hardcore = FindButton("menuhardcore")) {
        hardcore->SetOpacity(0.5f);
    }
    if (scoreUnsent() && g_GameNetwork && g_GameNetwork->IsReady() && s_SendScore) s_SendScore();
    if (c_InterfaceLabel* completion = FindLabel("completion")) {
        // The catalogue's text whole, however long: a fixed buffer would cut it, even mid-character.
        const char* text = g_Localization ? g_Localization->GetString("Completion bonus") : nullptr;
        completion->setString(std::string(text ? text : "") + ":");
    }
    // Both flags were just cleared, so the first preview is the normal mode's: 2 and 1.
    const s_Bonus normal = CompletionBonus(false, false);
    showBonus(normal.damDef, normal.speed);
    return true;
}

void c_NewGame::showBonus(int damDef, int speed) {
    char buf[100];
    if (c_InterfaceLabel* damage = FindLabel("textbonus")) {
        std::snprintf(buf, sizeof buf, "+%i %%", damDef);
        damage->setString(buf);
    }
    // Only speed is capped, counting what the save already has. With 23 held and 4 offered, 27
    // passes 25 and the label shows +2 %; with 25 held, the label and its boots picture are hidden
    // instead. What is held comes from the save, not from the chosen mode.
    const int had = g_UserData ? g_UserData->CompletionExtraSpeed : 0;
    if (speed + had > kMaxSpeedBonus) {
        if (had >= kMaxSpeedBonus) {
            if (vx::Node* n = FindLabel("textbonus2")) n->setVisible(false);
            if (vx::Node* n = FindButton("buttonBonusBoots")) n->setVisible(false);
            return;
        }
        speed = kMaxSpeedBonus - had;
    }
    if (c_InterfaceLabel* label = FindLabel("textbonus2")) {
        std::snprintf(buf, sizeof buf, "+%i %%", speed);
        label->setString(buf);
    }
}

void c_NewGame::update(float dt) {
    if (!m_Active) return;
    c_Menu::update(dt);
    // Rebuilding the preview each frame means the toggle and mode methods need only change their
    // flags.
    const s_Bonus bonus = CompletionBonus(m_Challenge, m_Hardcore);
    showBonus(bonus.damDef, bonus.speed);
}

// Without a completed game the flag and picture stay untouched. The hardcore warning comes only
// when switching on, not off.
void c_NewGame::ToggleHardcore() {
    if (!g_UserData || !g_UserData->GameCompletedOnce) {
        pushOver("popupwarningmustcompleteonce");
        return;
    }
    m_Hardcore = !m_Hardcore;
    if (c_Sprite* toggle = FindButton("menuhardcore")) toggle->SetImage(m_Hardcore ? "toggle_on" : "toggle_off");
    if (m_Hardcore) pushOver("popupwarninghardcore");
}

void c_NewGame::CheckNormalGame() {
    if (c_Sprite* b = FindButton("CheckNormal")) b->SetImage("radio_button_full");
    if (c_Sprite* b = FindButton("Checkchallenge")) b->SetImage("radio_button_empty");
    m_Challenge = false;
}

// Both pictures are set by hand, here and in CheckNormalGame, so that one is full and the other
// empty; m_Challenge must change with them. The mode is set whatever the popup leads to.
void c_NewGame::CheckChallengeGame() {
    if (c_Sprite* b = FindButton("CheckNormal")) b->SetImage("radio_button_empty");
    if (c_Sprite* b = FindButton("Checkchallenge")) b->SetImage("radio_button_full");
    pushOver("popupwarningchallenge");
    m_Challenge = true;
}

// The checks run in order and each stops the start. force passes only the first: a save that still
// has a character ends at the reset confirmation either way.
void c_NewGame::CreateNewGame(bool force) {
    if (scoreUnsent() && !force) {
        pushOver("popupwarningscorenotsent");
        return;
    }
    if (g_UserData && g_UserData->Sexe != 0) {
        pushOver("popupconfirmreset");
        return;
    }
    // The checks above let a null save through, so it is caught here before being written to.
    if (!g_SceneManager || !g_UserData) return;
    // The choices are stored twice, with the reset request and in the save, using 1 for challenge
    // and 0 for normal; change both places together.
    g_SceneManager->m_ResetRequested = true;
    g_SceneManager->m_ResetChallenge = m_Challenge ? 1 : 0;
    g_SceneManager->m_ResetHardcore = m_Hardcore;
    g_SceneManager->PushMenu("charactercreation", 0, 0, false, nullptr);
    g_UserData->SetChallengeLevel(m_Challenge ? 1 : 0);
    g_UserData->Hardcore = m_Hardcore;
}
