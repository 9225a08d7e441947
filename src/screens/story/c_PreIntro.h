// The story's pre-intro "preintro": four pictures with rising texts, the hero asleep in the last,
// 22 seconds or until skipped; then the game scene takes over. And the logo and title card
// "intro" that a new game's first arrival in the game scene shows, ending in the walk home.
#pragma once

#include <array>

#include "core/ui/c_Menu.h"

class c_Sprite;

class c_PreIntro : public c_Menu {
public:
    explicit c_PreIntro(const char* name) : c_Menu(name) {}
    ~c_PreIntro() override;
    const char* typeName() const override { return "c_PreIntro"; }

    static c_Scene* create(const char* name, int value, int value2);

    void update(float dt) override;
    bool init(int value, int value2) override;
    void SkipIntro() override;

    // How long each of the four steps lasts, in seconds.
    static float StepSeconds(int step) { return step >= 4 ? 7.0f : 5.0f; }

    bool m_Switched = false;
    int m_Step = 1;
    float m_Unused = 0;
    float m_Timer = 0;
    bool m_SkipRequested = false;
    // Body, shirt, trousers and hair, each as its upper and lower half.
    std::array<c_Sprite*, 8> m_HeroLayers{};
    c_Sprite* m_Hero = nullptr;
};

class c_Intro : public c_Menu {
public:
    explicit c_Intro(const char* name) : c_Menu(name) {}
    const char* typeName() const override { return "c_Intro"; }

    static c_Scene* create(const char* name, int value, int value2);
    // The title picture of the card for a language code.
    static const char* TitleImage(int language);

    void update(float dt) override;
    bool init(int value, int value2) override;

    float m_Timer = 6.0f;
};
