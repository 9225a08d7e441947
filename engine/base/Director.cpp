/*
 * Owns the frame order and the lifetime of the single director. The director comes into being on
 * first request and swaps running scenes by exiting and cleaning up the old one before the new one
 * enters. Each frame passes from Java callbacks and audio through scheduled updates and actions to
 * drawing, where the scene fills the queue, the queue is flattened into a draw list and the
 * renderer takes that list.
 */
#include "base/Director.h"

#include "audio/AudioEngine.h"
#include "input/EventDispatcher.h"
#include "platform/java/JavaBridge.h"
#include "render/RenderQueue.h"

namespace vx {

namespace {
Director* g_director = nullptr;
}

Scene* Scene::create() { return makeAuto<Scene>(); }

Scene::Scene() {
    // Only peeks, so building a scene does not bring a director into being.
    if (Director* d = Director::peekInstance()) setContentSize(d->getVisibleSize());
}

Director* Director::getInstance() {
    if (!g_director) g_director = new Director();
    return g_director;
}

Director* Director::peekInstance() { return g_director; }

void Director::destroyInstance() {
    Director* d = g_director;
    if (!d) return;
    // The global stays set while the destructor runs, so nodes freed there still find the director
    // and unregister.
    delete d;
    g_director = nullptr;
}

Director::Director()
    : m_dispatcher(std::make_unique<EventDispatcher>()), m_queue(std::make_unique<RenderQueue>()) {
    g_director = this;
}

Director::~Director() {
    if (m_running) {
        if (m_running->isRunning()) m_running->onExit();
        m_running->cleanup();
        m_running->release();
        m_running = nullptr;
    }
    // Drained while the actions, scheduler and dispatcher still exist, because dying nodes call
    // into them.
    AutoreleasePool::instance().drain();
    m_actions.removeAllActions();
    // Listeners go before the dispatcher: a node freed by the last listener's release still finds
    // a dispatcher to unregister from.
    m_dispatcher->removeAllEventListeners();
    m_dispatcher.reset();
    if (g_director == this) g_director = nullptr;
}

void Director::setFrameSize(float width, float height) {
    m_visibleSize = {width, height};
    if (m_running) m_running->setContentSize(m_visibleSize);
}

void Director::runWithScene(Scene* scene) {
    if (!scene || scene == m_running) return;
    // Retained before the old scene goes, in case that scene held the only reference.
    scene->retain();
    if (m_running) {
        if (m_running->isRunning()) m_running->onExit();
        m_running->cleanup();
        m_running->release();
    }
    m_running = scene;
    m_running->setContentSize(m_visibleSize);
    m_running->onEnter();
}

void Director::drawScene() {
    Renderer& r = Renderer::current();
    if (m_running) {
        RenderQueue::push(m_queue.get());
        m_running->visit(*m_queue, Affine{});
        RenderQueue::pop();
    }
    m_queue->flatten(m_drawList);
    r.render(m_drawList, 0, {m_visibleSize.width, m_visibleSize.height}, true, m_clearColor);
}

void Director::mainLoop(float dt) {
    m_dt = dt;
    // Callbacks from the Java side arrive here, on the frame thread, before anything updates.
    JavaBridge::current().pumpNatives();
    AudioEngine::update(dt);
    if (!m_paused) {
        m_scheduler.update(dt);
        m_actions.update(dt);
    }
    if (!m_ended) {
        drawScene();
        Renderer::current().present();
    }
    ++m_frames;
    // Last step, so objects autoreleased during the frame live through its drawing.
    AutoreleasePool::instance().drain();
}

}  // namespace vx
