// The cloud backup screens of the settings: the hub "popupbackuprestore", which shows the date of
// the last backup and leads to the two confirmations, "popuprestorebackup" (download the backup
// and replace the game with it) and "popupbackup" (upload the game now).
//
// Each screen installs a cloud listener of its own while it waits for the service, and releases it
// when it closes. Every wait has a limit: a service that never answers ends in the failure message,
// never in a wheel that turns for ever. A downloaded backup is decoded and checked before it is
// handed on, and the scene manager's install checks it again before the local game is replaced.
#pragma once

#include <memory>
#include <string>

#include "core/ui/c_Menu.h"
#include "online/c_Cloud.h"

class c_PopUpBackupRestore : public c_Menu {
public:
    static constexpr float kAnswerSeconds = 20;

    static c_Scene* create(const char* name, int value, int value2);
    explicit c_PopUpBackupRestore(const char* name);
    ~c_PopUpBackupRestore() override;
    const char* typeName() const override { return "c_PopUpBackupRestore"; }

    bool init(int value, int value2) override;
    void update(float dt) override;
    void TryRestoreBackup();
    void TryToBackup();

    // "LastBackupResult" with the date of `seconds` since 1970 ("2024-03-07"), or the text of
    // "Never" for 0 or less; shown, and the wheel stopped.
    void ShowLastBackup(int64_t seconds);

    std::unique_ptr<CloudListener> m_Listener;
    float m_WaitLeft = 0;  // while the date is being asked for
};

class c_PopUpRestoreBackup : public c_Menu {
public:
    static constexpr float kAnswerSeconds = 30;

    static c_Scene* create(const char* name, int value, int value2);
    explicit c_PopUpRestoreBackup(const char* name);
    ~c_PopUpRestoreBackup() override;
    const char* typeName() const override { return "c_PopUpRestoreBackup"; }

    bool init(int value, int value2) override;
    void update(float dt) override;
    void RestoreBackup();
    // The download failed (or could not be used): says so on the hub and closes this popup.
    void Fail(const char* why);
    void StopWaiting();

    std::unique_ptr<CloudListener> m_Listener;
    float m_WaitLeft = 0;
};

class c_PopUpBackup : public c_Menu {
public:
    static constexpr float kAnswerSeconds = 60;
    // Between two questions whether the upload is still under way.
    static constexpr float kPollSeconds = 0.5f;

    static c_Scene* create(const char* name, int value, int value2);
    explicit c_PopUpBackup(const char* name);
    ~c_PopUpBackup() override;
    const char* typeName() const override { return "c_PopUpBackup"; }

    bool init(int value, int value2) override;
    void update(float dt) override;
    void Backup();
    void Fail(const char* why);
    void Done();
    void PollLater() { m_PollIn = kPollSeconds; }

    std::unique_ptr<CloudListener> m_Listener;
    float m_WaitLeft = 0;
    float m_PollIn = 0;  // > 0: ask again when it runs out
};

// Registers the three screens and their button actions.
void RegisterBackupScreens();
