// The node tree: every visible thing of the game is a Node with an ordered list of children.
//
// Positions are in the parent's space, y upward, measured from the parent's bottom-left corner; the
// anchor point (normalised to the content size) is the point of the node placed at its position.
// Children are kept in order of their local z (ties in the order added); they are drawn after their
// parent, except those with a negative local z, which are drawn before it. Across the whole tree the
// draw order is the global z (lower first), then this tree order.
//
// Children are retained by their parent. Game code calls `update` on its children itself; the
// director only calls the update of nodes that asked for it with `scheduleUpdate`.
#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "base/Math.h"
#include "base/Ref.h"

namespace vx {

class Action;
class RenderQueue;

class Node : public Ref {
public:
    static Node* create();
    Node();
    ~Node() override;

    // Nodes live in the node slabs (base/NodeMemory.h), whatever their class.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block, std::size_t size) noexcept;

    // --- identity -------------------------------------------------------------------------
    const std::string& getName() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    int getTag() const { return m_tag; }
    void setTag(int t) { m_tag = t; }
    // Type shown by the tree dump ("Node", "Sprite", "Label", ...).
    virtual const char* typeName() const { return "Node"; }
    // Extra text for the tree dump: the frame a sprite shows, the text of a label.
    virtual std::string describe() const { return {}; }

