// The bridge to the cloud-save service on the application's Java side: it starts the service,
// registers the eight native callbacks and passes on the calls of the backup screens. Every
// callback goes to the one current receiver, c_Cloud::m_pListener (null: callbacks are dropped).
//
// Callbacks reach the listener on the frame thread only: the Java side may call the natives on any
// thread of its own, and the bridge queues them until its per-frame pump. What a callback hands the
// listener (a text, the downloaded bytes) is the bridge's: valid during the call, freed after it.
// A listener unregisters itself when it is destroyed, so no callback reaches a deleted one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/java/JavaBridge.h"

struct BigData;

class CloudListener {
public:
    virtual ~CloudListener();
    virtual void ChangePending() = 0;
    virtual void NoChangePending() = 0;
    virtual void LoginSuccessful() = 0;
    virtual void LoginUnsuccessful() = 0;
    virtual void SaveSuccessful() = 0;
    virtual void SaveUnsuccessful(const char* text) = 0;
    // The slot's bytes; null and 0 for an empty slot.
    virtual void LoadSuccessful(const char* data, int size) = 0;
    virtual void LoadUnsuccessful(const char* text) = 0;
};

class c_Cloud {
public:
    static constexpr const char* kCloudClass = "org/kernwell/cpp/Cloud/Cloud";
    // What a failure without a message of its own says.
    static constexpr const char* kLoadFailed = "Cloud load failed";
    static constexpr const char* kSaveFailed = "Cloud save failed";

    // Registers the eight native callbacks on the cloud class, then starts the service
    // ("jnicall_Init" ()V), which answers with a sign-in result. The natives come first, so that a
    // service that answers at once finds them.
    static void Init();
    // Uploads one save slot ("jnicall_Save"); the answer comes later as SaveSuccessful or
    // SaveUnsuccessful. Either answer also settles the oldest upload the player state started.
    static void Save(const char* name, const uint8_t* bytes, int length);
    // Downloads one slot ("jnicall_Load"); the answer comes later as LoadSuccessful or LoadUnsuccessful.
    static void Load(const char* name);
    // "jnicall_IsSignedIn" ()Z, answered at once; false when the service is not there.
    static bool IsSignedIn();
    // "jnicall_Signin" ()V; the answer comes later as LoginSuccessful or LoginUnsuccessful.
    static void Signin();
    // "jnicall_GetLastBackupTime" ()J: seconds since 1970, 0 or less for none (or no service).
    static int64_t GetLastBackupTime();
    // "jnicall_HasChangePending"; the answer comes later as ChangePending or NoChangePending.
    static void HasChangePending(const char* name);

    // Makes `listener` the receiver (null: none).
    static void SetListener(CloudListener* listener);
    // Clears the receiver when it is `listener`; any owner calls it before deleting a listener
    // (the listener's destructor does it too).
    static void ReleaseListener(const CloudListener* listener);

    // A downloaded backup, checked as every reader of it checks it, into the buffers the reset
    // takes (new[] text, new block). False, with the reason and no buffers, when it is not one.
    static bool DecodeBackup(const char* data, int size, char*& xml, BigData*& block, std::string* why);
    // Hands a decoded backup to the scene manager, whose next update installs it (or refuses it,
    // keeping the local game); it takes both buffers. A backup already waiting there is replaced.
    // False, freeing both, without a scene manager.
    static bool QueueRestore(char* xml, BigData* block);

    // The native callbacks as the bridge delivers them, on the frame thread.
    static void jniCloudLoginSuccessful(const std::vector<vx::JavaArg>& args);
    static void jniCloudLoginUnsuccessful(const std::vector<vx::JavaArg>& args);
    static void jniCloudSaveSuccessful(const std::vector<vx::JavaArg>& args);
    static void jniCloudSaveUnsuccessful(const std::vector<vx::JavaArg>& args);
    static void jniCloudLoadSuccessful(const std::vector<vx::JavaArg>& args);
    static void jniCloudLoadUnsuccessful(const std::vector<vx::JavaArg>& args);
    static void jniCloudChangePending(const std::vector<vx::JavaArg>& args);
    static void jniCloudNoChangePending(const std::vector<vx::JavaArg>& args);

    static CloudListener* m_pListener;
};
