/*
 * Unpacks the pin popup's value into a tile, searches a pin list around a tile and cuts pin text
 * to length. The functions keep no state. NearestPin returns a pointer into the caller's vector,
 * so it must not be used once that vector changes.
 */
#include "screens/map/MapPins.h"

#include "save/c_UserData.h"

bool DecodePinPosition(int value, int value2, int& column, int& row) {
    if (value2 != kPinExisting && value == 0) return false;
    if (value < 0) return false;
    // 1230045 gives column 123 and row 45. This undoes the encoding only while rows stay within 0
    // to 9999.
    column = value / 10000;
    row = value % 10000;
    return true;
}

const MiniMapPin* NearestPin(const std::vector<MiniMapPin>& pins, int column, int row) {
    const MiniMapPin* best = nullptr;
    // Above any distance the box lets through: at most 9 * 9 + 9 * 9 = 162.
    long long bestDistance = 100000000;
    for (const MiniMapPin& pin : pins) {
        if (pin.PosX <= column - 10 || pin.PosX >= column + 10 || pin.PosY <= row - 10 || pin.PosY >= row + 10)
            continue;
        const long long dx = column - pin.PosX, dy = row - pin.PosY;
        if (dx * dx + dy * dy < bestDistance) {
            bestDistance = dx * dx + dy * dy;
            best = &pin;
        }
    }
    return best;
}

bool PinNearby(const std::vector<MiniMapPin>& pins, int column, int row) {
    for (const MiniMapPin& pin : pins)
        if (pin.PosX > column - 8 && pin.PosX < column + 8 && pin.PosY > row - 8 && pin.PosY < row + 8) return true;
    return false;
}

std::string PinText(const std::string& text) {
    size_t characters = 0;
    // i counts bytes and characters counts UTF-8 lead bytes, so the cut falls just before the lead
    // byte of character 201.
    for (size_t i = 0; i < text.size(); ++i) {
        // A byte that does not continue a character starts one.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && characters++ == kPinTextMax) return text.substr(0, i);
    }
    return text;
}
