/*
 * Builds the demo scene from pictures looked up by name in the frame cache, so the sheet is loaded
 * before any node is made and a failed load returns null at once. After that each picture stands
 * alone: one that cannot be made is left out and the rest of the scene still goes up. Pieces are
 * added from the background forward, and their places come from the layout constants.
 */
#include "DemoScene.h"

#include "base/Director.h"
#include "render/Animation.h"
#include "render/ClippingNode.h"
#include "render/LayerColor.h"
#include "render/RenderTexture.h"
#include "render/Scale9Sprite.h"
#include "render/Sprite.h"
#include "render/SpriteFrameCache.h"
#include "text/Label.h"

namespace vantor {

using L = DemoLayout;

vx::Scene* buildDemoScene() {
    auto& frames = vx::SpriteFrameCache::instance();
    if (!frames.addSpriteFramesWithFile("tolm_res/demo0.plist")) return nullptr;

    vx::Scene* scene = vx::Scene::create();
    scene->setName("demo");
    auto* sky = vx::LayerColor::create({20, 30, 60, 255}, 1280, 720);
    sky->setName("sky");
    scene->addChild(sky);

    // Tiles, drawn like the map draws them: 32-point pictures at scale 2, nearest filtering.
    auto* tiles = vx::Node::create();
    tiles->setName("tiles");
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 4; ++col) {
            // Water goes where column plus row leaves 2 when divided by 3: column 2 of row 0 and
            // column 1 of row 1. The other six tiles are grass.
            auto* t = vx::Sprite::createWithSpriteFrameName((col + row) % 3 == 2 ? "water.png" : "grass.png");
            if (!t) continue;
            t->setName("tile_" + std::to_string(col) + "_" + std::to_string(row));
            // With the anchor in the corner, a position is the tile's lower-left point. A 32-point
            // picture at scale 2 is 64 points wide, which equals kTileSize, so neighbours meet
            // without a gap.
            t->setAnchorPoint({0, 0});
            t->setScale(2);
            t->setPosition(col * L::kTileSize, row * L::kTileSize);
            // The filter is set on the texture, not on the sprite, so it holds for whatever else
            // draws from that texture.
            if (t->getTexture()) t->getTexture()->setAliasTexParameters();
            tiles->addChild(t);
        }
    }
    scene->addChild(tiles);

    // A spinning coin: four frames, a second per turn, for ever.
    std::vector<vx::SpriteFrame*> spin;
    // A frame missing from the sheet is skipped, which shortens the turn: three frames at 0.25
    // seconds take 0.75.
    for (const char* n : {"spark_001.png", "spark_002.png", "spark_003.png", "spark_004.png"})
        if (auto* f = frames.getSpriteFrameByName(n)) spin.push_back(f);
    if (auto* coin = vx::Sprite::createWithSpriteFrameName("spark_001.png")) {
        coin->setName("coin");
        coin->setScale(3);
        coin->setPosition(360, 80);
        if (auto* anim = vx::Animation::createWithSpriteFrames(spin, 0.25f))
            coin->runAction(vx::RepeatForever::create(vx::Animate::create(anim)));
        scene->addChild(coin);
    }

    // The title on a stretched panel.
    if (auto* panel = vx::Scale9Sprite::createWithSpriteFrameName("panel.png", {8, 8, 8, 8})) {
        panel->setName("panel");
        panel->setContentSize({520, 90});
        panel->setPosition(L::kTitleX, L::kTitleY);
        scene->addChild(panel);
    }
    if (auto* title = vx::Label::createWithBMFont("tolm_fonts/font_medium.fnt", "Vantor engine")) {
        title->setName("title");
        title->setPosition(L::kTitleX, L::kTitleY);
        title->setTextColor({255, 255, 255, 255});
        title->setAliasTexParameters();
        scene->addChild(title);
    }

    // Water seen through a round hole.
    if (auto* disc = vx::Sprite::createWithSpriteFrameName("disc.png")) {
        disc->setName("stencil");
        // The disc is handed over as the stencil and not added as a child, so it gives the shape
        // of the hole. Moving the clip node moves the hole and the water together.
        auto* clip = vx::ClippingNode::create(disc);
        clip->setName("clip");
        clip->setAlphaThreshold(0.5f);
        clip->setPosition(L::kClipX, L::kClipY);
        if (auto* water = vx::Sprite::createWithSpriteFrameName("water.png")) {
            water->setName("clipped_water");
            water->setScale(8);  // 256 points: far wider than the hole
            clip->addChild(water);
        }
        scene->addChild(clip);
    }

    // A picture made once through a render target: a red square in its lower-left quarter.
    if (auto* rt = vx::RenderTexture::create(128, 128)) {
        rt->setName("picture_target");
        auto* red = vx::LayerColor::create({220, 40, 40, 255}, 64, 64);
        // The square is never added to the scene; it is visited by hand between begin and end, so
        // it lands only in the target. The clear has zero alpha, so the other three quarters stay
        // transparent.
        rt->beginWithClear(0, 0, 0, 0);
        red->visit();
        rt->end();
        if (vx::Sprite* shown = rt->getSprite()) {
            // The target is not added to the scene either, so a separate sprite over its texture
            // shows the result.
            auto* picture = vx::Sprite::createWithTexture(shown->getTexture());
            picture->setName("picture");
            picture->setAnchorPoint({0, 0});
            picture->setPosition(L::kPictureX, L::kPictureY);
            scene->addChild(picture);
        }
    }
    return scene;
}

}  // namespace vantor
