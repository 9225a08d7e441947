// The director runs the frame loop: scheduled updates, actions, drawing of the running scene, and the
// autorelease pool. The backend calls `mainLoop` once per frame while the loop is animating.
#pragma once

#include <cstdint>
#include <memory>

#include "base/Action.h"
#include "base/Math.h"
#include "base/Node.h"
#include "render/Renderer.h"

namespace vx {

class EventDispatcher;
class RenderQueue;

// A scene: the root of a drawn tree, as large as the visible area.
class Scene : public Node {
public:
    static Scene* create();
    Scene();
    const char* typeName() const override { return "Scene"; }
};

class Director {
public:
    static Director* getInstance();
    // The director if one exists, without creating it (destructors use this at exit).
    static Director* peekInstance();
    // Drops the director and everything it holds (tests start from a clean state with it).
    static void destroyInstance();

    Director();
    ~Director();

    void setAnimationInterval(double seconds) { m_interval = seconds; }
    double getAnimationInterval() const { return m_interval; }
    void setProjection2D() { m_projection2D = true; }
    bool isProjection2D() const { return m_projection2D; }

    // Makes `scene` the running scene (retained) and enters it.
    void runWithScene(Scene* scene);
    Scene* getRunningScene() const { return m_running; }

    // The visible area in points: the window's size, there is no design resolution.
    Size getVisibleSize() const { return m_visibleSize; }
    Vec2 getVisibleOrigin() const { return {}; }
    Size getWinSize() const { return m_visibleSize; }
    void setFrameSize(float width, float height);
    // A window point (y down from the top) in view coordinates (y up from the bottom).
    Vec2 convertToGL(const Vec2& window) const { return {window.x, m_visibleSize.height - window.y}; }

    // Pausing stops updates and actions; frames are still drawn.
    void pause() { m_paused = true; }
    void resume() { m_paused = false; }
    bool isPaused() const { return m_paused; }
    // Stopping the animation stops the frame loop itself until it is started again.
    void stopAnimation() { m_animating = false; }
    void startAnimation() { m_animating = true; }
    bool isAnimating() const { return m_animating; }
    // Asks the backend to leave its loop after this frame.
    void end() { m_ended = true; }
    bool hasEnded() const { return m_ended; }

    // One frame: updates (unless paused), actions, drawing, pool drain.
    void mainLoop(float dt);
    // Draws the running scene into the window now (used by mainLoop and for screenshots).
    void drawScene();
    uint64_t getTotalFrames() const { return m_frames; }
    float getDeltaTime() const { return m_dt; }
    void setClearColor(const Color4F& c) { m_clearColor = c; }

    ActionManager& actionManager() { return m_actions; }
    Scheduler& scheduler() { return m_scheduler; }
    EventDispatcher& eventDispatcher() { return *m_dispatcher; }
    Renderer& renderer() { return Renderer::current(); }
    // The draw list of the last frame (benchmarks and tests look at it).
    const DrawList& lastDrawList() const { return m_drawList; }

private:
    ActionManager m_actions;
    Scheduler m_scheduler;
    std::unique_ptr<EventDispatcher> m_dispatcher;
    std::unique_ptr<RenderQueue> m_queue;
    DrawList m_drawList;
    Scene* m_running = nullptr;
    Size m_visibleSize{1280, 720};
    Color4F m_clearColor{0, 0, 0, 1};
    double m_interval = 1.0 / 60.0;
    uint64_t m_frames = 0;
    float m_dt = 0;
    bool m_projection2D = false;
    bool m_paused = false;
    bool m_animating = true;
    bool m_ended = false;
};

}  // namespace vx
