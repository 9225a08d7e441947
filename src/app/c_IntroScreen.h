// The scene "introscreen": the empty scene under the front-end menus. Each time the scene manager
// switches to it (at start, and whenever the game goes back to the title) it opens the title menu
// and starts the title music; leaving it unloads the front-end sheet.
#pragma once

#include "core/c_Scene.h"

class c_IntroScreen : public c_Scene {
public:
    explicit c_IntroScreen(const char* name);
    ~c_IntroScreen() override;

    const char* typeName() const override { return "c_IntroScreen"; }

    virtual bool init();
    void update(float dt) override;
    void SetActive(bool active) override;
};
