/*
 * Ties the names used by screens and buttons to code: c_ScreenFactory gets a create function for
 * each screen name, and c_ActionRouter gets a handler for each release action. The handlers keep
 * no state of their own. They look up the sound, save and scene manager globals when a button is
 * released and test them for null first, then change the save or the open screen, push or pop a
 * menu and report the touch as consumed. RegisterStoryScreens is the single entry point and runs
 * the groups in turn.
 */
#include "screens/story/StoryScreens.h"

#include "core/c_ScreenFactory.h"
#include "core/c_SceneManager.h"
#include "core/c_Sound.h"
#include "core/ui/c_ActionRouter.h"
#include "core/ui/c_InterfaceTouch.h"
#include "game/c_Game.h"
#include "platform/Application.h"
#include "save/c_UserData.h"
#include "screens/story/c_CharacterCreation.h"
#include "screens/story/c_Dialog.h"
#include "screens/story/c_MainMenu.h"
#include "screens/story/c_NewGame.h"
#include "screens/story/c_PreIntro.h"

// The store page and privacy page the settings open; a build may give its own.
#ifndef VANTOR_STORE_URL
#define VANTOR_STORE_URL "https://vantor.example.invalid/store"
#endif
#ifndef VANTOR_PRIVACY_URL
#define VANTOR_PRIVACY_URL "https://vantor.example.invalid/privacy"
#endif

