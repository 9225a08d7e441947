/*
 * Keeps the tree of drawn nodes: each parent holds one reference to each child in a list ordered
 * by local z, and the child points back without a reference. Entering and leaving the running tree
 * spreads from parent to children, while cleanup separately ends actions and scheduled updates.
 * Drawing walks the same list, multiplying each node's cached local transform onto its parent's.
 * Actions and updates are handed to the director's managers, which know nodes by raw pointer, so a
 * node unregisters before its memory goes.
 */
#include "base/Node.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <deque>

#include "base/Action.h"
#include "base/Director.h"
#include "base/NodeMemory.h"
#include "input/EventDispatcher.h"
#include "render/RenderQueue.h"

namespace vx {

Node* Node::create() { return makeAuto<Node>(); }

Node::Node() = default;

void* Node::operator new(std::size_t size) {
    // Plain new must not return null, so a failed allocation throws here; the nothrow form below
    // passes the null on.
    if (void* block = node_memory::allocate(size)) return block;
    throw std::bad_alloc();
}

void* Node::operator new(std::size_t size, const std::nothrow_t&) noexcept { return node_memory::allocate(size); }

void Node::operator delete(void* block, std::size_t size) noexcept { node_memory::release(block, size); }

Node::~Node() {
    // Peeks so that a node destroyed at exit does not create a new director. The flags spare nodes
    // that never registered a lookup in each service.
    if (Director* d = Director::peekInstance()) {
        if (m_hasActionEntry) d->actionManager().removeTarget(this);
        if (m_scheduled) d->scheduler().unschedule(this);
        if (m_hasListeners) d->eventDispatcher().removeEventListenersForTarget(this);
    }
    // Deleted while still attached (plain delete by an owner): leave the parent's list without
    // touching the reference the parent would otherwise drop.
    if (m_parent) {
        auto& sib = m_parent->m_children;
        auto it = std::find(sib.begin(), sib.end(), this);
        if (it != sib.end()) sib.erase(it);
        m_parent = nullptr;
    }
    for (Node* c : m_children) {
        // A child retained elsewhere outlives this node, so it leaves the running state and loses
        // its parent pointer before the reference is dropped. Its actions and scheduled updates
        // are not cleaned up here.
        if (c->m_running) c->onExit();
        c->m_parent = nullptr;
        c->release();
    }
}

// --- tree -------------------------------------------------------------------------------

void Node::insertChild(Node* child, int localZ) {
    // The z is stored in the child too, because later insertions and visit read it from there.
    child->m_localZ = localZ;
    // Layers are mostly filled in order: a child that sorts last goes on the end without a search
    // through children that are no longer in the cache.
    if (m_children.empty() || m_children.back()->m_localZ <= localZ) {
        m_children.push_back(child);
        return;
    }
    // Needs a sorted list. upper_bound places the child behind siblings of equal z: inserting z 0
    // into 0, 0, 5 puts it at index 2, so the later child draws on top.
    auto pos = std::upper_bound(m_children.begin(), m_children.end(), localZ,
                                [](int z, const Node* n) { return z < n->m_localZ; });
    m_children.insert(pos, child);
}

void Node::addChild(Node* child) { addChild(child, child ? child->m_localZ : 0); }

void Node::addChild(Node* child, int localZ, const std::string& name) {
    if (!child) return;
    // Named before it is added, so its onEnter already sees the name.
    child->setName(name);
    addChild(child, localZ);
}

void Node::addChild(Node* child, int localZ) {
    if (!child || child == this) return;
    assert(child->m_parent == nullptr && "a node has one parent");
    // With asserts compiled out, a child that already has a parent is ignored: it is neither moved
    // nor retained twice.
    if (child->m_parent) return;
    child->retain();
    insertChild(child, localZ);
    child->setParent(this);
    // Entering comes last, when the child is retained, listed and linked to its parent. Under a
    // parent that is not running it waits for the parent's own onEnter.
    if (m_running) child->onEnter();
}

void Node::detachChild(size_t index, bool cleanup) {
    Node* child = m_children[index];
    // Exit and cleanup run while the child is still linked, so its callbacks can reach the parent.
    // The release at the end may destroy it.
    if (child->m_running) child->onExit();
    if (cleanup) child->cleanup();
    m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(index));
    child->setParent(nullptr);
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return;
    detachChild(static_cast<size_t>(it - m_children.begin()), cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The parent may have held the last reference, so this node may no longer exist when the call
    // returns.
    if (m_parent) m_parent->removeChild(this, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    while (!m_children.empty()) detachChild(m_children.size() - 1, cleanup);
}

void Node::removeChildren(const std::vector<Node*>& children, bool cleanup) {
    if (children.empty() || m_children.empty()) return;
    // The listed children are marked on themselves, so the pass over the list asks each child one
    // flag in place of a search.
    size_t marked = 0;
    // Nodes of other parents and nulls are passed over, and the mark also makes a node listed
    // twice count once.
    for (Node* n : children)
        if (n && n->m_parent == this && !n->m_listed) n->m_listed = true, ++marked;
    if (marked == 0) return;
    // The removed nodes' lists are kept from call to call, one for each call under way (a detached
    // node's callbacks may remove children too): a layer that drops a row of nodes every frame
    // allocates nothing.
    thread_local std::deque<std::vector<Node*>> lists;
    // Index of the first list not in use by an outer call. A deque fits because emplace_back
    // leaves references to its existing elements valid, so a nested call can add a list while the
    // outer one still walks its own.
    thread_local size_t depth = 0;
    if (lists.size() <= depth) lists.emplace_back();
    std::vector<Node*>& removed = lists[depth++];
    removed.clear();
    removed.reserve(marked);
    // The list is settled first: the detached nodes' callbacks see this node without them.
    auto kept = std::remove_if(m_children.begin(), m_children.end(), [&](Node* c) {
        // remove_if asks once for each child in order, so this also clears the mark and collects
        // the removed nodes in list order.
        if (!c->m_listed) return false;
        c->m_listed = false;
        removed.push_back(c);
        return true;
    });
    m_children.erase(kept, m_children.end());
    // The parent's reference passes to this loop and keeps each node alive until its turn.
    for (Node* child : removed) {
        if (child->m_running) child->onExit();
        if (cleanup) child->cleanup();
        child->setParent(nullptr);
        child->release();
    }
    // Emptied before the slot is given back, so it keeps its capacity but no pointers to nodes
    // that may be gone.
    removed.clear();
    --depth;
}

void Node::appendChildren(const std::vector<Node*>& nodes) {
    if (nodes.empty()) return;
    bool moving = false;
    // Children already here are marked, lifted out in one pass and put back in the order given,
    // without exit or release. With A, B, C at equal z, appending A, A, D gives B, C, A, D: the
    // second A is no longer marked but has a parent, so it is skipped.
    for (Node* n : nodes)
        if (n && n->m_parent == this && !n->m_listed) moving = n->m_listed = true;
    if (moving)
        m_children.erase(std::remove_if(m_children.begin(), m_children.end(), [](const Node* c) { return c->m_listed; }),
                         m_children.end());
    // The list is whole again before any node enters: what onEnter does sees a settled tree.
    for (Node* n : nodes) {
        if (!n || n == this) continue;
        if (n->m_listed) {
            n->m_listed = false;
            // Each node keeps its own z, so it goes behind its equals and not necessarily to the
            // very end.
            insertChild(n, n->m_localZ);
        } else if (!n->m_parent) {
            n->retain();
            insertChild(n, n->m_localZ);
            n->setParent(this);
        }
    }
    // As a removal and a new addition would, a listed child that is not running enters.
    if (!m_running) return;
    for (Node* n : nodes)
        if (n && n != this && n->m_parent == this && !n->m_running) n->onEnter();
}

Node* Node::getChildByName(const std::string& name) const {
    // Searches direct children only; when several share the name, the first in the list wins.
    for (Node* c : m_children)
        if (c->m_name == name) return c;
    return nullptr;
}

Node* Node::getChildByTag(int tag) const {
    for (Node* c : m_children)
        if (c->m_tag == tag) return c;
    return nullptr;
}

void Node::replaceChildAt(size_t index, Node* child, bool cleanup) {
    if (index >= m_children.size() || !child || child->m_parent) return;
    Node* old = m_children[index];
    if (old == child) return;
    child->retain();
    // The newcomer takes over the z along with the index, which keeps the list sorted without a
    // search.
    child->m_localZ = old->m_localZ;
    if (old->m_running) old->onExit();
    if (cleanup) old->cleanup();
    m_children[index] = child;
    old->setParent(nullptr);
    child->setParent(this);
    if (m_running) child->onEnter();
    old->release();
}

void Node::swapChildren(size_t i, size_t j) {
    // Both nodes keep their local z, so the list stays sorted only if the two share it;
    // insertChild and visit count on that order. An index out of range does nothing.
    if (i < m_children.size() && j < m_children.size()) std::swap(m_children[i], m_children[j]);
}

void Node::swapLastTwoChildren() {
    size_t n = m_children.size();
    if (n >= 2) swapChildren(n - 2, n - 1);
}

void Node::setLocalZOrder(int z) {
    if (z == m_localZ) return;
    if (!m_parent) {
        m_localZ = z;
        return;
    }
    auto& sib = m_parent->m_children;
    // Moves the pointer within the list without touching references or the running state. The node
    // lands behind siblings that already have the new z, while setting an unchanged z returned
    // above and kept its place.
    sib.erase(std::find(sib.begin(), sib.end(), this));
    m_parent->insertChild(this, z);
}

void Node::setParent(Node* parent) {
    m_parent = parent;
    m_transformDirty = true;
}

// --- geometry ---------------------------------------------------------------------------

void Node::setPositionX(float x) { Node::setPosition(x, m_position.y); }

void Node::setPositionY(float y) { setPosition(getPosition().x, y); }

float Node::getPositionY() const { return m_position.y; }

void Node::setScaleX(float sx) { setScale(sx, m_scaleY); }
void Node::setScaleY(float sy) { setScale(m_scaleX, sy); }

void Node::setRotation(float degrees) {
    m_rotation = degrees;
    m_transformDirty = true;
}

// The matrix is cached, so code that changes anything it is built from must set m_transformDirty,
// or the old one stays in use.
const Affine& Node::getNodeToParentTransform() const {
    if (m_transformDirty) {
        Vec2 ap = getAnchorPointInPoints();
        float c = 1, s = 0;
        if (m_rotation != 0) {
            // Positive degrees turn clockwise although y points up: 90 gives c = 0 and s = -1,
            // which takes the point (1, 0) to (0, -1).
            float r = -m_rotation * 3.14159265358979f / 180.0f;  // clockwise on screen
            c = std::cos(r);
            s = std::sin(r);
        }
        // translate(position) * rotate * scale * translate(-anchor)
        float a = c * m_scaleX, b = s * m_scaleX, cc = -s * m_scaleY, d = c * m_scaleY;
        // The offset is chosen so that the anchor lands exactly on the position. With anchor (10,
        // 5), scale 2, no rotation and position (100, 50), it is (80, 40), and the anchor maps to
        // 2 * 10 + 80 = 100 and 2 * 5 + 40 = 50.
        m_transform = {a, b, cc, d, m_position.x - (a * ap.x + cc * ap.y), m_position.y - (b * ap.x + d * ap.y)};
        m_transformDirty = false;
    }
    return m_transform;
}

Affine Node::getNodeToWorldTransform() const {
    Affine t = getNodeToParentTransform();
    // Each ancestor goes on the left, since a point passes through the node's own transform first
    // and the root's last.
    for (const Node* p = m_parent; p; p = p->m_parent) t = p->getNodeToParentTransform() * t;
    return t;
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyRect({0, 0, m_contentSize.width, m_contentSize.height});
}

// --- appearance -------------------------------------------------------------------------

uint8_t Node::getDisplayedOpacity() const {
    unsigned o = m_opacity;
    // The walk ends at the first ancestor that does not cascade, which also shuts out those above
    // it. Division truncates at each level: 128 under a parent of 128 gives 16384 / 255 = 64.
    for (const Node* p = m_parent; p && p->m_cascadeOpacity; p = p->m_parent) o = o * p->m_opacity / 255;
    return static_cast<uint8_t>(o);
}

Color3B Node::getDisplayedColor() const {
    if (!m_parent || !m_parent->m_cascadeColor) return m_color;
    unsigned r = m_color.r, g = m_color.g, b = m_color.b;
    for (const Node* p = m_parent; p && p->m_cascadeColor; p = p->m_parent) {
        r = r * p->m_color.r / 255;
        g = g * p->m_color.g / 255;
        b = b * p->m_color.b / 255;
    }
    return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
}

// --- life -------------------------------------------------------------------------------

void Node::update(float) {}

void Node::scheduleUpdate() {
    if (m_scheduled) return;
    // Kept in step with the scheduler's list: it stops a second registration and tells the
    // destructor whether to unschedule.
    m_scheduled = true;
    Director::getInstance()->scheduler().schedule(this);
}

void Node::unscheduleUpdate() {
    if (!m_scheduled) return;
    m_scheduled = false;
    if (Director* d = Director::peekInstance()) d->scheduler().unschedule(this);
}

void Node::onEnter() {
    // Set before the children enter, so a child added by one of their callbacks is entered at once
    // by addChild.
    m_running = true;
    // Children may detach themselves from onEnter; walk a snapshot.
    auto children = m_children;
    for (Node* c : children)
        if (c->m_parent == this && !c->m_running) c->onEnter();
}

void Node::onExit() {
    // Cleared first, so a child added during the exit is not entered.
    m_running = false;
    auto children = m_children;
    for (Node* c : children)
        if (c->m_parent == this && c->m_running) c->onExit();
}

// Reaches the whole subtree, running or not, but leaves event listeners alone. A node detached
// without cleanup keeps its actions and its scheduled update.
void Node::cleanup() {
    stopAllActions();
    unscheduleUpdate();
    for (Node* c : m_children) c->cleanup();
}

// --- actions ----------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // Passing the paused flag makes an action given to a paused node wait until resume.
    Director::getInstance()->actionManager().addAction(action, this, m_paused);
    return action;
}

void Node::stopAllActions() {
    if (!m_hasActions) return;
    if (Director* d = Director::peekInstance()) d->actionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    // The manager finds the action by its pointer alone, so this node's own action flag is not
    // consulted.
    if (Director* d = Director::peekInstance()) d->actionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (!m_hasActions) return;
    if (Director* d = Director::peekInstance()) d->actionManager().removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    Director* d = m_hasActions ? Director::peekInstance() : nullptr;
    return d ? d->actionManager().getActionByTag(tag, this) : nullptr;
}

size_t Node::getNumberOfRunningActions() const {
    Director* d = m_hasActions ? Director::peekInstance() : nullptr;
    return d ? d->actionManager().getNumberOfRunningActionsInTarget(this) : 0;
}

void Node::pause() {
    // Remembered here as well as in the manager, for actions added later. Children are not paused
    // along with the node.
    m_paused = true;
    Director::getInstance()->actionManager().pauseTarget(this);
}

void Node::resume() {
    m_paused = false;
    Director::getInstance()->actionManager().resumeTarget(this);
}

// --- drawing ----------------------------------------------------------------------------

void Node::visit(RenderQueue& queue, const Affine& parent) {
    if (!m_visible) return;
    Affine world = parent * getNodeToParentTransform();
    size_t i = 0, n = m_children.size();
    // Children with negative z draw behind the node and the rest on top: z values -1, 0, 2 give
    // -1, the node, 0, 2. One pass is enough because the list is sorted. A hidden node returned
    // above, taking its subtree with it.
    for (; i < n && m_children[i]->m_localZ < 0; ++i) m_children[i]->visit(queue, world);
    draw(queue, world);
    for (; i < n; ++i) m_children[i]->visit(queue, world);
}

void Node::visit() {
    // A queue is current while the director draws a scene; with none, nothing is drawn.
    RenderQueue* q = RenderQueue::current();
    if (q) visit(*q, Affine{});
}

void Node::draw(RenderQueue&, const Affine&) {}

// --- dump -------------------------------------------------------------------------------

namespace {
void fmtFloat(std::string& out, float v) {
    char buf[32];
    // Whole numbers print without decimals, so 3 gives "3" and 0.5 gives "0.50". From 1e9 up, the
    // two-decimal form is used, and snprintf cuts what exceeds the buffer.
    if (v == std::floor(v) && std::fabs(v) < 1e9f)
        std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(v));
    else
        std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    out += buf;
}

void dumpNode(const Node* n, int depth, std::string& out) {
    out.append(static_cast<size_t>(depth) * 2, ' ');
    // A dash stands in for an empty name, so the type remains the second word of the line.
    out += n->getName().empty() ? "-" : n->getName();
    out += ' ';
    out += n->typeName();
    out += n->isVisible() ? " visible" : " hidden";
    out += " pos=";
    fmtFloat(out, n->getPosition().x);
    out += ',';
    fmtFloat(out, n->getPosition().y);
    out += " scale=";
    fmtFloat(out, n->getScaleX());
    out += ',';
    fmtFloat(out, n->getScaleY());
    char buf[64];
    const Color3B& c = n->getColor();
    std::snprintf(buf, sizeof buf, " opacity=%u color=%u,%u,%u z=", n->getOpacity(), c.r, c.g, c.b);
    out += buf;
    fmtFloat(out, n->getGlobalZOrder());
    std::string d = n->describe();
    if (!d.empty()) {
        out += ' ';
        out += d;
    }
    out += '\n';
    // Children follow in list order, so those with negative z come after their parent here
    // although they draw before it.
    for (const Node* c2 : n->getChildren()) dumpNode(c2, depth + 1, out);
}
}  // namespace

std::string dumpTree(const Node* root) {
    std::string out;
    if (root) dumpNode(root, 0, out);
    return out;
}

}  // namespace vx
