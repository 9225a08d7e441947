/*
 * Shows the loading bar, builds the game's global objects step by step and then drives them every
 * frame. While m_LoadingStep is not -1, each update runs one loading step; afterwards it updates
 * the sound, the scenes, the networks and the input. A cloud backup arrives as two pending buffers
 * owned by this scene, and m_CloudDataReady tells the frame loop to judge them. The order of the
 * steps matters: the save is loaded before the zoom, the character sheets and the gameplay scene
 * that depend on it.
 */
#include "app/Vantor.h"

#include <cstdlib>
#include <memory>
#include <new>

#include "base/Log.h"
#include "app/GameNetworkListener.h"
#include "app/MainCloudListener.h"
#include "app/c_GameScene.h"
#include "app/c_IntroScreen.h"
#include "app/c_Registrations.h"
#include "core/DeviceInfo.h"
#include "core/c_DataFile.h"
#include "core/c_Input.h"
#include "core/c_Localization.h"
#include "core/c_Resources.h"
#include "core/c_SceneManager.h"
#include "core/c_Sound.h"
#include "core/c_Sprite.h"
#include "core/ui/c_InterfaceLabel.h"
#include "online/Network.h"
#include "online/c_Cloud.h"
#include "platform/Application.h"
#include "platform/FileUtils.h"
#include "platform/java/JavaBridge.h"
#include "render/SpriteFrameCache.h"
#include "save/c_UserData.h"

Vantor* g_Vantor = nullptr;

namespace {

constexpr int kLastLoadingStep = 180;
// Steps 0 to 180, one per frame, counting those that load nothing.
constexpr int kLoadingSteps = 181;
constexpr float kBarZ = 10;
constexpr int kUpkeepEvery = 5;
// Counted in frames: about 5 seconds at 60 frames a second.
constexpr int kConnectivityEvery = 300;

void addSheet(const char* plist) { vx::SpriteFrameCache::instance().addSpriteFramesWithFile(plist); }

// The character sheets of one kind ("marche", "attack", ...) for the saved sex; none for a
// character not created yet.
void addCharacterSheet(const char* kind) {
    if (!g_UserData) return;
    // With Sexe 2 and the kind "marche" the sheet is tolm_res/boy_marche.plist.
    const char* sex = g_UserData->Sexe == 2 ? "boy" : g_UserData->Sexe == 1 ? "girl" : nullptr;
    if (!sex) return;
    std::string plist = std::string("tolm_res/") + sex + "_" + kind + ".plist";
    addSheet(plist.c_str());
}

// The zoomed-in setting shows the map one step larger: 64-point tiles become 96, 96-point tiles
// become 64 at the next game scale.
void applyZoom() {
    // Each call moves one step further, so it must follow a fresh choice of scale and run once for
    // it. Without a loaded save it does nothing, which is why loading calls it again later. From
    // tile 96 at scale 1 it goes to tile 64 at scale 2.
    if (!g_UserData || g_UserData->ZoomLevel != 1) return;
    if (g_TileSize == 64) {
        g_TileSize = 96;
    } else if (g_TileSize == 96) {
        g_TileSize = 64;
        g_GlobalScalingGame += 1;
    }
}

// Takes the pointer by reference so that the caller's own variable becomes null and a second call
// does nothing.
template <class T>
void deleteAndClear(T*& p) {
    delete p;
    p = nullptr;
}

}  // namespace

void Vantor::CalculateScales() {
    const int w = GetVisibleWidth();
    const int h = GetVisibleHeight();
    g_GlobalScalingGame = 1;
    g_TileSize = 64;

    // Tested from the largest scale down, by height alone or by width with a minimum height.
    // 1920x1080 is not above 1248 high but is wider than 1824, so it gets 2; 3840x2160 gets 4.
    if (h > 2496 || (w > 3648 && h >= 2160))
        g_GlobalScalingInterface = 4;
    else if (h > 1872 || (w > 2736 && h >= 1620))
        g_GlobalScalingInterface = 3;
    else if (h > 1248 || (w > 1824 && h >= 1080))
        g_GlobalScalingInterface = 2;
    else
        g_GlobalScalingInterface = 1;

    struct Fit {
        int unit, scale, tile;
    };
    static constexpr Fit kFits[] = {{64, 1, 64}, {96, 1, 96}, {128, 2, 64}, {192, 2, 96}, {256, 3, 64}};
    // Kept when no entry below fits, which takes a height of at least 4096 or a width of at least
    // 6144.
    g_GlobalScalingGame = 3;
    g_TileSize = 96;
    for (const Fit& f : kFits) {
        // The first unit that leaves at most 15 whole rows and 23 whole columns wins. At
        // 1920x1080, 64 gives 16 rows and fails, while 96 gives 11 rows and 20 columns, so the
        // scale is 1 and the tile 96. At 2560x1440, 96 gives 26 columns, so 128 is taken: scale 2,
        // tile 64.
        if (h / f.unit <= 15 && w / f.unit <= 23) {
            g_GlobalScalingGame = f.scale;
            g_TileSize = f.tile;
            break;
        }
    }

    applyZoom();
}

