/*
 * Runs the settings list, its toggles and scrolling, and the hidden text box with its service
 * commands. Text from the box goes through the delegate to RunCommand, which acts on the global
 * game state or starts a cloud download. That download's answer reaches SettingsCloudListener,
 * which decodes and judges the backup before queuing it. The toggle pictures are read afresh from
 * g_UserData on each update, so the screen keeps no copy of those values.
 */
#include "screens/settings/c_MainSettings.h"

#include <cstring>

#include "base/Log.h"
#include "core/Scales.h"
#include "core/c_Localization.h"
#include "core/c_SceneManager.h"
#include "core/c_ScreenFactory.h"
#include "core/c_Input.h"
#include "core/c_Sprite.h"
#include "core/ui/c_InterfaceLabel.h"
#include "game/c_Game.h"
#include "save/c_CloudPayload.h"
#include "save/c_UserData.h"

s_ServiceCommands g_ServiceCommands;

namespace {

// The entries of the list, buttons then labels; those a layout lacks are skipped.
const char* const kListButtons[] = {"menumusic",  "menusound",   "menuzoomed", "menuzoomedinfo",    "menuchangemovement",
                                    "menu_language", "menucredit", "menuprivacy", "menureset", "menuRestoreBackup",
                                    "menuhelprestore"};
// InitiateScroll moves exactly the names in these two lists, so an entry added to a layout must be
// added here too or it stands still while the rest scrolls.
const char* const kListLabels[] = {"menu_sound_music", "menu_zoom_text", "menu_sound_text", "menu_changemovement",
                                   "menu_language_text", "menu_credit",  "menu_privacy",    "menu_reset",
                                   "menu_RestoreBackup"};

// The common end of a failed restore: the reason is logged and sent as a statistic, and the player
// gets a popup over the settings.
void restoreFailed(const char* why) {
    vx::logAt(vx::LogLevel::Warning, "cloud restore from the settings failed: %s", why ? why : "");
    if (g_UserData) g_UserData->SendStat("FailedLoadCloud", why ? why : "");
    if (g_SceneManager) g_SceneManager->PushMenu("popuprestorefailed", 0, 0, true, nullptr);
}

}  // namespace

// ---- The cloud restore ----

void SettingsCloudListener::LoadSuccessful(const char* data, int size) {
    // An empty answer is ignored: no popup appears and the settings stay open.
    if (!data || size <= 0) return;
    char* xml = nullptr;
    BigData* block = nullptr;
    std::string why;
    if (!c_Cloud::DecodeBackup(data, size, xml, block, &why)) return restoreFailed(why.c_str());
    // The same checks the start-up's cloud decision makes: a save that does not read, fails the
    // validity rules or holds values out of range never replaces the local game.
    if (g_UserData && g_UserData->JudgeCloudSave(xml, block, &why) == c_UserData::e_CloudVerdict::Refused) {
        // A refused save is never handed on, so it is freed here, the text as an array and the
        // block as a single object.
        delete[] xml;
        delete block;
        return restoreFailed(why.c_str());
    }
    if (!c_Cloud::QueueRestore(xml, block)) return restoreFailed("no scene manager to install it");
    if (g_SceneManager) g_SceneManager->PopMenu(1);
}

void SettingsCloudListener::LoadUnsuccessful(const char* text) { restoreFailed(text ? text : c_Cloud::kLoadFailed); }

// ---- The screen ----

c_Scene* c_MainSettings::create(const char* name, int value, int value2) {
    return c_ScreenFactory::Make<c_MainSettings>(name, value, value2);
}

c_MainSettings::~c_MainSettings() {
    // The cloud service forgets the listener before it goes, so that a late answer never reaches
    // freed memory (it is dropped, as with no listener).
    c_Cloud::ReleaseListener(m_CloudListener.get());
    m_CloudListener.reset();
    // The delegate is a member and is freed when this destructor ends, while the box is a child
    // node that can still exist then.
    if (m_EditBox) m_EditBox->setDelegate(nullptr);
}

bool c_MainSettings::init(int value, int value2) {
    if (!c_Menu::init(value, value2)) return false;
    m_ScrollOffset = 0;
    refreshToggles();
    // Without a game in which Sexe has been set there is nothing to reset, so the entry is hidden,
    // button and label together.
    if (!g_UserData || g_UserData->Sexe == 0) {
        if (vx::Node* n = FindButton("menureset")) n->setVisible(false);
        if (vx::Node* n = FindLabel("menu_reset")) n->setVisible(false);
    }
    const float s = static_cast<float>(g_GlobalScalingInterface);
    m_EditBox = vx::EditBox::create({30 * s, 30 * s}, nullptr);
    if (m_EditBox) {
        m_EditBox->setAnchorPoint({0.5f, 0.5f});
        m_EditBox->setPosition({GetVisibleWidth() / 2 + 300 * s, GetVisibleHeight() / 2 - 200 * s});
        // The alpha of 0 keeps the typed text invisible.
        m_EditBox->setFontColor(vx::Color4B(255, 0, 0, 0));
        // Commands are compared whole, so a command text longer than 15 characters could not be
        // entered here.
        m_EditBox->setMaxLength(15);
        const char* hint = g_Localization ? g_Localization->GetString("code_27") : nullptr;
        m_EditBox->setPlaceHolder(hint ? hint : "");
        m_EditBox->setInputMode(static_cast<int>(vx::EditBoxInputMode::SingleLine));
        m_EditBox->setInputFlag(static_cast<int>(vx::EditBoxInputFlag::Sensitive));
        m_EditBox->setReturnType(static_cast<int>(vx::EditBoxReturnType::Done));
        m_EditBoxDelegate = std::make_unique<MyEditBoxDelegate>(*this);
        m_EditBox->setDelegate(m_EditBoxDelegate.get());
        addChild(m_EditBox);
    }
    return true;
}

