/*
 * Shows when the game was last backed up to the cloud and runs the restore and the upload, driven
 * by answers that arrive through listeners. A popup installs its listener, puts a request to
 * c_Cloud and starts m_WaitLeft; then a listener method or the countdown in update ends the wait.
 * The popup owns its listener, which refers back to it, so the listener must not be called once
 * the popup is gone. The outcome is written on a screen further down before the popup is popped,
 * because the popup itself will no longer be there to show it.
 */
#include "screens/popup/c_PopUpBackupRestore.h"

#include <cstdio>
#include <ctime>

#include "base/Log.h"
#include "core/c_FrameworkLinks.h"
#include "core/c_Localization.h"
#include "core/c_SceneManager.h"
#include "core/c_ScreenFactory.h"
#include "core/c_Sound.h"
#include "core/c_Sprite.h"
#include "core/ui/c_ActionRouter.h"
#include "core/ui/c_InterfaceLabel.h"
#include "save/c_CloudPayload.h"
#include "save/c_UserData.h"

namespace {

// The same constants serve the factory registration, PushMenu and the topIs tests, so a renamed
// screen stays consistent only if it is renamed here.
constexpr const char* kHub = "popupbackuprestore";
constexpr const char* kRestore = "popuprestorebackup";
constexpr const char* kBackup = "popupbackup";

// Without the localization the result is a single space, so callers can build a string from it
// without a test of their own.
const char* text(const char* key) { return g_Localization ? g_Localization->GetString(key) : " "; }

bool topIs(const char* name) {
    c_Scene* top = g_SceneManager ? g_SceneManager->GetTopScene() : nullptr;
    return top && top->getName() == name;
}

void pop(int count) {
    if (g_SceneManager) g_SceneManager->PopMenu(count);
}

// The message box of the named screen, when it is open.
void explainOn(const char* screen, const char* key) {
    if (auto* s = c_ActionRouter::OpenScreenAs<c_Interface>(screen)) s->SetExplanation(text(key), -1, -1, false, false);
}

// The settings screen the player returns to: the full settings, else the plain menu they came from.
void explainOnSettings(const char* key) {
    explainOn(c_ActionRouter::OpenScreenAs<c_Interface>("mainsettings") ? "mainsettings" : "menu", key);
}

// A layout that lacks the button is accepted silently.
void setShown(c_Interface& screen, const char* button, bool shown) {
    if (c_Sprite* b = screen.FindButton(button)) b->setVisible(shown);
}

void stat(const char* name, const std::string& value) {
    if (g_UserData) g_UserData->SendStat(name, value.c_str());
}

// ---- Listeners: each acts only while the screen that expects the answer is on top ----

class BRCloudListener : public CloudListener {
public:
    explicit BRCloudListener(c_PopUpBackupRestore& hub) : m_Hub(hub) {}
    void ChangePending() override {}
    void NoChangePending() override {}
    // Asks for the backup again after a sign-in started from the hub; the answer then comes back
    // through LoadSuccessful or LoadUnsuccessful and refreshes the date.
    void LoginSuccessful() override { c_Cloud::Load(c_CloudPayload::kSlotName); }
    void LoginUnsuccessful() override {
        if (!topIs(kBackup)) return;
        explainOnSettings("code_47");
        pop(1);
    }
    void SaveSuccessful() override {}
    void SaveUnsuccessful(const char*) override {}
    // The downloaded bytes only tell that the service answered; the date is the service's.
    void LoadSuccessful(const char*, int) override {
        // The player may have moved on while the request ran, so an answer that finds another
        // screen on top is dropped.
        if (topIs(kHub)) m_Hub.ShowLastBackup(c_Cloud::GetLastBackupTime());
    }
    void LoadUnsuccessful(const char*) override {
        // Falls back on the date kept in the local save; without user data the 0 makes
        // ShowLastBackup print the "Never" text.
        if (topIs(kHub)) m_Hub.ShowLastBackup(g_UserData ? g_UserData->LastBackup : 0);
    }

private:
    c_PopUpBackupRestore& m_Hub;
};

class LoadCloudListener : public CloudListener {
public:
    explicit LoadCloudListener(c_PopUpRestoreBackup& popup) : m_Popup(popup) {}
    void ChangePending() override {}
    void NoChangePending() override {}
    // A sign-in answer only takes the wheel away. The popup's m_WaitLeft runs on, since the
    // download itself is still unanswered.
    void LoginSuccessful() override { hideWheel(); }
    void LoginUnsuccessful() override { hideWheel(); }
    void SaveSuccessful() override {}
    void SaveUnsuccessful(const char*) override {}
    void LoadSuccessful(const char* data, int size) override {
        if (!topIs(kRestore)) return;
        // An empty answer counts as "no backup exists", not as a failure: the hub gets the same
        // text that TryRestoreBackup uses for that case, and no failure statistic is sent. Only
        // this popup closes, so the hub with the message is on top again.
        if (size <= 0) {
            explainOn(kHub, "code_52");
            m_Popup.StopWaiting();
            pop(1);
            return;
        }
        char* xml = nullptr;
        BigData* block = nullptr;
        std::string why;
        // Fail closes the popup, so the code returns straight after it and does not go on to the
        // install with a backup that was not decoded.
        if (!c_Cloud::DecodeBackup(data, size, xml, block, &why)) {
            m_Popup.Fail(why.c_str());
            return;
        }
        // The wait ends before the install is queued, so that the time limit cannot report a
        // failure for a download that has arrived.
        m_Popup.StopWaiting();
        // The install checks the save again, and keeps the local game when it does not pass.
        if (!c_Cloud::QueueRestore(xml, block)) {
            m_Popup.Fail("no scene manager to install it");
            return;
        }
        // Two menus go, this popup and the hub that pushed it.
        pop(2);
    }
    void LoadUnsuccessful(const char* why) override {
        if (topIs(kRestore)) m_Popup.Fail(why);
    }

private:
    void hideWheel() {
        c_Scene* top = g_SceneManager ? g_SceneManager->GetTopScene() : nullptr;
        auto* menu = dynamic_cast<c_Menu*>(top);
        // The button serves as the sign that the top menu has a waiting overlay. The test is not
        // tied to a screen name, so any menu with that button is handled.
        if (menu && menu->FindButton("menutransparentspinning")) {
            setShown(*menu, "menutransparentspinning", false);
            menu->DisplaySpinningWheel(false);
        }
    }
    c_PopUpRestoreBackup& m_Popup;
};

class SaveCloudListener : public CloudListener {
public:
    explicit SaveCloudListener(c_PopUpBackup& popup) : m_Popup(popup) {}
    // The service still has work under way, so the question is only put off; update asks it again
    // when m_PollIn runs out.
    void ChangePending() override { m_Popup.PollLater(); }
    void NoChangePending() override {
        if (topIs(kBackup)) m_Popup.Done();
    }
    void LoginSuccessful() override {}
    void LoginUnsuccessful() override {}
    // A successful save is not yet the end. The popup asks whether changes are still pending, and
    // only NoChangePending leads to Done.
    void SaveSuccessful() override { c_Cloud::HasChangePending(c_CloudPayload::kSlotName); }
    void SaveUnsuccessful(const char* why) override {
        if (topIs(kBackup)) m_Popup.Fail(why);
    }
    void LoadSuccessful(const char*, int) override {}
    void LoadUnsuccessful(const char*) override {}

private:
    c_PopUpBackup& m_Popup;
};

}  // namespace

