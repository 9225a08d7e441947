/*
 * Lowers the y of the labels named by LabelNames each frame while a countdown runs. Either the
 * countdown or the button ends the screen through MenuItemInfo, which clears the timer, closes the
 * screen and, on the map "empty2", opens the end-of-game popup.
 */
#include "screens/chapter/c_Credits.h"

#include "core/Scales.h"
#include "core/c_SceneManager.h"
#include "core/c_ScreenFactory.h"
#include "core/c_Sound.h"
#include "core/ui/c_InterfaceLabel.h"
#include "game/c_Game.h"
#include "world/c_Map.h"

c_Scene* c_Credits::create(const char* name, int value, int value2) {
    return c_ScreenFactory::Make<c_Credits>(name, value, value2);
}

// Built once on the first call and shared afterwards: 1 + 4 + 9 + 87 = 101 names. They must match
// the labels of the layout; update skips a name that has none.
const std::vector<std::string>& c_Credits::LabelNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n{"menu_Credits"};
        for (int i = 1; i <= 4; ++i) n.push_back("menu_Game" + std::to_string(i));
        for (int i = 1; i <= 9; ++i) n.push_back("menu_Title" + std::to_string(i));
        for (int i = 1; i <= 87; ++i) n.push_back("menu_Text" + std::to_string(i));
        return n;
    }();
    return names;
}

bool c_Credits::init(int value, int value2) {
    if (g_Sound) g_Sound->SetAmbient("music_10", 50);
    m_Timer = kSeconds;
    c_Menu::init(value, value2);
    return true;
}

void c_Credits::update(float dt) {
    if (m_Active) c_Menu::update(dt);
    const float s = static_cast<float>(g_GlobalScalingInterface);
    const c_InterfaceLabel* first = FindLabel("menu_Credits");
    // The first label decides for all, so the lines stop together and keep their spacing. At scale
    // 1 the 99 seconds move them about 5940 points at most.
    if (first && first->getPositionY() > kTop * s)
        for (const std::string& name : LabelNames())
            if (c_InterfaceLabel* l = FindLabel(name.c_str())) l->setPosition(l->getPositionX(), l->getPositionY() - kSpeed * s * dt);
    // A timer at 0 has already ended, so this block calls MenuItemInfo only once.
    if (m_Timer != 0) {
        m_Timer -= dt;
        if (m_Timer <= 0) {
            m_Timer = 0;
            MenuItemInfo(0);
        }
    }
}

void c_Credits::MenuItemInfo(int) {
    // Ended by the button, the timer must not end them a second time.
    m_Timer = 0;
    if (!g_SceneManager) return;
    g_SceneManager->PopMenu(1);
    // At the end of the game the credits lead to its popup; from the settings they just close.
    if (g_Game && g_Game->m_CurrentMap && g_Game->m_CurrentMap->getName() == "empty2")
        g_SceneManager->PushMenu("popupcontinuegame", 0, 0, false, nullptr);
}
