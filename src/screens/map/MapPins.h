// The player's pins on the map: how the pin popup is told which pin to open, and which pin a tap
// or the player's tile finds.
#pragma once

#include <string>
#include <vector>

struct MiniMapPin;

// The pin popup's second value: a new pin at the player's tile, or the pin the first value names.
// The first value alone cannot say it, since a pin at (0, 0) encodes to 0.
constexpr int kPinNew = 1;
constexpr int kPinExisting = 2;
constexpr size_t kPinTextMax = 200;  // characters of a pin's text

inline int EncodePinPosition(int column, int row) { return column * 10000 + row; }
// The position a popup value names; false for a new pin.
bool DecodePinPosition(int value, int value2, int& column, int& row);

// The pin nearest to (column, row) among those less than 10 tiles away on both axes (the first of
// equally near ones); null when none is.
const MiniMapPin* NearestPin(const std::vector<MiniMapPin>& pins, int column, int row);
// Whether a pin lies less than 8 tiles from (column, row) on both axes: a new pin there is refused.
bool PinNearby(const std::vector<MiniMapPin>& pins, int column, int row);

// The text as a pin keeps it: at most kPinTextMax characters, cut between two characters.
std::string PinText(const std::string& text);
