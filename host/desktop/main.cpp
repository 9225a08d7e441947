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
#include "platform/java/DesktopJavaBridge.h"
#include "app/Vantor.h"
#include "c_DesktopAchievements.h"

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

    // The Java side's answers on the desktop come from the device profile.
    vx::DeviceProfile profile;
    if (!opt.profile.empty()) {
        std::vector<std::string> problems;
        profile = vx::DeviceProfile::load(opt.profile, &problems);
        for (const auto& p : problems) std::fprintf(stderr, "vantor: %s\n", p.c_str());
    }
    vx::JavaBridge::setCurrent(std::make_unique<vx::DesktopJavaBridge>(profile));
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
