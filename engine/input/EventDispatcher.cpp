#include "input/EventDispatcher.h"

#include <algorithm>
#include <climits>
#include <map>
#include <optional>
#include <unordered_map>

#include "base/Director.h"
#include "base/Log.h"

namespace vx {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return makeAuto<EventListenerTouchOneByOne>();
}

EventListenerKeyboard* EventListenerKeyboard::create() { return makeAuto<EventListenerKeyboard>(); }

namespace {
using ListenerList = std::vector<RefPtr<EventListener>>;
using TouchListenerPtr = RefPtr<EventListenerTouchOneByOne>;
}  // namespace

struct EventDispatcher::Impl {
    // One touch in progress, from began to ended or cancelled. Shared so that a dispatch can tell
    // whether its touch was cancelled or replaced by a callback it made.
    struct TouchState {
        Touch touch;
        std::vector<TouchListenerPtr> claimers;  // in the order they claimed
        bool dropped = false;                    // cancelled: swallow everything until a new began
    };

    std::unordered_map<Node*, ListenerList> byNode;  // registration order within a node
    ListenerList fixed;                              // by priority, ties in registration order
    std::map<int, std::shared_ptr<TouchState>> touches;
    std::optional<int> hoverX, hoverY;

    // Takes the touch out of the table, first, so that each claimer gets exactly one last event even
    // if a callback cancels every touch meanwhile, and moves it to where it ends. Null when the
    // touch is unknown or was cancelled already.
    std::shared_ptr<TouchState> finish(int id, Vec2 at, int buttons) {
        auto it = touches.find(id);
        if (it == touches.end()) return nullptr;
        std::shared_ptr<TouchState> st = std::move(it->second);
        touches.erase(it);
        if (st->dropped) return nullptr;
        Touch& t = st->touch;
        t.m_previous = t.m_location;
        t.m_location = at;
        t.m_buttons = buttons;
        return st;
    }

    static bool live(const EventListener* l) {
        return l->m_registered && l->m_enabled && (!l->m_node || l->m_node->isRunning());
    }

    // Unhooks a listener from the claims of every touch. The caller keeps a reference until it is done.
    void forgetClaims(const EventListener* l) {
        for (auto& [id, st] : touches) {
            auto& c = st->claimers;
            auto same = [l](const TouchListenerPtr& p) { return p.get() == l; };
            c.erase(std::remove_if(c.begin(), c.end(), same), c.end());
        }
    }

    void unregister(EventListener* l) {
        l->m_registered = false;
        l->m_node = nullptr;
        forgetClaims(l);
    }

    // Appends the nodes that hold listeners in the order they are drawn: children with a negative
    // local z before their parent, the rest after it. Hidden nodes are walked too: they keep their
    // place and their listeners decide for themselves what a hidden node does with a touch.
    void collectDrawOrder(Node* n, std::vector<Node*>& out) const {
        const auto& ch = n->getChildren();
        size_t i = 0, count = ch.size();
        for (; i < count && ch[i]->getLocalZOrder() < 0; ++i) collectDrawOrder(ch[i], out);
        if (byNode.count(n)) out.push_back(n);
        for (; i < count; ++i) collectDrawOrder(ch[i], out);
    }

    // Every registered listener in the order it is asked: scene-graph ones from the top-most drawn
    // node down (global z first, then tree order), then fixed ones. Worked out for each event: the
    // tree changes freely between events and nothing tells us when.
    ListenerList ordered() const {
        ListenerList out;
        if (!byNode.empty()) {
            Director* d = Director::peekInstance();
            Scene* scene = d ? d->getRunningScene() : nullptr;
            if (scene) {
                std::vector<Node*> nodes;
                collectDrawOrder(scene, nodes);
                std::stable_sort(nodes.begin(), nodes.end(), [](const Node* a, const Node* b) {
                    return a->getGlobalZOrder() < b->getGlobalZOrder();
                });
                for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
                    const ListenerList& ls = byNode.at(*it);
                    out.insert(out.end(), ls.begin(), ls.end());
                }
            }
        }
        out.insert(out.end(), fixed.begin(), fixed.end());
        return out;
    }

    bool current(int id, const std::shared_ptr<TouchState>& st) const {
        auto it = touches.find(id);
        return !st->dropped && it != touches.end() && it->second == st;
    }
};

EventDispatcher::EventDispatcher() : m_impl(std::make_unique<Impl>()) {}

