#include "base/Action.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "base/Node.h"

namespace vx {

// --- ActionInterval ---------------------------------------------------------------------

void ActionInterval::initInterval(float duration) {
    m_duration = std::max(duration, 0.0f);
    m_elapsed = 0;
    m_firstTick = true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_elapsed = 0;
    m_firstTick = true;
}

void ActionInterval::step(float dt) {
    // The first step shows the start state; time counts from the step after it.
    if (m_firstTick) {
        m_firstTick = false;
        m_elapsed = 0;
    } else {
        m_elapsed += dt;
    }
    float t = m_duration > 0 ? std::clamp(m_elapsed / m_duration, 0.0f, 1.0f) : 1.0f;
    update(t);
}

// --- Repeat -----------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* inner, unsigned times) {
    if (!inner) return nullptr;
    auto* r = new Repeat();
    r->m_inner = inner;
    inner->retain();
    r->m_times = std::max(times, 1u);
    r->initInterval(inner->getDuration() * static_cast<float>(r->m_times));
    r->autorelease();
    return r;
}

Repeat::~Repeat() {
    if (m_inner) m_inner->release();
}

Action* Repeat::clone() const {
    return create(static_cast<FiniteTimeAction*>(m_inner->clone()), m_times);
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_total = 0;
    m_inner->startWithTarget(target);
}

void Repeat::stop() {
    m_inner->stop();
    ActionInterval::stop();
}

void Repeat::update(float t) {
    if (m_total >= m_times) return;
    if (t >= 1.0f) {
        m_inner->update(1.0f);
        m_total = m_times;
        m_inner->stop();
        return;
    }
    float scaled = t * static_cast<float>(m_times);
    auto k = static_cast<unsigned>(std::floor(scaled));
    while (m_total < k) {
        // A repetition ended: show its last state, then start the next.
        m_inner->update(1.0f);
        m_inner->stop();
        ++m_total;
        m_inner->startWithTarget(m_target);
    }
    m_inner->update(scaled - static_cast<float>(k));
}

// --- RepeatForever ----------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* inner) {
    if (!inner) return nullptr;
    auto* r = new RepeatForever();
    r->m_inner = inner;
    inner->retain();
    r->autorelease();
    return r;
}

RepeatForever::~RepeatForever() {
    if (m_inner) m_inner->release();
}

Action* RepeatForever::clone() const { return create(static_cast<ActionInterval*>(m_inner->clone())); }

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    m_inner->step(dt);
    if (!m_inner->isDone()) return;
    float d = m_inner->getDuration();
    float over = m_inner->getElapsed() - d;
    // A zero-length inner action would spin here forever; it simply restarts next frame.
    m_inner->startWithTarget(m_target);
    m_inner->step(0.0f);
    if (d > 0 && over > 0) m_inner->step(std::fmod(over, d));
}

// --- Speed ------------------------------------------------------------------------------

Speed* Speed::create(Action* inner, float speed) {
    if (!inner) return nullptr;
    auto* s = new Speed();
    s->m_inner = inner;
    inner->retain();
    s->m_speed = speed;
    s->autorelease();
    return s;
}

Speed::~Speed() {
    if (m_inner) m_inner->release();
}

Action* Speed::clone() const { return create(m_inner->clone(), m_speed); }

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void Speed::stop() {
    m_inner->stop();
    Action::stop();
}

// --- ActionManager ----------------------------------------------------------------------

ActionManager::~ActionManager() { removeAllActions(); }

// A node keeps the place of its entry: a sprite's animation is stopped and started every time the
// view lets it go and takes it back, and a search of an index would cost more than the rest.
ActionManager::Entry* ActionManager::find(const Node* target) {
    const size_t at = target ? target->m_actionEntry : 0;
    if (at == 0 || at > m_entries.size()) return nullptr;
    Entry& e = m_entries[at - 1];
    return e.target == target ? &e : nullptr;
}

