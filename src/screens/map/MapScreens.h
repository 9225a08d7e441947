// The map screens: the full map, the pin popup, the quest map and the teleport map, with the
// button actions they take.
#pragma once

void RegisterMapScreens();