void c_MainSettings::refreshToggles() {
    if (!g_UserData) return;
    if (c_Sprite* b = FindButton("menusound")) b->SetImage(g_UserData->SoundOn ? "toggle_on" : "toggle_off");
    if (c_Sprite* b = FindButton("menumusic")) b->SetImage(g_UserData->MusicOn ? "toggle_on" : "toggle_off");
    // The zoom picture is set only in a layout that has the zoom label.
    if (FindLabel("menu_zoom_text"))
        if (c_Sprite* b = FindButton("menuzoomed")) b->SetImage(g_UserData->ZoomLevel == 1 ? "toggle_on" : "toggle_off");
}

void c_MainSettings::update(float dt) {
    // Only the menu's own update depends on m_Active; the toggles and the scrolling below run in
    // either case.
    if (m_Active) c_Menu::update(dt);
    refreshToggles();
    if (g_Input && g_Input->m_DeltaY[0] != 0) InitiateScroll(g_Input->m_DeltaY[0]);
}

// Moves the list by a finger movement and keeps m_ScrollOffset between 0, the layout's own
// position, and about kLowestOffset. A movement may overshoot the lower end: from -370 a step of
// -30 gives -400, and the next call, whatever its direction, replaces its step with +20 and lands
// on -380. The upper end is exact: from -20 a step of 30 is cut to 20.
void c_MainSettings::InitiateScroll(int delta) {
    // At least 1, so that a scale below 1 does not lead to a division by zero. The division drops
    // fractions: a delta of 1 at scale 2 moves nothing.
    const int scale = std::max(1, static_cast<int>(g_GlobalScalingInterface));
    int step = delta / scale;
    const int c = m_ScrollOffset;
    if (c < kLowestOffset)
        step = kLowestOffset - c;
    else if (c + step > 0)
        step = -c;
    // Lets the list go up again only from below 0, and further down only from -379 or higher, so
    // at -380 a downward step is refused.
    if (!((c < 0 && step > 0) || (c >= kLowestOffset + 1 && step < 0))) return;
    for (const char* name : kListButtons)
        if (vx::Node* n = FindButton(name)) n->setPositionY(n->getPositionY() + step);
    for (const char* name : kListLabels)
        if (vx::Node* n = FindLabel(name)) n->setPositionY(n->getPositionY() + step);
    // Changed by the same step as the entries, so it stays their total shift from the layout.
    m_ScrollOffset += step;
}

void c_MainSettings::SetCloudListener(std::unique_ptr<SettingsCloudListener> listener) {
    // The old listener is released before the assignment below destroys it.
    if (m_CloudListener) c_Cloud::ReleaseListener(m_CloudListener.get());
    m_CloudListener = std::move(listener);
    c_Cloud::SetListener(m_CloudListener.get());
}

// ---- The service commands ----

std::pair<std::string, std::string> c_MainSettings::DumpList(int which) {
    // The lists carry no ids: a value's place is its id, so counts of 3, 0 and 5 for the first
    // three ids begin "_3_0_5". Without user data both strings are empty.
    std::string text;
    if (!g_UserData) return {};
    const c_UserData& u = *g_UserData;
    switch (which) {
        case 0:
            for (int id = 0; id < 200; ++id) {
                text += '_';
                text += std::to_string(u.GetNbGathered(id));
            }
            return {"NbGathered", text};
        case 1:
            for (int id = 0; id < 200; ++id) {
                text += '_';
                text += std::to_string(u.GetNbCreated(id));
            }
            return {"NbCrafted", text};
        case 2:
            for (int id = 0; id < 60; ++id) {
                text += '_';
                text += std::to_string(u.m_BigData.m_MonsterKilled[id]);
            }
            // Its own name: the gathered counts are sent as "NbGathered".
            return {"NbKilled", text};
        // Any other number gives the quests, as one "_T" or "_F" for each.
        default:
            for (int id = 0; id < 150; ++id) text += u.m_BigData.m_QuestCompleted[id] ? "_T" : "_F";
            return {"QuestCompleted", text};
    }
}

// True means that the text was recognised, not that something was done: without a game or user
// data a known command has no effect and still returns true.
bool c_MainSettings::RunCommand(const std::string& text, c_MainSettings* screen) {
    const s_ServiceCommands& c = g_ServiceCommands;
    // An empty setting switches its command off.
    auto is = [&text](const std::string& command) { return !command.empty() && text == command; };
    if (is(c.m_StatsDump)) {
        for (int which = 0; which < 4 && g_UserData; ++which) {
            const auto [name, value] = DumpList(which);
            g_UserData->SendStat(name.c_str(), value.c_str());
        }
    } else if (is(c.m_NewAccount)) {
        if (!g_UserData) return true;
        g_UserData->SetNetworkPlayerID(0);
        g_UserData->SetUniqueAccountID("00000000000000000000000000000000");
    } else if (is(c.m_CheatOn)) {
        if (g_Game) g_Game->m_CheatMode = true;
    } else if (is(c.m_CheatOff)) {
        if (g_Game) g_Game->m_CheatMode = false;
    } else if (is(c.m_CloudRestore)) {
        // The listener goes in before the request, so that the answer finds it. Without a screen,
        // whichever listener is already installed receives the answer.
        if (screen) screen->SetCloudListener(std::make_unique<SettingsCloudListener>());
        c_Cloud::Load(c_CloudPayload::kSlotName);
    } else {
        return false;
    }
    return true;
}

void c_MainSettings::MyEditBoxDelegate::editBoxReturn(vx::EditBox* box) {
    // The result is not used, so text that is no command passes without any message.
    if (box) RunCommand(box->getText(), &m_Screen);
}
