// The settings "mainsettings" (from the title) and "gamesettings" (in play), one class for both
// layouts: sound, music and zoom toggles, a list of entries that scrolls with the finger, and a
// small hidden box that takes a few service commands (a statistics dump, a new player account, the
// cheat mode, a restore from the cloud).
#pragma once

#include <memory>
#include <string>

#include "core/ui/c_Menu.h"
#include "input/EditBox.h"
#include "online/c_Cloud.h"

// The service commands' texts: settings (a build or the boot may give others), compared exactly.
struct s_ServiceCommands {
    std::string m_StatsDump = "pvkomarl";
    std::string m_NewAccount = "quobilantefyrz";
    std::string m_CheatOn = "7vumplax";
    std::string m_CheatOff = "7vumplayz";
    std::string m_CloudRestore = "gimbafoxletu";
};
extern s_ServiceCommands g_ServiceCommands;

// Receives the cloud restore asked for by the service command: a good backup is queued for the
// scene manager and the settings close; a bad one, or a failed download, is announced and the
// local game kept.
class SettingsCloudListener : public CloudListener {
public:
    void ChangePending() override {}
    void NoChangePending() override {}
    void LoginSuccessful() override {}
    void LoginUnsuccessful() override {}
    void SaveSuccessful() override {}
    void SaveUnsuccessful(const char*) override {}
    void LoadSuccessful(const char* data, int size) override;
    void LoadUnsuccessful(const char* text) override;
};

class c_MainSettings : public c_Menu {
public:
    explicit c_MainSettings(const char* name) : c_Menu(name) {}
    ~c_MainSettings() override;
    const char* typeName() const override { return "c_MainSettings"; }

    static c_Scene* create(const char* name, int value, int value2);

    void update(float dt) override;
    bool init(int value, int value2) override;
    void InitiateScroll(int delta);
    // Makes `listener` this screen's and the cloud service's receiver.
    void SetCloudListener(std::unique_ptr<SettingsCloudListener> listener);

    // Runs a service command; false when the text is none.
    static bool RunCommand(const std::string& text, c_MainSettings* screen);
    // The four statistics of the dump, as (name, value) pairs.
    static std::pair<std::string, std::string> DumpList(int which);

    class MyEditBoxDelegate : public vx::EditBoxDelegate {
    public:
        explicit MyEditBoxDelegate(c_MainSettings& screen) : m_Screen(screen) {}
        void editBoxReturn(vx::EditBox* box) override;

    private:
        c_MainSettings& m_Screen;
    };

    static constexpr int kLowestOffset = -380;

    int m_ScrollOffset = 0;
    vx::EditBox* m_EditBox = nullptr;
    std::unique_ptr<MyEditBoxDelegate> m_EditBoxDelegate;
    std::unique_ptr<SettingsCloudListener> m_CloudListener;

private:
    void refreshToggles();
};
