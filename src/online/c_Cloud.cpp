/*
 * Carries the game's cloud-backup calls to static methods of a Java class and brings the answers
 * back through registered natives. Only the sign-in state and the last backup time are returned
 * directly; the other answers arrive later in the jni functions, which unpack the arguments and
 * forward them to the single static listener. The answer to a save goes to g_UserData first. A
 * downloaded backup takes two further steps: DecodeBackup turns its bytes into buffers, and
 * QueueRestore gives those buffers to the scene manager.
 */
#include "online/c_Cloud.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/Log.h"
#include "core/c_SceneManager.h"
#include "platform/java/JavaBridge.h"
#include "save/c_CloudPayload.h"
#include "save/c_UserData.h"

CloudListener* c_Cloud::m_pListener = nullptr;

CloudListener::~CloudListener() { c_Cloud::ReleaseListener(this); }

namespace {

using Args = const std::vector<vx::JavaArg>&;

// The service's text, or `fallback` for a null (or empty) one.
std::string textOf(Args args, const char* fallback) {
    // get_if gives null when the argument holds another type, so a missing argument, a wrong type
    // and an empty text all end in the fallback.
    const std::string* text = args.empty() ? nullptr : std::get_if<std::string>(&args[0]);
    return text && !text->empty() ? *text : std::string(fallback);
}

// QueueRestore passes this as the deleter of c_OwnedBigData, so that a block made with new is
// released with delete.
void deleteBigData(BigData* block) { delete block; }

}  // namespace

// Each entry ties a Java name and signature to its handler, and the signature fixes what the
// handler finds in its arguments: "([BI)V" brings a byte array, then an int.
void c_Cloud::Init() {
    // The natives first: a service that answers at once must find them.
    std::vector<vx::NativeMethod> natives = {
        {"CloudLoginSuccessful", "()V", nullptr, &jniCloudLoginSuccessful},
        {"CloudLoginUnsuccessful", "()V", nullptr, &jniCloudLoginUnsuccessful},
        {"CloudSaveSuccessful", "()V", nullptr, &jniCloudSaveSuccessful},
        {"CloudSaveUnsuccessful", "(Ljava/lang/String;)V", nullptr, &jniCloudSaveUnsuccessful},
        {"CloudLoadSuccessful", "([BI)V", nullptr, &jniCloudLoadSuccessful},
        {"CloudLoadUnsuccessful", "(Ljava/lang/String;)V", nullptr, &jniCloudLoadUnsuccessful},
        {"CloudChangePending", "()V", nullptr, &jniCloudChangePending},
        {"CloudNoChangePending", "()V", nullptr, &jniCloudNoChangePending},
    };
    vx::JavaBridge& bridge = vx::JavaBridge::current();
    if (!bridge.registerNatives(kCloudClass, natives)) {
        // Without its callbacks the service could not answer: it is not started.
        vx::logAt(vx::LogLevel::Warning, "cloud: the callbacks of %s cannot be registered", kCloudClass);
        return;
    }
    bridge.callStaticVoid(kCloudClass, "jnicall_Init", "()V");
}

void c_Cloud::Save(const char* name, const uint8_t* bytes, int length) {
    // A null pointer passes only with length 0, which uploads an empty array; a negative length
    // would make the byte range below invalid.
    if (!name || (!bytes && length) || length < 0) return;
    vx::JavaBridge::current().callStaticVoid(kCloudClass, "jnicall_Save", "(Ljava/lang/String;[B)V",
                                             {std::string(name), std::vector<uint8_t>(bytes, bytes + length)});
}

void c_Cloud::Load(const char* name) {
    if (!name) return;
    vx::JavaBridge::current().callStaticVoid(kCloudClass, "jnicall_Load", "(Ljava/lang/String;)V", {std::string(name)});
}

bool c_Cloud::IsSignedIn() {
    return vx::JavaBridge::current().callStaticBool(kCloudClass, "jnicall_IsSignedIn", "()Z", {}, false);
}

void c_Cloud::Signin() { vx::JavaBridge::current().callStaticVoid(kCloudClass, "jnicall_Signin", "()V"); }

int64_t c_Cloud::GetLastBackupTime() {
    return vx::JavaBridge::current().callStaticLong(kCloudClass, "jnicall_GetLastBackupTime", "()J", {}, 0);
}

void c_Cloud::HasChangePending(const char* name) {
    if (!name) return;
    vx::JavaBridge::current().callStaticVoid(kCloudClass, "jnicall_HasChangePending", "(Ljava/lang/String;)V",
                                             {std::string(name)});
}

