// Touch and keyboard events from the backend to the listeners of the game.
//
// Backends report window coordinates (y down from the top); listeners get view coordinates (y up
// from the bottom, Director::convertToGL). A one-by-one touch listener claims a touch by returning
// true from onTouchBegan; a claimed touch goes only to its claimer afterwards, and a listener that
// swallows touches keeps a claimed touch from the listeners below it. Listeners registered with a
// node's scene-graph priority are asked from the top-most drawn node down; fixed-priority listeners
// come after them.
//
// The order is worked out from the running scene at each event, hidden nodes included; listeners of
// one node, and fixed listeners of equal priority, are asked in the order they were added. Only
// enabled listeners whose node is running are asked, also for the later events of a claimed touch.
// Listeners added during a dispatch wait for the next event; removed ones are not called again.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Math.h"
#include "base/Ref.h"
#include "input/KeyCode.h"

namespace vx {

class Node;

class Touch {
public:
    int getId() const { return m_id; }
    Vec2 getLocation() const { return m_location; }            // view coordinates
    Vec2 getPreviousLocation() const { return m_previous; }
    Vec2 getStartLocation() const { return m_start; }
    // Mouse buttons held: 1 primary, 2 secondary, 4 middle; 0 on a touch screen.
    int getButtons() const { return m_buttons; }

    int m_id = 0;
    Vec2 m_location, m_previous, m_start;
    int m_buttons = 0;
};

class Event {
public:
    void stopPropagation() { m_stopped = true; }
    bool isStopped() const { return m_stopped; }

private:
    bool m_stopped = false;
};

class EventListener : public Ref {
public:
    void setEnabled(bool e) { m_enabled = e; }
    bool isEnabled() const { return m_enabled; }
    Node* getNode() const { return m_node; }

protected:
    friend class EventDispatcher;
    Node* m_node = nullptr;
    int m_fixedPriority = 0;
    bool m_enabled = true;
    bool m_registered = false;
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    void setSwallowTouches(bool s) { m_swallow = s; }
    bool isSwallowTouches() const { return m_swallow; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    bool m_swallow = false;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    // The key code is a KeyCode value, or a hover code (100000 + x, 200000 + y).
    std::function<void(int, Event*)> onKeyPressed;
    std::function<void(int, Event*)> onKeyReleased;
};

// Receives text typed while it has the keyboard focus (the edit box).
class TextInputTarget {
public:
    virtual ~TextInputTarget() = default;
    virtual void insertText(const std::string& utf8) = 0;
    virtual void deleteBackward() = 0;
    virtual void returnPressed() = 0;
    virtual void focusLost() = 0;
};

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node);
    void removeAllEventListeners();
    size_t listenerCount() const;

    // --- from the backend (window coordinates, y down) ------------------------------------
    void touchBegan(int id, float x, float y, int buttons);
    void touchMoved(int id, float x, float y, int buttons);
    void touchEnded(int id, float x, float y, int buttons);
    void touchCancelled(int id, float x, float y, int buttons);
    void keyPressed(int code);
    void keyReleased(int code);
    // Mouse hover: delivered to keyboard listeners as key presses 100000 + x and 200000 + y
    // (window points, y from the top).
    void hover(int x, int y);
    void textInput(const std::string& utf8);
    void textBackspace();
    void textReturn();

    // Ends every touch in progress now: each claimer gets onTouchCancelled at once, and later
    // events for those touches are dropped until the finger or button goes down again.
    void cancelAllTouches();

    // Keyboard focus for text entry (the edit box takes and gives it).
    void setTextInputTarget(TextInputTarget* t);
    TextInputTarget* textInputTarget() const { return m_textTarget; }
    // The backend shows the on-screen keyboard / starts text input while this is true.
    bool wantsTextInput() const { return m_textTarget != nullptr; }

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    TextInputTarget* m_textTarget = nullptr;
};

}  // namespace vx
