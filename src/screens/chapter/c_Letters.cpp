/*
 * Picks in init which labels to show, then lets a one-time timer act on postcards. init hides and
 * places the page labels first, then shows either one whole text or numbered pages from the
 * catalogue. When the timer in update runs out, a postcard gets its close button or, with the
 * ending condition met, sends the game to "empty2"; a plain letter does nothing then.
 */
#include "screens/chapter/c_Letters.h"

#include <cstdio>
#include <string>

#include "core/Scales.h"
#include "core/c_Localization.h"
#include "core/c_ScreenFactory.h"
#include "core/c_Sprite.h"
#include "core/ui/c_InterfaceLabel.h"
#include "game/c_Game.h"
#include "save/c_UserData.h"

namespace {

// The catalogue answers a missing key with a single space.
bool present(const char* text) { return text && text[0] != '\0' && text[0] != ' '; }

bool endingReached() { return g_UserData && g_UserData->HasCondition(c_Letters::kEndingCondition); }

}  // namespace

c_Scene* c_Letters::create(const char* name, int value, int value2) {
    return c_ScreenFactory::Make<c_Letters>(name, value, value2);
}

// The layout decides, not the screen's name or the letter number.
bool c_Letters::isPostcard() const { return FindButton("postcard") != nullptr; }

bool c_Letters::init(int value, int value2) {
    c_Menu::init(value, value2);
    m_Letter = value;
    const float s = static_cast<float>(g_GlobalScalingInterface);
    // With value2 = -50 at scale 2, the pages stand 100 left of the centre.
    const float x = static_cast<float>(GetVisibleWidth() / 2) + s * static_cast<float>(value2);
    for (int i = 0; i < kPages; ++i) {
        if (c_InterfaceLabel* page = FindLabel(("Text" + std::to_string(i)).c_str())) {
            page->setVisible(false);
            page->setPosition(x, page->getPositionY());
        }
    }
    c_InterfaceLabel* text = FindLabel("Text");
    // Letter 0 looks nothing up in the catalogue.
    if (m_Letter != 0 && g_Localization) {
        const char* whole = g_Localization->GetString(("Letter_" + std::to_string(m_Letter)).c_str());
        if (present(whole)) {
            if (text) {
                text->setString(whole);
                text->setVisible(true);
            }
        } else {
            // A letter of pages: they end at the first one the catalogue lacks. A page the layout
            // has no label for is skipped.
            for (int i = 0; i < kPages; ++i) {
                // Letter 5 has first tried "Letter_5" above; its pages are "Letter_5_0" up to
                // "Letter_5_8".
                const std::string key = "Letter_" + std::to_string(m_Letter) + "_" + std::to_string(i);
                const char* page = g_Localization->GetString(key.c_str());
                if (!present(page)) break;
                if (c_InterfaceLabel* label = FindLabel(("Text" + std::to_string(i)).c_str())) {
                    label->setString(page);
                    label->setVisible(true);
                }
            }
        }
    }
    if (isPostcard() && !endingReached()) {
        if (text) text->setVisible(true);
        if (c_Sprite* close = FindButton("close")) close->setVisible(false);
    }
    if (text) text->SetFont("letter");
    return true;
}

void c_Letters::update(float dt) {
    if (m_Active) c_Menu::update(dt);
    // Once the timer is 0, this return keeps the steps below from running again.
    if (m_Timer <= 0) return;
    m_Timer -= dt;
    if (m_Timer > 0) return;
    m_Timer = 0;
    if (!isPostcard()) return;
    // Asked anew here, so a condition met during the wait already counts.
    if (!endingReached()) {
        if (c_Sprite* close = FindButton("close")) close->setVisible(true);
    } else if (g_Game) {
        // c_Credits compares the current map with this same name to decide whether the end-of-game
        // popup follows.
        g_Game->SetTransit("empty2", 34, 23, 0.01f);
    }
}
