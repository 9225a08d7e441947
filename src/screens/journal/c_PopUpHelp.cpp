/*
 * Shows the text of one hint and offers the quest map when the hint has locations. init stores the
 * id and closes the popup if Find has no such hint; place then lays out the text and the map
 * button, and update repeats place on each call, even while the menu is inactive.
 */
#include "screens/journal/c_PopUpHelp.h"

#include "core/Scales.h"
#include "core/c_SceneManager.h"
#include "core/c_Sprite.h"
#include "core/ui/c_InterfaceLabel.h"
#include "game/c_Game.h"
#include "game/c_HelpList.h"
#include "screens/journal/JournalScreens.h"

using namespace journal;

const c_HelpList* c_PopUpHelp::Find(int id) {
    if (!g_Game) return nullptr;
    // The order of the two maps decides which entry wins when both hold the id. A null entry
    // counts as absent, so the search goes on to the second map.
    for (const auto* helps : {&g_Game->m_ActiveHelps, &g_Game->m_Helps}) {
        auto it = helps->find(id);
        if (it != helps->end() && it->second) return it->second;
    }
    return nullptr;
}

bool c_PopUpHelp::init(int value, int value2) {
    m_HelpId = value;
    m_Mode = value2;
    c_Menu::init(value, value2);
    if (!Find(m_HelpId)) {
        if (g_SceneManager) g_SceneManager->PopMenu(1);
        return true;
    }
    place();
    return true;
}

void c_PopUpHelp::place() {
    const c_HelpList* h = Find(m_HelpId);
    // The hint is looked up again on each call and may be gone, in which case the widgets stay as
    // they were.
    if (!h) return;
    const float s = static_cast<float>(g_GlobalScalingInterface);
    const float H = static_cast<float>(GetVisibleHeight());
    const bool located = !h->m_Locations.empty();
    std::string text = Text(h->m_Text2 ? h->m_Text2->c_str() : nullptr);
    if (located) text += " (" + Text("See Map") + ")";
    if (c_InterfaceLabel* l = FindLabel("menu_text")) {
        // place runs on each update, so the string is set only when it differs.
        if (l->getString() != text) l->setString(text);
        // With a map button the text sits lower than the middle: at H = 640 and s = 2 it goes to
        // 320 - 60 = 260 instead of 320.
        l->setPosition(l->getPositionX(), located ? H / 2 - 30 * s : H / 2);
    }
    if (c_Sprite* map = FindButton("Minimap")) {
        map->setVisible(located);
        if (located) map->setScale(0.6f * s);
    }
}

void c_PopUpHelp::update(float dt) {
    if (m_Active) c_Menu::update(dt);
    place();
}

void c_PopUpHelp::MenuItemClick(int) {
    c_Menu::MenuItemClick(0);
    Push("questmap", m_HelpId, 1, true);
}
