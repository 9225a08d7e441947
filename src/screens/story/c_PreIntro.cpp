/*
 * Runs two timed sequences from update, and neither advances while its screen is inactive. The
 * first counts up through four steps, scrolling texts, cross-fading pictures and at last fading in
 * the player's character, then switches to the "game" scene. The second counts its timer down,
 * fades in a logo, grows the title and then asks the game for a transit to the main map. Their
 * init methods hide what update later reveals, so the two must agree on node names.
 */
#include "screens/story/c_PreIntro.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/Scales.h"
#include "core/c_SceneManager.h"
#include "core/c_ScreenFactory.h"
#include "core/c_Sound.h"
#include "core/c_Sprite.h"
#include "core/ui/c_InterfaceLabel.h"
#include "game/c_Game.h"
#include "save/c_UserData.h"
#include "screens/story/c_MainMenu.h"

namespace {

// Opacity changes per frame, not per second.
constexpr float kFade = 0.015f;

// One fade step, clamped so it cannot overshoot: 0.99 towards 1 gives 1, not 1.005. A full fade
// from 0 takes 67 calls.
float towards(float value, float target) {
    return target > value ? std::min(target, value + kFade) : std::max(target, value - kFade);
}

}  // namespace

c_Scene* c_PreIntro::create(const char* name, int value, int value2) {
    return c_ScreenFactory::Make<c_PreIntro>(name, value, value2);
}

// The hero and its layers come from new in init, and this class keeps that reference besides the
// tree's. So they are detached first, layers from the hero and then the hero from the screen, and
// only then released. The null checks cover an init that failed before creating them.
c_PreIntro::~c_PreIntro() {
    if (m_Hero) {
        for (c_Sprite* layer : m_HeroLayers)
            if (layer) m_Hero->removeChild(layer, false);
    }
    removeAllChildren();
    for (c_Sprite* layer : m_HeroLayers)
        if (layer) layer->release();
    if (m_Hero) m_Hero->release();
}

bool c_PreIntro::init(int value, int value2) {
    if (!c_Menu::init(value, value2)) return false;
    m_Switched = false;
    m_Step = 1;
    m_Unused = 0;
    m_Timer = 0;
    const float s = static_cast<float>(g_GlobalScalingInterface);
    const int W = GetVisibleWidth(), H = GetVisibleHeight();

    // An empty 128 by 128 parent that places, scales and hides all the layers together; it stays
    // invisible until step 4.
    m_Hero = new c_Sprite();
    m_Hero->setAnchorPoint({0.5f, 0.5f});
    m_Hero->setContentSize({128, 128});
    addChild(m_Hero);
    m_Hero->setGlobalZOrder(3);
    m_Hero->setVisible(false);
    m_Hero->SetOpacity(0);

    const c_UserData* u = g_UserData;
    const char* p = u && u->Sexe != 1 ? "m" : "f";
    // One image name each for body, shirt, pants and hair, built from the save's look. Without a
    // save they stay empty and no layer gets an image.
    char names[4][100] = {};
    if (u) {
        std::snprintf(names[0], sizeof names[0], "%s_body_%i_%s", p, u->Body, "Coucher_Devant");
        std::snprintf(names[1], sizeof names[1], "%s_shirt_%i_%i_%s", p, u->Shirt, u->ShirtColor, "Coucher_Devant");
        std::snprintf(names[2], sizeof names[2], "%s_pants_%i_%i_%s", p, u->Pants, u->PantsColor, "Coucher_Devant");
        std::snprintf(names[3], sizeof names[3], "%s_hair_%i_%i_%s", p, u->Hair, u->HairColor, "Coucher_Devant");
    }
    // Layers go in pairs sharing a name: 0 and 1 take the body, 6 and 7 the hair, and only the
    // flag differs within a pair. Four names serve at most eight layers.
    for (size_t i = 0; i < m_HeroLayers.size(); ++i) {
        auto* layer = new c_Sprite();
        layer->setAnchorPoint({0.5f, 0.5f});
        layer->setContentSize({128, 128});
        m_Hero->addChild(layer);
        layer->setGlobalZOrder(3);
        layer->setPosition({60, 40});
        if (u) layer->SetImage(names[i / 2], i % 2 == 0);
        m_HeroLayers[i] = layer;
    }
    m_Hero->setPosition({W / 2 - 200 * s, H / 2 + 85 * s});
    m_Hero->setScale(s);

    for (int i = 1; i <= 4; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "intro_text%i", i);
        if (c_InterfaceLabel* text = FindLabel(name)) {
            text->SetOpacity(0);
            text->setVerticalAlignment(vx::TextVAlignment::Top);
            if (W < 960) text->setDimensions(400, text->getDimensions().height);
        }
        std::snprintf(name, sizeof name, "image%i", i);
        if (c_Sprite* image = FindButton(name)) image->SetOpacity(0);
    }
    if (g_Sound) g_Sound->SetAmbient("music_13", 50);
    return true;
}

// Only records the wish; the next active update makes the switch. The end of step 4 uses the same
// path.
void c_PreIntro::SkipIntro() { m_SkipRequested = true; }

