// Actions: timed changes applied to a node every frame by the action manager.
//
// An action runs on one target. Interval actions take `getDuration()` seconds and are told their
// progress 0..1 through `update`; `Repeat` and `RepeatForever` replay an inner interval action,
// `Speed` scales the time its inner action sees (the speed can change while it runs).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/Ref.h"

namespace vx {

class Node;

class Action : public Ref {
public:
    virtual Action* clone() const = 0;
    virtual bool isDone() const = 0;
    virtual void startWithTarget(Node* target) { m_target = target; }
    virtual void stop() { m_target = nullptr; }
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    // Progress 0..1.
    virtual void update(float) {}
    Node* getTarget() const { return m_target; }
    int getTag() const { return m_tag; }
    void setTag(int t) { m_tag = t; }

protected:
    Node* m_target = nullptr;
    int m_tag = -1;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_duration; }
    void setDuration(float d) { m_duration = d; }

protected:
    float m_duration = 0;
};

class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return m_elapsed >= m_duration && !m_firstTick; }
    float getElapsed() const { return m_elapsed; }

protected:
    void initInterval(float duration);
    float m_elapsed = 0;
    bool m_firstTick = true;
};

// Plays its inner action `times` times in a row.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* inner, unsigned times);
    ~Repeat() override;
    Action* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    bool isDone() const override { return m_total >= m_times; }
    FiniteTimeAction* getInner() const { return m_inner; }

private:
    FiniteTimeAction* m_inner = nullptr;
    unsigned m_times = 1;
    unsigned m_total = 0;
    float m_nextDt = 0;
};

// Plays its inner interval action again and again; never done.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* inner);
    ~RepeatForever() override;
    Action* clone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    ActionInterval* getInner() const { return m_inner; }

private:
    ActionInterval* m_inner = nullptr;
};

// Runs its inner action with time scaled by the speed.
class Speed : public Action {
public:
    static Speed* create(Action* inner, float speed);
    ~Speed() override;
    Action* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override { m_inner->step(dt * m_speed); }
    bool isDone() const override { return m_inner->isDone(); }
    float getSpeed() const { return m_speed; }
    void setSpeed(float s) { m_speed = s; }
    Action* getInner() const { return m_inner; }

private:
    Action* m_inner = nullptr;
    float m_speed = 1;
};

// Owns the running actions of every node. Actions advance only on running, unpaused targets, target
// by target in the order the targets got their first action.
//
// A target keeps its entry while it lives, with or without actions: sprites that stop and restart
// their animation (tiles culled and shown again) cost no bookkeeping beyond the action itself.
// Removing actions costs what is removed: a target that goes leaves a gap in the list that later
// removals and the next frame sweep away, so destroying many animated nodes stays linear.
class ActionManager {
public:
    ~ActionManager();
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsFromTarget(const Node* target);
    // Removes the target's actions and its entry: the target is going away.
    void removeTarget(const Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);
    void update(float dt);
    size_t totalActions() const;

private:
    struct Entry {
        Node* target;
        std::vector<Action*> actions;  // retained; null while removed during an update
        bool paused = false;
        bool dead = false;  // the target went: it may be gone, do not touch it
    };
    Entry* find(const Node* target);
    const Entry* find(const Node* target) const;
    // Takes the entry out of the index (outside an update): its place stays as a gap until swept.
    void dropEntry(Entry& e);
    // Takes one action out of its entry, then stops and releases it.
    void takeOut(Entry& e, std::vector<Action*>::iterator it);
    // Stops and releases actions already taken out of the lists.
    static void stopAndRelease(std::vector<Action*>& actions);
    // Removes null actions, empty entries and gaps, and re-indexes what stays.
    void compact();

    std::vector<Entry> m_entries;
    size_t m_gaps = 0;
    bool m_updating = false;
    bool m_dirty = false;
};

// The nodes whose `update` the director calls each frame, in the order they asked.
class Scheduler {
public:
    void schedule(Node* node);
    void unschedule(const Node* node);
    bool isScheduled(const Node* node) const;
    void update(float dt);
    size_t count() const;

private:
    std::vector<Node*> m_nodes;  // null while removed during an update
    bool m_updating = false;
};

}  // namespace vx
