#include "core/c_SceneManager.h"

#include "core/c_Scene.h"

c_SceneManager* g_SceneManager = nullptr;

c_SceneManager* c_SceneManager::create() {
    auto* m = new (std::nothrow) c_SceneManager();
    if (!m) return nullptr;
    if (!m->init()) {
        delete m;
        return nullptr;
    }
    m->autorelease();
    return m;
}

c_SceneManager::c_SceneManager() = default;
c_SceneManager::~c_SceneManager() = default;
bool c_SceneManager::init() { return true; }
void c_SceneManager::update(float dt) { vx::Node::update(dt); }
void c_SceneManager::Add(c_Scene* scene) {
    if (!scene) return;
    addChild(scene);
    scene->setVisible(false);
}
void c_SceneManager::Remove(c_Scene* scene) {
    if (scene) removeChild(scene, true);
}
c_Scene* c_SceneManager::Find(const char* name) const {
    return name ? dynamic_cast<c_Scene*>(getChildByName(name)) : nullptr;
}
c_Scene* c_SceneManager::GetTopScene() const {
    return getChildren().empty() ? nullptr : dynamic_cast<c_Scene*>(getChildren().back());
}
void c_SceneManager::PushMenu(const char* name, int32_t value, int32_t value2, bool keepUnder, const char* nextName) {
    m_MenuRequested = true;
    m_MenuName = name ? name : "";
    m_NextMenuName = nextName ? nextName : "";
    m_MenuValue = value;
    m_MenuValue2 = value2;
    m_MenuKeepUnder = keepUnder;
}
void c_SceneManager::PopMenu(int32_t count) {
    m_PopCount = count;
    m_PopRequested = true;
}
void c_SceneManager::RemoveAllMenus() { m_CloseAllRequested = true; }
void c_SceneManager::NextPage() {}
void c_SceneManager::PreviousPage() {}
void c_SceneManager::SwitchTo(const char*) {}
void c_SceneManager::ReplaceScene(c_Scene*, c_Scene*) {}
void c_SceneManager::SwapTopScenes() {}
void c_SceneManager::CreateNewMenu() {}
void c_SceneManager::RemoveOpenScreens() {}
void c_SceneManager::FinishReset() {}