const ActionManager::Entry* ActionManager::find(const Node* target) const {
    return const_cast<ActionManager*>(this)->find(target);
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    target->m_hasActionEntry = true;
    target->m_hasActions = true;
    Entry* e = find(target);
    if (!e) {
        m_entries.push_back({target, {}, paused});
        target->m_actionEntry = static_cast<uint32_t>(m_entries.size());
        e = &m_entries.back();
    }
    e->dead = false;
    action->retain();
    e->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::dropEntry(Entry& e) {
    e.target->m_actionEntry = 0;
    e.dead = true;
    std::vector<Action*>().swap(e.actions);
    ++m_gaps;
    // Sweeping once the gaps are as many as the entries keeps every removal linear.
    if (m_gaps >= 32 && m_gaps * 2 >= m_entries.size()) compact();
}

void ActionManager::stopAndRelease(std::vector<Action*>& actions) {
    // The lists no longer hold these: what stop or a destructor does (stopping or removing other
    // actions, deleting nodes) finds the manager consistent.
    for (Action* a : actions) {
        a->stop();
        a->release();
    }
}

void ActionManager::takeOut(Entry& e, std::vector<Action*>::iterator it) {
    Action* action = *it;
    if (m_updating) {
        *it = nullptr;  // the update walks the lists by position
        m_dirty = true;
    } else {
        e.actions.erase(it);
        if (e.actions.empty()) e.target->m_hasActions = false;
    }
    action->stop();
    action->release();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Entry* e = find(action->getTarget());
    if (!e) return;
    auto it = std::find(e->actions.begin(), e->actions.end(), action);
    if (it != e->actions.end()) takeOut(*e, it);
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    Entry* e = find(target);
    if (!e) return;
    auto it = std::find_if(e->actions.begin(), e->actions.end(), [tag](Action* a) { return a && a->getTag() == tag; });
    if (it != e->actions.end()) takeOut(*e, it);
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    Entry* e = find(target);
    if (!e || e->actions.empty()) return;
    if (!m_updating && e->actions.size() == 1) {
        // The common case, a sprite's one animation: the entry keeps its list's room.
        Action* a = e->actions.front();
        e->actions.clear();
        e->target->m_hasActions = false;
        a->stop();
        a->release();
        return;
    }
    std::vector<Action*> gone;
    if (m_updating) {
        // The update walks the lists by position: leave the places, empty.
        for (auto& a : e->actions) {
            if (a) gone.push_back(std::exchange(a, nullptr));
        }
        m_dirty = true;
    } else {
        gone.swap(e->actions);
        e->target->m_hasActions = false;
    }
    stopAndRelease(gone);
}

void ActionManager::removeTarget(const Node* target) {
    Entry* e = find(target);
    if (!e) return;
    std::vector<Action*> gone;
    if (m_updating) {
        for (auto& a : e->actions) {
            if (a) gone.push_back(std::exchange(a, nullptr));
        }
        // The target is going: nothing finds the entry again, and the sweep after the update
        // drops it.
        e->target->m_actionEntry = 0;
        e->dead = true;
        m_dirty = true;
    } else {
        gone.swap(e->actions);
        dropEntry(*e);
    }
    stopAndRelease(gone);
}

void ActionManager::removeAllActions() {
    std::vector<Action*> gone;
    for (auto& e : m_entries)
        for (auto& a : e.actions)
            if (a) gone.push_back(std::exchange(a, nullptr));
    // A gap's target may be gone; the others are alive and forget their entries.
    for (auto& e : m_entries)
        if (!e.dead) e.target->m_actionEntry = 0;
    if (m_updating) {
        for (auto& e : m_entries) e.dead = true;
        m_dirty = true;
    } else {
        m_entries.clear();
        m_gaps = 0;
        m_dirty = false;
    }
    stopAndRelease(gone);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Entry* e = find(target);
    if (!e) return nullptr;
    for (Action* a : e->actions)
        if (a && a->getTag() == tag) return a;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Entry* e = find(target);
    if (!e) return 0;
    return static_cast<size_t>(std::count_if(e->actions.begin(), e->actions.end(), [](Action* a) { return a; }));
}

void ActionManager::pauseTarget(const Node* target) {
    if (Entry* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    if (Entry* e = find(target)) e->paused = false;
}

size_t ActionManager::totalActions() const {
    // Counted from the entries themselves: a gap's target may be gone, and its address reused.
    size_t n = 0;
    for (const auto& e : m_entries)
        n += static_cast<size_t>(std::count_if(e.actions.begin(), e.actions.end(), [](Action* a) { return a; }));
    return n;
}

void ActionManager::compact() {
    if (!m_dirty && m_gaps == 0) return;
    m_dirty = false;
    m_gaps = 0;
    size_t kept = 0;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        Entry& e = m_entries[i];
        e.actions.erase(std::remove(e.actions.begin(), e.actions.end(), nullptr), e.actions.end());
        // A gap's target may be gone, and its address belong to another node since.
        if (e.dead) continue;
        if (e.actions.empty()) e.target->m_hasActions = false;
        if (kept != i) {
            m_entries[kept] = std::move(e);
            m_entries[kept].target->m_actionEntry = static_cast<uint32_t>(kept + 1);
        }
        ++kept;
    }
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(kept), m_entries.end());
}

void ActionManager::update(float dt) {
    m_updating = true;
    // Entries and actions added during the update wait for the next frame.
    size_t n = m_entries.size();
    for (size_t i = 0; i < n; ++i) {
        if (m_entries[i].actions.empty() || m_entries[i].dead || m_entries[i].paused ||
            !m_entries[i].target->isRunning())
            continue;
        size_t count = m_entries[i].actions.size();
        for (size_t k = 0; k < count; ++k) {
            Action* a = m_entries[i].actions[k];  // re-read: a step may have removed it
            if (!a) continue;
            a->retain();
            a->step(dt);
            if (a->isDone() && m_entries[i].actions[k] == a) {
                m_entries[i].actions[k] = nullptr;
                m_dirty = true;
                a->stop();
                a->release();
            }
            a->release();
            if (m_entries[i].paused || m_entries[i].dead) break;
        }
    }
    m_updating = false;
    compact();
}

// --- Scheduler --------------------------------------------------------------------------

void Scheduler::schedule(Node* node) {
    if (!node) return;
    node->m_scheduled = true;  // the node's destructor asks to be unscheduled only when set
    if (!isScheduled(node)) m_nodes.push_back(node);
}

void Scheduler::unschedule(const Node* node) {
    for (auto& n : m_nodes)
        if (n == node) n = nullptr;
    if (!m_updating) m_nodes.erase(std::remove(m_nodes.begin(), m_nodes.end(), nullptr), m_nodes.end());
}

bool Scheduler::isScheduled(const Node* node) const {
    return std::find(m_nodes.begin(), m_nodes.end(), node) != m_nodes.end();
}

size_t Scheduler::count() const {
    return static_cast<size_t>(std::count_if(m_nodes.begin(), m_nodes.end(), [](Node* n) { return n; }));
}

void Scheduler::update(float dt) {
    m_updating = true;
    size_t n = m_nodes.size();
    for (size_t i = 0; i < n; ++i) {
        Node* node = m_nodes[i];
        if (node && node->isRunning() && !node->isPaused()) node->update(dt);
    }
    m_updating = false;
    m_nodes.erase(std::remove(m_nodes.begin(), m_nodes.end(), nullptr), m_nodes.end());
}

}  // namespace vx
