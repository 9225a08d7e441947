#include "online/c_Cloud.h"

#include <string>
#include <vector>

#include "core/Vantor.h"
#include "platform/java/JavaBridge.h"

CloudListener* c_Cloud::m_pListener = nullptr;

void c_Cloud::Init() { vx::JavaBridge::current().callStaticVoid(kCloudClass, "jnicall_Init", "()V"); }

void c_Cloud::Save(const char* name, const uint8_t* bytes, int length) {
    if (!name || !bytes || length < 0) return;
    vx::JavaBridge::current().callStaticVoid(
        kCloudClass, "jnicall_Save", "(Ljava/lang/String;[B)V",
        {std::string(name), std::vector<uint8_t>(bytes, bytes + length)});
}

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
