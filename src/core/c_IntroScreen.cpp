/*
 * Plain scene: init always succeeds, update defers to c_Scene, and SetActive only stores the flag.
 */
#include "core/c_IntroScreen.h"

c_IntroScreen::c_IntroScreen(const char* name) : c_Scene(name) {}
c_IntroScreen::~c_IntroScreen() = default;
bool c_IntroScreen::init() { return true; }
void c_IntroScreen::update(float dt) { c_Scene::update(dt); }
void c_IntroScreen::SetActive(bool active) { m_Active = active; }