void c_Cloud::SetListener(CloudListener* listener) { m_pListener = listener; }

void c_Cloud::ReleaseListener(const CloudListener* listener) {
    if (listener && m_pListener == listener) m_pListener = nullptr;
}

bool c_Cloud::DecodeBackup(const char* data, int size, char*& xml, BigData*& block, std::string* why) {
    // Cleared before the first check, so that the early return leaves the caller with null
    // pointers and not with whatever it passed in.
    xml = nullptr;
    block = nullptr;
    if (!data || size <= 0) {
        if (why) *why = "the backup is empty";
        return false;
    }
    return c_CloudPayload::Unpack(reinterpret_cast<const uint8_t*>(data), static_cast<size_t>(size), xml, block, why);
}

bool c_Cloud::QueueRestore(char* xml, BigData* block) {
    // Without the text there is nothing to restore, so a block that comes alone is freed as well.
    if (!g_SceneManager || !xml) {
        delete[] xml;
        delete block;
        return false;
    }
    // The waiting text is a raw new[] pointer: it has to be freed by hand before it is
    // overwritten.
    delete[] g_SceneManager->m_PendingCloudXML;
    g_SceneManager->m_PendingCloudXML = xml;
    g_SceneManager->m_PendingCloudData = c_OwnedBigData(block, &deleteBigData);
    // Raised last, when text and block both belong to the new backup.
    g_SceneManager->m_ResetRequested = true;
    return true;
}

// ---- The natives ----
// An upload's answer settles it in the player state whoever listens: only a confirmed backup
// records its time.

void c_Cloud::jniCloudLoginSuccessful(Args) {
    if (m_pListener) m_pListener->LoginSuccessful();
}

void c_Cloud::jniCloudLoginUnsuccessful(Args) {
    if (m_pListener) m_pListener->LoginUnsuccessful();
}

void c_Cloud::jniCloudSaveSuccessful(Args) {
    // Settled before the listener is told, so that a listener that starts another save finds this
    // one finished.
    if (g_UserData) g_UserData->CloudSaveFinished(true);
    if (m_pListener) m_pListener->SaveSuccessful();
}

void c_Cloud::jniCloudSaveUnsuccessful(Args args) {
    if (g_UserData) g_UserData->CloudSaveFinished(false);
    const std::string text = textOf(args, kSaveFailed);
    if (m_pListener) m_pListener->SaveUnsuccessful(text.c_str());
}

void c_Cloud::jniCloudLoadSuccessful(Args args) {
    if (!m_pListener) return;
    // A missing argument or one of another type leaves its pointer null, which is reported below
    // as a failed load.
    const auto* bytes = args.size() > 0 ? std::get_if<std::vector<uint8_t>>(&args[0]) : nullptr;
    const auto* size = args.size() > 1 ? std::get_if<int32_t>(&args[1]) : nullptr;
    if (!bytes || !size || *size < 0) {
        m_pListener->LoadUnsuccessful(kLoadFailed);
        return;
    }
    // A stated size of 0 means the empty slot, whatever the array holds.
    if (*size == 0) {
        m_pListener->LoadSuccessful(nullptr, 0);
        return;
    }
    // Never more than the array holds. A slot said to have bytes that come with none is a broken
    // answer, not an empty slot: an empty slot lets uploads overwrite the backup.
    const size_t n = std::min(static_cast<size_t>(*size), bytes->size());
    // A size of 500 with 300 bytes in the array gives n = 300 and is delivered as 300 bytes; 500
    // with an empty array gives 0 and fails.
    if (n == 0) {
        m_pListener->LoadUnsuccessful(kLoadFailed);
        return;
    }
    // The cast back to int cannot overflow, since n is at most the int32 size received.
    m_pListener->LoadSuccessful(reinterpret_cast<const char*>(bytes->data()), static_cast<int>(n));
}

void c_Cloud::jniCloudLoadUnsuccessful(Args args) {
    const std::string text = textOf(args, kLoadFailed);
    if (m_pListener) m_pListener->LoadUnsuccessful(text.c_str());
}

// The answer names no slot, so a listener has to remember which name it asked HasChangePending
// about.
void c_Cloud::jniCloudChangePending(Args) {
    if (m_pListener) m_pListener->ChangePending();
}

void c_Cloud::jniCloudNoChangePending(Args) {
    if (m_pListener) m_pListener->NoChangePending();
}
