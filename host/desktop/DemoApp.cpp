// A small scene that shows the engine at work: it stands in for the game until the game core lands.
#include "DemoApp.h"

#include "base/Director.h"

namespace vantor {

namespace {

class DemoApp : public vx::ApplicationDelegate {
public:
    void initGLContextAttrs() override { vx::Application::setGLContextAttrs({8, 8, 8, 8, 24, 8, 0}); }

    bool applicationDidFinishLaunching() override {
        vx::Director* d = vx::Director::getInstance();
        d->setAnimationInterval(1.0 / 60);
        d->setProjection2D();
        vx::Scene* scene = vx::Scene::create();
        scene->setName("demo");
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