EventDispatcher::~EventDispatcher() { removeAllEventListeners(); }

// --- registration -----------------------------------------------------------------------

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) return;
    if (listener->m_registered) {
        log("event listener registered twice; the second registration is ignored");
        return;
    }
    listener->m_node = node;
    listener->m_fixedPriority = 0;
    listener->m_registered = true;
    node->m_hasListeners = true;
    m_impl->byNode[node].emplace_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener) return;
    if (listener->m_registered) {
        log("event listener registered twice; the second registration is ignored");
        return;
    }
    listener->m_node = nullptr;
    listener->m_fixedPriority = priority;
    listener->m_registered = true;
    auto& f = m_impl->fixed;
    auto pos = std::upper_bound(f.begin(), f.end(), priority,
                                [](int p, const RefPtr<EventListener>& l) { return p < l->m_fixedPriority; });
    f.emplace(pos, listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->m_registered) return;
    RefPtr<EventListener> keep(listener);  // released last, after every container let go
    ListenerList* list = nullptr;
    if (listener->m_node) {
        auto it = m_impl->byNode.find(listener->m_node);
        if (it != m_impl->byNode.end()) list = &it->second;
    } else {
        list = &m_impl->fixed;
    }
    Node* node = listener->m_node;
    m_impl->unregister(listener);
    if (list) {
        list->erase(std::remove(list->begin(), list->end(), listener), list->end());
        if (node && list->empty()) m_impl->byNode.erase(node);
    }
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    auto it = m_impl->byNode.find(node);
    if (it == m_impl->byNode.end()) return;
    // Out of the map before anything is released: a released listener may take other nodes with it,
    // and their destructors come back here.
    ListenerList gone = std::move(it->second);
    m_impl->byNode.erase(it);
    for (auto& l : gone) m_impl->unregister(l.get());
}

void EventDispatcher::removeAllEventListeners() {
    std::unordered_map<Node*, ListenerList> byNode = std::move(m_impl->byNode);
    ListenerList fixed = std::move(m_impl->fixed);
    m_impl->byNode.clear();
    m_impl->fixed.clear();
    for (auto& [node, ls] : byNode)
        for (auto& l : ls) m_impl->unregister(l.get());
    for (auto& l : fixed) m_impl->unregister(l.get());
}

size_t EventDispatcher::listenerCount() const {
    size_t n = m_impl->fixed.size();
    for (const auto& [node, ls] : m_impl->byNode) n += ls.size();
    return n;
}

// --- touches ----------------------------------------------------------------------------

namespace {

Vec2 toView(float x, float y) {
    Director* d = Director::peekInstance();
    return d ? d->convertToGL({x, y}) : Vec2{x, y};
}

void sendCancelled(EventListenerTouchOneByOne* l, Touch* t) {
    if (l->onTouchCancelled) {
        Event ev;
        l->onTouchCancelled(t, &ev);
    }
}

}  // namespace

void EventDispatcher::touchBegan(int id, float x, float y, int buttons) {
    Impl& im = *m_impl;
    // A touch that begins again without having ended: its claimers are told it is over first (where
    // it last was), so none of them waits forever for an end.
    if (auto old = im.touches.find(id); old != im.touches.end()) {
        std::shared_ptr<Impl::TouchState> prev = std::move(old->second);
        im.touches.erase(old);
        if (!prev->dropped)
            for (auto& l : prev->claimers)
                if (Impl::live(l.get())) sendCancelled(l.get(), &prev->touch);
    }

    auto st = std::make_shared<Impl::TouchState>();
    Touch& t = st->touch;
    t.m_id = id;
    t.m_location = t.m_previous = t.m_start = toView(x, y);
    t.m_buttons = buttons;
    im.touches[id] = st;

    Event ev;
    for (auto& base : im.ordered()) {
        auto* l = dynamic_cast<EventListenerTouchOneByOne*>(base.get());
        if (!l || !Impl::live(l) || !l->onTouchBegan) continue;
        bool claimed = l->onTouchBegan(&t, &ev);
        if (!im.current(id, st)) {
            // The callback cancelled every touch (a new screen opened); a claim made on the way
            // out is cancelled at once like the others.
            if (claimed && l->m_registered) sendCancelled(l, &t);
            return;
        }
        if (claimed && l->m_registered) {
            st->claimers.emplace_back(l);
            if (l->isSwallowTouches()) return;
        }
        if (ev.isStopped()) return;
    }
}

