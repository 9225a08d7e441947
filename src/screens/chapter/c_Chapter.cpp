/*
 * Runs a timed card: init fills the labels and makes them transparent, update adds up the frame
 * times and derives the opacity from the total through fadeTo, and the end of the timeline closes
 * the menus and may open a follow-up screen. The timeline has four stretches: fade in to 1.5, hold
 * to 3, fade out to 4.5, then the one-time ending.
 */
#include "screens/chapter/c_Chapter.h"

#include <algorithm>
#include <string>

#include "core/Scales.h"
#include "core/c_Localization.h"
#include "core/c_SceneManager.h"
#include "core/c_ScreenFactory.h"
#include "core/c_Sound.h"
#include "core/c_Sprite.h"
#include "core/ui/c_InterfaceLabel.h"
#include "game/c_Game.h"
#include "save/c_UserData.h"
#include "world/c_Map.h"

c_Scene* c_Chapter::create(const char* name, int value, int value2) {
    return c_ScreenFactory::Make<c_Chapter>(name, value, value2);
}

c_Chapter::~c_Chapter() {
    // The first chapter begins with the music of the place.
    if (m_Chapter == 1 && g_Sound && g_Game && g_Game->m_CurrentMap)
        g_Sound->SetAmbient(g_Game->m_CurrentMap->MusicDay.c_str(), g_Game->m_CurrentMap->VolumeDay);
}

void c_Chapter::fadeTo(float opacity) {
    // Looked up by name on each call; a layout that lacks one of them is simply faded without it.
    for (const char* name : {"Chapter_title", "Chapter_text"})
        if (c_InterfaceLabel* l = FindLabel(name)) l->SetOpacity(opacity);
    if (c_Sprite* contour = FindButton("chapter_contour")) contour->SetOpacity(opacity);
}

bool c_Chapter::init(int value, int value2) {
    m_Chapter = value;
    c_Menu::init(value, value2);
    m_Timer = 0;
    fadeTo(0);
    if (m_Chapter >= 0 && m_Chapter <= kLastChapter && g_Localization) {
        // Chapter 3 reads the keys "Chapter 3" for the number and "Chapter 3 title" for the text.
        const std::string key = "Chapter " + std::to_string(m_Chapter);
        if (c_InterfaceLabel* title = FindLabel("Chapter_title")) title->setString(g_Localization->GetString(key.c_str()));
        if (c_InterfaceLabel* text = FindLabel("Chapter_text"))
            text->setString(g_Localization->GetString((key + " title").c_str()));
    }
    if (m_Chapter == 0 || m_Chapter == kLastChapter)
        if (c_InterfaceLabel* text = FindLabel("Chapter_text"))
            text->setPosition(text->getPositionX(), static_cast<float>(GetVisibleHeight() / 2));
    return true;
}

void c_Chapter::update(float dt) {
    if (m_Active) c_Menu::update(dt);
    // Counted even while m_Active is false, so the card still runs to its end then.
    m_Timer += dt;
    const float t = m_Timer;
    // Between 1.5 and 3 no branch runs, and the opacity keeps the value of the last fade-in frame.
    if (t <= kFadeSeconds) {
        fadeTo(std::clamp(t / kFadeSeconds, 0.0f, 1.0f));
    } else if (t > kFadeOutFrom && t <= kEnd) {
        // Falls from 1 to 0: at t = 3.75 it is (4.5 - 3.75) / 1.5 = 0.5.
        fadeTo(std::clamp((kEnd - t) / kFadeSeconds, 0.0f, 1.0f));
        if (m_Chapter == kLastChapter && g_Sound) g_Sound->SetAmbient(nullptr, 100);
    } else if (t > kEnd && !m_Ended) {
        // Once: the requests stand until the manager's next update.
        m_Ended = true;
        if (!g_SceneManager) return;
        g_SceneManager->RemoveAllMenus();
        if (m_Chapter == kLastChapter)
            g_SceneManager->PushMenu("credits", 0, 0, false, nullptr);
        else if (g_UserData && g_UserData->FirstLaunch >= 2 && (g_UserData->RateState == 0 || g_UserData->RateState == 1))
            g_SceneManager->PushMenu("popuprategame", 0, 0, false, nullptr);
    }
}
