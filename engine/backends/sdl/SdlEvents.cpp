/*
 * Turns SDL's events into calls on the engine's dispatcher, director and application. Real events
 * come in through pump() or wait() and scripted ones through feed(). Nearly all of both pass
 * through handle(), so a script meets the same filters as a player; scripted cancels and keys SDL
 * has no code for go round it. The held buttons, the held fingers and the pressed keys are the
 * shared state: a release or move counts only if its press was recorded there. After each event
 * the system's text entry is matched again to what the dispatcher wants.
 */
#include "backends/sdl/SdlEvents.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "backends/null/InputScript.h"
#include "base/Director.h"
#include "input/EventDispatcher.h"
#include "input/KeyCode.h"
#include "platform/Application.h"

namespace vx {

namespace {

EventDispatcher& dispatcher() { return Director::getInstance()->eventDispatcher(); }

// The bit a mouse button has in the m_buttons mask. Other buttons, such as the side ones, give 0,
// which mouseButton() takes as a reason to ignore the event.
int buttonBit(uint8_t button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
    }
}

// The keys outside the letter and digit runs. Where two keys give one engine key, the first is the
// one a script's key stands for.
struct KeyPair {
    SDL_Keycode sdl;
    KeyCode key;
};
// Keypad 0 is listed here because SDL numbers it after keypad 9, outside the run from 1 to 9 that
// keyCode() handles by offset.
constexpr KeyPair kKeys[] = {
    {SDLK_LEFT, KeyCode::LeftArrow},      {SDLK_RIGHT, KeyCode::RightArrow},
    {SDLK_UP, KeyCode::UpArrow},          {SDLK_DOWN, KeyCode::DownArrow},
    {SDLK_SPACE, KeyCode::Space},         {SDLK_RETURN, KeyCode::Enter},
    {SDLK_KP_ENTER, KeyCode::Enter},      {SDLK_ESCAPE, KeyCode::Escape},
    {SDLK_AC_BACK, KeyCode::Escape},      {SDLK_TAB, KeyCode::Tab},
    {SDLK_PAGEUP, KeyCode::PageUp},       {SDLK_PAGEDOWN, KeyCode::PageDown},
    {SDLK_LSHIFT, KeyCode::ShiftLeft},    {SDLK_RSHIFT, KeyCode::ShiftRight},
    {SDLK_LCTRL, KeyCode::CtrlLeft},      {SDLK_RCTRL, KeyCode::CtrlRight},
    {SDLK_LALT, KeyCode::AltLeft},        {SDLK_RALT, KeyCode::AltRight},
    {SDLK_BACKSPACE, KeyCode::Backspace}, {SDLK_KP_0, KeyCode::Num0},
};

}  // namespace

// Letters and digits are found by their distance from the start of a run, so the engine's codes
// must run on in the same order: SDLK_c is two past SDLK_a and gives A + 2. The rest is looked up
// in kKeys.
int SdlEvents::keyCode(int32_t k) {
    if (k >= SDLK_a && k <= SDLK_z) return keyValue(KeyCode::A) + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return keyValue(KeyCode::Num0) + (k - SDLK_0);
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return keyValue(KeyCode::Num1) + (k - SDLK_KP_1);
    for (const KeyPair& p : kKeys)
        if (p.sdl == k) return keyValue(p.key);
    return 0;
}

// The reverse of keyCode(), but not one to one. The runs are tried before the table, so Num0 gives
// SDLK_0 and never the keypad's 0, and Enter gives SDLK_RETURN because it stands before
// SDLK_KP_ENTER.
int32_t SdlEvents::sdlKeyCode(int engineKey) {
    const int a = keyValue(KeyCode::A), zero = keyValue(KeyCode::Num0);
    if (engineKey >= a && engineKey < a + 26) return SDLK_a + (engineKey - a);
    if (engineKey >= zero && engineKey < zero + 10) return SDLK_0 + (engineKey - zero);
    for (const KeyPair& p : kKeys)
        if (keyValue(p.key) == engineKey) return p.sdl;
    return 0;
}

void SdlEvents::syncTextInput() {
    bool want = dispatcher().wantsTextInput();
    // SDL is asked for its own state, so calling this after every event starts or stops text entry
    // only on a real change.
    if (want == static_cast<bool>(SDL_IsTextInputActive())) return;
    want ? SDL_StartTextInput() : SDL_StopTextInput();
}

