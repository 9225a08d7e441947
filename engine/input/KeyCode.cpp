/*
 * Translates between key codes and their names in both directions through one constant table. Both
 * lookups walk it from the top and return the first match, so a code or name without a row is
 * unknown to them even if the enum has it. Nothing here changes at run time, so the calls need no
 * setup or order.
 */
#include "input/KeyCode.h"

#include <cstring>

namespace vx {

namespace {

struct KeyName {
    KeyCode code;
    const char* name;
};

// Kept in step with the enum by hand: a new key without a row still compiles, but its name gives
// None and its code prints as "".
constexpr KeyName kKeyNames[] = {
    {KeyCode::None, "None"},
    {KeyCode::Escape, "Escape"},
    {KeyCode::Backspace, "Backspace"},
    {KeyCode::Tab, "Tab"},
    {KeyCode::Enter, "Enter"},
    {KeyCode::ShiftLeft, "ShiftLeft"},
    {KeyCode::ShiftRight, "ShiftRight"},
    {KeyCode::CtrlLeft, "CtrlLeft"},
    {KeyCode::CtrlRight, "CtrlRight"},
    {KeyCode::AltLeft, "AltLeft"},
    {KeyCode::AltRight, "AltRight"},
    {KeyCode::PageUp, "PageUp"},
    {KeyCode::PageDown, "PageDown"},
    {KeyCode::LeftArrow, "LeftArrow"},
    {KeyCode::RightArrow, "RightArrow"},
    {KeyCode::UpArrow, "UpArrow"},
    {KeyCode::DownArrow, "DownArrow"},
    {KeyCode::Space, "Space"},
    {KeyCode::Num0, "Num0"},
    {KeyCode::Num1, "Num1"},
    {KeyCode::Num2, "Num2"},
    {KeyCode::Num3, "Num3"},
    {KeyCode::Num4, "Num4"},
    {KeyCode::Num5, "Num5"},
    {KeyCode::Num6, "Num6"},
    {KeyCode::Num7, "Num7"},
    {KeyCode::Num8, "Num8"},
    {KeyCode::Num9, "Num9"},
    {KeyCode::A, "A"},
    {KeyCode::B, "B"},
    {KeyCode::C, "C"},
    {KeyCode::D, "D"},
    {KeyCode::E, "E"},
    {KeyCode::F, "F"},
    {KeyCode::G, "G"},
    {KeyCode::H, "H"},
    {KeyCode::I, "I"},
    {KeyCode::J, "J"},
    {KeyCode::K, "K"},
    {KeyCode::L, "L"},
    {KeyCode::M, "M"},
    {KeyCode::N, "N"},
    {KeyCode::O, "O"},
    {KeyCode::P, "P"},
    {KeyCode::Q, "Q"},
    {KeyCode::R, "R"},
    {KeyCode::S, "S"},
    {KeyCode::T, "T"},
    {KeyCode::U, "U"},
    {KeyCode::V, "V"},
    {KeyCode::W, "W"},
    {KeyCode::X, "X"},
    {KeyCode::Y, "Y"},
    {KeyCode::Z, "Z"},
    {KeyCode::DpadLeft, "DpadLeft"},
    {KeyCode::DpadRight, "DpadRight"},
    {KeyCode::DpadUp, "DpadUp"},
    {KeyCode::DpadDown, "DpadDown"},
    {KeyCode::DpadCenter, "DpadCenter"},
};

}  // namespace

// The match is exact and case-sensitive: "Num3" gives 79, "num3" gives None. "None" gives None as
// well, so the result alone does not tell an unknown name from that one.
KeyCode keyCodeFromName(const char* name) {
    // strcmp must not be given a null pointer, so this test comes before the loop.
    if (!name) return KeyCode::None;
    for (const auto& k : kKeyNames)
        if (std::strcmp(k.name, name) == 0) return k.code;
    return KeyCode::None;
}

// "" for a number that is not one of the key codes (a hover code, say), so callers can print it.
const char* keyCodeName(KeyCode k) {
    // Searches by value because the codes have gaps (Enter is 35, Num0 is 76) and cannot index the
    // table.
    for (const auto& e : kKeyNames)
        if (e.code == k) return e.name;
    return "";
}

}  // namespace vx