    // --- tree -----------------------------------------------------------------------------
    void addChild(Node* child);
    void addChild(Node* child, int localZ);
    void addChild(Node* child, int localZ, const std::string& name);
    // Detaches the child and drops the parent's reference. With cleanup its actions and schedule
    // stop (recursively), as for a node that is going away.
    void removeChild(Node* child, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeAllChildrenWithCleanup(bool cleanup);
    // Detaches every listed node that is a child of this one, as removeChild would one by one, in
    // one pass over the child list (the others keep their order; nodes listed twice or not children
    // are passed over).
    void removeChildren(const std::vector<Node*>& children, bool cleanup);
    // Puts the listed nodes after the children that stay, in the listed order, each sorted by its
    // local z as addChild sorts: the list ends as if each were removed and added again. A listed
    // child moves without leaving the tree (no exit, enter or change of reference); a listed node
    // without a parent is added as addChild adds it. Nodes of another parent, this node itself and
    // second listings are passed over.
    void appendChildren(const std::vector<Node*>& nodes);
    Node* getChildByName(const std::string& name) const;
    Node* getChildByTag(int tag) const;
    const std::vector<Node*>& getChildren() const { return m_children; }
    size_t getChildrenCount() const { return m_children.size(); }
    // Puts `child` in place of the child at `index`, which is detached and released.
    void replaceChildAt(size_t index, Node* child, bool cleanup = true);
    // Exchanges two entries of the child list (drawing order changes, local z does not).
    void swapChildren(size_t i, size_t j);
    void swapLastTwoChildren();
    int getLocalZOrder() const { return m_localZ; }
    void setLocalZOrder(int z);
    Node* getParent() const { return m_parent; }
    // Called with the new parent on attach and with nullptr on detach. Overrides must call the base.
    virtual void setParent(Node* parent);

    // --- geometry -------------------------------------------------------------------------
    virtual void setPosition(float x, float y) {
        if (m_position.x == x && m_position.y == y) return;
        m_position = {x, y};
        m_transformDirty = true;
    }
    void setPosition(const Vec2& p) { setPosition(p.x, p.y); }
    virtual void setPositionX(float x);
    // Goes through the virtual setPosition(x, y) with the current x, so subclasses that translate
    // positions see vertical moves too.
    void setPositionY(float y);
    const Vec2& getPosition() const { return m_position; }
    virtual float getPositionX() const { return m_position.x; }
    virtual float getPositionY() const;
    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy) {
        m_scaleX = sx;
        m_scaleY = sy;
        m_transformDirty = true;
    }
    void setScaleX(float sx);
    void setScaleY(float sy);
    float getScale() const { return m_scaleX; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    // Degrees, clockwise.
    void setRotation(float degrees);
    float getRotation() const { return m_rotation; }
    virtual void setAnchorPoint(const Vec2& anchor) {
        m_anchor = anchor;
        m_transformDirty = true;
    }
    const Vec2& getAnchorPoint() const { return m_anchor; }
    Vec2 getAnchorPointInPoints() const { return {m_anchor.x * m_contentSize.width, m_anchor.y * m_contentSize.height}; }
    virtual void setContentSize(const Size& size) {
        m_contentSize = size;
        m_transformDirty = true;
    }
    const Size& getContentSize() const { return m_contentSize; }
    // The content rectangle in the parent's space.
    Rect getBoundingBox() const;

    const Affine& getNodeToParentTransform() const;
    Affine getNodeToWorldTransform() const;
    Affine getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(const Vec2& world) const { return getWorldToNodeTransform().apply(world); }
    Vec2 convertToWorldSpace(const Vec2& local) const { return getNodeToWorldTransform().apply(local); }

    // --- appearance -----------------------------------------------------------------------
    virtual void setVisible(bool v) { m_visible = v; }
    bool isVisible() const { return m_visible; }
    virtual void setOpacity(uint8_t o) { m_opacity = o; }
    uint8_t getOpacity() const { return m_opacity; }
    virtual void setColor(const Color3B& c) { m_color = c; }
    const Color3B& getColor() const { return m_color; }
    // When on, children multiply their opacity / colour by this node's displayed values.
    void setCascadeOpacityEnabled(bool on) { m_cascadeOpacity = on; }
    bool isCascadeOpacityEnabled() const { return m_cascadeOpacity; }
    void setCascadeColorEnabled(bool on) { m_cascadeColor = on; }
    bool isCascadeColorEnabled() const { return m_cascadeColor; }
    uint8_t getDisplayedOpacity() const;
    Color3B getDisplayedColor() const;
    void setGlobalZOrder(float z) { m_globalZ = z; }
    float getGlobalZOrder() const { return m_globalZ; }

    // --- life -----------------------------------------------------------------------------
    virtual void update(float dt);
    void scheduleUpdate();
    void unscheduleUpdate();
    bool isScheduled() const { return m_scheduled; }
    // Inside the running scene's tree. Actions advance only on running nodes.
    bool isRunning() const { return m_running; }
    virtual void onEnter();
    virtual void onExit();
    // Stops every action and the scheduled update, here and below.
    virtual void cleanup();

    // --- actions --------------------------------------------------------------------------
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;
    // Pauses / resumes this node's actions and scheduled update.
    void pause();
    void resume();
    bool isPaused() const { return m_paused; }

    // --- drawing --------------------------------------------------------------------------
    // Visits this subtree into the queue; `parent` is the parent's node-to-world transform.
    virtual void visit(RenderQueue& queue, const Affine& parent);
    // Visits into the current queue (a render target's while one is drawing) with no parent transform.
    void visit();
    // Emits this node's own geometry. `world` is its node-to-world transform.
    virtual void draw(RenderQueue& queue, const Affine& world);

protected:
    // They mark the nodes they hold something for, so nodes that never had an action, a schedule
    // or a listener are made and destroyed without asking them.
    friend class ActionManager;
    friend class Scheduler;
    friend class EventDispatcher;

    void markTransformDirty() { m_transformDirty = true; }
    // Inserts into the child list by local z without any other bookkeeping.
    void insertChild(Node* child, int localZ);
    void detachChild(size_t index, bool cleanup);

    // The tree and the flags first: walking thousands of nodes (culling a map, attaching and
    // detaching) reads these and little else, so they share the object's first cache line.
    Node* m_parent = nullptr;
    std::vector<Node*> m_children;
    int m_localZ = 0;
    float m_globalZ = 0;
    bool m_visible = true;
    bool m_running = false;
    bool m_listed = false;          // marked by removeChildren or appendChildren while they work
    mutable bool m_transformDirty = true;
    bool m_scheduled = false;
    bool m_paused = false;
    bool m_cascadeOpacity = false;
    bool m_cascadeColor = false;
    bool m_hasActionEntry = false;  // has been given an action (the action manager may list it)
    bool m_hasActions = false;      // false: the action manager lists no action of this node now
    bool m_hasListeners = false;    // has had a listener with its scene-graph priority
    uint8_t m_opacity = 255;
    Color3B m_color;
    // Free for subclasses' flags that a walk over thousands of nodes reads with the tree fields:
    // they share the object's first cache line. Each subclass keeps to its own bits.
    uint8_t m_subclassBits = 0;
    int m_tag = -1;
    uint32_t m_actionEntry = 0;  // 1 + the place of its entry in the action manager; 0 none
    std::string m_name;

    Vec2 m_position;
    Vec2 m_anchor;
    Size m_contentSize;
    float m_scaleX = 1, m_scaleY = 1;
    float m_rotation = 0;
    mutable Affine m_transform;
};

// Writes one line per node, indented by depth: name, type, visible, position, scale, opacity,
// colour, global z, and the node's own description (frame or text).
std::string dumpTree(const Node* root);

}  // namespace vx