int SdlEvents::pump() {
    // Focus may have changed since the last event was handled, so text entry is matched before the
    // queue is read.
    syncTextInput();
    int n = 0;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        handle(e);
        ++n;
    }
    return n;
}

int SdlEvents::wait(int timeoutMs) {
    syncTextInput();
    SDL_Event e;
    // Zero means the time ran out with no event.
    if (!SDL_WaitEventTimeout(&e, timeoutMs)) return 0;
    handle(e);
    return 1 + pump();
}

void SdlEvents::handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: mouseButton(e, e.type == SDL_MOUSEBUTTONDOWN); break;
    case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // fingers arrive as finger events
        const int x = e.motion.x, y = e.motion.y;
        if (m_buttons) {
            // With a button held the motion is a drag of touch 0; without one it is a hover,
            // reported only when the position changes. m_hovered lets the first motion through
            // whatever its position.
            dispatcher().touchMoved(0, static_cast<float>(x), static_cast<float>(y), m_buttons);
        } else if (!m_hovered || x != m_hoverX || y != m_hoverY) {
            m_hovered = true;
            m_hoverX = x;
            m_hoverY = y;
            dispatcher().hover(x, y);
        }
        break;
    }
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        // A flipped wheel reports its amount with the opposite sign; turning it back keeps
        // positive as up.
        int dy = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        if (dy == 0) break;
        // The amount is not used beyond its sign: a wheel event of 3 still gives one PageUp press
        // and release.
        int code = keyValue(dy > 0 ? KeyCode::PageUp : KeyCode::PageDown);
        dispatcher().keyPressed(code);
        dispatcher().keyReleased(code);
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: finger(e); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: key(e, e.type == SDL_KEYDOWN); break;
    case SDL_TEXTINPUT:
        // A text event may still be queued when the focus goes, so the focus is checked again
        // here.
        if (dispatcher().wantsTextInput()) dispatcher().textInput(e.text.text);
        break;
    case SDL_WINDOWEVENT: window(e); break;
    case SDL_APP_WILLENTERBACKGROUND: Application::instance().enterBackground(); break;
    case SDL_APP_DIDENTERFOREGROUND: Application::instance().enterForeground(); break;
    case SDL_QUIT: Director::getInstance()->end(); break;
    default: break;
    }
    // A listener may have taken or given the keyboard focus just now.
    syncTextInput();
}

// All mouse buttons share touch 0: the first press begins it, the last release ends it, and
// changes between are moves with a new mask. Left down, right down, left up, right up gives began
// with 1, moved with 3, moved with 2, ended with 0.
void SdlEvents::mouseButton(const SDL_Event& e, bool down) {
    if (e.button.which == SDL_TOUCH_MOUSEID) return;
    int bit = buttonBit(e.button.button);
    if (!bit) return;
    const auto x = static_cast<float>(e.button.x), y = static_cast<float>(e.button.y);
    EventDispatcher& d = dispatcher();
    if (down) {
        if (m_buttons & bit) return;
        int before = m_buttons;
        m_buttons |= bit;
        before == 0 ? d.touchBegan(0, x, y, m_buttons) : d.touchMoved(0, x, y, m_buttons);
    } else {
        // A release without a recorded press is dropped, as happens when cancelAll() cleared the
        // mask while the button was held.
        if (!(m_buttons & bit)) return;
        m_buttons &= ~bit;
        m_buttons == 0 ? d.touchEnded(0, x, y, 0) : d.touchMoved(0, x, y, m_buttons);
    }
}

// The window's size in points, or the visible size without a window: what finger positions are
// fractions of.
void SdlEvents::fingerArea(int& w, int& h) const {
    w = h = 0;
    if (m_window) SDL_GetWindowSize(m_window, &w, &h);
    if (w <= 0 || h <= 0) {
        Size s = Director::getInstance()->getVisibleSize();
        w = static_cast<int>(s.width);
        h = static_cast<int>(s.height);
    }
}

