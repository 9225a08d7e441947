// The desktop host: options, backend choice, asset and save folders, then the application.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "DemoApp.h"
#include "Options.h"
#include "backends/Backend.h"
#include "base/Director.h"
#include "base/Log.h"
#include "platform/FileUtils.h"
#include "platform/java/DesktopCloud.h"
#include "platform/java/DesktopJavaBridge.h"
#include "app/Vantor.h"
#include "c_DesktopAchievements.h"
#include "core/c_SceneManager.h"
#include "game/c_Game.h"
#include "online/OnlineSettings.h"
#include "player/c_Player.h"
#include "world/c_Map.h"

namespace {

int fail(const std::string& msg, int code = 2) {
    std::fprintf(stderr, "vantor: %s\n", msg.c_str());
    return code;
}

void printSummary(int64_t frames) {
    vx::Director* d = vx::Director::getInstance();
    size_t nodes = 0;
    std::function<void(const vx::Node*)> count = [&](const vx::Node* n) {
        ++nodes;
        for (auto* c : n->getChildren()) count(c);
    };
    if (d->getRunningScene()) count(d->getRunningScene());
    std::printf("summary: frames=%llu (asked %lld) nodes=%zu", static_cast<unsigned long long>(d->getTotalFrames()),
                static_cast<long long>(frames), nodes);
    for (const char* j : {"audio", "http", "java", "stats", "device"})
        std::printf(" %s=%zu", j, vx::Journal::get(j).lines().size());
    std::printf("\n");
}

// Answers the input script's waits from the game's state. Each of the game's globals may still be
// null (before the boot made it, between maps, or in the engine demo): that is "not yet".
bool scriptWaitHolds(const vx::ScriptWait& wait, std::string* now) {
    using Kind = vx::ScriptWait::Kind;
    const auto say = [now](const std::string& text) {
        if (now) *now = text;
    };
    const c_Map* map = g_Game ? g_Game->m_CurrentMap : nullptr;
    switch (wait.kind) {
        case Kind::Screen: {
            const c_Scene* top = g_SceneManager ? g_SceneManager->GetTopScene() : nullptr;
            if (!top) {
                say(g_SceneManager ? "no screen is up yet" : "the scene manager is not up yet");
                return false;
            }
            say("the top screen is " + top->getName());
            return top->getName() == wait.name;
        }
        case Kind::Map:
            if (!map) {
                say("there is no map yet");
                return false;
            }
            say("the current map is " + map->getName());
            return map->getName() == wait.name;
        case Kind::Tile:
            if (!g_Player) {
                say("there is no player yet");
                return false;
            }
            say("the player is on tile " + std::to_string(g_Player->m_PlayerPosX) + "," +
                std::to_string(g_Player->m_PlayerPosY) + (map ? " of " + map->getName() : std::string()));
            return g_Player->m_PlayerPosX == wait.column && g_Player->m_PlayerPosY == wait.row;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    vantor::Options opt;
    std::string err;
    if (!vantor::parseOptions(std::vector<std::string>(argv + 1, argv + argc), opt, err)) return fail(err);
    if (opt.help) {
        std::fputs(vantor::usageText(), stdout);
        return 0;
    }

    std::string backendName = opt.backend;
    if (backendName.empty()) {
        std::string why;
        if (!vx::windowBackendUsable(&why))
            return fail("no display to open a window (" + why + "); use --backend null to run headless");
        backendName = "sdl";
    }
    if (!vantor::checkOptionsForBackend(opt, backendName, err)) return fail(err);

    std::string data = opt.dataDir.empty() ? std::string(VANTOR_DEFAULT_DATA_DIR) : opt.dataDir;
    std::error_code ec;
    if (!std::filesystem::is_directory(data, ec)) return fail("asset folder " + data + " does not exist");
    vx::FileUtils::instance().setAssetRoot(data);
    if (!opt.demo) {
        // A folder with none of the files the game starts from is no asset folder; one that lacks
        // some of them starts, and each missing file is reported as the game meets it.
        const std::vector<std::string> missing = Vantor::MissingBootFiles();
        if (missing.size() == Vantor::BootFiles().size()) {
            std::string list;
            for (const std::string& m : missing) list += (list.empty() ? "" : ", ") + m;
            return fail("asset folder " + data + " holds none of the files the game starts from (" + list +
                        "); give --data the assets folder the build made");
        }
    }
    std::string save = opt.saveDir.empty() ? vantor::defaultSaveDir() : opt.saveDir;
    vx::FileUtils::instance().setWritablePath(save);
    if (!std::filesystem::is_directory(save, ec)) return fail("cannot create the save folder " + save);

    if (!opt.logs.empty()) vx::Journal::echo(opt.logs);
    if (!opt.loginHost.empty()) {
        g_OnlineSettings.m_LoginHost = opt.loginHost;
        g_OnlineSettings.m_LoginPort = opt.loginPort;
    }

    // The Java side's answers on the desktop come from the device profile.
    vx::DeviceProfile profile;
    if (!opt.profile.empty()) {
        std::vector<std::string> problems;
        profile = vx::DeviceProfile::load(opt.profile, &problems);
        for (const auto& p : problems) std::fprintf(stderr, "vantor: %s\n", p.c_str());
    }
    auto bridge = std::make_unique<vx::DesktopJavaBridge>(profile);
    // The cloud-save service plays from the folder the profile names (two runs given one folder are
    // two devices of one account); without one there is no service, and the start-up waits it out.
    if (!profile.cloudDir.empty()) bridge->useCloudFolder(profile.cloudDir);
    vx::JavaBridge::setCurrent(std::move(bridge));
    // Achievements unlock into a file of the save folder on the desktop.
    c_DesktopAchievements::Install();

    auto backend = vx::createBackend(backendName, &err);
    if (!backend) return fail(err);
    vx::BackendOptions bo;
    bo.width = opt.width;
    bo.height = opt.height;
    bo.frames = opt.frames;
    bo.seed = opt.seed;
    bo.scriptFile = opt.script;
    bo.scriptCondition = scriptWaitHolds;
    bo.screenshot = opt.screenshot;
    bo.language = opt.language >= 0 ? opt.language : profile.language;

    auto app = vantor::makeApplication(opt);
    vx::Application::instance().setDelegate(app.get());
    app->initGLContextAttrs();
    if (!backend->init(bo, &err)) return fail(backendName + " backend: " + err, 1);

    int rc = backend->run(*app);
    if (opt.dumpTree) {
        if (vx::Director::getInstance()->getRunningScene())
            std::fputs(vx::dumpTree(vx::Director::getInstance()->getRunningScene()).c_str(), stdout);
        else
            std::puts("(no running scene)");
    }
    if (opt.summary) printSummary(opt.frames);
    vx::Director::destroyInstance();
    return rc;
}
