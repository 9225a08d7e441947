// The boot scene's start-up cloud listener: after a sign-in it downloads the backup and hands it,
// decoded, to the boot scene, which decides whether it replaces the local game.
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
    void LoadSuccessful(const char* data, int size) override;
    void LoadUnsuccessful(const char* text) override;
    virtual void CloudSaveOlder() {}
    virtual void CloudSaveNewer() {}
};
