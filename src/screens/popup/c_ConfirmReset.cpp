/*
 * Serves many popups with one class by checking which widgets the layout holds and adjusting those
 * it finds. init fills in the message, the rating texts and the progress record, update counts
 * down to a postcard's close button, and the destructor runs what follows a closed popup. The
 * message fills are shared by all instances and read once in init, so SetMessageFill must be
 * called before the popup is created.
 */
#include "screens/popup/c_ConfirmReset.h"

#include <cstdio>
#include <map>

#include "core/Scales.h"
#include "core/c_Input.h"
#include "core/c_Localization.h"
#include "core/c_SceneManager.h"
#include "core/c_ScreenFactory.h"
#include "core/c_Sound.h"
#include "core/c_Sprite.h"
#include "core/ui/c_InterfaceLabel.h"
#include "game/c_Game.h"
#include "save/c_UserData.h"

namespace {
const char* text(const char* key) { return g_Localization ? g_Localization->GetString(key) : " "; }

// Created on first use, so it is ready whenever a caller sets a fill. An entry stays until the
// same popup name is set again.
std::map<std::string, std::string>& messageFills() {
    static std::map<std::string, std::string> fills;
    return fills;
}
}  // namespace

void c_ConfirmReset::SetMessageFill(const std::string& popup, const std::string& fill) { messageFills()[popup] = fill; }

c_Scene* c_ConfirmReset::create(const char* name, int value, int value2) {
    return c_ScreenFactory::Make<c_ConfirmReset>(name, value, value2);
}

const std::vector<std::string>& c_ConfirmReset::PopupNames() {
    // The factory registration runs over this list, so a new popup of this kind must be added here
    // to be opened by name.
    static const std::vector<std::string> names = {
        "popupconfirmreset",  "popupconfirmteleport", "popupwarningmustcompleteonce", "popupwarninghardcore",
        "popupdiehardcore",   "popupwarningchallenge", "popupwarningscorenotsent",    "popupwarningdatacorrupted",
        "popupwarningunabletosave", "popuprategame",  "popuprestorecomplete",         "popuphelpscore",
        "popuprestorefailed", "popupfirstmanapotion", "popupzoomhelp",                "popupsecretactivated",
        "popupwarningnoscore", "popuphelpbackup",     "popupwarningsaveunreadable",  "popupwarningsavereadonly",
        "popupwarningnotsaved"};
    return names;
}

c_ConfirmReset::c_ConfirmReset(const char* name) : c_Menu(name) {}

c_ConfirmReset::~c_ConfirmReset() {
    // Ends the current touch so that it doesn't outlast the popup.
    if (g_Input) g_Input->ForceTouchEnd();
    // The widgets can still be found here because the base class destructor, which runs after this
    // body, has not started.
    if (g_Sound && FindLabel("paused") && g_Game) g_Game->SetAmbient();
    if (FindButton("postcard") && g_Game) {
        // Closing the postcard starts the cut-scene of the first dialog.
        g_Game->SetCutscene();
        if (g_SceneManager) g_SceneManager->PushMenu("dialog", 1, 0, false, nullptr);
    }
}

bool c_ConfirmReset::init(int value, int value2) {
    c_Menu::init(value, value2);

    if (c_InterfaceLabel* message = FindLabel("menu_text")) {
        // Replaced as text, never used as a format: neither the translation nor the fill is trusted.
        std::string shown = message->getString();
        // With the fill "a.txt", "Saved to %s" has its placeholder at 9, and those two characters
        // become the path. A second "%s" would stay as it is.
        if (size_t at = shown.find("%s"); at != std::string::npos) {
            auto fill = messageFills().find(getName());
            shown.replace(at, 2, fill == messageFills().end() ? std::string() : fill->second);
            message->setString(shown);
        }
    }
    if (c_InterfaceLabel* paused = FindLabel("paused")) paused->setVerticalAlignment(vx::TextVAlignment::Center);
    // Hidden until m_CloseTimer runs out in update, so the postcard stays up for a minimum time.
    if (FindButton("postcard"))
        if (c_Sprite* close = FindButton("close")) close->setVisible(false);
    if (c_Sprite* minimap = FindButton("minimap")) minimap->setScale(g_GlobalScalingInterface * 0.5f);
    if (c_InterfaceLabel* rate = FindLabel("menu_question_rate")) {
        rate->setString(text("code_40"));
        if (c_InterfaceLabel* title = FindLabel("menu_title")) title->setString(text("Rate us"));
    }
    if (c_InterfaceLabel* progression = FindLabel("Progression")) {
        c_InterfaceLabel* best = FindLabel("BestProgression");
        c_InterfaceLabel* completed = FindLabel("YouCompleted");
        // Both labels start hidden, and the comparison below shows one of them.
        if (best) best->setVisible(false);
        if (completed) completed->setVisible(false);
        int bestPercent = 0;
        int64_t current = 0;
        if (g_UserData) {
            // The challenge and the normal game keep separate records, and the current challenge
            // level picks which one is read.
            bestPercent = g_UserData->ChallengeLevel != 0 ? g_UserData->BestPercentChallengeHardcore
                                                          : g_UserData->BestPercentNormalHardcore;
            const int total = g_Game ? g_Game->m_TotalProgress : 0;
            // Multiplying before dividing keeps the tenths, and 64 bits leave room for the
            // product: 37 of 80 gives 462, meaning 46.2 percent. A total of 0 skips the division
            // and leaves 0.
            if (total > 0) current = static_cast<int64_t>(g_UserData->GetProgress()) * 1000 / total;
        }
        // Tenths of a percent; compared as unsigned numbers, as the records always were.
        c_InterfaceLabel* shown = static_cast<uint32_t>(bestPercent) <= static_cast<uint32_t>(current) ? best : completed;
        // With a record of 400, a current 462 shows BestProgression; with a record of 500 it shows
        // YouCompleted. A tie counts as the best.
        if (shown) shown->setVisible(true);
        char buf[32];
        // The number shown is the record, not the current progress: 462 is printed as "46.2 %".
        std::snprintf(buf, sizeof buf, "%.1f %%", bestPercent / 10.0);
        progression->setString(buf);
    }
    return true;
}

void c_ConfirmReset::update(float dt) {
    if (m_Active) c_Menu::update(dt);
    // Runs outside the active check, so the wait goes on while the popup is inactive.
    if (m_CloseTimer > 0) {
        m_CloseTimer -= dt;
        if (m_CloseTimer <= 0) {
            // Zero keeps later updates out of this branch, so the button is shown once.
            m_CloseTimer = 0;
            if (FindButton("postcard"))
                if (c_Sprite* close = FindButton("close")) close->setVisible(true);
        }
    }
}

void c_ConfirmReset::SkipIntro() {
    // Hands the move to the game and does not close the popup itself.
    if (g_Game) g_Game->SetTransit("empty2", 34, 23, 0.01f);
}
