// The gameplay scene's frame: the clock with day and night, the game's timers, the death checks,
// the spawn points and seed slots, the transit fade, the exit tiles, the children, the hour change
// and the story timers.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "app/GameSceneRules.h"
#include "app/c_GameScene.h"
#include "core/Scales.h"
#include "core/c_Sound.h"
#include "core/c_Sprite.h"
#include "game/c_SeedList.h"
#include "game/c_SpawnList.h"
#include "game/c_SpawnMonster.h"
#include "player/c_Player.h"
#include "text/Label.h"
#include "world/c_Map.h"
#include "world/c_Tile.h"

namespace {

constexpr float kDay = 86400;
constexpr float kHour = 3600;
constexpr float kExitFadeStep = 0.04f;

// Grows by one in every frame the scene runs unpaused; picks the spawn buckets of the frame.
int32_t g_SpawnRotation = 0;

}  // namespace

void c_GameScene::update(float dt) {
    if (!m_Active) return;

    // Tutorials keyed to the time of day.
    const int now = static_cast<int>(m_TimeOfDay);
    CheckForTutorial(7, now, now, nullptr);
    if (m_CinemaBarTop && m_CinemaBarTop->isVisible() && m_DarknessSprite) m_DarknessSprite->setVisible(false);

    m_HoursPassed.clear();
    if (!m_GamePaused) {
        advanceTimers(dt);
        advanceClock(dt);
        advanceSpawns(dt);
        for (c_SeedList* seed : m_Seeds)
            if (seed) seed->update(dt);
    }

    // The clock's value is saved as it stands, past the day's end too; then the day starts over.
    if (g_UserData) g_UserData->Time = static_cast<int>(m_TimeOfDay);
    if (m_TimeOfDay >= kDay) m_TimeOfDay = 0;

    if (m_NightSprite) m_NightSprite->SetOpacity(NightOpacity(m_TimeOfDay, m_CurrentMap ? m_CurrentMap->Type : 0));

    if (m_InTransit) fadeTransit(dt);
    if (!m_InTransit) CheckExitTiles();

    c_Scene::update(dt);

    const int hour = static_cast<int>(m_TimeOfDay / kHour);
    if (hour != m_CurrentHour) {
        // Every hour the clock passed fires in order (a long frame passes several); a clock set by
        // the story fires its new hour alone.
        const bool passed = !m_HoursPassed.empty() && m_HoursPassed.back() == hour &&
                            m_HoursPassed.front() == (m_CurrentHour + 1) % 24;
        if (passed)
            for (int h : m_HoursPassed) hourChanged(h);
        else
            hourChanged(hour);
        m_CurrentHour = hour;
    }
    storyTimers(dt);
}

void c_GameScene::wakeUpIcon(float t) {
    if (!g_Player || t >= 4.0f) return;
    const bool shown = (t >= 1.5f && t < 1.8f) || (t >= 2.1f && t < 2.4f) || (t >= 2.7f && t < 3.0f);
    g_Player->SetSleepVisible(shown);
}

void c_GameScene::advanceTimers(float dt) {
    if (m_ReviveCooldown > 0) m_ReviveCooldown = std::max(0.0f, m_ReviveCooldown - dt);

    if (m_WakeUpTimer != 0) {
        m_WakeUpTimer -= dt;
        wakeUpIcon(m_WakeUpTimer);
        if (m_WakeUpTimer <= 0) {
            m_WakeUpTimer = 0;
            scene::dialog(700);
        }
    }

    // The target challenge of map 14 runs out once.
    if (scene::condition(27) && m_CurrentMap && m_CurrentMap->id == 14 && m_TargetChallengeCount > 0 &&
        m_TargetChallengeTimer > 0) {
        m_TargetChallengeTimer -= dt;
        if (m_TargetChallengeTimer <= 0) {
            m_TargetChallengeTimer = 0;
            if (!scene::condition(49)) scene::setCondition(49);
            if (g_UserData) g_UserData->RemoveCondition(48, false);
        }
    }

    if (m_IntroTimer != 0) {
        m_IntroTimer -= dt;
        if (m_IntroTimer <= 0) {
            m_IntroTimer = 0;
            SetTransit("0_house1_intro", 9, 11, 0.01f);
        }
    }

    // Death checks wait until a transit's reason has gone back to 0.
    if (m_TransitReason == 0 && g_UserData && m_CurrentMap) {
        if (g_UserData->Hp < 1 && !m_InTransit)
            PlayerDied(false);
        else if (scene::darkCave(m_CurrentMap->Type))
            PlayerDied(true);
    }

    if (m_CurrentMap && m_CurrentMap->Type == c_Map::kCave && m_DarknessSprite && g_UserData &&
        scene::count(619) <= 0 && scene::count(603) == 1 && g_UserData->CandleTimeLeft <= 90 &&
        g_UserData->LightTimeLeft == 0) {
        const float f = static_cast<float>((g_UserData->CandleTimeLeft / -90.0 + 2) * 58.0);
        m_DarknessSprite->setScale(static_cast<float>(GetVisibleWidth()) / f, static_cast<float>(GetVisibleHeight()) / f);
    }
}

