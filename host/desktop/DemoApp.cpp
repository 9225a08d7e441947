// The application the desktop runs: the game, or with --demo a small scene that shows the engine at
// work on its own.
#include "DemoApp.h"

#include "app/AppDelegate.h"

#include "DemoScene.h"
#include "base/Director.h"
#include "base/Log.h"

namespace vantor {

namespace {

class DemoApp : public vx::ApplicationDelegate {
public:
    void initGLContextAttrs() override { vx::Application::setGLContextAttrs({8, 8, 8, 8, 24, 8, 0}); }

    bool applicationDidFinishLaunching() override {
        vx::Director* d = vx::Director::getInstance();
        d->setAnimationInterval(1.0 / 60);
        d->setProjection2D();
        vx::Scene* scene = buildDemoScene();
        if (!scene) {
            vx::logAt(vx::LogLevel::Error, "the demo sheet tolm_res/demo0.plist is missing from the asset folder");
            return false;
        }
        d->runWithScene(scene);
        vx::Application::instance().setKeepScreenOn(true);
        return true;
    }
    void applicationDidEnterBackground() override { vx::Director::getInstance()->pause(); }
    void applicationWillEnterForeground() override { vx::Director::getInstance()->resume(); }
};

}  // namespace

std::unique_ptr<vx::ApplicationDelegate> makeApplication(const Options& options) {
    if (options.demo) return std::make_unique<DemoApp>();
    return std::make_unique<AppDelegate>();
}

}  // namespace vantor