void SdlEvents::finger(const SDL_Event& e) {
    int w = 0, h = 0;
    fingerArea(w, h);
    const float x = e.tfinger.x * static_cast<float>(w), y = e.tfinger.y * static_cast<float>(h);
    const int64_t fid = e.tfinger.fingerId;
    EventDispatcher& d = dispatcher();
    auto it = m_fingers.find(fid);
    if (e.type == SDL_FINGERDOWN) {
        if (it != m_fingers.end()) return;
        int id = 0;  // the smallest id no finger holds: first finger 0, second 1, ...
        // The map is ordered by SDL finger id, not touch id, so each time the id is raised the
        // search starts over. With touch ids 1 and 0 stored in that order, 0 is taken, then 1, and
        // the new finger gets 2.
        for (bool taken = true; taken;) {
            taken = false;
            for (const auto& [f, used] : m_fingers)
                if (used == id) {
                    taken = true;
                    ++id;
                    break;
                }
        }
        m_fingers.emplace(fid, id);
        d.touchBegan(id, x, y, 0);
        return;
    }
    if (it == m_fingers.end()) return;
    if (e.type == SDL_FINGERMOTION) {
        d.touchMoved(it->second, x, y, 0);
    } else {
        // The id is copied because erasing invalidates the iterator. The finger is forgotten
        // before the call, so a listener that causes a cancel does not end it twice.
        int id = it->second;
        m_fingers.erase(it);
        d.touchEnded(id, x, y, 0);
    }
}

void SdlEvents::key(const SDL_Event& e, bool down) {
    const SDL_Keycode k = e.key.keysym.sym;
    EventDispatcher& d = dispatcher();
    if (down) {
        // While text is being typed, these two edit the text instead of acting as keys.
        if (d.wantsTextInput() && k == SDLK_BACKSPACE) {
            d.textBackspace();  // held down, it keeps deleting
            return;
        }
        if (d.wantsTextInput() && (k == SDLK_RETURN || k == SDLK_KP_ENTER)) {
            if (!e.key.repeat) d.textReturn();
            return;
        }
        if (e.key.repeat) return;
        int code = keyCode(k);
        // The set holds SDL codes, not engine codes, so Return and keypad Enter are tracked apart
        // although both give Enter.
        if (!code || !m_keysDown.insert(k).second) return;
        d.keyPressed(code);
    } else {
        int code = keyCode(k);
        // Releases are not tested for text entry: a key pressed before typing began still gets its
        // release, while a Backspace that edited text was never recorded and its release is
        // dropped.
        if (!code || m_keysDown.erase(k) == 0) return;
        d.keyReleased(code);
    }
}

void SdlEvents::window(const SDL_Event& e) {
    switch (e.window.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        // The release of a button or finger held now would never arrive.
        cancelAll();
        Application::instance().enterBackground();
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN: Application::instance().enterForeground(); break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // An empty size is ignored and the last good frame size stays. The director gets the new
        // size before the handler runs.
        if (e.window.data1 > 0 && e.window.data2 > 0) {
            Director::getInstance()->setFrameSize(static_cast<float>(e.window.data1),
                                                  static_cast<float>(e.window.data2));
            if (m_onResize) m_onResize(e.window.data1, e.window.data2);
        }
        break;
    default: break;
    }
}

void SdlEvents::cancelAll() {
    if (!m_buttons && m_fingers.empty()) return;
    // The state is cleared before the listeners are told, so releases that arrive later match
    // nothing.
    m_buttons = 0;
    m_fingers.clear();
    dispatcher().cancelAllTouches();
}

// The id is the script's. For 0 with a button held the whole mouse touch is cancelled; otherwise
// it is looked up as an SDL finger id, which is how feedTouch() sends it, and the touch id comes
// from the map: finger 5, down alone, is touch 0.
void SdlEvents::cancelTouch(int id, float x, float y) {
    if (id == 0 && m_buttons) {
        m_buttons = 0;
        dispatcher().touchCancelled(0, x, y, 0);
        return;
    }
    auto it = m_fingers.find(id);
    if (it == m_fingers.end()) return;
    int touch = it->second;
    m_fingers.erase(it);
    dispatcher().touchCancelled(touch, x, y, 0);
}