const std::vector<std::string>& Vantor::BootFiles() {
    static const std::vector<std::string> files = {"tolm_scenes/text.data", "tolm_scenes/game.data",
                                                   "tolm_scenes/mainmenu.data", "tolm_res/main0.plist"};
    return files;
}

std::vector<std::string> Vantor::MissingBootFiles() {
    const vx::FileUtils& files = vx::FileUtils::instance();
    std::vector<std::string> missing;
    // A .data file also counts as present under its name with a "c" added, such as
    // tolm_scenes/text.datac. The plist must exist under its own name.
    for (const std::string& f : BootFiles())
        if (!files.isFileExist(f) && !(f.ends_with(".data") && files.isFileExist(f + "c"))) missing.push_back(f);
    return missing;
}

char* Vantor::LoadDataFile(const char* path) { return c_DataFile::Load(path ? path : ""); }

void Vantor::Encrypt(char* buffer, int64_t length, int32_t seed) {
    if (buffer && length > 0)
        c_DataFile::Scramble(reinterpret_cast<uint8_t*>(buffer), static_cast<size_t>(length), seed);
}

// Works in place; a null buffer or one shorter than 5 bytes is left as it is.
void Vantor::DecryptData(char* buffer, int32_t length) {
    if (buffer && length >= 5)
        c_DataFile::Unscramble(reinterpret_cast<uint8_t*>(buffer), static_cast<size_t>(length));
}

// Returns null if either the allocation or init fails. The scene is autoreleased, so the caller
// must run or retain it to keep it.
Vantor* Vantor::createScene() {
    auto* v = new (std::nothrow) Vantor();
    if (!v) return nullptr;
    if (!v->init()) {
        delete v;
        return nullptr;
    }
    v->autorelease();
    return v;
}

Vantor::Vantor() { setName("Vantor"); }

