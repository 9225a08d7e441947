#include <cstdio>

#include "backends/Backend.h"
#include "base/Director.h"

namespace {
class Demo : public vx::ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override {
        vx::Director::getInstance()->runWithScene(vx::Scene::create());
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};
}  // namespace

int main() {
    std::string err;
    auto b = vx::createBackend("null", &err);
    vx::BackendOptions o;
    o.frames = 60;
    b->init(o, &err);
    Demo d;
    int rc = b->run(d);
    std::fputs(vx::dumpTree(vx::Director::getInstance()->getRunningScene()).c_str(), stdout);
    return rc;
}