// ---- The hub ----

c_Scene* c_PopUpBackupRestore::create(const char* name, int value, int value2) {
    return c_ScreenFactory::Make<c_PopUpBackupRestore>(name, value, value2);
}

c_PopUpBackupRestore::c_PopUpBackupRestore(const char* name) : c_Menu(name) {}

c_PopUpBackupRestore::~c_PopUpBackupRestore() { c_Cloud::ReleaseListener(m_Listener.get()); }

bool c_PopUpBackupRestore::init(int value, int value2) {
    c_Menu::init(value, value2);
    if (c_FrameworkLinks::current().InternetConnected())
        if (c_InterfaceLabel* offline = FindLabel("NoInternet")) offline->setVisible(false);
    // The overlay covers the hub until ShowLastBackup stops the wheel, whether through an answer
    // or through the time limit.
    for (const char* b : {"menutransparentspinning", "spinningbackground", "spinningwheel"}) setShown(*this, b, true);
    if (c_InterfaceLabel* last = FindLabel("LastBackupResult")) last->setVisible(false);
    DisplaySpinningWheel(true);
    // The listener before the question, so that no other listener hears the answer.
    m_Listener = std::make_unique<BRCloudListener>(*this);
    c_Cloud::SetListener(m_Listener.get());
    c_Cloud::Load(c_CloudPayload::kSlotName);
    m_WaitLeft = kAnswerSeconds;
    return true;
}

void c_PopUpBackupRestore::update(float dt) {
    if (!m_Active) return;
    c_Menu::update(dt);
    // The test on > 0 makes the limit fire once: with 0.01 left and a dt of 0.016 the value drops
    // to -0.006 and the branch runs, and later frames fail the first test. As inactive screens
    // return above, the countdown stands still for them.
    if (m_WaitLeft > 0 && (m_WaitLeft -= dt) <= 0) {
        vx::logAt(vx::LogLevel::Warning, "cloud: no answer about the last backup in %.0f s", kAnswerSeconds);
        ShowLastBackup(g_UserData ? g_UserData->LastBackup : 0);
    }
}

