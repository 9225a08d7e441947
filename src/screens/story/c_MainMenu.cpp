/*
 * Shapes the title menu by hiding, moving and relabelling named nodes after the base init has
 * succeeded; it creates none itself. init settles the offer once: without a character only the
 * play button stays, with an unfinished game only the continue button, and with a finished game
 * both. update then refreshes the bonus figures every frame and decides whether the waiting wheel
 * shows. Each node lookup is checked for null, so a layout without a given node just skips that
 * step.
 */
#include "screens/story/c_MainMenu.h"

#include <cstdio>
#include <string>

#include "core/Scales.h"
#include "core/c_FrameworkLinks.h"
#include "core/c_Localization.h"
#include "core/c_ScreenFactory.h"
#include "core/c_Sound.h"
#include "core/c_Sprite.h"
#include "core/ui/c_InterfaceLabel.h"
#include "game/c_Game.h"
#include "save/c_UserData.h"

namespace {

// A missing catalogue or entry yields the key itself, so the result is never null and can go
// straight into a std::string.
const char* text(const char* key) {
    const char* s = g_Localization ? g_Localization->GetString(key) : nullptr;
    return s ? s : key;
}

}  // namespace

c_MainMenu::c_MainMenu(const char* name) : c_Menu(name) {}
c_MainMenu::~c_MainMenu() = default;
c_Scene* c_MainMenu::create(const char* name, int value, int value2) {
    return c_ScreenFactory::Make<c_MainMenu>(name, value, value2);
}

// The names are literals, so the pointer stays valid. c_Intro builds its own names from these for
// codes 0 to 21; a new code above 21 needs that table enlarged too.
const char* c_MainMenu::TitleImage(int language) {
    switch (language) {
        case 1: return "title_chinese";
        case 2: return "title_french";
        case 3: return "title_italian";
        case 4: return "title_german";
        case 5: return "title_spanish";
        case 7: return "title_russian";
        case 8: return "title_korean";
        case 9: return "title_japanese";
        case 11: return "title_portuguese";
        case 14: return "title_polish";
        case 15: return "title_turkish";
        case 20: return "title_thai";
        case 21: return "title_indonesian";
        default: return "title";
    }
}

bool c_MainMenu::init(int value, int value2) {
    if (!c_Menu::init(value, value2)) return false;
    const float s = static_cast<float>(g_GlobalScalingInterface);
    // A name may belong to a button, a label or both, so both lookups are tried.
    auto hide = [this](const char* name) {
        if (vx::Node* n = FindButton(name)) n->setVisible(false);
        if (vx::Node* n = FindLabel(name)) n->setVisible(false);
    };
    // Moves the first match only, a button before a label, and relative to where it stands now, so
    // running it twice shifts the node twice. With a scale of 2, -60 * s lowers y by 120.
    auto moveY = [this](const char* name, float dy) {
        vx::Node* n = FindButton(name);
        if (!n) n = FindLabel(name);
        if (n) n->setPositionY(n->getPositionY() + dy);
    };

    // The labels built from catalogue texts take them whole (no fixed buffer to cut them).
    if (c_InterfaceLabel* version = FindLabel("game_version"))
        version->setString(std::string(text("code_6")) + ": " + (g_Game ? g_Game->m_Version : std::string()));
    // The layout stretches "background" over the screen; scaling it again would undo that fit.

    const c_UserData* save = g_UserData;
    // False for a null save as well, which is why the later tests may read save once character is
    // true.
    const bool character = save && save->Sexe != 0;
    if (!character) {
        hide("menu_continue");
        hide("continue_background");
        hide("menu_progress");
        moveY("menu_play", -60 * s);
        moveY("play_background", -60 * s);
    }
    showBonuses();

    if (c_Sprite* title = FindButton("Title")) {
        if (GetVisibleHeight() < 530) title->setScale(0.7f * s);
        title->SetImage(TitleImage(save ? save->Language : -1));
    }

    // Testing character first keeps a null save from being read. A level above 1 matches neither
    // branch and leaves the label as it was.
    if (!character || save->ChallengeLevel == 0) {
        hide("CurrentMode");
    } else if (save->ChallengeLevel == 1) {
        if (c_InterfaceLabel* mode = FindLabel("CurrentMode"))
            mode->setString(std::string("(") + text("Challenge Mode") + ")");
        moveY("menu_progress", 5 * s);
        moveY("menu_continue", -10 * s);
    }

    if (!(character && save->Hardcore)) hide("death");
    // An unfinished game is only continued; a new one starts from the settings' reset.
    if (character && !save->GameIsComplete) {
        hide("play_background");
        hide("menu_play");
    }
    if (!c_FrameworkLinks::current().HasKeyboard()) {
        hide("exit");
        hide("exit_text");
    }
    hide("spinningbackground");
    hide("spinningwheel");
    m_WaitDelay = 1.0f;
    return true;
}

void c_MainMenu::showBonuses() {
    const c_UserData* save = g_UserData;
    // The damage bonus alone decides whether the block shows; the speed figure has no test of its
    // own.
    if (!save || save->CompletionExtraDamDef < 1) {
        for (const char* name : {"textvaluebonus", "textvaluebonusboots", "textbonusbackground"})
            if (vx::Node* n = FindLabel(name)) n->setVisible(false);
        if (vx::Node* n = FindButton("bonusbackground")) n->setVisible(false);
        return;
    }
    char buf[100];
    if (c_InterfaceLabel* damage = FindLabel("textvaluebonus")) {
        std::snprintf(buf, sizeof buf, "+%i %%", save->CompletionExtraDamDef);
        damage->setString(buf);
    }
    if (c_InterfaceLabel* speed = FindLabel("textvaluebonusboots")) {
        std::snprintf(buf, sizeof buf, "+%i %%", save->CompletionExtraSpeed);
        speed->setString(buf);
    }
}

void c_MainMenu::update(float dt) {
    c_Menu::update(dt);
    if (g_Sound) g_Sound->SetAmbient("music_10", 50);
    showBonuses();
    m_WaitDelay -= dt;
    // The cloud state is not asked for until the delay has run out, and the wheel hides again in
    // the first frame in which no decision is pending.
    const bool waiting = m_WaitDelay <= 0 && c_FrameworkLinks::current().CloudDecisionPending();
    for (const char* name : {"spinningbackground", "spinningwheel"})
        if (vx::Node* n = FindButton(name)) n->setVisible(waiting);
}
