#include "online/c_Cloud.h"

#include <string>
#include <vector>

#include "platform/java/JavaBridge.h"

CloudListener* c_Cloud::m_pListener = nullptr;

void c_Cloud::Init() { vx::JavaBridge::current().callStaticVoid(kCloudClass, "jnicall_Init", "()V"); }

void c_Cloud::Save(const char* name, const uint8_t* bytes, int length) {
    if (!name || !bytes || length < 0) return;
    vx::JavaBridge::current().callStaticVoid(
        kCloudClass, "jnicall_Save", "(Ljava/lang/String;[B)V",
        {std::string(name), std::vector<uint8_t>(bytes, bytes + length)});
}