// Sets up only what the loading screen needs; the rest waits for AsyncLoading. The localization
// and the scales come before the label and the sprites, which use them.
bool Vantor::init() {
    // The longest the intro screen waits for a backup, in seconds.
    m_CloudWaitTimer = 5;
    // Uploads stay off until the backup has been judged or found empty, so that an older local
    // game cannot replace a newer one in the cloud.
    m_CloudSaveAllowed.store(false);
    m_CloudDataReady.store(false);
    m_CloudStatus.store(0);

    m_HasKeyboard = DeviceInfo::HasKeyboard();
    g_Vantor = this;
    InstallGameLinks();
    RegisterScreensAndActions();

    g_Localization = new c_Localization();
    g_Localization->Init();

    std::srand(vx::Application::instance().randomSeed());
    g_GlobalScalingGame = 1;
    g_TileSize = 64;

    m_InternetConnected = false;
    m_ConnectionTimer = 0;
    m_KeepAliveTimer = 0;
    m_MainConnecting = m_GameConnecting = m_MainLoginSent = m_GameLoginSent = false;
    m_LoginState = -1;
    AskConnectivity();

    g_GameNetwork = nullptr;
    g_MainNetwork = nullptr;
    m_RankNormal = m_RankChallenge = m_RankNormalHardcore = m_RankChallengeHardcore = 0;

    CalculateScales();
    m_LoadingStep = 0;
    // The one sheet loaded ahead of the loading steps, because the bar is made before they run.
    addSheet("tolm_res/main0.plist");

    const int w = GetVisibleWidth();
    const int h = GetVisibleHeight();
    const float s = static_cast<float>(g_GlobalScalingInterface);
    const float barY = static_cast<float>(h / 2) + 100 * s;

    auto makeSprite = [&](const char* image) {
        // Made with new and not autoreleased: the scene keeps its own reference beside the one
        // addChild takes, and the destructor releases it.
        auto* sprite = new c_Sprite();
        sprite->SetImage(image);
        sprite->setAnchorPoint({0.5f, 0.5f});
        sprite->setGlobalZOrder(kBarZ);
        sprite->setScale(s);
        addChild(sprite);
        return sprite;
    };
    // The bar, its end piece and its frame share one line, measured down from the top.
    m_LoadingBar = makeSprite("loading");
    m_LoadingBar->setScaleX(s * 1.1111112f);
    m_LoadingBar->setPosition(static_cast<float>(w / 2) - 200 * s + m_LoadingBar->getScaleX(), barY);
    m_LoadingBarEnd = makeSprite("loading_end");
    m_LoadingBarEnd->setPosition(static_cast<float>(w / 2) - 193 * s, barY);
    m_LoadingFrame = makeSprite("loading_cadre");
    m_LoadingFrame->setPosition(static_cast<float>(w / 2), barY);

    m_LoadingLabel = new c_InterfaceLabel("loadingbar", false);
    m_LoadingLabel->setScale(s);
    m_LoadingLabel->SetFont("font_smaller");
    m_LoadingLabel->setDimensions(500, m_LoadingLabel->getHeight());
    m_LoadingLabel->setHorizontalAlignment(vx::TextHAlignment::Center);
    m_LoadingLabel->setAnchorPoint({0.5f, 0.5f});
    m_LoadingLabel->setGlobalZOrder(kBarZ);
    m_LoadingLabel->setString(g_Localization->GetString("code_28"));
    m_LoadingLabel->setColor(vx::Color3B(255, 209, 130));
    m_LoadingLabel->SetOpacity(1);
    addChild(m_LoadingLabel);
    m_LoadingLabel->setPosition(static_cast<float>(w / 2), static_cast<float>(h / 2) + 25 * s);

    // From here update runs every frame and carries the loading forward.
    scheduleUpdate();
    return true;
}

Vantor::~Vantor() {
    // The children go before the globals, because screens read the save and other globals deleted
    // below.
    removeAllChildren();
    deleteAndClear(g_Input);
    deleteAndClear(g_UserData);
    deleteAndClear(g_Sound);
    deleteAndClear(g_Resources);
    deleteAndClear(g_Localization);
    for (c_Sprite** bar : {&m_LoadingBar, &m_LoadingBarEnd, &m_LoadingFrame}) {
        if (*bar) (*bar)->release();
        *bar = nullptr;
    }
    if (m_LoadingLabel) m_LoadingLabel->release();
    m_LoadingLabel = nullptr;
    deleteAndClear(g_MainNetwork);
    deleteAndClear(g_GameNetwork);
    // Deleted after both network clients, so that neither outlives the listener.
    deleteAndClear(m_pNetworkListener);
    // Cleared only if it is still this scene's listener; one installed by another screen stays.
    if (c_Cloud::m_pListener == m_pCloudListener) c_Cloud::m_pListener = nullptr;
    deleteAndClear(m_pCloudListener);
    // A backup that was never judged or handed on still belongs to this scene.
    delete[] m_PendingCloudXML;
    m_PendingCloudXML = nullptr;
    deleteAndClear(m_PendingCloudBigData);
    if (g_Vantor == this) g_Vantor = nullptr;
}

void Vantor::UpdateLoadingBar(int step) {
    const float s = static_cast<float>(g_GlobalScalingInterface);
    const int w = GetVisibleWidth();
    // The bar is anchored at its middle, so it moves right by as much as its scale grows. At
    // interface scale 1, step 89 gives 91/181 = 0.503: the bar's scale is 100.6 and the end piece
    // stands 201 points from its start. Step 179 gives exactly 1, and step 180 hides the bar
    // instead.
    const float fill = static_cast<float>(step + 2) / kLoadingSteps;
    if (m_LoadingBar) {
        m_LoadingBar->setScaleX(s * 200 * fill);
        m_LoadingBar->setPositionX(static_cast<float>(w / 2) - 200 * s + m_LoadingBar->getScaleX());
    }
    if (m_LoadingBarEnd) m_LoadingBarEnd->setPositionX(static_cast<float>(w / 2) - 193 * s + 400 * s * fill);
}

