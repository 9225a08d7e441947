// Key codes delivered to keyboard listeners. The numbers are stable: scripts and tests use them.
#pragma once

namespace vx {

enum class KeyCode : int {
    None = 0,
    Escape = 6,  // also the device's Back key
    Backspace = 7,
    Tab = 8,
    Enter = 35,
    ShiftLeft = 12,
    ShiftRight = 13,
    CtrlLeft = 14,
    CtrlRight = 15,
    AltLeft = 16,
    AltRight = 17,
    PageUp = 38,
    PageDown = 44,
    LeftArrow = 26,
    RightArrow = 27,
    UpArrow = 28,
    DownArrow = 29,
    Space = 59,
    Num0 = 76, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    A = 124, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    DpadLeft = 160,
    DpadRight = 161,
    DpadUp = 162,
    DpadDown = 163,
    DpadCenter = 164,
};

constexpr int keyValue(KeyCode k) { return static_cast<int>(k); }

// Hover positions arrive as key presses with these bases (window points, y from the top).
inline constexpr int kHoverXBase = 100000;
inline constexpr int kHoverYBase = 200000;

// "LeftArrow" -> KeyCode::LeftArrow (scripts name keys this way); None when unknown.
KeyCode keyCodeFromName(const char* name);
const char* keyCodeName(KeyCode k);

}  // namespace vx
