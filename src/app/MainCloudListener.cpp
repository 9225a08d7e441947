/*
 * Turns the cloud's answers into state of the boot scene: a sign-in starts the download, and a
 * decoded backup is passed on for judgement. Failures set cloud status 1 and leave the local game
 * in place.
 */
#include "app/MainCloudListener.h"

#include <string>

#include "app/Vantor.h"
#include "base/Log.h"
#include "core/c_SceneManager.h"
#include "core/c_Scene.h"
#include "save/c_CloudPayload.h"
#include "save/c_UserData.h"

void MainCloudListener::LoginSuccessful() {
    if (!g_Vantor) return;
    c_Scene* top = g_SceneManager ? g_SceneManager->GetTopScene() : nullptr;
    // The wait starts over at 5 while it still runs or when the main menu is on top. Elsewhere a
    // wait that ran out stays at 0, but the download below is still asked for.
    if (g_Vantor->m_CloudWaitTimer > 0 || (top && top->getName() == "mainmenu")) {
        g_Vantor->m_CloudWaitTimer = 5;
        g_Vantor->m_CloudStatus.store(0);
    }
    c_Cloud::Load(c_CloudPayload::kSlotName);
    if (g_UserData) g_UserData->CheckForAchievement();
}

void MainCloudListener::LoginUnsuccessful() {
    if (g_Vantor) g_Vantor->SetCloudStatus(1);
}

void MainCloudListener::LoadSuccessful(const char* data, int size) {
    if (!g_Vantor) return;
    // An empty answer means there is no backup to overwrite, so uploads may begin.
    if (size == 0) {
        g_Vantor->SetCloudStatus(1);
        g_Vantor->m_CloudSaveAllowed.store(true, std::memory_order_release);
        return;
    }
    char* xml = nullptr;
    BigData* block = nullptr;
    std::string why;
    if (!c_Cloud::DecodeBackup(data, size, xml, block, &why)) {
        // As a failed download: the local game stays, and uploads stay off so that a backup that
        // is only unreadable for now is not overwritten.
        vx::logAt(vx::LogLevel::Warning, "cloud backup unreadable (%d bytes): %s", size, why.c_str());
        if (g_UserData) g_UserData->SendStat("CloudBackupUnreadable", why.c_str());
        g_Vantor->SetCloudStatus(1);
        return;
    }
    // The boot scene takes over both buffers and deletes them or passes them on.
    g_Vantor->CreateTempUserData(xml, block);
}

void MainCloudListener::LoadUnsuccessful(const char*) {
    if (g_Vantor) g_Vantor->SetCloudStatus(1);
}