// Does the work of one step and returns, so that a frame can be drawn between the heavy loads.
// Numbers without a case only move the bar.
void Vantor::AsyncLoading() {
    const int step = m_LoadingStep;
    switch (step) {
        case 0: DeviceInfo::InitSDKs(); break;
        case 30: addSheet("tolm_res/main_gameplay0.plist"); break;
        case 40:
            addSheet("tolm_res/candle.plist");
            addSheet("tolm_res/wheel.plist");
            addSheet("tolm_res/front_ui.plist");
            break;
        case 50:
            addSheet("tolm_res/npc.plist");
            // The save is loaded here because later steps read it: the zoom at 90, the character
            // sheets from 100 on and the starting progress at 130.
            g_UserData = new c_UserData();
            g_UserData->Init();
            g_UserData->LoadUserData();
            c_Cloud::m_pListener = nullptr;
            m_pCloudListener = new MainCloudListener();
            // Installed before Init, so that an answer arriving during it already finds its
            // receiver.
            c_Cloud::m_pListener = m_pCloudListener;
            c_Cloud::Init();
            break;
        case 60: addSheet("tolm_res/tiles0.plist"); break;
        case 70: addSheet("tolm_res/items0.plist"); break;
        case 80: addSheet("tolm_res/monsters0.plist"); break;
        case 90:
            g_Sound = new c_Sound();
            g_Sound->Init();
            g_Resources = new c_Resources();
            g_SceneManager = c_SceneManager::create();
            if (g_SceneManager) addChild(g_SceneManager);
            // The zoom setting, now that the save is loaded.
            applyZoom();
            break;
        case 100: addCharacterSheet("marche"); break;
        case 130: {
            addCharacterSheet("attack");
            c_Game* game = c_GameScene::create("game");
            g_Game = game;
            if (game && !game->init()) vx::logAt(vx::LogLevel::Error, "the gameplay scene could not be built");
            auto* intro = new (std::nothrow) c_IntroScreen("introscreen");
            if (intro) {
                intro->autorelease();
                intro->init();
            }
            m_IntroScreen = intro;
            if (g_SceneManager) {
                g_SceneManager->Add(intro);
                g_SceneManager->Add(game);
                g_SceneManager->SwitchTo("introscreen");
            }
            g_Input = new c_Input();
            g_Input->Init(this);
            // The progress just loaded is the starting mark for later cloud progress.
            if (g_Vantor && g_UserData) g_Vantor->m_LastCloudProgress = g_UserData->GetProgress();
            break;
        }
        case 140: addCharacterSheet("obtient"); break;
        case 160: addCharacterSheet("bow"); break;
        case 170: addCharacterSheet("work"); break;
        case kLastLoadingStep:
            addCharacterSheet("tools");
            addCharacterSheet("coucher");
            // Ends the loading: update tests for -1. The return below must skip the increment at
            // the end, which would turn -1 into 0 and start the loading again.
            m_LoadingStep = -1;
            for (vx::Node* n : {static_cast<vx::Node*>(m_LoadingBar), static_cast<vx::Node*>(m_LoadingBarEnd),
                                static_cast<vx::Node*>(m_LoadingFrame), static_cast<vx::Node*>(m_LoadingLabel)})
                if (n) n->setVisible(false);
            return;
        default: break;
    }
    UpdateLoadingBar(step);
    ++m_LoadingStep;
}

void Vantor::AskConnectivity() {
    bool found = false;
    const bool online = DeviceInfo::IsConnectedToInternet(&found);
    if (found) vx::log("is connected: %d", online ? 1 : 0);
    // Stored whether or not an answer was found; found only decides about the log line.
    m_InternetConnected = online;
}

