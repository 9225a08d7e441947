// The boot scene's start-up cloud listener: it ends the boot scene's wait for the cloud's answer.
#pragma once

#include "online/c_Cloud.h"

class MainCloudListener : public CloudListener {
public:
    void ChangePending() override {}
    void NoChangePending() override {}
    void LoginSuccessful() override;
    void LoginUnsuccessful() override;
    void SaveSuccessful() override {}
    void SaveUnsuccessful(const char*) override {}
    void LoadSuccessful(char* data, int size) override;
    void LoadUnsuccessful(const char* text) override;
    virtual void CloudSaveOlder() {}
    virtual void CloudSaveNewer() {}
};

