#include "game/c_Game.h"

#include <new>

#include "game/c_MonsterList.h"
#include "game/c_ObjectList.h"
#include "save/c_UserData.h"

c_Game* g_Game = nullptr;

c_Game* c_Game::create(const char* name) {
    auto* g = new (std::nothrow) c_Game(name);
    if (g) g->autorelease();
    return g;
}

c_Game::c_Game(const char* name) : c_Scene(name) {}
c_Game::~c_Game() {
    ReleaseCatalogues();
    for (auto& [p, a] : m_SpriteAnimations)
        if (a) a->release();
    for (auto& [id, o] : m_Objects) delete o;
    for (auto& [id, m] : m_Monsters) delete m;
    if (g_Game == this) g_Game = nullptr;
}
bool c_Game::init() {
    m_ShowCoinLocations = true;
    m_ShowExpLocations = true;
    m_MainMenuTab = 0;
    m_InfoMenuTab = 0;
    g_Game = this;
    m_TotalProgress = 0;

    // The catalogues, in the order their cross references need.
    InitObjects();
    InitMonsters();
    LoadTutorials();
    LoadHelp();
    InitNPCs();

    // Saved spawn states whose spawn points no longer exist are forgotten; the clock resumes.
    if (g_UserData) {
        g_UserData->Cleanup();
        m_TimeOfDay = static_cast<float>(g_UserData->Time);
    }

    // The game data file (the scene's own, "tolm_scenes/game.data"): the sounds of play, the map
    // entrances, the secret chests and the version.
    LoadGameData();

    return true;
}
void c_Game::update(float dt) { c_Scene::update(dt); }
void c_Game::Ready() {}
void c_Game::SetActive(bool active) {
    m_Active = active;
    if (active) m_GamePaused = false;
}
void c_Game::SetGamePaused(bool paused) { m_GamePaused = paused; }

c_Game::FrameList c_Game::GetSpriteFrames(const std::string& pattern) const {
    auto it = m_SpriteFrames.find(pattern);
    return it == m_SpriteFrames.end() ? FrameList{} : it->second;
}
void c_Game::AddSpriteFrames(const std::string& pattern, const FrameList& frames) {
    m_SpriteFrames.emplace(pattern, frames);
}
void c_Game::AddSpriteAnimation(const std::string& pattern, vx::Animation* animation) {
    if (!animation || m_SpriteAnimations.count(pattern)) return;
    animation->retain();
    m_SpriteAnimations.emplace(pattern, animation);
}
vx::Animation* c_Game::GetSpriteAnimation(const std::string& pattern) const {
    auto it = m_SpriteAnimations.find(pattern);
    return it == m_SpriteAnimations.end() ? nullptr : it->second;
}