// Has two phases. While the intro is active and the wait runs, a backup that arrives is judged and
// may be installed at once. After the wait, a late backup is still judged, but installed only with
// the main menu on top. If the wait is not over and the intro is not active, nothing happens and
// the data stays pending.
void Vantor::CloudHandOff(float dt) {
    c_Scene* intro = g_SceneManager ? g_SceneManager->Find("introscreen") : nullptr;
    if (m_CloudWaitTimer != 0 && intro && intro->m_Active) {
        m_CloudWaitTimer -= dt;
        // Time running out is tested first. A backup that is ready in that same frame is left for
        // the late branch in the next one.
        if (m_CloudWaitTimer <= 0) {
            m_CloudWaitTimer = 0;
            SetCloudStatus(1);
        } else if (m_CloudDataReady.load(std::memory_order_acquire)) {
            m_CloudWaitTimer = 0;
            m_CloudDataReady.store(false, std::memory_order_release);
            CompareAndLoadCloudData(true);
        }
    } else if (m_CloudWaitTimer == 0 && m_CloudDataReady.load(std::memory_order_acquire)) {
        // The flag is lowered before judging, so one download is judged once.
        m_CloudDataReady.store(false, std::memory_order_release);
        c_Scene* top = g_SceneManager ? g_SceneManager->GetTopScene() : nullptr;
        CompareAndLoadCloudData(top && top->getName() == "mainmenu");
    }
}

void Vantor::update(float dt) {
    // The Java side's callbacks (the cloud's answers) reach their receivers here, on this thread.
    vx::JavaBridge::current().pumpNatives();
    ++m_UpkeepCounter;
    // Runs during loading too, on every fifth frame, and passes the dt of that frame alone.
    if (m_UpkeepCounter % kUpkeepEvery == 0 && g_GameNetwork) NetworkUpkeep(dt);

    if (m_LoadingStep != -1) {
        AsyncLoading();
    } else {
        CloudHandOff(dt);
        if (m_ConnectivityCounter % kConnectivityEvery == 0) AskConnectivity();
        ++m_ConnectivityCounter;
        if (g_Sound) g_Sound->update(dt);
        if (g_SceneManager) g_SceneManager->update(dt);
        if (g_GameNetwork) {
            g_GameNetwork->Update(dt);
            // Read only after the game client's update, and the main client is updated only while
            // a game client exists.
            if (g_MainNetwork) g_MainNetwork->Update(dt);
        }
        // Input decays and reads the held keys every frame, networks or not.
        if (g_Input) g_Input->Update();
    }
    vx::Node::update(dt);
}

// ---- Cloud: the least the start-up needs until the cloud restore is built ----

void Vantor::CreateTempUserData(char* xml, BigData* block) {
    // Takes ownership of both buffers. A newer download replaces one that is still pending, which
    // is deleted here.
    delete[] m_PendingCloudXML;
    delete m_PendingCloudBigData;
    m_PendingCloudXML = xml;
    m_PendingCloudBigData = block;
    // The release store pairs with the acquire load in CloudHandOff: whoever sees true also sees
    // the two pointers written above. Without the XML the flag stays false and nothing is judged.
    m_CloudDataReady.store(xml != nullptr, std::memory_order_release);
}

void Vantor::CompareAndLoadCloudData(bool apply) {
    std::string why;
    // Without a loaded save there is nothing to compare with, so the backup counts as refused.
    const auto verdict = g_UserData ? g_UserData->JudgeCloudSave(m_PendingCloudXML, m_PendingCloudBigData, &why)
                                    : c_UserData::e_CloudVerdict::Refused;
    if (verdict == c_UserData::e_CloudVerdict::Newer) {
        // Kept for a later judgement when it cannot be installed now.
        if (!apply || !g_SceneManager) return;
        char* xml = m_PendingCloudXML;
        BigData* block = m_PendingCloudBigData;
        // Cleared before the hand-over, because the restore now owns the buffers and neither the
        // destructor nor the next download may delete them.
        m_PendingCloudXML = nullptr;
        m_PendingCloudBigData = nullptr;
        c_Cloud::QueueRestore(xml, block);
        return;
    }
    if (verdict == c_UserData::e_CloudVerdict::Refused) {
        vx::logAt(vx::LogLevel::Warning, "cloud backup refused: %s", why.c_str());
        if (g_UserData) g_UserData->SendStat("CloudSaveRefused", why.c_str());
    }
    // The local game stays; it may now overwrite the backup.
    delete[] m_PendingCloudXML;
    m_PendingCloudXML = nullptr;
    deleteAndClear(m_PendingCloudBigData);
    // Reached when the backup is refused or not newer: the wait is settled and uploads are allowed
    // from here on.
    SetCloudStatus(1);
    m_CloudSaveAllowed.store(true, std::memory_order_release);
}
