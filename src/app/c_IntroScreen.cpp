/*
 * Activation does the work here, in a fixed order: sprite frames first, then the language, and
 * only after both the menu and its music, so frames and texts are loaded before the menu is
 * pushed. Deactivation removes the frames and returns early. init and update add nothing of their
 * own.
 */
#include "app/c_IntroScreen.h"

#include "core/c_Localization.h"
#include "core/c_SceneManager.h"
#include "core/c_Sound.h"
#include "platform/Application.h"
#include "render/SpriteFrameCache.h"
#include "save/c_UserData.h"

namespace {
constexpr const char* kFrontEndSheet = "tolm_res/main0.plist";
}

c_IntroScreen::c_IntroScreen(const char* name) : c_Scene(name) {}
c_IntroScreen::~c_IntroScreen() = default;

bool c_IntroScreen::init() { return true; }

void c_IntroScreen::update(float dt) { c_Scene::update(dt); }

void c_IntroScreen::SetActive(bool active) {
    m_Active = active;
    if (!active) {
        vx::SpriteFrameCache::instance().removeSpriteFramesFromFile(kFrontEndSheet);
        return;
    }
    vx::SpriteFrameCache::instance().addSpriteFramesWithFile(kFrontEndSheet);
    // -1 marks a language not yet set. The device's code is then saved at once, so later
    // activations find a value and keep it.
    if (g_UserData && g_UserData->Language == -1) {
        g_UserData->Language = vx::Application::instance().getCurrentLanguageCode();
        g_UserData->SaveUserData();
    }
    if (g_Localization) g_Localization->LoadLanguage();
    if (g_SceneManager) g_SceneManager->PushMenu("mainmenu", 0, 0, false, nullptr);
    if (g_Sound) g_Sound->SetAmbient("music_10", 50);
}
