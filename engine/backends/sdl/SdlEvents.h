// Window events to the engine: mouse and fingers as touches, keys, text entry, the moves to and from
// the background, resizes and the request to quit.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>

union SDL_Event;
struct SDL_Window;

namespace vx {

struct ScriptEvent;

class SdlEvents {
public:
    // Finger coordinates are normalised to the window; the window gives them back in points.
    void setWindow(SDL_Window* window) { m_window = window; }
    // Called with the new window size in points after a resize.
    void setResizeHandler(std::function<void(int, int)> f) { m_onResize = std::move(f); }

    // Handles every pending event. Returns how many were handled.
    int pump();
    // Waits up to `timeoutMs` for an event and handles it with the rest (the loop when idle).
    int wait(int timeoutMs);
    void handle(const SDL_Event& e);
    // A scripted event, handled as the window events a player would cause: touch 0 is the mouse
    // (its button mask as buttons), other touch ids are fingers (numbered as real fingers are),
    // keys, text and the editing keys as key and text events, background and foreground as the
    // system's, end as a quit. Cancels, which a window never sends, end the touch as a hidden
    // window does.
    void feed(const ScriptEvent& ev);

    // Starts or stops text entry to match the dispatcher's focus.
    void syncTextInput();

    // The mouse buttons held now (1 left, 2 right, 4 middle).
    int mouseButtons() const { return m_buttons; }

    // The engine key code of an SDL key code; 0 when the game has no such key.
    static int keyCode(int32_t sdlKey);
    // The SDL key code that gives an engine key code; 0 when no key does.
    static int32_t sdlKeyCode(int engineKey);

private:
    void mouseButton(const SDL_Event& e, bool down);
    void finger(const SDL_Event& e);
    void fingerArea(int& w, int& h) const;
    void key(const SDL_Event& e, bool down);
    void window(const SDL_Event& e);
    void cancelAll();
    void cancelTouch(int id, float x, float y);
    void feedTouch(const ScriptEvent& ev);
    void feedKey(int engineKey, bool down);

    SDL_Window* m_window = nullptr;
    std::function<void(int, int)> m_onResize;
    int m_buttons = 0;
    int m_hoverX = -1, m_hoverY = -1;
    bool m_hovered = false;
    std::map<int64_t, int> m_fingers;  // SDL finger id -> touch id
    std::set<int32_t> m_keysDown;      // keys whose press went out, so only their releases follow
};

}  // namespace vx
