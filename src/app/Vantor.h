// The boot scene: the engine's running scene from the first frame to the last, and the only node
// whose update the engine schedules. It shows the loading bar while it loads every resource and
// creates every global object, one loading step per frame (181 steps), and then drives all other
// per-frame work in a fixed order: network upkeep, the cloud hand-off, the connectivity query,
// sound, the scene manager (and through it every scene and screen), the dispatch of received
// network messages, and input. Its destructor deletes the global singletons.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Director.h"
#include "core/Scales.h"

struct BigData;
class c_IntroScreen;
class c_InterfaceLabel;
class c_Sprite;
class GameNetworkListener;
class MainCloudListener;

class Vantor : public vx::Scene {
public:
    // The boot scene, autoreleased; null when it cannot be built.
    static Vantor* createScene();

    Vantor();
    ~Vantor() override;

    const char* typeName() const override { return "Vantor"; }

    virtual bool init();
    void update(float dt) override;
    // Runs the current loading step; called by update while m_LoadingStep is not -1.
    void AsyncLoading();

    // Interface scale, game scale and tile size from the visible size (and the zoom setting once
    // the save data exists).
    static void CalculateScales();

    // The files the boot starts from (the texts, the first sheet, the gameplay scene's data and the
    // title's layout), each in its plain name (a packed data file counts as its plain one).
    static const std::vector<std::string>& BootFiles();
    // Those the asset folder lacks.
    static std::vector<std::string> MissingBootFiles();

    // The text of a data file as a new NUL-terminated array (delete[]), never null; the packed
    // variant "<path>c" is preferred.
    static char* LoadDataFile(const char* path);
    // Scrambles `length` bytes in place with the seed's low byte; the writer appends the seed.
    static void Encrypt(char* buffer, int64_t length, int32_t seed);
    // Unscrambles a buffer whose last 4 bytes hold the seed; below 5 bytes nothing changes.
    static void DecryptData(char* buffer, int32_t length);

    // ---- Login, score and cloud (the online services fill these in) ----
    void SetCloudStatus(int status);
    void CompareAndLoadCloudData(bool apply);
    // Takes a downloaded save (new[] text, new block) as the pending one, freeing one pending before.
    void CreateTempUserData(char* xml, BigData* block);
    void DoLogin();
    void Reconnect();
    void SetupConnection();
    void LoginGameServer(const std::string& host, int port, int64_t ticket, const std::string& token);
    void DoLoginGameServer();
    void RetryConnect();
    void SendScore();
    // The game-server client exists and has completed its connect.
    static bool GameReady();
    // The network upkeep, run on every fifth frame once the clients exist.
    void NetworkUpkeep(float dt);

    // ---- Fields ----
    bool m_HasKeyboard = false;
    c_IntroScreen* m_IntroScreen = nullptr;
    int32_t m_LoadingStep = 0;
    c_Sprite* m_LoadingBar = nullptr;
    c_Sprite* m_LoadingBarEnd = nullptr;
    c_Sprite* m_LoadingFrame = nullptr;
    c_InterfaceLabel* m_LoadingLabel = nullptr;
    GameNetworkListener* m_pNetworkListener = nullptr;
    int32_t m_RankNormal = 0;
    int32_t m_RankChallenge = 0;
    int32_t m_RankNormalHardcore = 0;
    int32_t m_RankChallengeHardcore = 0;
    bool m_InternetConnected = false;
    // The game server, login ticket and token handed out by the login server (secrets: never logged).
    std::string m_GameServerHost;
    int32_t m_GameServerPort = 0;
    int64_t m_LoginTicket = 0;
    std::string m_Token;
    bool m_MainConnecting = false;
    bool m_GameConnecting = false;
    bool m_MainLoginSent = false;
    bool m_GameLoginSent = false;
    int32_t m_LoginState = -1;
    float m_ConnectionTimer = 0;
    float m_KeepAliveTimer = 0;
    MainCloudListener* m_pCloudListener = nullptr;
    std::atomic<int32_t> m_CloudStatus{0};
    std::atomic<bool> m_CloudSaveAllowed{false};
    char* m_PendingCloudXML = nullptr;
    BigData* m_PendingCloudBigData = nullptr;
    std::atomic<bool> m_CloudDataReady{false};
    float m_CloudWaitTimer = 5;
    int32_t m_LastCloudProgress = 0;

private:
    void UpdateLoadingBar(int step);
    void CloudHandOff(float dt);
    void AskConnectivity();

    int m_UpkeepCounter = 0;
    int m_ConnectivityCounter = 0;
};

// The boot scene; set by its init.
extern Vantor* g_Vantor;