void c_GameScene::advanceClock(float dt) {
    const float before = m_TimeOfDay;
    const int day = g_UserData ? g_UserData->CurrentDay : 1;
    m_TimeOfDay += dt * ClockRate(day, false);
    if (g_Player && g_Player->m_Sleeping && scene::introCompleted()) m_TimeOfDay += dt * 1600;
    // The hours passed, up to the day's end (the clock starts over from 0 there).
    const int from = static_cast<int>(before / kHour), to = std::min(static_cast<int>(m_TimeOfDay / kHour), 24);
    for (int h = from + 1; h <= to; ++h) m_HoursPassed.push_back(h % 24);
}

void c_GameScene::advanceSpawns(float dt) {
    ++g_SpawnRotation;
    // Bucket 9 every frame; each of buckets 0 to 8 every ninth frame with ten frames' time, each
    // monster bucket every tenth frame.
    for (auto& [id, spawn] : m_ObjectSpawns[9])
        if (spawn) spawn->update(dt);
    const int objects = static_cast<int>(static_cast<uint32_t>(g_SpawnRotation) % 9);
    for (auto& [id, spawn] : m_ObjectSpawns[objects])
        if (spawn) spawn->update(dt * 10);
    const int monsters = static_cast<int>(static_cast<uint32_t>(g_SpawnRotation) % 10);
    for (auto& [id, spawn] : m_MonsterSpawns[monsters])
        if (spawn) spawn->update(dt * 10);
}

void c_GameScene::fadeTransit(float dt) {
    if (m_TransitLabel && m_TransitLabel->getOpacity() != 255) {
        const float o = m_TransitLabel->getOpacity();
        float next = o + m_FadeStep * 255 < 0 ? 0 : o + m_FadeStep * 60 * dt * 255;
        next = std::clamp(std::trunc(next), 0.0f, 255.0f);
        m_TransitLabel->setOpacity(static_cast<uint8_t>(next));
    }
    if (!m_FadeSprite) return;
    // The fade advances by at least one of the 256 opacity steps a frame.
    const uint8_t before = m_FadeSprite->getOpacity();
    m_FadeSprite->SetOpacity(m_FadeSprite->GetOpacity() + m_FadeStep);
    if (m_FadeSprite->getOpacity() == before) {
        const int moved = std::clamp(static_cast<int>(before) + (m_FadeStep >= 0 ? 1 : -1), 0, 255);
        m_FadeSprite->setOpacity(static_cast<uint8_t>(moved));
    }
    if (m_FadeSprite->GetOpacity() >= 1) {
        SwitchMap();
    } else if (m_FadeSprite->GetOpacity() <= 0) {
        if (m_TransitLabel) m_TransitLabel->setVisible(false);
        m_FadeSprite->setVisible(false);
        m_FadeSprite->SetOpacity(0);
        m_InTransit = false;
        m_TransitReason = 0;
    }
}

void c_GameScene::CheckExitTiles() {
    if (!g_Player || !m_CurrentMap || !g_UserData || g_UserData->IsInBalloon) return;
    if (g_Player->m_PlayerPosX == m_RefusedExitX && g_Player->m_PlayerPosY == m_RefusedExitY) return;
    m_RefusedExitX = m_RefusedExitY = -1;
    const c_Tile* tile = m_CurrentMap->TileAt(g_Player->m_PlayerPosX, g_Player->m_PlayerPosY);
    if (!tile || !tile->m_IsTransition || !tile->m_SpecialInfo) return;
    const c_TileSpecialInfo& info = *tile->m_SpecialInfo;
    if (info.condition != -1 && !(info.condition >= 0 && info.condition <= 999 && scene::condition(info.condition)))
        return;
    if (!scene::tutorialSeen(26) && g_UserData->Level < info.RequirementLevel) {
        CheckForTutorial(25, info.RequirementLevel, 0, nullptr);
        return;
    }
    if (ForcedWalkToExit(g_Player->m_PlayerPosX, g_Player->m_PlayerPosY)) return;
    if (g_SceneManager && g_SceneManager->Find("tutorial")) return;
    const std::string target = tile->m_TransitionTarget.substr(0, 99);
    SetTransit(target.c_str(), info.leadToX, info.leadToY, kExitFadeStep);
}

void c_GameScene::hourChanged(int hour) {
    if ((hour == 22 || hour == 4) && m_CurrentMap && m_CurrentMap->VolumeNight != 0) SetAmbient();
    if (hour == 5 || hour == 21)
        AppearOrdisappearTilesFromTime();
    else if (hour == 0 && g_UserData)
        g_UserData->CurrentDay += 1;
    if (g_Player) g_Player->m_SaveRequested = true;
}

void c_GameScene::storyTimers(float dt) {
    const auto runOut = [dt](float& timer) {
        if (timer == 0) return false;
        timer -= dt;
        if (timer > 0) return false;
        timer = 0;
        return true;
    };
    if (runOut(m_Dialog736Timer)) scene::dialog(736);
    if (runOut(m_Dialog782Timer)) scene::dialog(782);
    if (runOut(m_ShipLeaveTimer)) {
        m_ShipDepartTimer = 6;
        if (g_Sound) g_Sound->playSound("ship_leave", 100);
    }
    if (runOut(m_ShipDepartTimer)) SetTransit("empty2", 34, 23, 0.01f);
}