void c_PreIntro::update(float dt) {
    if (!m_Active) return;
    c_Menu::update(dt);
    // m_Switched keeps the scene change from being asked for again on later frames.
    if (m_SkipRequested && !m_Switched) {
        if (g_SceneManager) g_SceneManager->SwitchTo("game");
        m_Switched = true;
    }
    const float s = static_cast<float>(g_GlobalScalingInterface);
    const int H = GetVisibleHeight();
    char name[32];
    // A text starts to move when its step is reached and keeps moving through later steps. The
    // limit of 4 matters once m_Step is 5, as there is no fifth text.
    for (int i = 1; i <= std::min(m_Step, 4); ++i) {
        std::snprintf(name, sizeof name, "intro_text%i", i);
        if (c_InterfaceLabel* text = FindLabel(name)) text->setPositionY(text->getPositionY() - 35 * s * dt);
    }
    m_Timer += dt;
    // Each step has its own length, so the timer restarts at every change.
    if (m_Step <= 3 && m_Timer > StepSeconds(m_Step)) {
        ++m_Step;
        m_Unused = 0;
        m_Timer = 0;
        if (m_Step == 4 && m_Hero) m_Hero->setVisible(true);
    } else if (m_Step == 4 && m_Timer > StepSeconds(4)) {
        m_Step = 5;
        m_Unused = 0;
        m_Timer = 0;
        SkipIntro();
    }
    if (m_Step > 4) return;

    // The layers copy the hero's opacity. This runs in the same update that makes the hero
    // visible, so they do not appear at full strength first.
    if (m_Step == 4 && m_Hero) {
        m_Hero->SetOpacity(std::min(1.0f, m_Hero->GetOpacity() + kFade));
        for (c_Sprite* layer : m_HeroLayers)
            if (layer) layer->SetOpacity(m_Hero->GetOpacity());
    }
    for (int i = 1; i <= m_Step; ++i) {
        std::snprintf(name, sizeof name, "image%i", i);
        // The current step's picture fades in while earlier ones fade out, only during the first 6
        // seconds of a step.
        if (c_Sprite* image = FindButton(name); image && m_Timer < 6)
            image->SetOpacity(towards(image->GetOpacity(), i == m_Step ? 1.0f : 0.0f));
        std::snprintf(name, sizeof name, "intro_text%i", i);
        if (c_InterfaceLabel* text = FindLabel(name)) {
            // Text fades by height, not by time: with H at 640 and a scale of 1, a text begins to
            // appear once it sinks below y 520.
            const float y = text->getPositionY();
            if (y < H / 2 - 180 * s && text->GetOpacity() > 0)
                text->SetOpacity(std::max(0.0f, text->GetOpacity() - kFade));
            else if (y < H / 2 + 200 * s && text->GetOpacity() < 1)
                text->SetOpacity(std::min(1.0f, text->GetOpacity() + kFade));
        }
    }
}

// ---- The title card ----

c_Scene* c_Intro::create(const char* name, int value, int value2) {
    return c_ScreenFactory::Make<c_Intro>(name, value, value2);
}

// The names are built once, on the first call, and live in static storage, so the returned
// pointers stay valid. Code 2 gives "title_french_in"; a code outside 0 to 21, such as the -1 used
// without a save, takes entry 0, "title_in".
const char* c_Intro::TitleImage(int language) {
    static const std::string* const kNames = [] {
        static std::string names[22];
        for (int code = 0; code < 22; ++code) names[code] = std::string(c_MainMenu::TitleImage(code)) + "_in";
        return names;
    }();
    return (language >= 0 && language < 22 ? kNames[language] : kNames[0]).c_str();
}

bool c_Intro::init(int value, int value2) {
    if (!c_Menu::init(value, value2)) return false;
    if (c_Sprite* logo = FindButton("orvalune")) logo->SetOpacity(0);
    if (c_InterfaceLabel* presents = FindLabel("presents")) presents->SetOpacity(0);
    if (c_Sprite* title = FindButton("title")) {
        title->setScale(0);
        title->setVisible(false);
        title->SetImage(TitleImage(g_UserData ? g_UserData->Language : -1));
    }
    return true;
}

void c_Intro::update(float dt) {
    if (!m_Active) return;
    c_Menu::update(dt);
    // Zero means finished, which is why the end below sets the timer to exactly 0: the transit is
    // then requested only once.
    if (m_Timer == 0) return;
    m_Timer -= dt;
    const float t = m_Timer;
    // Time runs down, so the fade lasts from 5 to 3 seconds left: at 4 the opacity is 0.5.
    if (t < 5) {
        const float o = std::min(1.0f, (5 - t) * 0.5f);
        if (c_Sprite* logo = FindButton("orvalune")) logo->SetOpacity(o);
        if (c_InterfaceLabel* presents = FindLabel("presents")) presents->SetOpacity(o);
    }
    // The title grows the same way from 3 to 1 seconds left, reaching half its size at 2. The
    // interface scale is applied here because init set the scale to 0.
    if (t < 3) {
        if (c_Sprite* title = FindButton("title")) {
            title->setVisible(true);
            title->setScale(std::min(1.0f, (3 - t) * 0.5f) * static_cast<float>(g_GlobalScalingInterface));
        }
    }
    if (t <= 0) {
        m_Timer = 0;
        if (g_Game) g_Game->SetTransit("mainmap", 32, 33, 0.01f);
    }
}