namespace {

void click() {
    if (g_Sound) g_Sound->playSound("sound_menu_click", 100);
}
void push(const char* name, int value, int value2, bool keep) {
    if (g_SceneManager) g_SceneManager->PushMenu(name, value, value2, keep, nullptr);
}
void pop() {
    if (g_SceneManager) g_SceneManager->PopMenu(1);
}
void save() {
    if (g_UserData) g_UserData->SaveUserData();
}

// The settings of the title and pause screens: sound, music, zoom, a new game, rating, privacy.
void registerSettings() {
    using R = c_ActionRouter;
    // Nothing is reset here, only a popup opens: a completed game whose score is still unsent gets
    // the warning, and everything else, including a missing save, gets the plain confirmation.
    R::RegisterRelease("TryReset", [](const s_TouchContext&) {
        if (g_UserData && !g_UserData->ScoreSent && g_UserData->GameIsComplete)
            push("popupwarningscorenotsent", 0, 0, true);
        else
            push("popupconfirmreset", 0, 0, true);
        click();
        return e_Release::Consumed;
    });
    R::RegisterRelease("ToggleSound", [](const s_TouchContext&) {
        if (!g_UserData) return e_Release::Consumed;
        // The flag is flipped and saved first, so the sound and the ambient that follow are
        // started under the new setting. Switching off plays nothing.
        g_UserData->SoundOn = !g_UserData->SoundOn;
        save();
        if (g_UserData->SoundOn) {
            if (g_Sound) g_Sound->playSound("sound_on", 100);
            if (g_Game) g_Game->SetAmbient();
        }
        return e_Release::Consumed;
    });
    R::RegisterRelease(
        "ToggleMusic",
        [](const s_TouchContext&) {
            if (!g_UserData) return e_Release::Consumed;
            g_UserData->MusicOn = !g_UserData->MusicOn;
            save();
            if (g_UserData->MusicOn) {
                // Paused sound is resumed before the confirmation sound and the ambient are
                // started.
                if (g_Sound && g_Sound->m_Paused) g_Sound->Resume();
                if (g_Sound) g_Sound->playSound("sound_on", 100);
                if (g_Game) g_Game->SetAmbient();
            } else if (g_Sound) {
                g_Sound->StopMusic();
            }
            return e_Release::Consumed;
        },
        true);
    R::RegisterRelease("ToggleZoom", [](const s_TouchContext&) {
        // Zoom has two levels here: 0 becomes 1, and whatever else is stored becomes 0.
        if (g_UserData) g_UserData->SetZoomLevel(g_UserData->ZoomLevel == 0 ? 1 : 0);
        if (g_SceneManager) g_SceneManager->m_ReloadRequested = true;
        pop();
        click();
        return e_Release::Consumed;
    });
    R::RegisterRelease("ResetData", [](const s_TouchContext&) {
        if (g_SceneManager) {
            // The choices are copied from the new-game screen before the pop, so the request does
            // not depend on that screen staying open. The challenge value is 1 or 0 from the
            // screen, or -1 when no new-game screen is open.
            auto* newGame = R::OpenScreenAs<c_NewGame>("newgame");
            g_SceneManager->m_ResetChallenge = newGame ? (newGame->m_Challenge ? 1 : 0) : -1;
            g_SceneManager->m_ResetHardcore = newGame ? newGame->m_Hardcore : false;
            g_SceneManager->m_ResetRequested = true;
        }
        pop();
        click();
        return e_Release::Consumed;
    });
    R::RegisterRelease("Rate", [](const s_TouchContext& c) {
        const int choice = c.button->Parameter1;
        // Choices 0 to 2 are answers: 1 stores state 1, while 0 and 2 both store 2, and only 2
        // also opens the store. A value outside the range leaves the popup open and just clicks.
        if (g_UserData && choice >= 0 && choice <= 2) {
            g_UserData->RateState = choice == 1 ? 1 : 2;
            save();
            if (choice == 2) vx::Application::instance().openURL(VANTOR_STORE_URL);
            pop();
        }
        click();
        return e_Release::Consumed;
    });
    R::RegisterRelease(
        "PrivacyPolicy",
        [](const s_TouchContext&) {
            vx::Application::instance().openURL(VANTOR_PRIVACY_URL);
            click();
            return e_Release::Consumed;
        },
        true);
}

// ---- The front end: the title menu and the new game ----
void registerFrontEnd() {
    using R = c_ActionRouter;
    c_ScreenFactory::Register("mainmenu", &c_MainMenu::create);
    c_ScreenFactory::Register("newgame", &c_NewGame::create);
    // Each acts on the open new-game screen, and only while one is open.
    const std::pair<const char*, void (*)(c_NewGame&)> newGameActions[] = {
        {"ToggleHardcore", [](c_NewGame& s) { s.ToggleHardcore(); }},
        {"CheckNormalGame", [](c_NewGame& s) { s.CheckNormalGame(); }},
        {"CheckChallengeGame", [](c_NewGame& s) { s.CheckChallengeGame(); }},
        {"CreateNewGame", [](c_NewGame& s) { s.CreateNewGame(false); }},
    };
    for (const auto& [action, run] : newGameActions) {
        // The init capture copies the function pointer, because a C++17 lambda cannot capture a
        // structured binding by name; the copy also outlives the local table.
        R::RegisterRelease(action, [run = run](const s_TouchContext&) {
            if (auto* screen = R::OpenScreenAs<c_NewGame>("newgame")) run(*screen);
            click();
            return e_Release::Consumed;
        });
    }

    c_ScreenFactory::Register("charactercreation", &c_CharacterCreation::create);
    // c_CharacterCreation::Accept pushes this screen by the same string, so a rename has to change
    // both places.
    c_ScreenFactory::Register("preintro", &c_PreIntro::create);
    c_ScreenFactory::Register("intro", &c_Intro::create);
    R::RegisterRelease("ChangeCaracteristic", [](const s_TouchContext& c) {
        // Parameter1 is the look type and Parameter2 the step, or the sex for type 7. With another
        // kind of screen on top only the click is heard.
        if (auto* s = R::TopScreenAs<c_CharacterCreation>()) s->ChangeCaracteristic(c.button->Parameter1, c.button->Parameter2);
        click();
        return e_Release::Consumed;
    });
    R::RegisterRelease("RandomCharacter", [](const s_TouchContext&) {
        if (auto* s = R::TopScreenAs<c_CharacterCreation>()) s->Random();
        click();
        return e_Release::Consumed;
    });
    R::RegisterRelease("AcceptCharacter", [](const s_TouchContext&) {
        if (auto* s = R::TopScreenAs<c_CharacterCreation>()) s->Accept();
        click();
        return e_Release::Consumed;
    });
}
// ---- end of the front end ----

}  // namespace

void RegisterStoryScreens() {
    registerFrontEnd();
    c_ScreenFactory::Register("dialog", &c_Dialog::create);
    registerSettings();
}
