#include "app/c_GameScene.h"

#include <new>

#include "screens/hud/c_MainInterface.h"

c_GameScene* c_GameScene::create(const char* name) {
    auto* g = new (std::nothrow) c_GameScene(name);
    if (g) g->autorelease();
    return g;
}

c_GameScene::c_GameScene(const char* name) : c_Game(name) {}
c_GameScene::~c_GameScene() = default;

bool c_GameScene::init() {
    if (!c_Game::init()) return false;
    auto* hud = new (std::nothrow) c_MainInterface("interface");
    if (hud) {
        hud->init(0, 0);
        addChild(hud);
        hud->release();
        hud->SetActive(true);
        m_MainInterface = hud;
    }
    return true;
}
