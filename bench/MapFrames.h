// The images of the generated maps the benchmarks build, as frames of the shipped demo sheet, so
// that the sprite wrapper finds them as it does in the game: single frames, and every fifth tile
// image a four-frame animation.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>

#include "render/SpriteFrameCache.h"

namespace benchmaps {

// Tile images "100".. for `images` images, layer-2 images "900".."919", the NPC halves of `npcs`
// NPCs "npc_<i>_B_small" and "_T_small" (animated), and the `stills` named. False when the sheet is
// missing.
inline bool AddMapFrames(const char* sheet, int images, int npcs, std::initializer_list<const char*> stills = {}) {
    auto& cache = vx::SpriteFrameCache::instance();
    if (!cache.addSpriteFramesWithFile(sheet)) return false;
    vx::SpriteFrame* still = cache.getSpriteFrameByName("grass.png");
    vx::SpriteFrame* spark[4] = {cache.getSpriteFrameByName("spark_001.png"), cache.getSpriteFrameByName("spark_002.png"),
                                 cache.getSpriteFrameByName("spark_003.png"), cache.getSpriteFrameByName("spark_004.png")};
    if (!still || !spark[0] || !spark[3]) return false;
    char name[64];
    auto image = [&](const std::string& base, bool animated) {
        if (!animated) {
            cache.addSpriteFrame(still, base + ".png");
            return;
        }
        for (int f = 0; f < 4; ++f) {
            std::snprintf(name, sizeof name, "%s_%03d.png", base.c_str(), f + 1);
            cache.addSpriteFrame(spark[f], name);
        }
    };
    for (int i = 0; i < images; ++i) image(std::to_string(100 + i), i % 5 == 0);
    for (int i = 0; i < 20; ++i) image(std::to_string(900 + i), false);
    for (int i = 0; i < npcs; ++i) {
        image("npc_" + std::to_string(i) + "_B_small", true);
        image("npc_" + std::to_string(i) + "_T_small", true);
    }
    for (const char* s : stills) image(s, false);
    return true;
}

}  // namespace benchmaps
