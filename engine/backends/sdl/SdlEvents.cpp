#include "backends/sdl/SdlEvents.h"

#include <SDL.h>

#include "base/Director.h"
#include "input/EventDispatcher.h"
#include "input/KeyCode.h"
#include "platform/Application.h"

namespace vx {

namespace {

EventDispatcher& dispatcher() { return Director::getInstance()->eventDispatcher(); }

int buttonBit(uint8_t button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
    }
}

}  // namespace

int SdlEvents::keyCode(int32_t k) {
    if (k >= SDLK_a && k <= SDLK_z) return keyValue(KeyCode::A) + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return keyValue(KeyCode::Num0) + (k - SDLK_0);
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return keyValue(KeyCode::Num1) + (k - SDLK_KP_1);
    switch (k) {
    case SDLK_KP_0: return keyValue(KeyCode::Num0);
    case SDLK_LEFT: return keyValue(KeyCode::LeftArrow);
    case SDLK_RIGHT: return keyValue(KeyCode::RightArrow);
    case SDLK_UP: return keyValue(KeyCode::UpArrow);
    case SDLK_DOWN: return keyValue(KeyCode::DownArrow);
    case SDLK_SPACE: return keyValue(KeyCode::Space);
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return keyValue(KeyCode::Enter);
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return keyValue(KeyCode::Escape);
    case SDLK_TAB: return keyValue(KeyCode::Tab);
    case SDLK_PAGEUP: return keyValue(KeyCode::PageUp);
    case SDLK_PAGEDOWN: return keyValue(KeyCode::PageDown);
    case SDLK_LSHIFT: return keyValue(KeyCode::ShiftLeft);
    case SDLK_RSHIFT: return keyValue(KeyCode::ShiftRight);
    case SDLK_LCTRL: return keyValue(KeyCode::CtrlLeft);
    case SDLK_RCTRL: return keyValue(KeyCode::CtrlRight);
    case SDLK_LALT: return keyValue(KeyCode::AltLeft);
    case SDLK_RALT: return keyValue(KeyCode::AltRight);
    case SDLK_BACKSPACE: return keyValue(KeyCode::Backspace);
    default: return 0;
    }
}

void SdlEvents::syncTextInput() {
    bool want = dispatcher().wantsTextInput();
    if (want == static_cast<bool>(SDL_IsTextInputActive())) return;
    want ? SDL_StartTextInput() : SDL_StopTextInput();
}

int SdlEvents::pump() {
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
        int dy = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        if (dy == 0) break;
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
        if (!(m_buttons & bit)) return;
        m_buttons &= ~bit;
        m_buttons == 0 ? d.touchEnded(0, x, y, 0) : d.touchMoved(0, x, y, m_buttons);
    }
}

void SdlEvents::finger(const SDL_Event& e) {
    int w = 0, h = 0;
    if (m_window) SDL_GetWindowSize(m_window, &w, &h);
    if (w <= 0 || h <= 0) {
        Size s = Director::getInstance()->getVisibleSize();
        w = static_cast<int>(s.width);
        h = static_cast<int>(s.height);
    }
    const float x = e.tfinger.x * static_cast<float>(w), y = e.tfinger.y * static_cast<float>(h);
    const int64_t fid = e.tfinger.fingerId;
    EventDispatcher& d = dispatcher();
    auto it = m_fingers.find(fid);
    if (e.type == SDL_FINGERDOWN) {
        if (it != m_fingers.end()) return;
        int id = 0;  // the smallest id no finger holds: first finger 0, second 1, ...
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
        if (!code || !m_keysDown.insert(k).second) return;
        d.keyPressed(code);
    } else {
        int code = keyCode(k);
        if (!code || m_keysDown.erase(k) == 0) return;
        d.keyReleased(code);
    }
}

void SdlEvents::window(const SDL_Event& e) {
    switch (e.window.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        // The release of a button or finger held now would never arrive.
        if (m_buttons || !m_fingers.empty()) {
            m_buttons = 0;
            m_fingers.clear();
            dispatcher().cancelAllTouches();
        }
        Application::instance().enterBackground();
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN: Application::instance().enterForeground(); break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (e.window.data1 > 0 && e.window.data2 > 0) {
            Director::getInstance()->setFrameSize(static_cast<float>(e.window.data1),
                                                  static_cast<float>(e.window.data2));
            if (m_onResize) m_onResize(e.window.data1, e.window.data2);
        }
        break;
    default: break;
    }
}

}  // namespace vx