void EventDispatcher::touchMoved(int id, float x, float y, int buttons) {
    Impl& im = *m_impl;
    auto it = im.touches.find(id);
    if (it == im.touches.end() || it->second->dropped) return;
    std::shared_ptr<Impl::TouchState> st = it->second;
    Touch& t = st->touch;
    t.m_previous = t.m_location;
    t.m_location = toView(x, y);
    t.m_buttons = buttons;

    Event ev;
    auto claimers = st->claimers;
    for (auto& l : claimers) {
        if (!Impl::live(l.get()) || !l->onTouchMoved) continue;
        l->onTouchMoved(&t, &ev);
        // Cancelled from the callback: the others already had their cancel, nothing more for them.
        if (!im.current(id, st) || ev.isStopped()) return;
    }
}

void EventDispatcher::touchEnded(int id, float x, float y, int buttons) {
    std::shared_ptr<Impl::TouchState> st = m_impl->finish(id, toView(x, y), buttons);
    if (!st) return;
    Event ev;
    for (auto& l : st->claimers) {
        if (!Impl::live(l.get()) || !l->onTouchEnded) continue;
        l->onTouchEnded(&st->touch, &ev);
        if (ev.isStopped()) return;
    }
}

void EventDispatcher::touchCancelled(int id, float x, float y, int buttons) {
    std::shared_ptr<Impl::TouchState> st = m_impl->finish(id, toView(x, y), buttons);
    if (!st) return;
    for (auto& l : st->claimers)
        if (Impl::live(l.get())) sendCancelled(l.get(), &st->touch);
}

void EventDispatcher::cancelAllTouches() {
    Impl& im = *m_impl;
    // Mark everything first, then call out: a callback may start or cancel touches itself.
    std::vector<std::pair<std::shared_ptr<Impl::TouchState>, std::vector<TouchListenerPtr>>> ending;
    for (auto& [id, st] : im.touches) {
        if (st->dropped) continue;
        st->dropped = true;
        ending.emplace_back(st, std::move(st->claimers));
        st->claimers.clear();
    }
    for (auto& [st, claimers] : ending) {
        st->touch.m_previous = st->touch.m_location;
        for (auto& l : claimers)
            if (Impl::live(l.get())) sendCancelled(l.get(), &st->touch);
    }
}

// --- keys and text ----------------------------------------------------------------------

void EventDispatcher::keyPressed(int code) {
    Event ev;
    for (auto& base : m_impl->ordered()) {
        auto* l = dynamic_cast<EventListenerKeyboard*>(base.get());
        if (!l || !Impl::live(l) || !l->onKeyPressed) continue;
        l->onKeyPressed(code, &ev);
        if (ev.isStopped()) return;
    }
}

void EventDispatcher::keyReleased(int code) {
    Event ev;
    for (auto& base : m_impl->ordered()) {
        auto* l = dynamic_cast<EventListenerKeyboard*>(base.get());
        if (!l || !Impl::live(l) || !l->onKeyReleased) continue;
        l->onKeyReleased(code, &ev);
        if (ev.isStopped()) return;
    }
}

void EventDispatcher::hover(int x, int y) {
    // Kept inside the ranges of their codes: an x of 100000 would read as a y.
    x = std::clamp(x, 0, kHoverYBase - kHoverXBase - 1);
    y = std::clamp(y, 0, INT_MAX - kHoverYBase);
    Impl& im = *m_impl;
    if (im.hoverX != x) {
        im.hoverX = x;
        keyPressed(kHoverXBase + x);
    }
    if (im.hoverY != y) {
        im.hoverY = y;
        keyPressed(kHoverYBase + y);
    }
}

void EventDispatcher::setTextInputTarget(TextInputTarget* t) {
    if (t == m_textTarget) return;
    TextInputTarget* old = m_textTarget;
    m_textTarget = t;  // before the call: the old target may hand the focus on from focusLost
    if (old) old->focusLost();
}

void EventDispatcher::textInput(const std::string& utf8) {
    if (m_textTarget && !utf8.empty()) m_textTarget->insertText(utf8);
}

void EventDispatcher::textBackspace() {
    if (m_textTarget) m_textTarget->deleteBackward();
}

void EventDispatcher::textReturn() {
    if (m_textTarget) m_textTarget->returnPressed();
}

}  // namespace vx