// The one place where the wait for the date ends. Clearing m_WaitLeft first keeps the limit from
// overwriting the date later with the local one.
void c_PopUpBackupRestore::ShowLastBackup(int64_t seconds) {
    m_WaitLeft = 0;
    DisplaySpinningWheel(false);
    c_InterfaceLabel* last = FindLabel("LastBackupResult");
    if (!last) return;
    std::string shown = text("Never");
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    // localtime_r returns null for a time it cannot convert, and then the "Never" text stays.
    if (seconds >= 1 && localtime_r(&t, &local)) {
        char buf[32];
        // tm_year counts from 1900 and tm_mon from 0: the values 123, 10 and 5 give "2023-11-05".
        std::snprintf(buf, sizeof buf, "%d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
        shown = buf;
    }
    last->setString(shown);
    last->setVisible(true);
}

void c_PopUpBackupRestore::TryRestoreBackup() {
    c_InterfaceLabel* last = FindLabel("LastBackupResult");
    // The label doubles as the record of whether a backup exists, so this must compare with the
    // same text key that ShowLastBackup writes.
    if (last && last->getString() == text("Never")) {
        SetExplanation(text("code_52"), -1, -1, false, false);
    } else if (!c_FrameworkLinks::current().InternetConnected()) {
        SetExplanation(text("code_49"), -1, -1, false, false);
    } else if (c_Cloud::IsSignedIn()) {
        if (g_SceneManager) g_SceneManager->PushMenu(kRestore, 0, 1, true, nullptr);
    } else {
        // Nothing is pushed after the sign-in. Its answer goes to the listener, which loads the
        // date again, and the player then has to press the button once more.
        c_Cloud::Signin();
    }
}

void c_PopUpBackupRestore::TryToBackup() {
    if (!c_FrameworkLinks::current().InternetConnected()) {
        SetExplanation(text("code_80"), -1, -1, false, false);
    } else if (c_Cloud::IsSignedIn()) {
        // The hub's listener stays installed under the new popup until Backup replaces it, which
        // is why its LoginUnsuccessful tests for the backup popup.
        if (g_SceneManager) g_SceneManager->PushMenu(kBackup, 0, 1, true, nullptr);
    } else {
        c_Cloud::Signin();
    }
}

// ---- The restore ----

c_Scene* c_PopUpRestoreBackup::create(const char* name, int value, int value2) {
    return c_ScreenFactory::Make<c_PopUpRestoreBackup>(name, value, value2);
}

c_PopUpRestoreBackup::c_PopUpRestoreBackup(const char* name) : c_Menu(name) {}

// Whatever listens when the restore closes hears nothing more: the hub is asked again when opened.
c_PopUpRestoreBackup::~c_PopUpRestoreBackup() { c_Cloud::SetListener(nullptr); }

bool c_PopUpRestoreBackup::init(int value, int value2) {
    c_Menu::init(value, value2);
    setShown(*this, "menutransparentspinning", false);
    return true;
}

void c_PopUpRestoreBackup::update(float dt) {
    if (!m_Active) return;
    c_Menu::update(dt);
    if (m_WaitLeft > 0 && (m_WaitLeft -= dt) <= 0) Fail("no answer from the cloud service");
}

void c_PopUpRestoreBackup::RestoreBackup() {
    // m_WaitLeft doubles as the busy flag, so every way out of the wait must reset it, or the
    // button stays dead.
    if (m_WaitLeft > 0) return;  // a download is under way
    m_Listener = std::make_unique<LoadCloudListener>(*this);
    c_Cloud::SetListener(m_Listener.get());
    c_Cloud::Load(c_CloudPayload::kSlotName);
    DisplaySpinningWheel(true);
    setShown(*this, "menutransparentspinning", true);
    m_WaitLeft = kAnswerSeconds;
}

void c_PopUpRestoreBackup::StopWaiting() {
    m_WaitLeft = 0;
    setShown(*this, "menutransparentspinning", false);
    DisplaySpinningWheel(false);
}

// Reached from the listener and from the time limit. The reason goes to the log and the
// statistics, while the player sees only the general message on the hub.
void c_PopUpRestoreBackup::Fail(const char* why) {
    vx::logAt(vx::LogLevel::Warning, "cloud restore failed: %s", why ? why : "");
    // A null reason becomes an empty text, because a std::string must not be built from a null
    // pointer.
    stat("FailedLoadCloud", why ? why : "");
    StopWaiting();
    explainOn(kHub, "code_50");
    // With no listener installed, an answer that comes after the limit finds no one to act on it.
    c_Cloud::SetListener(nullptr);
    pop(1);
}

// ---- The backup ----

c_Scene* c_PopUpBackup::create(const char* name, int value, int value2) {
    return c_ScreenFactory::Make<c_PopUpBackup>(name, value, value2);
}

c_PopUpBackup::c_PopUpBackup(const char* name) : c_Menu(name) {}

c_PopUpBackup::~c_PopUpBackup() { c_Cloud::ReleaseListener(m_Listener.get()); }

bool c_PopUpBackup::init(int value, int value2) {
    c_Menu::init(value, value2);
    setShown(*this, "menutransparentspinning", false);
    return true;
}

void c_PopUpBackup::update(float dt) {
    if (!m_Active) return;
    c_Menu::update(dt);
    // With a dt of 0.016 the half second is used up in the 32nd frame.
    if (m_PollIn > 0 && (m_PollIn -= dt) <= 0) {
        // Cleared before the question, so that a ChangePending answered within the call can set it
        // again without being overwritten.
        m_PollIn = 0;
        c_Cloud::HasChangePending(c_CloudPayload::kSlotName);
    }
    // Polling does not renew this limit: the 60 seconds cover the upload and all the questions
    // after it, fewer than about 120 at half a second each.
    if (m_WaitLeft > 0 && (m_WaitLeft -= dt) <= 0) Fail("no answer from the cloud service");
}

void c_PopUpBackup::Backup() {
    if (m_WaitLeft > 0 || !g_UserData) return;  // an upload is under way
    m_Listener = std::make_unique<SaveCloudListener>(*this);
    c_Cloud::SetListener(m_Listener.get());
    // The local save first; the backup's date is recorded once the service has it.
    g_UserData->SaveUserData();
    // No request is under way when packing fails, so m_WaitLeft has not been started yet.
    if (!g_UserData->BackupToCloud()) {
        Fail("the save could not be packed");
        return;
    }
    DisplaySpinningWheel(true);
    m_WaitLeft = kAnswerSeconds;
}

// Both timers are cleared so that neither another question nor the time limit follows a finished
// upload. The message goes on the settings, because pop(2) removes the hub along with this popup.
void c_PopUpBackup::Done() {
    m_WaitLeft = m_PollIn = 0;
    explainOnSettings("code_48");
    DisplaySpinningWheel(false);
    c_Cloud::ReleaseListener(m_Listener.get());
    pop(2);
}

void c_PopUpBackup::Fail(const char* why) {
    vx::logAt(vx::LogLevel::Warning, "cloud backup failed: %s", why ? why : "");
    m_WaitLeft = m_PollIn = 0;
    stat("FailedSaveCloud", why ? why : "");
    explainOnSettings("code_47");
    DisplaySpinningWheel(false);
    c_Cloud::ReleaseListener(m_Listener.get());
    // Only this popup closes, unlike after a success, so the hub remains and the player can try
    // again.
    pop(1);
}

void RegisterBackupScreens() {
    c_ScreenFactory::Register(kHub, &c_PopUpBackupRestore::create);
    c_ScreenFactory::Register(kRestore, &c_PopUpRestoreBackup::create);
    c_ScreenFactory::Register(kBackup, &c_PopUpBackup::create);
    // The handlers outlive this function, so each one keeps its own copy of the lambda.
    auto click = [] {
        if (g_Sound) g_Sound->playSound("sound_menu_click", 100);
    };
    c_ActionRouter::RegisterRelease("TryRestoreBackup", [click](const s_TouchContext&) {
        // Another kind of screen on top gives null: the action is then skipped, but the click
        // still sounds and the release still counts as used.
        if (auto* hub = c_ActionRouter::TopScreenAs<c_PopUpBackupRestore>()) hub->TryRestoreBackup();
        click();
        return e_Release::Consumed;
    });
    c_ActionRouter::RegisterRelease("TryToBackup", [click](const s_TouchContext&) {
        if (auto* hub = c_ActionRouter::TopScreenAs<c_PopUpBackupRestore>()) hub->TryToBackup();
        click();
        return e_Release::Consumed;
    });
    c_ActionRouter::RegisterRelease("RestoreBackup", [click](const s_TouchContext&) {
        if (auto* popup = c_ActionRouter::TopScreenAs<c_PopUpRestoreBackup>()) popup->RestoreBackup();
        click();
        return e_Release::Consumed;
    });
    c_ActionRouter::RegisterRelease("Backup", [click](const s_TouchContext&) {
        if (auto* popup = c_ActionRouter::TopScreenAs<c_PopUpBackup>()) popup->Backup();
        click();
        return e_Release::Consumed;
    });
}
