/*
 * A popup that ignores requests to close until a short guard time, started in init, has run out.
 */
#include "screens/popup/c_Pause.h"

#include <algorithm>

#include "core/c_SceneManager.h"
#include "core/c_ScreenFactory.h"
#include "core/c_Sound.h"

c_Scene* c_Pause::create(const char* name, int value, int value2) {
    return c_ScreenFactory::Make<c_Pause>(name, value, value2);
}

bool c_Pause::init(int value, int value2) {
    c_Menu::init(value, value2);
    m_CloseGuard = kCloseGuard;
    return true;
}

void c_Pause::update(float dt) {
    if (m_Active) c_Menu::update(dt);
    // Counts down even while inactive and stops at zero, the value Close waits for.
    m_CloseGuard = std::max(0.0f, m_CloseGuard - dt);
}

void c_Pause::Close() {
    // An early request is dropped without a sound and is not remembered.
    if (m_CloseGuard > 0) return;
    if (g_SceneManager) g_SceneManager->PopMenu(1);
    if (g_Sound) g_Sound->playSound("sound_menu_click", 100);
}
