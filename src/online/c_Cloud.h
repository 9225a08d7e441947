// The bridge to the cloud-save service on the application's Java side: it starts the service,
// registers the native callbacks and uploads blobs. Every callback goes to the one current
// receiver, c_Cloud::m_pListener (null: callbacks are dropped).
#pragma once

#include <cstdint>

class CloudListener {
public:
    virtual ~CloudListener() = default;
    virtual void ChangePending() = 0;
    virtual void NoChangePending() = 0;
    virtual void LoginSuccessful() = 0;
    virtual void LoginUnsuccessful() = 0;
    virtual void SaveSuccessful() = 0;
    virtual void SaveUnsuccessful(const char* text) = 0;
    virtual void LoadSuccessful(char* data, int size) = 0;
    virtual void LoadUnsuccessful(const char* text) = 0;
};

class c_Cloud {
public:
    static constexpr const char* kCloudClass = "org/kernwell/cpp/Cloud/Cloud";

    // Calls "jnicall_Init" ()V of the cloud class.
    static void Init();
    // Uploads one save slot through "jnicall_Save"; the answer comes later to the listener.
    static void Save(const char* name, const uint8_t* bytes, int length);

    static CloudListener* m_pListener;
};