void SdlEvents::feed(const ScriptEvent& ev) {
    using Kind = ScriptEvent::Kind;
    // Zeroed, so a scripted mouse event's `which` is 0, not SDL_TOUCH_MOUSEID, and passes the
    // filters for mouse events made from touches.
    SDL_Event e{};
    switch (ev.kind) {
    case Kind::Down:
    case Kind::Move:
    case Kind::Up: feedTouch(ev); return;
    case Kind::Cancel: cancelTouch(ev.id, ev.x, ev.y); return;
    case Kind::CancelAll: cancelAll(); return;
    case Kind::KeyDown:
    case Kind::KeyUp: feedKey(ev.key, ev.kind == Kind::KeyDown); return;
    case Kind::Backspace:
    case Kind::Return: {
        const int key = keyValue(ev.kind == Kind::Backspace ? KeyCode::Backspace : KeyCode::Enter);
        // While text is wanted the press edits it and the release is dropped; otherwise the two
        // are an ordinary key stroke.
        feedKey(key, true);
        feedKey(key, false);
        return;
    }
    case Kind::Hover:
        e.type = SDL_MOUSEMOTION;
        e.motion.x = ev.hoverX;
        e.motion.y = ev.hoverY;
        handle(e);
        return;
    case Kind::Text: {
        // A text event holds at most 31 bytes: longer text comes in pieces cut between characters.
        constexpr size_t kRoom = sizeof(e.text.text) - 1;
        for (size_t at = 0; at < ev.text.size();) {
            size_t n = std::min(kRoom, ev.text.size() - at);
            // A byte of the form 10xxxxxx continues a character, so the cut steps back until it
            // falls before a first byte. 31 two-byte characters, 62 bytes, go out as 30, 30 and 2.
            while (n < ev.text.size() - at && n > 0 &&
                   (static_cast<unsigned char>(ev.text[at + n]) & 0xC0) == 0x80)
                --n;
            // A fresh zeroed event for each piece leaves the byte after the copied text as its
            // terminator.
            e = SDL_Event{};
            e.type = SDL_TEXTINPUT;
            std::memcpy(e.text.text, ev.text.data() + at, n);
            handle(e);
            at += n;
        }
        return;
    }
    case Kind::Background: e.type = SDL_APP_WILLENTERBACKGROUND; break;
    case Kind::Foreground: e.type = SDL_APP_DIDENTERFOREGROUND; break;
    case Kind::End: e.type = SDL_QUIT; break;
    }
    handle(e);
}

void SdlEvents::feedTouch(const ScriptEvent& ev) {
    using Kind = ScriptEvent::Kind;
    SDL_Event e{};
    if (ev.id != 0) {
        // A finger: its position as a fraction of the window, as the system gives it.
        int w = 0, h = 0;
        fingerArea(w, h);
        e.type = ev.kind == Kind::Down ? SDL_FINGERDOWN : ev.kind == Kind::Move ? SDL_FINGERMOTION : SDL_FINGERUP;
        e.tfinger.fingerId = ev.id;
        // finger() multiplies by the same area again: x 200 in a width of 800 is sent as 0.25 and
        // comes back as 200.
        e.tfinger.x = w > 0 ? ev.x / static_cast<float>(w) : 0;
        e.tfinger.y = h > 0 ? ev.y / static_cast<float>(h) : 0;
        handle(e);
        return;
    }
    // The mouse: a move carries the buttons held; a down presses, and an up releases, the buttons
    // its mask adds or leaves out.
    const int x = static_cast<int>(std::lround(ev.x)), y = static_cast<int>(std::lround(ev.y));
    if (ev.kind == Kind::Move) {
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        handle(e);
        return;
    }
    static constexpr struct {
        int bit;
        uint8_t button;
    } kButtons[] = {{1, SDL_BUTTON_LEFT}, {2, SDL_BUTTON_RIGHT}, {4, SDL_BUTTON_MIDDLE}};
    const bool down = ev.kind == Kind::Down;
    for (const auto& b : kButtons) {
        const bool wanted = (ev.buttons & b.bit) != 0;
        const bool held = (m_buttons & b.bit) != 0;
        // For an up, the mask names the buttons that stay held: with 3 held, an up with mask 2
        // releases only the left one and the touch goes on. m_buttons is read anew each turn
        // because handle() changes it.
        if (down ? (!wanted || held) : (wanted || !held)) continue;
        e = SDL_Event{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = b.button;
        e.button.x = x;
        e.button.y = y;
        handle(e);
    }
}

void SdlEvents::feedKey(int engineKey, bool down) {
    SDL_Keycode k = sdlKeyCode(engineKey);
    if (k == 0) {
        // A code no key of the window gives (a script may name any): straight to the game.
        down ? dispatcher().keyPressed(engineKey) : dispatcher().keyReleased(engineKey);
        return;
    }
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = k;
    handle(e);
}

}  // namespace vx
