#include "backends/null/NullBackend.h"

#include "base/Director.h"

namespace vx {

bool NullBackend::init(const BackendOptions& options, std::string*) {
    m_options = options;
    Director::getInstance()->setFrameSize(static_cast<float>(options.width), static_cast<float>(options.height));
    return true;
}

int NullBackend::run(ApplicationDelegate& delegate) {
    Application::instance().setDelegate(&delegate);
    if (!delegate.applicationDidFinishLaunching()) return 1;
    Director* d = Director::getInstance();
    for (int64_t f = 0; (m_options.frames < 0 || f < m_options.frames) && !d->hasEnded(); ++f)
        d->mainLoop(1.0f / 60.0f);
    return 0;
}

}  // namespace vx
