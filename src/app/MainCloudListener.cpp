#include "app/MainCloudListener.h"

#include "app/Vantor.h"

// Until the cloud restore is built, every answer ends the start-up wait with the local game.
void MainCloudListener::LoginSuccessful() {}
void MainCloudListener::LoginUnsuccessful() {
    if (g_Vantor) g_Vantor->SetCloudStatus(1);
}
void MainCloudListener::LoadSuccessful(char*, int) {
    if (!g_Vantor) return;
    g_Vantor->SetCloudStatus(1);
    g_Vantor->m_CloudSaveAllowed.store(true, std::memory_order_release);
}
void MainCloudListener::LoadUnsuccessful(const char*) {
    if (g_Vantor) g_Vantor->SetCloudStatus(1);
}
