// The steps of a map's frame update that belong to particular maps (the departure ship, the final
// boss's stages, the walking NPCs, the timed switches and the arrow traps), run by c_Map::update in
// its order, and the sound call they share with it.
#pragma once

#include "core/c_Sound.h"

class c_Map;

namespace world {

inline void PlaySound(const char* name, int volume) {
    if (g_Sound) g_Sound->playSound(name, volume);
}

// The ship rises, closes the screens above row 18.5 and takes the player aboard at row 14.46.
void ShipStep(c_Map& map, float dt);
// The six stage timers of the final boss on map 144.
void BossStageStep(c_Map& map, float dt);
// The walking NPC of the main map or of map 140; while it walks, dt is capped at 0.1 s for the
// rest of the frame.
void WalkingNPCStep(c_Map& map, float& dt);
// The switch rings of maps 74, 80 and 72, then the arrow traps of maps 36, 49, 74 and 80.
void SwitchStep(c_Map& map, float dt);
void TrapStep(c_Map& map, float dt);

// The volume of a switch of map 72 heard from row r: full on rows 28 to 34, 20 less a row beyond.
int SwitchRowVolume(int r);

}  // namespace world
