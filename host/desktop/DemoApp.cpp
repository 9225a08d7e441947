// A small scene that shows the engine at work: it stands in for the game until the game core lands.
#include "DemoApp.h"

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

std::unique_ptr<vx::ApplicationDelegate> makeApplication(const Options&) { return std::make_unique<DemoApp>(); }

}  // namespace vantor
