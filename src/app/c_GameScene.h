// The gameplay scene with its rules of play: it builds the HUD (and, as the world grows, the maps
// and the player) around the state and catalogues of c_Game, and answers the operations the map,
// the player and the screens call on g_Game.
#pragma once

#include "game/c_Game.h"

class c_GameScene final : public c_Game {
public:
    // Autoreleased, init not yet run (the boot scene sets g_Game first); null when it cannot be
    // allocated.
    static c_GameScene* create(const char* name);

    explicit c_GameScene(const char* name);
    ~c_GameScene() override;

    // Reads the catalogues and builds the HUD. True when the scene is built.
    bool init() override;
};
